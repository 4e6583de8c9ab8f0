# The shared half of the cross toolchain files for Debian (linux-arm64, linux-armhf): the caller sets
# ZX_CROSS_TRIPLE (the GNU triple of Debian's cross compiler), ZX_CROSS_DEBIAN_ARCH (the multiarch name of
# the target's packages), CMAKE_SYSTEM_PROCESSOR and ZX_CROSS_QEMU (the qemu-user program for the target).
#
# There is no separate sysroot: with multiarch the target's libraries, their headers and their pkg-config
# files are installed beside this machine's (lib/<triple>, include/<triple>), from the :<arch> packages that
# `scripts/setup.sh cross` installs, and the cross compiler searches exactly those folders.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${ZX_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZX_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZX_CROSS_TRIPLE})

# Debian's per-triple pkg-config reads only the target's .pc files.
set(PKG_CONFIG_EXECUTABLE ${ZX_CROSS_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for the target")

# Programs found at configure time (javac, readelf's kin, generators) run here; libraries are the target's,
# which CMAKE_LIBRARY_ARCHITECTURE already selects.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# What the build makes for the target runs under user-mode emulation: CTest and test discovery prefix it.
find_program(ZX_CROSS_EMULATOR ${ZX_CROSS_QEMU})
if(ZX_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZX_CROSS_EMULATOR})
endif()

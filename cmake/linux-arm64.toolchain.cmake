# Linux on 64-bit ARM (the phone's arm64-v8a processor) with Debian's cross compiler and :arm64 libraries.
# cmake --preset arm64 (see CMakePresets.json); scripts/setup.sh cross installs what it needs.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZX_CROSS_TRIPLE aarch64-linux-gnu)
set(ZX_CROSS_DEBIAN_ARCH arm64)
set(ZX_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)

# Linux on 32-bit ARM with hardware floating point (the phone's armeabi-v7a processor: ARMv7-A, VFPv3-D16,
# Thumb-2) with Debian's cross compiler and :armhf libraries. 32-bit long, pointers and size_t, and, in this
# Debian release, a 32-bit time_t.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(ZX_CROSS_TRIPLE arm-linux-gnueabihf)
set(ZX_CROSS_DEBIAN_ARCH armhf)
set(ZX_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)

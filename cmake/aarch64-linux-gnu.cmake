# SPDX-License-Identifier: MIT
# Cross build for 64-bit Arm Linux with Debian's cross compiler (g++-aarch64-linux-gnu).
# Programs and tests are built for aarch64 and run here under qemu-user
# (qemu-user-static), with the cross compiler's libraries as the emulated system's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)

# GCC 12 for aarch64 warns of overflows in copies that it vectorizes into small buffers
# whose bounds it cannot see (a 16-bit number's digits into an 8-byte field); the native
# builds keep these warnings.
set(CMAKE_C_FLAGS_INIT "-Wno-stringop-overflow -Wno-restrict")
set(CMAKE_CXX_FLAGS_INIT "-Wno-stringop-overflow -Wno-restrict")

# The aarch64 test preset leaves out the tests that start a program through a tool of this
# machine (faketime, /bin/sh, an interactive bash, the install checks' shell), which cannot
# start a program for another machine, and the package check, whose dependency scan needs
# the target's own system packages.

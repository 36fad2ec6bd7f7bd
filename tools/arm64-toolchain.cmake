# Cross build for arm64 (the phones' processor) with Debian's cross compiler and the arm64 -dev
# packages installed through multiarch; programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")
# Programs run with the arm64 C library of the multiarch packages and its own loader (under /):
# the cross compiler's copy in /usr/aarch64-linux-gnu is an older build, and its loader with the
# newer libc.so.6 that the -dev packages' libraries pull in disagree on shared internals (a
# second thread start then spins forever in pthread_create).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
# Headers and libraries of the target only; programs (javac, pkg-config) of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

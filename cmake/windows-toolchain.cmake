# Cross-compiles Fenrow for 64-bit Windows with Debian's MinGW-w64 (posix
# threads), against the headers and sources scripts/windows-deps prepared:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake \
#         -DFENROW_WINDOWS_DEPS=$PWD/build-windows-deps
#
# Libraries and headers are looked for only in the cross compiler's tree and
# in that folder, so nothing of this machine's /usr/include reaches a compile.
# Programs built here run under Wine, which is how CTest starts the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT FENROW_WINDOWS_DEPS)
  set(FENROW_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-windows-deps")
endif()
get_filename_component(FENROW_WINDOWS_DEPS "${FENROW_WINDOWS_DEPS}" ABSOLUTE)
set(FENROW_WINDOWS_DEPS "${FENROW_WINDOWS_DEPS}" CACHE PATH "What scripts/windows-deps prepared")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${FENROW_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no MinGW runtime DLLs to carry beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(FENROW_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${FENROW_WINE}")

# Cross-compiles for Windows x64 with mingw-w64. The posix thread variant is named explicitly: the win32
# variant, Debian's default, has no std::thread or std::mutex in GCC 12.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHEXIA_WINDOWS_DEPS=<prefix> ...
#
# HEXIA_WINDOWS_DEPS is the prefix of cross-built libraries that scripts/windows-deps prints.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HEXIA_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${HEXIA_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HEXIA_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${HEXIA_MINGW_HOST}-windres)
set(CMAKE_AR ${HEXIA_MINGW_HOST}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${HEXIA_MINGW_HOST}-gcc-ranlib-posix CACHE FILEPATH "")
# Resource scripts are UTF-8.
set(CMAKE_RC_FLAGS_INIT "-c 65001")

# Libraries and headers come from the mingw sysroot and the prefix of cross-built libraries; programs such
# as pkg-config come from the build machine, and pkg-config must see only the Windows modules.
set(CMAKE_FIND_ROOT_PATH /usr/${HEXIA_MINGW_HOST} ${HEXIA_WINDOWS_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${HEXIA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(HEXIA_WINDOWS_DEPS)
    set(ENV{PKG_CONFIG_LIBDIR} "${HEXIA_WINDOWS_DEPS}/lib/pkgconfig:/usr/${HEXIA_MINGW_HOST}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# Every program links the C and C++ runtimes and winpthread statically, so an .exe imports system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine.
find_program(HEXIA_WINE NAMES wine wine64)
if(HEXIA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HEXIA_WINE})
endif()

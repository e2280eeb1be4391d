# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour, which
# std::thread and std::mutex need). TAUVOLT_WINDOWS_RACINES lists the prefixes that hold the
# Windows builds of Qt and of the libraries (scripts/windows makes them); packages, headers and
# libraries are looked for only there and in MinGW's own tree, never in the Linux system.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${_mingw}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${_mingw}-strip CACHE FILEPATH "")

set(TAUVOLT_WINDOWS_RACINES "" CACHE STRING "Prefixes holding the Windows builds of Qt and the libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAUVOLT_WINDOWS_RACINES)
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${TAUVOLT_WINDOWS_RACINES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

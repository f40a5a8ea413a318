# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread
# flavour, which std::thread, GoogleTest and Qt for Windows need). The
# programs use the compiler's runtime DLLs (libstdc++, libgcc, winpthread),
# as the Qt DLLs do, so that one copy of each serves a whole process; the
# Windows package carries them beside the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MURMEX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MURMEX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MURMEX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MURMEX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MURMEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt for Windows, built by scripts/build-qt-windows.sh, which prints its
# prefix: -DMURMEX_WINDOWS_QT=<prefix>. moc, rcc and uic come from the host's
# Qt of the same version.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MURMEX_WINDOWS_QT)
if(MURMEX_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${MURMEX_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${MURMEX_WINDOWS_QT})
  set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools the build runs")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake packages")
endif()

# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Configure options of Qt for Windows, read by cmake -C. Part of the recipe:
# a change here gives the cache a new key, and Qt is built again.

# moc, rcc and uic come from the host's Qt of the same version (Debian's
# multiarch layout puts its CMake files under lib/x86_64-linux-gnu).
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(BUILD_SHARED_LIBS ON CACHE BOOL "")
set(QT_BUILD_EXAMPLES OFF CACHE BOOL "")
set(QT_BUILD_TESTS OFF CACHE BOOL "")
set(QT_BUILD_BENCHMARKS OFF CACHE BOOL "")

# Every third-party library is Qt's bundled copy; nothing of the host may leak
# in, so no pkg-config.
set(FEATURE_pkg_config OFF CACHE BOOL "")
foreach(lib zlib pcre2 doubleconversion harfbuzz freetype png jpeg)
  set(FEATURE_system_${lib} OFF CACHE BOOL "")
endforeach()

# What the program does not use.
foreach(feature network sql dbus xml printsupport concurrent vulkan direct2d androiddeployqt)
  set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Debian's tarball leaves out src/3rdparty/wintab, so no tablet events. The
# windows platform plugin of 6.4 does not build with OpenGL off; dynamic
# OpenGL, the Windows default, loads an OpenGL library only when asked.
set(FEATURE_tabletevent OFF CACHE BOOL "")
set(FEATURE_opengl_dynamic ON CACHE BOOL "")
# Qt 6.4 compiles its DirectWrite 3 font database only together with Direct2D,
# but the windows plugin uses it whenever DirectWrite 3 is on. The font
# database of GDI, Qt's default on Windows, serves; glyphs are still drawn by
# DirectWrite.
set(FEATURE_directwrite3 OFF CACHE BOOL "")

# The pictures of the program: the About JPEG, the window icons.
foreach(format jpeg gif ico)
  set(FEATURE_${format} ON CACHE BOOL "")
endforeach()

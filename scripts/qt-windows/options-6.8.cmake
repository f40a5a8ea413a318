# Configure options for Qt 6.8 (Debian 13), read by cmake -C after
# options.cmake, whose choices they change. Part of the recipe for 6.8 only.

# Qt 6.8's Windows font database holds a DirectWrite font-file loader whose
# type it defines only together with Direct2D: with DirectWrite on and
# Direct2D off, it does not compile.
set(FEATURE_direct2d ON CACHE BOOL "" FORCE)

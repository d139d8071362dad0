# Windows build settings (cross-compiled with cmake/mingw-w64-x86_64.cmake).

# A pkg-config module as an imported target with the flags of its static
# library: its private dependencies (zlib, libjpeg, freetype, Windows system
# libraries) are linked too, in the order pkg-config gives them.
function(hexia_static_pkg name module)
    pkg_check_modules(${name} REQUIRED ${module})
    add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(PkgConfig::${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${${name}_STATIC_INCLUDE_DIRS}"
        INTERFACE_COMPILE_OPTIONS "${${name}_STATIC_CFLAGS_OTHER}"
        INTERFACE_LINK_LIBRARIES "${${name}_STATIC_LDFLAGS}")
endfunction()

# Static PCRE2: its header would otherwise declare DLL imports.
add_compile_definitions(PCRE2_STATIC)
# Windows 10 and later; no min/max macros from <windows.h>; the wide API.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)

# The test programs are listed when ctest runs, under Wine, not while they are
# built: a build needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

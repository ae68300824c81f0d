# Debian 12 packages, all installed by scripts/install-deps.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(jsoncpp CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)

# LodePNG ships no pkg-config file; its functions are compiled as C++.
find_path(LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
find_library(LODEPNG_LIBRARY lodepng REQUIRED)
add_library(lodepng::lodepng UNKNOWN IMPORTED)
set_target_properties(lodepng::lodepng PROPERTIES IMPORTED_LOCATION ${LODEPNG_LIBRARY}
                                                  INTERFACE_INCLUDE_DIRECTORIES ${LODEPNG_INCLUDE_DIR})

# cpp-httplib's flags must match the prebuilt library. The tests need it (loopback servers, the demo
# service); a build without tests may do without the demo service.
if(WIZARD_TESTS)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
else()
  pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()

# A test build has every test: a missing tool stops the configuration instead of dropping the tests that
# need it.
if(WIZARD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
  foreach(tool xvfb-run xdotool import convert compare identify zbarimg dbus-run-session unzip weston)
    find_program(WIZARD_TOOL_${tool} ${tool} REQUIRED)
  endforeach()
endif()

# The player's executable (scripts/build-player.sh, inside a Debian 11 root): glibc and the GTK 3 stack
# come from the player's system; libcurl, its TLS library, libarchive, libzip, jsoncpp, libqrencode, pugixml
# and the C++ runtime are linked in. WIZARD_PLAYER_PREFIX holds those built from Debian's sources; the rest are the
# root's own static libraries.
set(WIZARD_PLAYER_PREFIX "" CACHE PATH "Prefix of the static libraries built from Debian's sources")
if(NOT WIZARD_PLAYER_PREFIX)
  message(FATAL_ERROR "WIZARD_PLAYER needs WIZARD_PLAYER_PREFIX")
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
set(OPENSSL_USE_STATIC_LIBS TRUE)
find_package(OpenSSL REQUIRED)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)

# A static library of the root, by its file name, so the shared one beside it is never chosen.
function(wizard_root_archive variable file)
  find_library(${variable} NAMES ${file} REQUIRED NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
endfunction()
wizard_root_archive(WIZARD_LIBZ libz.a)
wizard_root_archive(WIZARD_LIBBZ2 libbz2.a)
wizard_root_archive(WIZARD_LIBLZMA liblzma.a)
wizard_root_archive(WIZARD_LIBZSTD libzstd.a)
wizard_root_archive(WIZARD_LIBPUGIXML libpugixml.a)

# The targets carry the names the everyday build's packages give them, so the layers link the same way.
function(wizard_static_target target archive)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${archive}
                                             INTERFACE_INCLUDE_DIRECTORIES ${WIZARD_PLAYER_PREFIX}/include
                                             INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
wizard_static_target(PkgConfig::CURL ${WIZARD_PLAYER_PREFIX}/lib/libcurl.a OpenSSL::SSL OpenSSL::Crypto
                     ${WIZARD_LIBZ} Threads::Threads ${CMAKE_DL_LIBS})
wizard_static_target(PkgConfig::LIBARCHIVE ${WIZARD_PLAYER_PREFIX}/lib/libarchive.a ${WIZARD_LIBZSTD}
                     ${WIZARD_LIBLZMA} ${WIZARD_LIBBZ2} ${WIZARD_LIBZ})
wizard_static_target(PkgConfig::LIBZIP ${WIZARD_PLAYER_PREFIX}/lib/libzip.a ${WIZARD_LIBLZMA} ${WIZARD_LIBBZ2}
                     ${WIZARD_LIBZ})
wizard_static_target(ZLIB::ZLIB ${WIZARD_LIBZ})
wizard_static_target(PkgConfig::QRENCODE ${WIZARD_PLAYER_PREFIX}/lib/libqrencode.a)
wizard_static_target(jsoncpp_lib ${WIZARD_PLAYER_PREFIX}/lib/libjsoncpp.a)
wizard_static_target(pugixml::pugixml ${WIZARD_LIBPUGIXML})
set_property(TARGET OpenSSL::Crypto APPEND PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads ${CMAKE_DL_LIBS})

# The C++ runtime goes inside; of the GTK stack's libraries only those the code calls stay needed.
add_link_options(-static-libstdc++ -static-libgcc -Wl,--as-needed)

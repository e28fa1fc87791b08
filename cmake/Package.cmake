# SPDX-License-Identifier: GPL-3.0-or-later
# The game's data folder, what `cmake --install` lays out and the Debian package CPack makes.
include_guard(GLOBAL)

# Shipped fonts are the system's DejaVu Sans (fonts-dejavu-core): the data folder links to them.
set(HH_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf is installed")
set(HH_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf)

# The build folder gets the same data layout as an installed game (<build>/share/hitchhaul,
# found from the executable's place), made of links into the checkout, so edits to the level
# files show in the next run without a rebuild.
set(HH_STAGED_DATA ${CMAKE_BINARY_DIR}/share/hitchhaul)
file(MAKE_DIRECTORY ${HH_STAGED_DATA}/fonts)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets/levels ${HH_STAGED_DATA}/levels SYMBOLIC)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets/settings.json ${HH_STAGED_DATA}/settings.json SYMBOLIC)
foreach(font IN LISTS HH_FONTS)
    file(CREATE_LINK ${HH_FONT_DIR}/${font} ${HH_STAGED_DATA}/fonts/${font} SYMBOLIC)
endforeach()

# Icons, drawn by tools/icon at build time.
set(HH_ICON_SIZES 48 64 128 256 512)
set(HH_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(HH_ICON_FILES)
foreach(size IN LISTS HH_ICON_SIZES)
    list(APPEND HH_ICON_FILES ${HH_ICON_DIR}/${size}/hitchhaul.png)
endforeach()
add_custom_command(OUTPUT ${HH_ICON_FILES}
    COMMAND hh_make_icon ${HH_ICON_DIR} ${HH_ICON_SIZES}
    DEPENDS hh_make_icon
    COMMENT "Drawing the icons")
add_custom_target(hh_icons ALL DEPENDS ${HH_ICON_FILES})

# The manual page, section 6, written from the flag table --help prints.
# Compressed, as Debian keeps its manual pages.
set(HH_MANPAGE ${CMAKE_BINARY_DIR}/man/hitchhaul.6.gz)
add_custom_command(OUTPUT ${HH_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND hh_make_manpage ${CMAKE_BINARY_DIR}/man/hitchhaul.6
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/hitchhaul.6
    DEPENDS hh_make_manpage
    COMMENT "Writing the manual page")
add_custom_target(hh_manpage ALL DEPENDS ${HH_MANPAGE})

# What `cmake --install` lays out, under the prefix (/usr in the Debian package).
include(GNUInstallDirs)
set(HH_APP_ID com.example.hitchhaul)
set(HH_RELEASE_DATE 2026-12-24) # of the version in project(); both move together
set(HH_DATA_DEST ${CMAKE_INSTALL_DATADIR}/hitchhaul) # the game finds it as ../share/hitchhaul

configure_file(${PROJECT_SOURCE_DIR}/dist/${HH_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${HH_APP_ID}.metainfo.xml @ONLY)
# The catalogues, and the desktop entry and metainfo with their translations merged in.
include(${PROJECT_SOURCE_DIR}/cmake/Translations.cmake)

install(TARGETS hitchhaul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/levels DESTINATION ${HH_DATA_DEST}
        FILES_MATCHING PATTERN "*.json")
install(FILES ${PROJECT_SOURCE_DIR}/assets/settings.json DESTINATION ${HH_DATA_DEST})
# The font links go in as links: the package depends on fonts-dejavu-core for their targets.
foreach(font IN LISTS HH_FONTS)
    install(FILES ${HH_STAGED_DATA}/fonts/${font} DESTINATION ${HH_DATA_DEST}/fonts)
endforeach()
install(FILES ${HH_DESKTOP_OUT}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HH_METAINFO_OUT}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS HH_ICON_SIZES)
    install(FILES ${HH_ICON_DIR}/${size}/hitchhaul.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${HH_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: cpack -G DEB in the build folder makes hitchhaul_<version>_amd64.deb.
set(CPACK_PACKAGE_NAME hitchhaul)
set(CPACK_PACKAGE_VENDOR "The HitchHaul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tractor and trailer driving game")
set(CPACK_PACKAGE_DESCRIPTION
    "Walk to a farm tractor, get in, start the engine, reverse onto a trailer's hitch to couple\n\
it, pick a cargo and drive the rig to the parking point before the countdown runs out.\n\
Five modes of fifteen levels, coins, and a showroom of six tractors and three trailers.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://hitchhaul.example.com/games)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The HitchHaul developers <games@hitchhaul.example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the game links come from dpkg-shlibdeps; what it opens at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libegl1, libegl-mesa0 | libegl-vendor, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
# For the package tests: the version the build was made with.
file(WRITE ${CMAKE_BINARY_DIR}/package-version.txt ${PROJECT_VERSION})

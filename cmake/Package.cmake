# SPDX-License-Identifier: GPL-3.0-or-later
# The game's data folder, and what `cmake --install` lays out (also for the Debian package).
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

# What `cmake --install` lays out under the prefix (/usr in the Debian package), as Debian lays
# out its games: the game in games/, its data in share/games/hitchhaul (the game finds it from
# its own place, as ../share/games/hitchhaul).
include(GNUInstallDirs)
set(HH_GAME_DEST games)
set(HH_DATA_DEST ${CMAKE_INSTALL_DATADIR}/games/hitchhaul)

hh_releases_from_news(HH_RELEASES)
configure_file(${PROJECT_SOURCE_DIR}/dist/hitchhaul.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${HH_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/hitchhaul.desktop.in
               ${CMAKE_BINARY_DIR}/dist/${HH_APP_ID}.desktop @ONLY)
# The catalogues, and the desktop entry and metainfo with their translations merged in.
include(${PROJECT_SOURCE_DIR}/cmake/Translations.cmake)

install(TARGETS hitchhaul RUNTIME DESTINATION ${HH_GAME_DEST})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/levels DESTINATION ${HH_DATA_DEST}
        FILES_MATCHING PATTERN "*.json")
install(FILES ${PROJECT_SOURCE_DIR}/assets/settings.json DESTINATION ${HH_DATA_DEST})
# The fonts are fonts-dejavu-core's, which the package depends on: the data folder holds links
# to them, relative ones, as Debian wants links inside /usr. Made at install time, from the
# prefix actually installed to (a DESTDIR in front changes nothing).
foreach(font IN LISTS HH_FONTS)
    install(CODE "
        set(fonts \"\${CMAKE_INSTALL_PREFIX}/${HH_DATA_DEST}/fonts\")
        file(RELATIVE_PATH target \"\${fonts}\" \"${HH_FONT_DIR}/${font}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
        message(STATUS \"Installing: \$ENV{DESTDIR}\${fonts}/${font} -> \${target}\")
        file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/${font}\" SYMBOLIC)")
endforeach()
install(FILES ${HH_DESKTOP_OUT}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HH_METAINFO_OUT}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS HH_ICON_SIZES)
    install(FILES ${HH_ICON_DIR}/${size}/hitchhaul.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${HH_APP_ID}.png)
endforeach()
install(FILES ${HH_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package is built from debian/ (tools/deb.sh). For the package tests: the version
# the build was made with, and its application id.
file(WRITE ${CMAKE_BINARY_DIR}/package-version.txt ${PROJECT_VERSION})
file(WRITE ${CMAKE_BINARY_DIR}/package-app-id.txt ${HH_APP_ID})

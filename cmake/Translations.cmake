# SPDX-License-Identifier: GPL-3.0-or-later
# The game's translations, the gettext way: the build extracts every translatable text from the
# sources, the desktop entry and the metainfo into hitchhaul.pot, compiles po/<lang>.po into
# <build>/share/locale/<lang>/LC_MESSAGES/hitchhaul.mo (where the game looks, beside its data
# folder) and merges the translations into the desktop entry and the metainfo it installs.
include_guard(GLOBAL)

find_program(HH_XGETTEXT xgettext REQUIRED)
find_program(HH_MSGFMT msgfmt REQUIRED)
find_program(HH_MSGCAT msgcat REQUIRED)

set(HH_PO_DIR ${PROJECT_SOURCE_DIR}/po)
file(STRINGS ${HH_PO_DIR}/LINGUAS HH_LANGUAGES REGEX "^[^#]")
string(REGEX REPLACE "[ \t]+" ";" HH_LANGUAGES "${HH_LANGUAGES}")

# Every game source: the texts are hh::Tr("context", "English") calls.
file(GLOB_RECURSE HH_TR_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/state/*.cpp ${PROJECT_SOURCE_DIR}/state/*.h
     ${PROJECT_SOURCE_DIR}/audio/*.cpp ${PROJECT_SOURCE_DIR}/audio/*.h
     ${PROJECT_SOURCE_DIR}/ads/*.cpp ${PROJECT_SOURCE_DIR}/ads/*.h
     ${PROJECT_SOURCE_DIR}/gameplay/*.cpp ${PROJECT_SOURCE_DIR}/gameplay/*.h
     ${PROJECT_SOURCE_DIR}/frontend/*.cpp ${PROJECT_SOURCE_DIR}/frontend/*.h
     ${PROJECT_SOURCE_DIR}/scenes/*.cpp ${PROJECT_SOURCE_DIR}/scenes/*.h
     ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h)
list(SORT HH_TR_SOURCES)
# Relative to the checkout, so the catalogue's references read the same in every build folder.
set(hh_tr_relative)
foreach(file IN LISTS HH_TR_SOURCES)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
    list(APPEND hh_tr_relative ${rel})
endforeach()
set(HH_DESKTOP_IN ${CMAKE_BINARY_DIR}/dist/${HH_APP_ID}.desktop)
set(HH_METAINFO_IN ${CMAKE_BINARY_DIR}/dist/${HH_APP_ID}.metainfo.xml)

set(HH_POT ${CMAKE_BINARY_DIR}/po/hitchhaul.pot)
set(HH_POT_LIST ${CMAKE_BINARY_DIR}/po/sources.txt)
string(REPLACE ";" "\n" hh_tr_list "${hh_tr_relative}")
file(WRITE ${HH_POT_LIST}.new "${hh_tr_list}\n")
file(COPY_FILE ${HH_POT_LIST}.new ${HH_POT_LIST} ONLY_IF_DIFFERENT)
add_custom_command(OUTPUT ${HH_POT}
    COMMAND ${HH_XGETTEXT} --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr:1c,2
            --add-comments=TRANSLATORS: --sort-by-file --no-wrap --package-name=HitchHaul
            --package-version=${PROJECT_VERSION} --files-from=${HH_POT_LIST}
            -o ${CMAKE_BINARY_DIR}/po/code.pot
    COMMAND ${HH_XGETTEXT} --language=Desktop --from-code=UTF-8 --no-wrap --no-location
            -o ${CMAKE_BINARY_DIR}/po/desktop.pot ${HH_DESKTOP_IN}
    COMMAND ${HH_XGETTEXT} --from-code=UTF-8 --no-wrap --no-location
            -o ${CMAKE_BINARY_DIR}/po/metainfo.pot ${HH_METAINFO_IN}
    COMMAND ${HH_MSGCAT} --use-first --no-wrap -o ${HH_POT} ${CMAKE_BINARY_DIR}/po/code.pot
            ${CMAKE_BINARY_DIR}/po/desktop.pot ${CMAKE_BINARY_DIR}/po/metainfo.pot
    DEPENDS ${HH_TR_SOURCES} ${HH_POT_LIST} ${HH_DESKTOP_IN} ${HH_METAINFO_IN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Extracting the translatable texts")

set(HH_MO_FILES)
foreach(lang IN LISTS HH_LANGUAGES)
    set(mo ${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES/hitchhaul.mo)
    add_custom_command(OUTPUT ${mo}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES
        COMMAND ${HH_MSGFMT} --check -o ${mo} ${HH_PO_DIR}/${lang}.po
        DEPENDS ${HH_PO_DIR}/${lang}.po
        COMMENT "Compiling the ${lang} translation")
    list(APPEND HH_MO_FILES ${mo})
    install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

# The desktop entry and the metainfo with every language's name, summary and description.
set(HH_DESKTOP_OUT ${CMAKE_BINARY_DIR}/dist/translated/${HH_APP_ID}.desktop)
set(HH_METAINFO_OUT ${CMAKE_BINARY_DIR}/dist/translated/${HH_APP_ID}.metainfo.xml)
set(HH_PO_FILES)
foreach(lang IN LISTS HH_LANGUAGES)
    list(APPEND HH_PO_FILES ${HH_PO_DIR}/${lang}.po)
endforeach()
add_custom_command(OUTPUT ${HH_DESKTOP_OUT} ${HH_METAINFO_OUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist/translated
    COMMAND ${HH_MSGFMT} --desktop --template=${HH_DESKTOP_IN} -d ${HH_PO_DIR} -o ${HH_DESKTOP_OUT}
    COMMAND ${HH_MSGFMT} --xml --template=${HH_METAINFO_IN} -d ${HH_PO_DIR} -o ${HH_METAINFO_OUT}
    DEPENDS ${HH_DESKTOP_IN} ${HH_METAINFO_IN} ${HH_PO_FILES} ${HH_PO_DIR}/LINGUAS
    COMMENT "Translating the desktop entry and the metainfo")
add_custom_target(hh_translations ALL DEPENDS ${HH_POT} ${HH_MO_FILES} ${HH_DESKTOP_OUT}
                                              ${HH_METAINFO_OUT})

# SPDX-License-Identifier: GPL-3.0-or-later
# What names a release, each in one place: the application id, and the version.
#
# The application id names the desktop entry, the AppStream metainfo and the icon (and is the
# entry's Icon=). Lower case, as AppStream asks.
#
# The version's home is the top entry of debian/changelog ("hitchhaul (0.2.0-1) unstable; ...":
# the game's version 0.2.0, then the package's revision), whose date line gives the release
# date. Read before project(), so project(), --version, the metainfo and the package carry the
# same number. NEWS holds each release's notes: the metainfo's <releases> are written from it,
# and its top entry must be this version and date.
include_guard(GLOBAL)

set(HH_APP_ID io.github.hitchhaul.hitchhaul)

set(HH_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set(HH_NEWS ${CMAKE_CURRENT_LIST_DIR}/../NEWS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HH_CHANGELOG} ${HH_NEWS})

set(hh_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
file(STRINGS ${HH_CHANGELOG} hh_lines)
set(HH_VERSION "")
set(HH_RELEASE_DATE "")
foreach(line IN LISTS hh_lines)
    # The upstream version, without the Debian revision ("-1") after it.
    if(HH_VERSION STREQUAL "" AND
       line MATCHES "^hitchhaul \\(([0-9]+\\.[0-9]+\\.[0-9]+)(-[0-9A-Za-z.+~]+)?\\) ")
        set(HH_VERSION ${CMAKE_MATCH_1})
    elseif(NOT HH_VERSION STREQUAL "" AND line MATCHES
           "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(day ${CMAKE_MATCH_1})
        set(year ${CMAKE_MATCH_3})
        list(FIND hh_months ${CMAKE_MATCH_2} month)
        if(month LESS 0)
            message(FATAL_ERROR "debian/changelog: no month '${CMAKE_MATCH_2}' in its date line")
        endif()
        math(EXPR month "${month} + 1")
        if(month LESS 10)
            set(month 0${month})
        endif()
        set(HH_RELEASE_DATE ${year}-${month}-${day})
        break()
    endif()
endforeach()
if(HH_VERSION STREQUAL "" OR HH_RELEASE_DATE STREQUAL "")
    message(FATAL_ERROR "debian/changelog: its top entry gives no version X.Y.Z with a date line")
endif()

# The releases of NEWS as metainfo XML, newest first, into OUT_VAR; the notes are not offered
# to the translators. NEWS has "X.Y.Z (YYYY-MM-DD)"
# headings, each followed by "* " items that go on over indented lines.
function(hh_releases_from_news out_var)
    file(READ ${HH_NEWS} text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE ";" "@SEMICOLON@" text "${text}") # a CMake list separator otherwise
    string(REPLACE "\n" ";" lines "${text}")
    set(xml "")
    set(item "")
    set(in_release FALSE)
    set(top "")
    foreach(line IN LISTS lines ITEMS "@END@")
        if(NOT item STREQUAL "" AND NOT line MATCHES "^  +[^ ]")
            string(APPEND xml "          <li>${item}</li>\n")
            set(item "")
        endif()
        if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$" OR
           line STREQUAL "@END@")
            set(version ${CMAKE_MATCH_1})
            set(date ${CMAKE_MATCH_2})
            if(in_release)
                string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
            endif()
            if(line STREQUAL "@END@")
                break()
            endif()
            if(top STREQUAL "")
                set(top "${version} (${date})")
            endif()
            string(APPEND xml "    <release version=\"${version}\" date=\"${date}\">\n"
                              "      <description translate=\"no\">\n        <ul>\n")
            set(in_release TRUE)
        elseif(in_release AND line MATCHES "^\\* (.+)$")
            set(item "${CMAKE_MATCH_1}")
        elseif(NOT item STREQUAL "" AND line MATCHES "^  +(.+)$")
            string(APPEND item " ${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(NOT top STREQUAL "${HH_VERSION} (${HH_RELEASE_DATE})")
        message(FATAL_ERROR "NEWS: its top entry is '${top}', not debian/changelog's "
                            "'${HH_VERSION} (${HH_RELEASE_DATE})'")
    endif()
    string(REGEX REPLACE "\n$" "" xml "${xml}")
    string(REPLACE "@SEMICOLON@" ";" xml "${xml}")
    set(${out_var} "${xml}" PARENT_SCOPE)
endfunction()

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

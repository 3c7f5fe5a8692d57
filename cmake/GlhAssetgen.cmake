# glh_add_bitmap_fonts(<target> FONT <file.ttf> OUTPUT_DIR <folder> FONTS <name>=<size>... [COPY_TTF <name>])
# Renders bitmap fonts with assetgen at build time: <folder>/<name>.fnt and <name>_0.png for each
# pair. COPY_TTF also puts the TrueType file itself there as <name>.ttf, for TrueType labels.
function(glh_add_bitmap_fonts target)
  cmake_parse_arguments(ARG "" "FONT;OUTPUT_DIR;COPY_TTF" "FONTS" ${ARGN})
  set(outputs "")
  foreach(entry IN LISTS ARG_FONTS)
    string(REGEX REPLACE "=.*$" "" name "${entry}")
    list(APPEND outputs "${ARG_OUTPUT_DIR}/${name}.fnt" "${ARG_OUTPUT_DIR}/${name}_0.png")
  endforeach()
  set(copy_command "")
  if(ARG_COPY_TTF)
    list(APPEND outputs "${ARG_OUTPUT_DIR}/${ARG_COPY_TTF}.ttf")
    set(copy_command COMMAND ${CMAKE_COMMAND} -E copy "${ARG_FONT}" "${ARG_OUTPUT_DIR}/${ARG_COPY_TTF}.ttf")
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_OUTPUT_DIR}"
    COMMAND assetgen bmfont --font "${ARG_FONT}" --out "${ARG_OUTPUT_DIR}" ${ARG_FONTS}
    ${copy_command}
    DEPENDS assetgen "${ARG_FONT}"
    COMMENT "Rendering bitmap fonts into ${ARG_OUTPUT_DIR}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# The DejaVu fonts of fonts-dejavu-core.
find_path(GLH_DEJAVU_DIR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)

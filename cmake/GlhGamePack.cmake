# glh_add_game_pack(<target> SOURCES <assets folder> OUTPUT_DIR <folder> PACKAGE <file.zip>
#                   [BUNDLED <folder> BUNDLED_FILES <files>...])
# The game's pack, generated at build time from the text sources: every screen layout with its sheet
# (screens/), the HUD's form (hud/), the sheets the code loads by name (sheets/), pictures
# (pictures/), the sounds (sounds/) and the fonts, all into OUTPUT_DIR, then packed into PACKAGE.
# BUNDLED is a folder made elsewhere in the build (the machine archives the app carries), packed
# too; BUNDLED_FILES are its files. Sets <target>_OUTPUTS to the files the package is made from.
function(glh_add_game_pack target)
  cmake_parse_arguments(ARG "" "SOURCES;OUTPUT_DIR;PACKAGE;BUNDLED" "BUNDLED_FILES" ${ARGN})
  set(src "${ARG_SOURCES}")
  set(out "${ARG_OUTPUT_DIR}")
  file(GLOB screens CONFIGURE_DEPENDS "${src}/screens/*.json")
  file(GLOB sheets CONFIGURE_DEPENDS "${src}/sheets/*.json")
  file(GLOB pictures CONFIGURE_DEPENDS "${src}/pictures/*.json")
  file(GLOB sounds CONFIGURE_DEPENDS "${src}/sounds/*.json")
  glh_add_layouts(${target}_screens OUTPUT_DIR "${out}" SOURCES ${screens})
  glh_add_layouts(${target}_hud OUTPUT_DIR "${out}" HUD SOURCES "${src}/hud/HUD.json")
  glh_add_sheets(${target}_sheets OUTPUT_DIR "${out}" SOURCES ${sheets})
  glh_add_pictures(${target}_pictures OUTPUT_DIR "${out}" SOURCES ${pictures})
  glh_add_sounds(${target}_sounds OUTPUT_DIR "${out}" SOURCES ${sounds})

  # The HD bitmap fonts the screens name, at twice the size in their names, and the TrueType faces
  # the labels of typed text use.
  set(dejavu "${GLH_DEJAVU_DIR}")
  glh_add_bitmap_fonts(${target}_condensed_fonts FONT "${dejavu}/DejaVuSansCondensed-Bold.ttf" OUTPUT_DIR "${out}"
    FONTS AdobeClean-BoldSemiCn_12-hd=24 AdobeClean-BoldSemiCn_15-hd=30 AdobeClean-BoldSemiCn_25-hd=50
          AdobeClean-BoldSemiCn_40-hd=80
    COPY_TTF AdobeClean-BoldSemiCn)
  glh_add_bitmap_fonts(${target}_bold_fonts FONT "${dejavu}/DejaVuSans-Bold.ttf" OUTPUT_DIR "${out}"
    FONTS BatmanForeverAlternate_22-hd=44 Batman_Forever_60-hd=60
    COPY_TTF BatmanForeverAlternate)
  add_custom_command(OUTPUT "${out}/arial.ttf"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy "${dejavu}/DejaVuSans.ttf" "${out}/arial.ttf"
    DEPENDS "${dejavu}/DejaVuSans.ttf" VERBATIM)
  add_custom_target(${target}_plain_font ALL DEPENDS "${out}/arial.ttf")

  set(font_outputs "")
  foreach(name AdobeClean-BoldSemiCn_12-hd AdobeClean-BoldSemiCn_15-hd AdobeClean-BoldSemiCn_25-hd
          AdobeClean-BoldSemiCn_40-hd BatmanForeverAlternate_22-hd Batman_Forever_60-hd)
    list(APPEND font_outputs "${out}/${name}.fnt" "${out}/${name}_0.png")
  endforeach()
  list(APPEND font_outputs "${out}/AdobeClean-BoldSemiCn.ttf" "${out}/BatmanForeverAlternate.ttf" "${out}/arial.ttf")
  set(outputs ${${target}_screens_OUTPUTS} ${${target}_hud_OUTPUTS} ${${target}_sheets_OUTPUTS}
    ${${target}_pictures_OUTPUTS} ${${target}_sounds_OUTPUTS} ${font_outputs})
  glh_add_app_package(${target} FOLDER "${out}" ${ARG_BUNDLED} OUTPUT "${ARG_PACKAGE}"
    DEPENDS ${outputs} ${ARG_BUNDLED_FILES})
  add_dependencies(${target} ${target}_screens ${target}_hud ${target}_sheets ${target}_pictures ${target}_sounds
    ${target}_condensed_fonts ${target}_bold_fonts ${target}_plain_font)
  set(${target}_OUTPUTS "${outputs}" PARENT_SCOPE)
endfunction()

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
# The faces the generator's art is lettered in (fonts-bebas-neue, fonts-lobster) and the colour
# emoji its symbol pictures come from (fonts-noto-color-emoji).
find_file(GLH_DISPLAY_FONT BebasNeue-Regular.otf PATHS /usr/share/fonts/opentype/bebas-neue REQUIRED)
find_file(GLH_SCRIPT_FONT lobster.otf PATHS /usr/share/fonts/opentype/lobster REQUIRED)
find_file(GLH_EMOJI_FONT NotoColorEmoji.ttf PATHS /usr/share/fonts/truetype/noto REQUIRED)

# glh_add_shell_fonts(<target> OUTPUT_DIR <folder>)
# The fonts the shell's popups name, as HD bitmap fonts and one TrueType file, rendered from DejaVu
# Sans Bold until the game's own fonts exist: for the shell's tests and benchmarks.
function(glh_add_shell_fonts target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "" ${ARGN})
  glh_add_bitmap_fonts(${target} FONT "${GLH_DEJAVU_DIR}/DejaVuSans-Bold.ttf" OUTPUT_DIR "${ARG_OUTPUT_DIR}"
    FONTS BatmanForeverAlternate_22-hd=44 AdobeClean-BoldSemiCn_12-hd=24 AdobeClean-BoldSemiCn_15-hd=30
    AdobeClean-BoldSemiCn_25-hd=50 AdobeClean-BoldSemiCn_40-hd=80
    COPY_TTF AdobeClean-BoldSemiCn)
endfunction()

# The body of the functions that take OUTPUT_DIR, BASE and SOURCES alone: a macro, so that
# <target>_OUTPUTS reaches the calling function's caller.
macro(_glh_add_based_assets target kind)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;BASE" "SOURCES" ${ARGN})
  _glh_add_asset_commands(${target} ${kind} "${ARG_OUTPUT_DIR}" "${ARG_BASE}" "" "" ${ARG_SOURCES})
  set(${target}_OUTPUTS "${_glh_outputs}" PARENT_SCOPE)
endmacro()

# glh_add_sheets(<target> OUTPUT_DIR <folder> SOURCES <file.json>... [BASE <folder>])
# One `assetgen sheet` per source: <folder>/<sub>/<stem>-hd.png and <stem>-hd.json, where <sub> is
# the source's folder below BASE (default: each source's own folder, so no <sub>). Every function
# here sets <target>_OUTPUTS to the files (or, where only the source names them, stamps) it makes.
function(glh_add_sheets target)
  _glh_add_based_assets(${target} sheet ${ARGN})
endfunction()

# glh_add_layouts(<target> OUTPUT_DIR <folder> SOURCES <file.json>... [BASE <folder>] [HUD])
# One `assetgen layout` per source: <stem>_layout_iPhone4.json and its sheet <stem>_00 (HUD: the
# HUD's layout form and the sheet <stem>), in <folder>/<sub> as for glh_add_sheets.
function(glh_add_layouts target)
  cmake_parse_arguments(ARG "HUD" "OUTPUT_DIR;BASE" "SOURCES" ${ARGN})
  set(options "")
  if(ARG_HUD)
    set(options "--hud")
  endif()
  _glh_add_asset_commands(${target} layout "${ARG_OUTPUT_DIR}" "${ARG_BASE}" "${options}" "" ${ARG_SOURCES})
  set(${target}_OUTPUTS "${_glh_outputs}" PARENT_SCOPE)
endfunction()

# glh_add_machines(<target> OUTPUT_DIR <folder> SOURCES <file.json>... [SYMBOLS <folder>]
#                  [DEPENDS <files>...] [TARGETS <targets>...])
# One `assetgen machine` per source: the folder <folder>/<stem> with SkinDefinition.json,
# SymbolDefinition.json and its skin sheet. SYMBOLS is the output folder of the symbol sheets
# (default OUTPUT_DIR); DEPENDS lists their files and TARGETS the targets that make them.
function(glh_add_machines target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;SYMBOLS" "SOURCES;DEPENDS;TARGETS" ${ARGN})
  set(options "")
  if(ARG_SYMBOLS)
    set(options --symbols "${ARG_SYMBOLS}")
  endif()
  _glh_add_asset_commands(${target} machine "${ARG_OUTPUT_DIR}" "" "${options}" "${ARG_DEPENDS}" ${ARG_SOURCES})
  if(ARG_TARGETS)
    add_dependencies(${target} ${ARG_TARGETS})
  endif()
  set(${target}_OUTPUTS "${_glh_outputs}" PARENT_SCOPE)
endfunction()

# glh_add_sounds(<target> OUTPUT_DIR <folder> SOURCES <file.json>... [BASE <folder>])
# glh_add_pictures(<target> OUTPUT_DIR <folder> SOURCES <file.json>... [BASE <folder>])
# One `assetgen sound` / `assetgen picture` per source: the files its entries name.
function(glh_add_sounds target)
  _glh_add_based_assets(${target} sound ${ARGN})
endfunction()

function(glh_add_pictures target)
  _glh_add_based_assets(${target} picture ${ARGN})
endfunction()

# glh_add_zip(<target> FOLDER <folder> OUTPUT <file.zip> DEPENDS <files>... TARGETS <targets>...
#             [ONLY <names>...])
# `assetgen zip`: the folder's files in an archive, and <file.zip>.md5 beside it; made after the
# TARGETS that fill the folder, and again when one of DEPENDS changes (the files that go into the
# folder, e.g. a machine's _OUTPUTS). ONLY limits the archive to those files of the folder.
function(glh_add_zip target)
  cmake_parse_arguments(ARG "" "FOLDER;OUTPUT" "DEPENDS;TARGETS;ONLY" ${ARGN})
  set(only "")
  foreach(name IN LISTS ARG_ONLY)
    list(APPEND only --only "${name}")
  endforeach()
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}" "${ARG_OUTPUT}.md5"
    COMMAND assetgen zip "${ARG_FOLDER}" --out "${ARG_OUTPUT}" ${only}
    DEPENDS assetgen ${ARG_DEPENDS}
    COMMENT "assetgen zip ${ARG_FOLDER}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}" "${ARG_OUTPUT}.md5")
  if(ARG_TARGETS)
    add_dependencies(${target} ${ARG_TARGETS})
  endif()
  set(${target}_OUTPUTS "${ARG_OUTPUT};${ARG_OUTPUT}.md5" PARENT_SCOPE)
endfunction()

# The folder of a source below BASE ("" when it sits in BASE itself), for --folder.
function(_glh_asset_subfolder source base out_var)
  get_filename_component(dir "${source}" DIRECTORY)
  file(RELATIVE_PATH sub "${base}" "${dir}")
  set(${out_var} "${sub}" PARENT_SCOPE)
endfunction()

# The outputs one source gives, as far as its file name tells them; commands whose outputs only
# the source itself names (sounds, pictures) leave a stamp in the build tree instead.
function(_glh_asset_outputs kind options source folder out_var)
  get_filename_component(stem "${source}" NAME_WE)
  if(kind STREQUAL "sheet")
    set(outputs "${folder}/${stem}-hd.png" "${folder}/${stem}-hd.json")
  elseif(kind STREQUAL "layout" AND "--hud" IN_LIST options)
    set(outputs "${folder}/${stem}_layout_iPhone4.json" "${folder}/${stem}-hd.png" "${folder}/${stem}-hd.json")
  elseif(kind STREQUAL "layout")
    set(outputs "${folder}/${stem}_layout_iPhone4.json" "${folder}/${stem}_00-hd.png" "${folder}/${stem}_00-hd.json")
  elseif(kind STREQUAL "machine")
    set(outputs "${folder}/${stem}/SkinDefinition.json" "${folder}/${stem}/SymbolDefinition.json")
  else()
    string(MAKE_C_IDENTIFIER "${source}" id)
    set(outputs "${CMAKE_CURRENT_BINARY_DIR}/assetgen-stamps/${kind}-${id}.stamp")
  endif()
  set(${out_var} "${outputs}" PARENT_SCOPE)
endfunction()

# One command per source, so a changed source makes only its own outputs again.
function(_glh_add_asset_commands target kind dir base options depends)
  set(all_outputs "")
  foreach(source IN LISTS ARGN)
    get_filename_component(source "${source}" ABSOLUTE)
    set(folder_option "")
    set(folder "${dir}")
    if(base)
      _glh_asset_subfolder("${source}" "${base}" sub)
      if(sub)
        set(folder_option --folder "${sub}")
        set(folder "${dir}/${sub}")
      endif()
    endif()
    _glh_asset_outputs(${kind} "${options}" "${source}" "${folder}" outputs)
    set(stamp_command "")
    if(outputs MATCHES "\\.stamp$")
      set(stamp_command COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/assetgen-stamps"
        COMMAND ${CMAKE_COMMAND} -E touch ${outputs})
    endif()
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND assetgen ${kind} "${source}" --out "${dir}" ${folder_option} ${options}
      ${stamp_command}
      DEPENDS assetgen "${source}" ${depends}
      COMMENT "assetgen ${kind} ${source}"
      VERBATIM)
    list(APPEND all_outputs ${outputs})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${all_outputs})
  set(_glh_outputs "${all_outputs}" PARENT_SCOPE)
endfunction()

# glh_add_served_data(<target> ASSETS <assets folder> SOURCE <server/data> PACK_DIR <folder>
#                     OUTPUT_DIR <folder>)
# What the local server hands out, generated at build time: the machine folders of
# ASSETS/machines/<NAME>/<NAME>.json with the shared folders "SymbolsAndAnimations" and
# "WildAnimation" (made into PACK_DIR), their archives at the paths machineConfig.json names, the
# event resources of ASSETS/server/events/<EVENT>/ (a layout and the sale button's sheet each, as
# events/<EVENT>.zip), the remote variables' pictures and layouts of ASSETS/server/remote/ (as
# remote/resources.zip) and the pictures of ASSETS/server/pictures/ (by their folder). OUTPUT_DIR
# becomes the server's data folder: SOURCE's text files, the generated files below files/, and the
# configuration with the archives' MD5s. Sets <target>_OUTPUTS to the archives.
function(glh_add_served_data target)
  cmake_parse_arguments(ARG "" "ASSETS;SOURCE;PACK_DIR;OUTPUT_DIR" "" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(machines_src "${ARG_ASSETS}/machines")
  set(pack "${ARG_PACK_DIR}")
  set(archives "${pack}/archives")

  # The shared sheets and the Transformation prize panel's layout, into folders of their names.
  file(GLOB shared CONFIGURE_DEPENDS "${machines_src}/SymbolsAndAnimations/*.json" "${machines_src}/WildAnimation/*.json")
  set(panel "${machines_src}/WildAnimation/TransformationBonusTable.json")
  list(REMOVE_ITEM shared "${panel}")
  glh_add_sheets(${target}_shared OUTPUT_DIR "${pack}" BASE "${machines_src}" SOURCES ${shared})
  glh_add_layouts(${target}_panel OUTPUT_DIR "${pack}" BASE "${machines_src}" SOURCES "${panel}")
  add_dependencies(${target}_panel ${target}_shared)  # one manifest: they take turns anyway

  set(names CREATION COOLDOWN THEBATTLE RUVIROZUV ICEAGE HARMONY TRANSFORMATION)
  set(bonus glh_mac_FireBonus glh_mac_IceBonus)
  set(sources "")
  foreach(name IN LISTS names bonus)
    list(APPEND sources "${machines_src}/${name}/${name}.json")
  endforeach()
  glh_add_machines(${target}_machines OUTPUT_DIR "${pack}" SOURCES ${sources} SYMBOLS "${pack}"
    DEPENDS ${${target}_shared_OUTPUTS} TARGETS ${target}_shared)

  # A machine's skin archive and symbol archive, both unpacked into its folder.
  set(zips "")
  set(zip_targets "")
  foreach(name IN LISTS names)
    string(TOLOWER "${name}" stem)
    set(skin_files SkinDefinition.json ${name}_Skin-hd.png ${name}_Skin-hd.json)
    glh_add_zip(${target}_mac_${stem} FOLDER "${pack}/${name}" OUTPUT "${archives}/machines/${name}/glh_mac_${stem}.zip"
      ONLY ${skin_files} DEPENDS ${${target}_machines_OUTPUTS} TARGETS ${target}_machines)
    glh_add_zip(${target}_sym_${stem} FOLDER "${pack}/${name}" OUTPUT "${archives}/machines/${name}/glh_sym_${stem}.zip"
      ONLY SymbolDefinition.json DEPENDS ${${target}_machines_OUTPUTS} TARGETS ${target}_machines)
    list(APPEND zips ${${target}_mac_${stem}_OUTPUTS} ${${target}_sym_${stem}_OUTPUTS})
    list(APPEND zip_targets ${target}_mac_${stem} ${target}_sym_${stem})
  endforeach()
  foreach(name IN LISTS bonus)
    glh_add_zip(${target}_${name} FOLDER "${pack}/${name}" OUTPUT "${archives}/bonus/${name}.zip"
      DEPENDS ${${target}_machines_OUTPUTS} TARGETS ${target}_machines)
    list(APPEND zips ${${target}_${name}_OUTPUTS})
    list(APPEND zip_targets ${target}_${name})
  endforeach()

  # The shared folders' archives: each "WildAnimations" row holds some of "WildAnimation".
  set(expanding "")
  foreach(sheet WildFireStartAnimation WildFireLoopAnimation WildFireIceAnimation WildIceAnimation
          WildIceFireStartAnimation WildIceFireLoopAnimation)
    list(APPEND expanding ${sheet}-hd.png ${sheet}-hd.json)
  endforeach()
  set(wild_depends ${${target}_shared_OUTPUTS} ${${target}_panel_OUTPUTS})
  glh_add_zip(${target}_wild_expand FOLDER "${pack}/WildAnimation" OUTPUT "${archives}/animations/wild/wild_expand.zip"
    ONLY ${expanding} DEPENDS ${wild_depends} TARGETS ${target}_shared ${target}_panel)
  glh_add_zip(${target}_wild_bird FOLDER "${pack}/WildAnimation" OUTPUT "${archives}/animations/wild/wild_bird.zip"
    ONLY RandomWildBirdFireAnimation-hd.png RandomWildBirdFireAnimation-hd.json
    DEPENDS ${wild_depends} TARGETS ${target}_shared ${target}_panel)
  glh_add_zip(${target}_wild_panel FOLDER "${pack}/WildAnimation"
    OUTPUT "${archives}/animations/wild/transformation_table.zip"
    ONLY TransformationBonusTable_layout_iPhone4.json TransformationBonusTable_00-hd.png TransformationBonusTable_00-hd.json
    DEPENDS ${wild_depends} TARGETS ${target}_shared ${target}_panel)
  glh_add_zip(${target}_symbols FOLDER "${pack}/SymbolsAndAnimations"
    OUTPUT "${archives}/animations/symbols/symbols_common.zip" DEPENDS ${${target}_shared_OUTPUTS} TARGETS ${target}_shared)
  list(APPEND zips ${${target}_wild_expand_OUTPUTS} ${${target}_wild_bird_OUTPUTS} ${${target}_wild_panel_OUTPUTS}
    ${${target}_symbols_OUTPUTS})
  list(APPEND zip_targets ${target}_wild_expand ${target}_wild_bird ${target}_wild_panel ${target}_symbols)

  # Event resources: each folder's layout and sale-button sheet, zipped as events/<EVENT>.zip.
  file(GLOB event_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${ARG_ASSETS}/server/events/*")
  foreach(dir IN LISTS event_dirs)
    if(NOT IS_DIRECTORY "${dir}")
      continue()
    endif()
    get_filename_component(event "${dir}" NAME)
    set(out "${pack}/events/${event}")
    glh_add_layouts(${target}_${event}_layout OUTPUT_DIR "${out}" SOURCES "${dir}/${event}.json")
    file(GLOB buttons CONFIGURE_DEPENDS "${dir}/*.json")
    list(REMOVE_ITEM buttons "${dir}/${event}.json")
    glh_add_sheets(${target}_${event}_sheets OUTPUT_DIR "${out}" SOURCES ${buttons})
    add_dependencies(${target}_${event}_sheets ${target}_${event}_layout)
    glh_add_zip(${target}_${event} FOLDER "${out}" OUTPUT "${archives}/events/${event}.zip"
      DEPENDS ${${target}_${event}_layout_OUTPUTS} ${${target}_${event}_sheets_OUTPUTS}
      TARGETS ${target}_${event}_layout ${target}_${event}_sheets)
    list(APPEND zips ${${target}_${event}_OUTPUTS})
    list(APPEND zip_targets ${target}_${event})
  endforeach()

  # The remote variables' resources: their pictures and the layouts of layouts/ (the daily deal's
  # popup), zipped as remote/resources.zip.
  file(GLOB remote_sources CONFIGURE_DEPENDS "${ARG_ASSETS}/server/remote/*.json")
  glh_add_pictures(${target}_remote OUTPUT_DIR "${pack}/remote" SOURCES ${remote_sources})
  file(GLOB remote_layouts CONFIGURE_DEPENDS "${ARG_ASSETS}/server/remote/layouts/*.json")
  glh_add_layouts(${target}_remote_layouts OUTPUT_DIR "${pack}/remote" SOURCES ${remote_layouts})
  add_dependencies(${target}_remote_layouts ${target}_remote)  # one manifest: they take turns anyway
  glh_add_zip(${target}_remote_zip FOLDER "${pack}/remote" OUTPUT "${archives}/remote/resources.zip"
    DEPENDS ${${target}_remote_OUTPUTS} ${${target}_remote_layouts_OUTPUTS}
    TARGETS ${target}_remote ${target}_remote_layouts)
  list(APPEND zips ${${target}_remote_zip_OUTPUTS})
  list(APPEND zip_targets ${target}_remote_zip)

  file(GLOB_RECURSE pictures CONFIGURE_DEPENDS "${ARG_ASSETS}/server/pictures/*.json")
  glh_add_pictures(${target}_pictures OUTPUT_DIR "${pack}/pictures" BASE "${ARG_ASSETS}/server/pictures"
    SOURCES ${pictures})

  file(GLOB_RECURSE data_sources CONFIGURE_DEPENDS "${ARG_SOURCE}/*")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/tools/assemble_server_data.py"
      --source "${ARG_SOURCE}" --out "${ARG_OUTPUT_DIR}" --files "${archives}" "${pack}/pictures"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/assemble_server_data.py" ${data_sources} ${zips} ${${target}_pictures_OUTPUTS}
    COMMENT "Assembling the server's data folder ${ARG_OUTPUT_DIR}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${stamp}")
  add_dependencies(${target} ${zip_targets} ${target}_pictures)
  set(${target}_OUTPUTS "${zips}" PARENT_SCOPE)
endfunction()

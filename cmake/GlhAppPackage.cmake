# glh_add_app_package(<target> FOLDER <folder> OUTPUT <zip>)
# Packs every file below the folder into an app package (entries "assets/<relative path>"), rebuilt
# whenever a file of the folder changes.
function(glh_add_app_package target)
  cmake_parse_arguments(ARG "" "FOLDER;OUTPUT" "" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${ARG_FOLDER}/*")
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/make_package.py" "${ARG_FOLDER}" "${ARG_OUTPUT}"
    DEPENDS ${inputs} "${PROJECT_SOURCE_DIR}/tools/make_package.py"
    COMMENT "Packing ${ARG_FOLDER} into ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}")
endfunction()

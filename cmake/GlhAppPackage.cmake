# glh_add_app_package(<target> FOLDER <folder>... OUTPUT <zip> [DEPENDS <file>...])
# Packs every file below the folders into an app package (entries "assets/<relative path>"), rebuilt
# whenever a file of a folder changes. Folders made at build time (in the build tree) are not
# searched when the build is configured: they name the files that make them in DEPENDS.
function(glh_add_app_package target)
  cmake_parse_arguments(ARG "" "OUTPUT" "FOLDER;DEPENDS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(inputs "")
  foreach(folder IN LISTS ARG_FOLDER)
    string(FIND "${folder}/" "${PROJECT_BINARY_DIR}/" in_build_tree)
    if(in_build_tree EQUAL 0)
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${folder}/*")
    list(APPEND inputs ${found})
  endforeach()
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/make_package.py" ${ARG_FOLDER} "${ARG_OUTPUT}"
    DEPENDS ${inputs} ${ARG_DEPENDS} "${PROJECT_SOURCE_DIR}/tools/make_package.py"
    COMMENT "Packing ${ARG_FOLDER} into ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}")
endfunction()

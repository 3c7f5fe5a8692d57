# Helpers that keep each folder's CMakeLists short: a layer library is every source below its
# folder, so adding a class pair needs no build edit.

# glh_add_layer(<target> DIR <folder> [LIBS <libs...>])
function(glh_add_layer target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/Classes")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# glh_add_test_suite(<target> DIR <folder> [LIBS <libs...>] [ENVIRONMENT <VAR=value>])
# One GoogleTest executable per layer, sharing the support library and its main(). CMake 3.25 passes
# only one environment variable to discovered tests; set any others in the suite itself.
function(glh_add_test_suite target)
  cmake_parse_arguments(ARG "" "DIR;ENVIRONMENT" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE glh_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

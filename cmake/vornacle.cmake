# One library per component folder. Sources are found by pattern so that
# adding a module never means editing a list:
#   *.cpp            the library (minus *_test.cpp and testing/)
#   *_test.cpp       the component's tests, one OBJECT library linked into the runner
#   testing/*.cpp    fixtures and builders, linked only into tests
# With VORNACLE_UNITY each target compiles its sources in batches of UNITY_BATCH (tests
# in batches of UNITY_TEST_BATCH): the headers are parsed once a batch rather than once
# a file. A batch is one translation unit, so names in a source's anonymous namespace
# must not clash with another source's in the same target. The batch sizes keep each
# batch's compile under 1.5 GB. Sources whose time goes to their own instantiations (the
# large variants' value and comparison files, and those named in UNITY_ALONE) compile
# alone: batched together they share nothing and take several times as long.
set_property(GLOBAL PROPERTY VORNACLE_TEST_OBJECTS "")

# In a batch every source but the first is an included file, so GCC takes a type in a
# source's anonymous namespace, held by a coroutine frame, for one declared in a header.
function(vornacle_unity_options target)
  if(VORNACLE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(vornacle_component name)
  cmake_parse_arguments(ARG "" "UNITY_BATCH;UNITY_TEST_BATCH" "DEPS;LIBS;INCLUDES;DEFINES;UNITY_ALONE" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources "")
  set(test_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$" OR src MATCHES "/testing/")
      list(APPEND test_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  string(REPLACE "vornacle_" "" short ${name})
  if(NOT ARG_UNITY_BATCH)
    set(ARG_UNITY_BATCH 8)
  endif()
  if(NOT ARG_UNITY_TEST_BATCH)
    set(ARG_UNITY_TEST_BATCH 8)
  endif()
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src ${ARG_INCLUDES})
  target_compile_definitions(${name} ${scope} ${ARG_DEFINES})
  target_link_libraries(${name} ${scope} ${ARG_DEPS} ${ARG_LIBS})
  add_library(vornacle::${short} ALIAS ${name})
  foreach(src IN LISTS lib_sources)
    if(src MATCHES "_(value|compare)\\.cpp$")
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  foreach(src IN LISTS ARG_UNITY_ALONE)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  if(lib_sources)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${VORNACLE_UNITY} UNITY_BUILD_BATCH_SIZE ${ARG_UNITY_BATCH})
    vornacle_unity_options(${name})
  endif()

  if(VORNACLE_TESTS AND test_sources)
    add_library(${name}_tests OBJECT ${test_sources})
    target_link_libraries(${name}_tests PUBLIC ${name} GTest::gtest GTest::gmock)
    set_target_properties(${name}_tests PROPERTIES
      UNITY_BUILD ${VORNACLE_UNITY} UNITY_BUILD_BATCH_SIZE ${ARG_UNITY_TEST_BATCH})
    vornacle_unity_options(${name}_tests)
    set_property(GLOBAL APPEND PROPERTY VORNACLE_TEST_OBJECTS ${name}_tests)
  endif()
endfunction()

# One library per component folder. Sources are found by pattern so that
# adding a module never means editing a list:
#   *.cpp            the library (minus *_test.cpp and testing/)
#   *_test.cpp       the component's tests, one OBJECT library linked into the runner
#   testing/*.cpp    fixtures and builders, linked only into tests
set_property(GLOBAL PROPERTY VORNACLE_TEST_OBJECTS "")

function(vornacle_component name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;INCLUDES;DEFINES" ${ARGN})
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

  if(VORNACLE_TESTS AND test_sources)
    add_library(${name}_tests OBJECT ${test_sources})
    target_link_libraries(${name}_tests PUBLIC ${name} GTest::gtest GTest::gmock)
    set_property(GLOBAL APPEND PROPERTY VORNACLE_TEST_OBJECTS ${name}_tests)
  endif()
endfunction()

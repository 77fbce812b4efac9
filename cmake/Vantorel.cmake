# Where the tested copies of the programs are built (vantorel_tested_copy).
set(VANTOREL_TESTED_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tested)

# vantorel_test(NAME name LABEL unit|gui|e2e SOURCES ... LIBS ... [DEPENDS targets...] [LOCK] [SERIAL] [TIMEOUT s])
# A GoogleTest executable for Windows, run by CTest through Wine.
# VANTOREL_TEST_SELECT (a regular expression) keeps only the tests it matches.
function(vantorel_test)
  cmake_parse_arguments(T "LOCK;SERIAL" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT VANTOREL_TESTS)
    return()
  endif()
  # A build that runs only some of the tests (CI's 32-bit selection) need
  # not compile the others.
  if(VANTOREL_TEST_SELECT AND NOT T_NAME MATCHES "${VANTOREL_TEST_SELECT}")
    return()
  endif()
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Under software emulation (the i686 suite's VM) everything takes longer.
  if(VANTOREL_TIMEOUT_SCALE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${VANTOREL_TIMEOUT_SCALE}")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  # tests/support names the launcher's window and install record by their
  # contracts; the test hooks answer from the environment (runtime/test_hooks.h).
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} contracts test_hooks GTest::gmock GTest::gtest)
  if(NOT "main" IN_LIST T_LIBS)
    target_sources(${T_NAME} PRIVATE $<TARGET_OBJECTS:vantorel_test_main>)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # Programs the test starts or loads (the installed ones, helpers, fixtures).
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  # End-to-end tests stage the installed programs: the install runs first,
  # so that `cmake --build` then `ctest` never tests stale binaries.
  if(T_LABEL STREQUAL "e2e")
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED vantorel_installed)
  endif()
  if(T_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK launcher)
  endif()
  # Tests of what happens when our window loses the activation: another
  # program's window, activated beside them, would decide them.
  if(T_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()


# vantorel_tested_copy(target)
# In a build with tests, NAME_tested: the program or library `target` built
# again from the same sources and libraries, linked with the test hooks'
# answers from the environment (tests/support/test_hooks.cpp), as the same
# file name in bin/tested/, for the tests and pictures that need a hook.
# `target` itself, which is what installs, links the empty answers. Call it
# once the target is complete.
function(vantorel_tested_copy target)
  if(NOT VANTOREL_TESTS)
    return()
  endif()
  set(copy ${target}_tested)
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  if(type STREQUAL "EXECUTABLE")
    add_executable(${copy} ${sources})
  else()
    add_library(${copy} SHARED ${sources})
  endif()
  foreach(p LINK_LIBRARIES LINK_OPTIONS LINK_DEPENDS INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
            WIN32_EXECUTABLE PREFIX)
    get_target_property(v ${target} ${p})
    if(NOT v STREQUAL "v-NOTFOUND")
      set_property(TARGET ${copy} PROPERTY ${p} "${v}")
    endif()
  endforeach()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  target_link_libraries(${copy} PRIVATE test_hooks)
  set_target_properties(${copy} PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${VANTOREL_TESTED_DIR} LIBRARY_OUTPUT_DIRECTORY ${VANTOREL_TESTED_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/tested)
endfunction()

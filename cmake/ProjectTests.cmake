include(GoogleTest)

# project_tests(PREFIX <prefix> DIR <dir> [DEPS <targets...>] [SUFFIX <s>] [EXCLUDE <dirs...>]
#               [LAUNCHER <command>] [TIMEOUT <seconds>])
# One test program per *_test.cpp below DIR; every GoogleTest case becomes a ctest test named
# "<prefix>.<Suite>.<Case>", so `ctest -R '^engine\.'` runs one subsystem's tests.
# SUFFIX tells apart two builds of the same sources (one per build variant): it ends both the
# program name and every test name ("app.Hub.Opens.Halvex").
# EXCLUDE leaves out folders below DIR that register their own tests; LAUNCHER starts each test
# program (and its test listing) through a command, such as a wrapper that preloads a library.
# TIMEOUT gives each test of DIR its own ctest time-out (tests that start real programs).
function(project_tests)
  cmake_parse_arguments(ARG "" "PREFIX;DIR;SUFFIX;LAUNCHER;TIMEOUT" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${excluded}/")
  endforeach()
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${source})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    string(REPLACE "/" "_" tag "${rel_dir}")
    set(target test_${tag}_${stem}${ARG_SUFFIX})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
    # Pictures and files that tests leave for a person to look at go here.
    target_compile_definitions(${target} PRIVATE TEST_ARTIFACT_FOLDER="${CMAKE_BINARY_DIR}/artifacts")
    # Files the tests read from the tree (golden files, the udev rule); __FILE__ may be relative
    # when a compiler cache rewrites paths.
    target_compile_definitions(${target} PRIVATE TEST_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    if(ARG_LAUNCHER)
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_LAUNCHER}")
    endif()
    set(timeout_property "")
    if(ARG_TIMEOUT)
      set(timeout_property TIMEOUT ${ARG_TIMEOUT})
    endif()
    set(test_suffix "")
    if(ARG_SUFFIX)
      set(test_suffix ".${ARG_SUFFIX}")
    endif()
    gtest_discover_tests(${target}
      TEST_PREFIX "${ARG_PREFIX}."
      TEST_SUFFIX "${test_suffix}"
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${timeout_property}
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

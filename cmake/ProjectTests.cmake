include(GoogleTest)

# project_tests(PREFIX <prefix> DIR <dir> [DEPS <targets...>] [SUFFIX <s>])
# One test program per *_test.cpp below DIR; every GoogleTest case becomes a ctest test named
# "<prefix>.<Suite>.<Case>", so `ctest -R '^engine\.'` runs one subsystem's tests.
# SUFFIX tells apart two builds of the same sources (one per build variant): it ends both the
# program name and every test name ("app.Hub.Opens.Halvex").
function(project_tests)
  cmake_parse_arguments(ARG "" "PREFIX;DIR;SUFFIX" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${source})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    string(REPLACE "/" "_" tag "${rel_dir}")
    set(target test_${tag}_${stem}${ARG_SUFFIX})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    # Pictures and files that tests leave for a person to look at go here.
    target_compile_definitions(${target} PRIVATE TEST_ARTIFACT_FOLDER="${CMAKE_BINARY_DIR}/artifacts")
    # The source tree, for files the tests read (golden files, the udev rule); __FILE__ may be a
    # path relative to wherever the compiler ran.
    target_compile_definitions(${target} PRIVATE TEST_SOURCE_FOLDER="${CMAKE_SOURCE_DIR}")
    set(test_suffix "")
    if(ARG_SUFFIX)
      set(test_suffix ".${ARG_SUFFIX}")
    endif()
    gtest_discover_tests(${target}
      TEST_PREFIX "${ARG_PREFIX}."
      TEST_SUFFIX "${test_suffix}"
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

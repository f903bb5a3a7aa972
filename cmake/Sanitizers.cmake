# SANITIZE=ON builds the whole tree with AddressSanitizer (leak detection included) and
# UndefinedBehaviorSanitizer; any report ends the program, so one finding fails its test.
# scripts/test-sanitize drives such a build with the run-time options and the leak suppressions.
option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()

# Fuzz targets need clang's libFuzzer. Every library they link is built with its coverage
# instrumentation so that the fuzzer can see which paths an input reached; the programs and tests
# then find the coverage hooks in the sanitizers' run time, so a plain clang build has none.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  option(FUZZ_TARGETS "Build the libFuzzer targets of fuzz/" ${SANITIZE})
else()
  set(FUZZ_TARGETS OFF)
endif()
if(FUZZ_TARGETS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

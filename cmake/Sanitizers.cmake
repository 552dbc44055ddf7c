# Builds that check the program while it runs. Each lives in a build folder of
# its own (./run sanitize, ./run fuzz) and needs clang.
#
#   HARVELLA_SANITIZE  the -fsanitize= list for every target: "address,undefined"
#                      or "thread"; empty for the ordinary build
#   HARVELLA_FUZZ      also instrument for libFuzzer and build the targets of
#                      tests/fuzz (target "fuzzers")
set(HARVELLA_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined or thread)")
option(HARVELLA_FUZZ "Build the libFuzzer targets of tests/fuzz" OFF)

if(HARVELLA_FUZZ AND NOT HARVELLA_SANITIZE)
  set(HARVELLA_SANITIZE address,undefined)
endif()

if(HARVELLA_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HARVELLA_SANITIZE and HARVELLA_FUZZ want clang (CXX=clang++-14)")
  endif()
  # A report ends the test that caused it, so no finding scrolls by unnoticed.
  add_compile_options(-fsanitize=${HARVELLA_SANITIZE} -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${HARVELLA_SANITIZE})
endif()
if(HARVELLA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Every test executable that runs under the sanitizers, built by the target
# "sanitizer_tests"; harvella_add_test adds to it.
add_custom_target(sanitizer_tests)

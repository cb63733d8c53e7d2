# SPDX-License-Identifier: MIT
# Every test has a time limit, so that a test that hangs fails under its own name within
# minutes instead of holding the whole run.  The limits lie several times above what each
# kind of test takes on a small machine of two cores, under the sanitizers too: the unit,
# transcript and install tests take at most ten seconds or so, the comparisons with the
# exact models, of two builds and the browser tests up to a few minutes.  Under an
# emulator (the aarch64 build under qemu-user) the programs run several times slower.
set(test_timeout 120)
set(long_test_timeout 900)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(test_timeout 300)
  set(long_test_timeout 1800)
endif()

# Gives each test of this folder that has no time limit of its own the default one; called
# at the end of every folder that adds tests with add_test.  (The tests that
# gtest_discover_tests finds get theirs through its PROPERTIES.)
function(limit_test_times)
  get_property(names DIRECTORY PROPERTY TESTS)
  foreach(name IN LISTS names)
    get_test_property(${name} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${test_timeout})
    endif()
  endforeach()
endfunction()

# gtest_discover_tests with the default time limit on every test it finds, and on the
# discovery itself, which runs the test program under the emulator too.
function(discover_tests target)
  gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT ${test_timeout}
                       PROPERTIES TIMEOUT ${test_timeout})
endfunction()

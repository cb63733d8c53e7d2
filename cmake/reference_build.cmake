# SPDX-License-Identifier: MIT
# The build tree of the release preset, given to the tests that compare this build's
# programs with the release programs: the x87 reference of builds_agree, the native
# programs beside the web pages.  No build configures or builds another tree; the release
# preset is built first (.ci/run does), and its tree is named here.  Its programs are at
# REFERENCE_BUILD/<program>/<program>, its clock stand-in at
# REFERENCE_BUILD/tests/libfakeclock.so and its realprobe at REFERENCE_BUILD/tests/realprobe.
set(REFERENCE_BUILD ${PROJECT_SOURCE_DIR}/build/release
    CACHE PATH "A build tree of the release preset, whose programs the tests compare with this build's")

# The test `reference_build`, the fixture of the same name of every test given the tree: it
# fails, saying to build the release preset first, when a file they need (a path within the
# tree) is missing or older than the sources it is built from, or when the tree does not
# compute the extended format on the x87 unit.
function(add_reference_build_test)
  string(REPLACE ";" "," files "${ARGN}")
  add_test(NAME reference_build
           COMMAND ${CMAKE_COMMAND} -DREFERENCE_BUILD=${REFERENCE_BUILD} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DFILES=${files} -P ${PROJECT_SOURCE_DIR}/cmake/check_reference_build.cmake)
  set_tests_properties(reference_build PROPERTIES FIXTURES_SETUP reference_build)
endfunction()

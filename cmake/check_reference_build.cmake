# SPDX-License-Identifier: MIT
# Checks that REFERENCE_BUILD is a build of the release preset that holds FILES (paths within
# it, separated by commas), each built after the last change of the programs' sources, and
# that it computes the extended format on the x87 unit.
#
#   cmake -DREFERENCE_BUILD=DIR -DSOURCE_DIR=DIR -DFILES=a,b,... -P check_reference_build.cmake
set(build_first "build the release preset first (the test workflow builds it)")
string(REPLACE "," ";" files "${FILES}")

set(cache ${REFERENCE_BUILD}/CMakeCache.txt)
if(NOT EXISTS ${cache})
  message(FATAL_ERROR "${REFERENCE_BUILD} is no build tree: ${build_first}")
endif()
file(STRINGS ${cache} software REGEX "^SOFTWARE_EXT:BOOL=")
if(NOT software STREQUAL "SOFTWARE_EXT:BOOL=OFF")
  message(FATAL_ERROR "${REFERENCE_BUILD} computes the extended format in software (${software}), "
                      "not on the x87 unit: ${build_first}, on x86-64")
endif()

# What each file is built from: the clock stand-in from its one source; a program from the
# shared layers and its folder (tests/realprobe/ for realprobe).
file(GLOB shared LIST_DIRECTORIES false ${SOURCE_DIR}/common/* ${SOURCE_DIR}/assign/*)
set(missing "")
set(stale "")
foreach(file IN LISTS files)
  set(path ${REFERENCE_BUILD}/${file})
  if(NOT EXISTS ${path})
    list(APPEND missing ${file})
    continue()
  endif()
  if(file STREQUAL "tests/libfakeclock.so")
    set(sources ${SOURCE_DIR}/tests/support/fakeclock.c)
  else()
    get_filename_component(folder ${file} DIRECTORY)
    if(folder STREQUAL "tests")
      set(folder tests/realprobe)
    endif()
    file(GLOB sources LIST_DIRECTORIES false ${SOURCE_DIR}/${folder}/*)
    list(APPEND sources ${shared})
  endif()
  foreach(source IN LISTS sources)
    if(NOT ${path} IS_NEWER_THAN ${source})
      list(APPEND stale "${file} (older than ${source})")
      break()
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${REFERENCE_BUILD} lacks ${missing}: ${build_first}")
endif()
if(stale)
  list(JOIN stale ", " stale)
  message(FATAL_ERROR "${REFERENCE_BUILD} is older than the sources: ${stale}; ${build_first}")
endif()
list(LENGTH files count)
message("${REFERENCE_BUILD}: a build on the x87 unit, its ${count} files asked for up to date")

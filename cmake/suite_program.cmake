# SPDX-License-Identifier: MIT
# A program of the suite: the main.cpp of the current folder, linked with the libraries
# named after the program's name and with common, and with the program's facts for its
# start (common/start.h): its name, the one-line description of its manual page (the .Nd
# line, read again whenever the page changes), the suite's version, and whether its main
# clears the screen before anything else (CLEARS_SCREEN: a note on an ignored argument
# then waits for the clearing, which would wipe it at once).
#
#   add_suite_program(NAME [CLEARS_SCREEN] [LIBRARIES...])
#
# A start of a program loads and relocates the C library alone.  The programs carry the
# C++ run-time in them, and from the maths library the one function that the C library
# lacks, fesetenv; the C library is named ahead of the maths library, which the compiler
# adds to every C++ link, so that ldexp comes from it and the maths library is left out
# as not needed.  (The sanitizer builds keep their libraries shared, as their run-times
# expect, the browser build has a run-time of its own, and a build for Windows links
# everything statically.)
function(add_suite_program program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CLEARS_SCREEN" "" "")
  if(arg_CLEARS_SCREEN)
    set(clears_screen true)
  else()
    set(clears_screen false)
  endif()
  set(page ${CMAKE_CURRENT_SOURCE_DIR}/${program}.1)
  set(facts ${CMAKE_CURRENT_BINARY_DIR}/facts.cpp)
  add_custom_command(OUTPUT ${facts}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DPAGE=${page}
            "-DVERSION=${PROJECT_NAME} ${PROJECT_VERSION}" -DCLEARS_SCREEN=${clears_screen}
            -DOUTPUT=${facts}
            -P ${PROJECT_SOURCE_DIR}/cmake/program_facts.cmake
    DEPENDS ${page} ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/cmake/program_facts.cmake
    COMMENT "The facts of ${program}, from its manual page"
    VERBATIM)
  add_executable(${program} main.cpp ${facts})
  target_link_libraries(${program} PRIVATE ${arg_UNPARSED_ARGUMENTS} common)
  if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize" AND NOT EMSCRIPTEN AND NOT WIN32)
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed -Wl,-lc)
    target_link_libraries(${program} PRIVATE -l:libm.a)
  endif()
endfunction()

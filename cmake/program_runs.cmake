# SPDX-License-Identifier: MIT
# The tests that run whole programs of this build through the test scripts and checks of
# tests/, written once for a native build (tests/CMakeLists.txt, tests/fuzz/) and for the
# build for Windows, whose programs the native build's scripts and checks run under Wine
# (tests/windows/).  A program of a build for another machine is started by its emulator,
# CMAKE_CROSSCOMPILING_EMULATOR, whose words the launcher takes joined by blanks.  Every
# command is named by its path (Python3_EXECUTABLE of the calling folder, bash): CMake would
# run a target named as a command under the emulator.

# The probe of the real arithmetic through a built program, in the calling folder.
function(add_realprobe)
  add_executable(realprobe ${PROJECT_SOURCE_DIR}/tests/realprobe/realprobe.cpp)
  target_link_libraries(realprobe PRIVATE common)
endfunction()

# The runs of the programs by the scripts, with `stand_in` the clock stand-in preloaded into
# them:
#  - each program but tlunit, whose whole dialogue its transcripts cover, against its exact
#    model (tests/model/<program>.py) on many random cases;
#  - the README's sample sessions, each run by the program of this build and compared with
#    the README's text byte for byte, blanks included (readme/readme_sessions.py says how a
#    session is marked);
#  - --help and --version of every program, and other arguments ignored.
# The models and the README's sessions run natively and under Wine; a build for another
# machine (aarch64, under qemu-user) has the options test alone.
function(add_program_run_tests stand_in)
  string(REPLACE ";" " " emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
  if(WIN32 OR NOT CMAKE_CROSSCOMPILING)
    set(modelled_programs ${suite_programs})
    list(REMOVE_ITEM modelled_programs tlunit)
    set(under_emulator)
    if(emulator)
      set(under_emulator --emulator ${emulator})
    endif()
    foreach(program ${modelled_programs})
      add_test(NAME ${program}_model
               COMMAND ${Python3_EXECUTABLE} ${tests_dir}/model/${program}.py
                       --program $<TARGET_FILE:${program}> --fakeclock ${stand_in} ${under_emulator})
      set_tests_properties(${program}_model PROPERTIES TIMEOUT ${long_test_timeout})
    endforeach()

    add_test(NAME readme_sessions
             COMMAND ${Python3_EXECUTABLE} ${tests_dir}/readme/readme_sessions.py
                     ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/programs.txt ${stand_in}
                     ${emulator})
  endif()

  add_test(NAME program_options
           COMMAND bash ${tests_dir}/options/options_test.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/programs.txt ${PROJECT_VERSION} ${stand_in} "${emulator}")
  set_tests_properties(program_options PROPERTIES ENVIRONMENT "TMPDIR=${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# Every program on arbitrary input, by the check `checker` (tests/fuzz/program_check.cpp):
# each program on its kept inputs, tests/fuzz/inputs/<program>/, and on seeded random
# entries; it must end in time, with status 0, 1 (the fault stop) or its own ending, and
# write nothing on standard error but its messages.  The check is given the programs of this
# build, or, with a second argument, those of that build tree, whose test programs start
# this build's in their place (tests/support/run.cpp: TESTED_PROGRAMS).
function(add_arbitrary_input_tests checker)
  foreach(program ${suite_programs})
    if(ARGC GREATER 1)
      set(path ${ARGV1}/${program}/${program})
    else()
      set(path $<TARGET_FILE:${program}>)
    endif()
    set(ending)
    if(own_ending_${program})
      set(ending --ending "${own_ending_${program}}")
    endif()
    add_test(NAME ${program}_arbitrary_input
             COMMAND ${checker} --program ${path} ${ending}
                     --random 150 --seed 1 ${PROJECT_SOURCE_DIR}/tests/fuzz/inputs/${program})
  endforeach()
endfunction()

# SPDX-License-Identifier: MIT
# Writes the facts of one program (common/start.h) from its manual page: its name, the
# page's one-line description (the .Nd line), the suite's version, and whether the program
# clears the screen first.  The build runs it again whenever the page changes.
#
#   cmake -DPROGRAM=name -DPAGE=page.1 -DVERSION="suite version" -DOUTPUT=facts.cpp
#         -P program_facts.cmake
file(STRINGS ${PAGE} summary REGEX "^\\.Nd ")
list(LENGTH summary lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "${PAGE}: one .Nd line expected, found ${lines}")
endif()
string(REGEX REPLACE "^\\.Nd " "" summary "${summary}")
# As a C++ string: a backslash or a quote escaped.
string(REPLACE "\\" "\\\\" summary "${summary}")
string(REPLACE "\"" "\\\"" summary "${summary}")
# Whether the program clears the screen as its first act, as the dialogue of its page
# begins by saying: a note on an ignored argument then waits for the clearing, which would
# wipe it at once.
file(STRINGS ${PAGE} clearing REGEX "^On a terminal the screen is cleared first")
if(clearing)
  set(clears_first true)
else()
  set(clears_first false)
endif()
get_filename_component(page_name ${PAGE} NAME)
set(text "// The facts of ${PROGRAM}, made by the build from its manual page, ${page_name}.
#include \"common/start.h\"

const common::program_facts common::this_program = {
    \"${PROGRAM}\",
    \"${summary}\",
    \"${VERSION}\",
    ${clears_first},
};
")
file(WRITE ${OUTPUT} "${text}")

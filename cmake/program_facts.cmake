# SPDX-License-Identifier: MIT
# Writes the facts of one program (common/start.h) from its manual page: its name, the
# page's one-line description (the .Nd line), the suite's version, and whether the program
# clears the screen first (true or false, from its build file).  The build runs it again
# whenever the page changes.
#
#   cmake -DPROGRAM=name -DPAGE=page.1 -DVERSION="suite version" -DCLEARS_SCREEN=true|false
#         -DOUTPUT=facts.cpp -P program_facts.cmake
file(STRINGS ${PAGE} summary REGEX "^\\.Nd ")
list(LENGTH summary lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "${PAGE}: one .Nd line expected, found ${lines}")
endif()
string(REGEX REPLACE "^\\.Nd " "" summary "${summary}")
# As a C++ string: a backslash or a quote escaped.
string(REPLACE "\\" "\\\\" summary "${summary}")
string(REPLACE "\"" "\\\"" summary "${summary}")
get_filename_component(page_name ${PAGE} NAME)
set(text "// The facts of ${PROGRAM}, made by the build from its manual page, ${page_name}.
#include \"common/start.h\"

const common::program_facts common::this_program = {
    \"${PROGRAM}\",
    \"${summary}\",
    \"${VERSION}\",
    ${CLEARS_SCREEN},
};
")
file(WRITE ${OUTPUT} "${text}")

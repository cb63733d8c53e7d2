#!/bin/sh
# SPDX-License-Identifier: MIT
# The Wine of the windows build's tests, in the prefix WINEPREFIX (a folder of the build):
#
#   wine_prefix.sh start   makes the prefix (the first time) and starts its server, which stays up
#                          while the tests run and 60 s after its last program ends
#   wine_prefix.sh stop    ends the server
#
# Started once for the whole test run, the server is not started anew by every program
# (about 0.2 s a run instead of seconds), and never with the clock stand-in preloaded.
set -eu
export WINEDEBUG=-all
case ${1:-} in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -k 2> /dev/null || true
    # The server and the services that the start of the prefix starts stay up after this
    # script: none of them may hold the test's output open.
    wineserver -p 60 < /dev/null > /dev/null 2>&1
    # Starts the services of the prefix (making the prefix the first time), which would
    # otherwise start with the first program and hold its output open.
    "$(dirname "$0")/../support/under_wine" wineboot -i < /dev/null > /dev/null 2>&1
    ;;
  stop)
    wineserver -k 2> /dev/null || true
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop" >&2
    exit 2
    ;;
esac

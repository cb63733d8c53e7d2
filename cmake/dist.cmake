# SPDX-License-Identifier: MIT
# The files of a release, in build/dist/: the source archive of the commit, the Debian
# package, the web site as a zip and the programs for Windows as a zip, with their
# checksums (cmake/dist.py).  The workflow preset `dist` builds this target; it needs git,
# python3, cpack's dpkg tools and mandoc, the site of the web preset's build, WEB_SITE, and
# a build of the windows preset, WINDOWS_BUILD, built before.
find_program(PYTHON3 python3)
set(WEB_SITE ${PROJECT_SOURCE_DIR}/build/web/site
    CACHE PATH "The site of the web preset's build, for the release's zip")
set(WINDOWS_BUILD ${PROJECT_SOURCE_DIR}/build/windows
    CACHE PATH "A build tree of the windows preset, whose programs the release's Windows zip holds")
add_custom_target(dist
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/dist.py ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/build/dist ${PROJECT_VERSION} --site ${WEB_SITE}
          --windows ${WINDOWS_BUILD}
  COMMENT "The release's files, in ${PROJECT_SOURCE_DIR}/build/dist"
  VERBATIM)
add_dependencies(dist ${suite_programs} pages_and_documents)

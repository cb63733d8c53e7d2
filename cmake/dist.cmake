# SPDX-License-Identifier: MIT
# The files of a release, in build/dist/: the source archive of the commit, the Debian
# package and the web site as a zip, with their checksums (cmake/dist.py).  The workflow
# preset `dist` builds this target; it needs git, python3 and cpack's dpkg tools, and the
# site of the web preset's build, WEB_SITE, built before.
find_program(PYTHON3 python3)
set(WEB_SITE ${PROJECT_SOURCE_DIR}/build/web/site
    CACHE PATH "The site of the web preset's build, for the release's zip")
add_custom_target(dist
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/dist.py ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/build/dist ${PROJECT_VERSION} --site ${WEB_SITE}
  COMMENT "The release's files, in ${PROJECT_SOURCE_DIR}/build/dist"
  VERBATIM)
add_dependencies(dist ${suite_programs} pages_and_documents)

# SPDX-License-Identifier: MIT
# Installation and packaging of the suite.
#
# `cmake --install` puts the nine programs into bin/ and their manual pages into
# share/man/man1/, under CMAKE_INSTALL_PREFIX (and DESTDIR, when set); `cpack` makes a
# Debian package of the same files.

include(GNUInstallDirs)

# Compressed files as Debian installs them: gzip -9 with no name or time stamp inside, so
# that the same page always gives the same bytes.
function(add_gzip_file source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND gzip -9n -c ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()

# Each manual page as it is installed (and shown on the web site): the page of the source
# with the suite's name and version in its footer (.Os).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
set(pages "")
foreach(program IN LISTS suite_programs)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(source_page ${PROJECT_SOURCE_DIR}/${program}/${program}.1)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
                     COMMAND sed "s/^\\.Os$/.Os ${PROJECT_NAME} ${PROJECT_VERSION}/" ${source_page} > ${page}
                     DEPENDS ${source_page} VERBATIM)
  add_gzip_file(${page} ${page}.gz)
  list(APPEND pages ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The maintainer of the package: the packager, as Debian's own tools name one (DEBFULLNAME
# and DEBEMAIL), else the suite's maintainers; -DCPACK_PACKAGE_CONTACT="Name <address>" at
# configure time sets it outright.
set(maintainer "Neuron demonstrations maintainers <maintainers@users.noreply.c-seed-c8b198e9.example>")
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(CPACK_PACKAGE_CONTACT "${maintainer}" CACHE STRING "Maintainer field of the Debian package")

# The package's documents: the copyright file and the changelog, as Debian's policy asks.
configure_file(cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_gzip_file(${CMAKE_BINARY_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_target(pages_and_documents ALL DEPENDS ${pages} ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: one package for the whole suite, versioned as the project.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME neurodemos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs that demonstrate artificial neurons")
set(CPACK_PACKAGE_DESCRIPTION
    "Nine small interactive programs, each showing one idea about artificial
neurons and simple networks: a threshold unit and its truth table, the
perceptron rule, the logistic function and its slope, back-propagation on
exclusive-or, three networks that settle a 4 x 4 assignment problem, and an
associative memory.  Every prompt, digit and random draw is fixed, so that a
run can be compared digit for digit with a printed text.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)

# The shared libraries the programs need are found by dpkg-shlibdeps where it is there
# (Debian's dpkg-dev); without it they are stated.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")  # the C++ run-time is linked in
endif()

include(CPack)

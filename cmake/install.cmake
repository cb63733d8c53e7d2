# Installation and packaging of the suite.
#
# `cmake --install` puts every program that was built into bin/ and its manual page into
# share/man/man1/, under CMAKE_INSTALL_PREFIX (and DESTDIR, when set); `cpack` makes a
# Debian package of the same files.  A program whose folder has not been added to the build
# yet is left out, page and all.

include(GNUInstallDirs)

foreach(program IN LISTS suite_programs)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/${program}/${program}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The Debian package: one package for the whole suite, versioned as the project.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME neurodemos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Neuron demonstrations maintainers <maintainers@neurodemos.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs that demonstrate artificial neurons")
set(CPACK_PACKAGE_DESCRIPTION
    "Nine small interactive programs, each showing one idea about artificial neurons and
simple networks: a threshold unit and its truth table, the perceptron rule, the
logistic function and its slope, back-propagation on exclusive-or, three networks
that settle a 4 x 4 assignment problem, and an associative memory.  Every prompt,
digit and random draw is fixed, so that a run can be compared digit for digit with
a printed text.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)

# The shared libraries the programs need are found by dpkg-shlibdeps where it is there
# (Debian's dpkg-dev); without it they are stated.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

include(CPack)

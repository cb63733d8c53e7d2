# SPDX-License-Identifier: MIT
# The release: its version is the project's, written once in project(); its date is that of
# the version's entry in CHANGELOG.md, the first entry below "Unreleased", which must be
# that version.  Sets release_date (2026-12-31), release_epoch (its noon, in seconds since
# 1970, UTC) and release_date_rfc2822 (Thu, 31 Dec 2026 12:00:00 +0000, as Debian's
# changelog writes dates).
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} releases REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9]+-[0-9]+-[0-9]+$")
if(NOT releases)
  message(FATAL_ERROR "CHANGELOG.md has no release entry such as \"## [${PROJECT_VERSION}] - YYYY-MM-DD\"")
endif()
list(GET releases 0 latest)
string(REGEX MATCH "^## \\[([0-9.]+)\\] - ([0-9]+)-([0-9]+)-([0-9]+)$" matched "${latest}")
set(release_version ${CMAKE_MATCH_1})
if(NOT release_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's latest release is ${release_version}, the project's "
                      "version ${PROJECT_VERSION}")
endif()
set(year ${CMAKE_MATCH_2})
math(EXPR month "${CMAKE_MATCH_3}")  # without a leading 0
math(EXPR day "${CMAKE_MATCH_4}")
set(release_date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")

# Days from 1970-01-01 to the date, in the proleptic Gregorian calendar, counted from a year
# that begins in March so that the leap day comes last.
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR shifted_month "(${month} + 9) % 12")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR release_epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + 43200")

# string(TIMESTAMP) formats the time that SOURCE_DATE_EPOCH gives, where it is set.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
string(TIMESTAMP release_date_rfc2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

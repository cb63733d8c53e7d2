// SPDX-License-Identifier: MIT
// A printf whose format's longest text does not fit one block of standard output stops the
// build.  A field "%99.99f" is at most 410 bytes long: nineteen of them fit 8192 bytes,
// twenty (with TWENTY_FIELDS) do not.
#include "common/console.h"

#define FOUR "%99.99f%99.99f%99.99f%99.99f"
#define FOUR_VALUES v, v, v, v

void print_fields(double v) {
#ifdef TWENTY_FIELDS
  common::printf(FOUR FOUR FOUR FOUR FOUR, FOUR_VALUES, FOUR_VALUES, FOUR_VALUES, FOUR_VALUES,
                 FOUR_VALUES);
#else
  common::printf(FOUR FOUR FOUR FOUR "%99.99f%99.99f%99.99f", FOUR_VALUES, FOUR_VALUES, FOUR_VALUES,
                 FOUR_VALUES, v, v, v);
#endif
}

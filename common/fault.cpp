// SPDX-License-Identifier: MIT
// The fault stop: the one way a run ends on a failed real operation.
#include "common/console.h"
#include "common/real.h"
#include "common/terminal.h"

namespace common {

void fault_stop(fault f) {
  const char* message = "Floating point error: Domain.\n";
  if (f == fault::divide_by_zero) message = "Floating point error: Divide by 0.\n";
  if (f == fault::overflow) message = "Floating point error: Overflow.\n";
  report_error(message);
  end_run(1);
}

}  // namespace common

// SPDX-License-Identifier: MIT
// What standard output holds, as each platform file keeps it behind terminal.h: the text of
// the output calls that is not written yet, less than a block between calls, with room for
// a block more behind it.  The platform writes it with its own write: a block as soon as
// one is full, whole when it writes it out.
#ifndef COMMON_HELD_OUTPUT_H
#define COMMON_HELD_OUTPUT_H

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/terminal.h"

namespace common {

class held_output {
 public:
  // Room for output_room_size bytes behind the text held.
  char* room() { return text_ + length_; }

  // The text held ends at `end` now, within the room; a full block goes to `write`.
  template <class Write>
  void added(char* end, Write write) {
    length_ = static_cast<std::size_t>(end - text_);
    if (length_ < block) return;
    write(text_, block);
    length_ -= block;
    std::memmove(text_, text_ + block, length_);
  }

  // All of the text held goes to `write`.
  template <class Write>
  void write_out(Write write) {
    write(text_, length_);
    length_ = 0;
  }

 private:
  static constexpr std::size_t block = output_room_size;
  char text_[2 * block] = {};
  std::size_t length_ = 0;
};

// The first write of standard output that failed for another reason than a reader that has
// gone, as each platform file records it, and its report at the end of the run.
class write_failure {
 public:
  // Records the C library's number of the error, unless a write failed before.
  void record(int error) {
    if (error_ == 0) error_ = error;
  }

  // Writes "PROGRAM: write error: REASON" on standard error when a write failed, and then
  // returns true.
  bool reported(const char* program) const {
    if (error_ == 0) return false;
    char line[512];
    std::snprintf(line, sizeof line, "%s: write error: %s\n", program, std::strerror(error_));
    write_error(line);
    return true;
  }

 private:
  int error_ = 0;
};

// At every end of the run that no signal or event brings (main's return or end_run), for
// each platform file: what standard output holds written out as an output call of its own
// (a signal or an event that would end the run meanwhile waits for the call's end, so that
// nothing is written twice), the terminal's own settings put back by `restore`, and a
// failed write reported.  True where that failed write turns a status of 0 into 1.
template <class Restore>
bool finish_run(int status, const write_failure& failure, const char* program, Restore restore) {
  begin_output();
  write_out();
  end_output();
  restore();
  return failure.reported(program) && status == 0;
}

}  // namespace common

#endif

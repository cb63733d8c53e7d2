#include "common/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace common {

namespace {

// A write to a pipe whose reader has gone must fail quietly, not end the run.
[[gnu::constructor]] void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

void write_all(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n > 0) {
      text += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

}  // namespace

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void write_output(const char* text, std::size_t length) { write_all(STDOUT_FILENO, text, length); }

void write_error(const char* text) { write_all(STDERR_FILENO, text, std::strlen(text)); }

std::size_t read_input(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer, capacity);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      poll(&p, 1, -1);
    } else if (errno != EINTR) {
      return 0;
    }
  }
}

void end_run(int status) { _exit(status); }

}  // namespace common

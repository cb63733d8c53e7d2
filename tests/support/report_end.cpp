// SPDX-License-Identifier: MIT
// Runs a command and writes into a file how it ended, for a test whose shell cannot tell
// it (the shell's terminal window was closed, say):
//
//   report_end FILE COMMAND [ARGUMENT...]
//
// FILE gets the line "started PID" with the command's process id, then, once it has ended,
// "exit STATUS" or "signal NUMBER".  report_end itself outlives a hang-up, which it
// ignores; the command starts with the hang-up's default action, as from a shell.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    dprintf(STDERR_FILENO, "usage: report_end FILE COMMAND [ARGUMENT...]\n");
    return 127;
  }
  int report = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (report < 0) return 127;
  signal(SIGHUP, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGHUP, SIG_DFL);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  dprintf(report, "started %d\n", static_cast<int>(pid));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 127;
  if (WIFSIGNALED(status))
    dprintf(report, "signal %d\n", WTERMSIG(status));
  else
    dprintf(report, "exit %d\n", WEXITSTATUS(status));
  return 0;
}

// SPDX-License-Identifier: MIT
// The platform under the console on Windows: the console of cmd.exe, PowerShell or Windows
// Terminal, or files and pipes, through the Win32 console and file functions.  Bytes go out
// as the programs write them (line ends "\n", nothing translated), so that a file written
// here compares with one written on any other system.
#include "common/terminal.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/held_output.h"
#include "common/utf8.h"

namespace common {

namespace {

// ---- The run ----------------------------------------------------------------------------

const char* program_name = "";

// Whether a console event (Ctrl-C or Ctrl-Break at a number read, the closing of the
// console window, a log-off or a shut-down) is ending the run.
std::atomic<bool> ending_by_event{false};

// The thread of main, which an event's handler stops while it looks at the output, as a
// signal interrupts the program elsewhere.
HANDLE main_thread = nullptr;

// The first write to standard output that failed for another reason than a reader that has
// gone; and whether standard output was a console at the start.
constinit write_failure failed_write;
bool output_was_console = false;

HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool is_console(HANDLE h) {
  DWORD mode;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// ---- Standard output and error ----------------------------------------------------------

// The C library's number for a failed write, so that its report reads as on other systems.
int error_number(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
      return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    default:
      return EIO;
  }
}

// Writes all of the bytes; returns 0, or the C library's number of the error of the write
// that failed.
int write_all(HANDLE h, const char* text, std::size_t length) {
  while (length > 0) {
    DWORD part = length < 0x10000000 ? static_cast<DWORD>(length) : 0x10000000;
    DWORD written = 0;
    if (!WriteFile(h, text, part, &written, nullptr)) return error_number(GetLastError());
    if (written == 0) return EIO;
    text += written;
    length -= written;
  }
  return 0;
}

// Writes the bytes to standard output.  A reader that has gone is no failure: a pipe whose
// reader has gone, or a console that has been closed.  The run goes on quietly.
void write_to_output(const char* text, std::size_t length) {
  int error = write_all(output_handle(), text, length);
  bool reader_gone = error == EPIPE || (error != 0 && output_was_console);
  if (error != 0 && !reader_gone) failed_write.record(error);
}

// What standard output holds, and the output call in progress, from begin_output to
// end_output, with whether an event that ends the run came meanwhile: the event waits for
// the end of the call, so that what is written out is whole, neither torn nor written
// twice.  The event's handler runs in a thread of its own, so both flags are atomic.
constinit held_output held;
std::atomic<bool> in_output_call{false};
std::atomic<bool> event_waits{false};

}  // namespace

std::int64_t clock_seconds() { return std::time(nullptr); }

bool output_is_terminal() { return output_was_console; }
// Standard input is asked once, as natively: a key read from redirected input then costs
// no call to tell.
bool input_is_terminal() {
  static const bool console = is_console(input_handle());
  return console;
}

void begin_output() { in_output_call = true; }

char* output_room() { return held.room(); }

void output_added(char* end) { held.added(end, write_to_output); }

void write_out() { held.write_out(write_to_output); }

void write_error(const char* text) {
  write_all(GetStdHandle(STD_ERROR_HANDLE), text, std::strlen(text));
}

namespace {

// ---- The console's modes ----------------------------------------------------------------
//
// Two modes are changed, and put back at every end of the run, an event's end among them:
// - output: virtual-terminal processing on, for the escape sequences that clear the screen
//   (ESC [ H, ESC [ 2 J), for the whole run;
// - input: in the key mode, no line input, no echo and no processing of Ctrl-C (which is
//   then the key 3), so that keys typed ahead are neither echoed nor lost; leaving it, and
//   every end, put the console's own input mode back.
// The flag of the key mode is set before the mode is switched and cleared after it is put
// back, so that a handler that puts the mode back at any moment in between is right.

DWORD output_mode_before = 0;
bool output_mode_changed = false;

DWORD input_mode_before = 0;
std::atomic<bool> key_mode{false};

constexpr DWORD line_input_modes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

void set_up_output_mode() {
  HANDLE out = output_handle();
  if (!is_console(out) || !GetConsoleMode(out, &output_mode_before)) return;
  DWORD wanted = output_mode_before | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  output_mode_changed = SetConsoleMode(out, wanted) != 0;
}

void put_modes_back() {
  leave_key_mode();
  if (output_mode_changed) SetConsoleMode(output_handle(), output_mode_before);
}

// ---- Console events ---------------------------------------------------------------------
//
// Ctrl-C and Ctrl-Break (out of the key mode), the closing of the console window, a log-off
// and a shut-down end the run as the default handler does, with exit status
// STATUS_CONTROL_C_EXIT, after what standard output holds is written out whole and the
// console's modes are put back.  The handler runs in a thread of its own: it stops the
// thread of main first, as a signal interrupts a program.  Where main was inside an output
// call, main goes on to the end of that call, which writes out and ends the run; the
// handler then waits for that end.

// The end of the run by an event: what standard output holds written out, as an output
// call of its own, the console's modes put back, and the exit status of Ctrl-C.
[[noreturn]] void end_by_event() {
  in_output_call = true;
  write_out();
  put_modes_back();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

BOOL WINAPI at_console_event(DWORD) {
  if (ending_by_event.exchange(true)) Sleep(INFINITE);  // another event is ending the run
  SuspendThread(main_thread);
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  GetThreadContext(main_thread, &context);  // returns once the thread has stopped
  if (in_output_call) {
    event_waits = true;  // the call ends the run at its end (end_output)
    ResumeThread(main_thread);
    Sleep(INFINITE);
  }
  end_by_event();
}

// At every end of the run that no event brings, main's return or end_run: what standard
// output holds written out (an event meanwhile ends the run there), the console's modes
// back, and a failed write reported, which turns a status of 0 into 1.
void at_end(int status) {
  if (finish_run(status, failed_write, program_name, put_modes_back)) ExitProcess(1);
}

}  // namespace

void start_platform(const char* program) {
  program_name = program;
  output_was_console = is_console(output_handle());
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  set_up_output_mode();
  SetConsoleCtrlHandler(at_console_event, TRUE);
}

void end_run(int status) {
  at_end(status);
  ExitProcess(static_cast<UINT>(status));
}

void end_output() {
  if (output_was_console) write_out();
  in_output_call = false;
  if (event_waits) end_by_event();
}

// The C run-time starts main through this function (the build links the programs with
// --wrap=main), which ends the run with the status that main returns: Windows' C library
// hands no function at the exit the status, as on_exit does elsewhere.
extern "C" int __real_main(int argc, char** argv, char** envp);
extern "C" int __wrap_main(int argc, char** argv, char** envp) {
  int status = __real_main(argc, argv, envp);
  at_end(status);
  return status;
}

// ---- Standard input ---------------------------------------------------------------------

// At the console a read gives one line as the console's line input hands it over, edited
// and echoed, with its line end "\r\n"; what was typed after it stays in the console's
// queue.  A line that begins with Ctrl-Z (Ctrl-Z and Enter) is the end of input.
std::size_t read_input(char* buffer, std::size_t capacity) {
  HANDLE in = input_handle();
  DWORD got = 0;
  DWORD wanted = capacity < 0x10000 ? static_cast<DWORD>(capacity) : 0x10000;
  if (!input_is_terminal()) {
    if (!ReadFile(in, buffer, wanted, &got, nullptr)) return 0;  // a pipe's end, or an error
    return got;
  }
  if (!ReadConsoleA(in, buffer, wanted, &got, nullptr)) return 0;
  if (got > 0 && buffer[0] == '\x1a') return 0;
  return got;
}

// ---- The key mode and its bytes ---------------------------------------------------------

void enter_key_mode() {
  if (key_mode) return;
  HANDLE in = input_handle();
  if (!GetConsoleMode(in, &input_mode_before)) return;
  key_mode = true;
  SetConsoleMode(in, input_mode_before & ~line_input_modes);
}

void leave_key_mode() {
  if (!key_mode) return;
  SetConsoleMode(input_handle(), input_mode_before);
  key_mode = false;
}

namespace {

// A key without a character, as the bytes that a terminal sends for it; the key decoder
// turns them into 0 and the key's second code.  Keys that a terminal sends nothing for
// (Shift, Ctrl, Alt, the lock keys) give nothing.  Esc comes with its character 27 from
// Windows' console, and without one from Wine's console at a terminal.
struct key_sequence {
  WORD key;
  const char* bytes;
};

constexpr key_sequence sequences[] = {
    {VK_ESCAPE, "\033"},    {VK_UP, "\033[A"},     {VK_DOWN, "\033[B"},  {VK_RIGHT, "\033[C"},
    {VK_LEFT, "\033[D"},    {VK_HOME, "\033[H"},   {VK_END, "\033[F"},   {VK_INSERT, "\033[2~"},
    {VK_DELETE, "\033[3~"}, {VK_PRIOR, "\033[5~"}, {VK_NEXT, "\033[6~"}, {VK_F1, "\033OP"},
    {VK_F2, "\033OQ"},      {VK_F3, "\033OR"},     {VK_F4, "\033OS"},    {VK_F5, "\033[15~"},
    {VK_F6, "\033[17~"},    {VK_F7, "\033[18~"},   {VK_F8, "\033[19~"},  {VK_F9, "\033[20~"},
    {VK_F10, "\033[21~"},   {VK_F11, "\033[23~"},  {VK_F12, "\033[24~"},
};

// The bytes of the console's key presses, the way a terminal sends them: a character in
// UTF-8, a key without one as its escape sequence; a held key's repeats one after another.
class key_press_bytes {
 public:
  bool empty() const { return next_ == length_; }
  int take() { return static_cast<unsigned char>(bytes_[next_++]); }

  void add(const KEY_EVENT_RECORD& k) {
    next_ = length_ = 0;
    if (!k.bKeyDown) return;
    char one[8];
    std::size_t n = 0;
    wchar_t c = k.uChar.UnicodeChar;
    if (is_high_half(c)) {
      high_surrogate_ = c;  // the first half of a character beyond 16 bits
      return;
    }
    if (c != 0) {
      std::uint32_t code = c;
      if (is_low_half(c) && high_surrogate_ != 0) code = joined_halves(high_surrogate_, c);
      high_surrogate_ = 0;
      n = put_utf8(one, code);
    } else {
      for (const key_sequence& s : sequences)
        if (s.key == k.wVirtualKeyCode) n = copy(s.bytes, one);
    }
    for (WORD r = 0; r < k.wRepeatCount && length_ + n <= sizeof bytes_; r++) {
      std::memcpy(bytes_ + length_, one, n);
      length_ += n;
    }
  }

 private:
  static std::size_t copy(const char* text, char* out) {
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
  }

  char bytes_[256] = {};
  std::size_t next_ = 0;
  std::size_t length_ = 0;
  wchar_t high_surrogate_ = 0;
};

constinit key_press_bytes pressed;

}  // namespace

int read_key_byte(int wait_ms) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait_ms < 0 ? 0 : wait_ms);
  while (pressed.empty()) {
    DWORD left = INFINITE;
    if (wait_ms >= 0) {
      ULONGLONG now = GetTickCount64();
      left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    DWORD ready = WaitForSingleObject(input_handle(), left);
    if (ready == WAIT_TIMEOUT) return key_bytes::none;
    if (ready != WAIT_OBJECT_0) return key_bytes::gone;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_handle(), &record, 1, &count)) return key_bytes::gone;
    if (count == 1 && record.EventType == KEY_EVENT) pressed.add(record.Event.KeyEvent);
  }
  return pressed.take();
}

}  // namespace common

// Writes the bytes of a file to standard output through the console layer, one puts per
// line as the programs write their lines: what the writing alone of a run costs, for
// bench/run.sh to set beside the run itself.
//
//   write_bytes FILE > OUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/console.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_bytes FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    bytes[end] = '\0';
    common::puts(bytes.c_str() + start);
  }
  for (; start < bytes.size(); start++) common::fputc(bytes[start], common::standard_output);
  return 0;
}

// pxldump: prints what a printer file holds (PJL lines, PCL XL operators with their attributes and
// embedded data) and the problems found in its structure.
//
//   pxldump [--hex] [--offsets] FILE
//
// Exit status: 0 when the file is well formed, 1 when problems were found, 2 for a usage error or
// a file that cannot be read.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "pxldump/pxl.h"

int main(int argc, char** argv) {
  pxl::FormatOptions options;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--hex") {
      options.hexData = true;
    } else if (arg == "--offsets") {
      options.offsets = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << "usage: pxldump [--hex] [--offsets] FILE\n"
                   "  --hex      print the bytes of embedded data blocks in hex\n"
                   "  --offsets  print the byte offset of every line\n";
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      std::cerr << "pxldump: unknown option " << arg << "\n";
      return 2;
    } else if (path.empty()) {
      path = arg;
    } else {
      std::cerr << "pxldump: only one file may be given\n";
      return 2;
    }
  }
  if (path.empty()) {
    std::cerr << "usage: pxldump [--hex] [--offsets] FILE (- for standard input)\n";
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (path == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "pxldump: cannot read " << path << ": " << std::strerror(errno) << "\n";
      return 2;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  pxl::Document doc = pxl::decode(bytes);
  std::cout << pxl::format(doc, options);
  return doc.ok() ? 0 : 1;
}

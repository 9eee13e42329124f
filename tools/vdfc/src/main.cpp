// vdfc: compiles a data-file source into its binary form, or prints a data file as source.
//   vdfc SOURCE -o OUTPUT
//   vdfc --dump FILE [--layout NAME] [-o OUTPUT]
#include <cstdio>
#include <cstring>
#include <string>

#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: vdfc SOURCE -o OUTPUT            compile a data-file source\n"
               "       vdfc --dump FILE [--layout NAME] [-o OUTPUT]   print a data file as source\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, layout;
  bool dump = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dump") {
      dump = true;
    } else if ((a == "-o" || a == "--layout") && i + 1 < argc) {
      (a == "-o" ? output : layout) = argv[++i];
    } else if (!a.empty() && a[0] != '-' && input.empty()) {
      input = a;
    } else {
      return usage();
    }
  }
  if (input.empty() || (!dump && output.empty())) return usage();
  try {
    if (dump) {
      std::vector<uint8_t> bytes = vdfc::readWholeFile(input);
      std::string text = vdfc::dumpBytes(bytes, input, layout);
      if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
      } else {
        vdfc::writeFileAtomically(output, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                                                   text.size()));
      }
    } else {
      vdfc::compileFile(input, output);
    }
  } catch (const vdfc::Error& e) {
    std::fprintf(stderr, "vdfc: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vdfc: %s\n", e.what());
    return 1;
  }
  return 0;
}

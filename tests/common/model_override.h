// Edited copies of the shipped model for tests: a section the test writes again replaces the
// shipped section of that name (the data file holds each section once, and the driver would only
// ever find the first), so a fixture can give a list or text table its own rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <vdfc/layout.h>

namespace modeloverride {

// The text with every section block dropped that a later block of the same name defines again; a
// block runs from its "section" line to the next one.
inline std::string LaterSectionsWin(std::string_view text) {
  struct Block {
    size_t begin, end;
    std::string name;
  };
  std::vector<Block> blocks;
  size_t at = 0;
  while (at < text.size()) {
    size_t eol = text.find('\n', at);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = text.substr(at, eol - at);
    if (line.substr(0, 8) == "section ") {
      if (!blocks.empty() && blocks.back().end == std::string_view::npos) blocks.back().end = at;
      std::string_view rest = line.substr(8);
      const size_t space = rest.find_first_of(" \t\r");
      blocks.push_back({at, std::string_view::npos, std::string(rest.substr(0, space))});
    }
    at = eol + 1;
  }
  if (!blocks.empty() && blocks.back().end == std::string_view::npos) blocks.back().end = text.size();
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    bool later = false;
    for (size_t j = i + 1; j < blocks.size() && !later; ++j) later = blocks[j].name == blocks[i].name;
    if (!later) continue;
    out.append(text.substr(copied, blocks[i].begin - copied));
    copied = blocks[i].end;
  }
  out.append(text.substr(copied));
  return out;
}

// The edited source compiled, later sections winning.
inline std::vector<uint8_t> CompileEdited(std::string_view text, const std::string& fileName = "<text>") {
  return vdfc::compileText(LaterSectionsWin(text), fileName);
}

}  // namespace modeloverride

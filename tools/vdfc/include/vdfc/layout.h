// Data-file layouts. Each layout (the model-description files, later the rules file and the
// command data file) is one source file that implements this interface and one line in the
// registry (src/layouts.cpp). A source names its layout in its first line: "layout model".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vdfc/source.h"

namespace vdfc {

class Layout {
 public:
  virtual ~Layout() = default;
  virtual std::string_view name() const = 0;
  // Whether a data file of that file name (no folder) has this layout, for --dump without --layout.
  virtual bool claimsFileName(std::string_view fileName) const = 0;
  // Compiles the lines after the "layout" line; throws Error naming file and line.
  virtual std::vector<uint8_t> compile(const Document& doc, size_t firstLine) const = 0;
  // Prints a data file as source text ("layout <name>" first); never fails on corrupt input, it
  // prints what it can and notes the rest in comments.
  virtual std::string dump(std::span<const uint8_t> bytes) const = 0;
};

const std::vector<const Layout*>& allLayouts();
const Layout* findLayout(std::string_view name);

// Compiles a source text whose first line names the layout.
std::vector<uint8_t> compileText(std::string_view text, const std::string& fileName = "<text>");
// Prints a data file; the layout by name, or by the file name when name is empty.
std::string dumpBytes(std::span<const uint8_t> bytes, std::string_view fileName = "",
                      std::string_view layoutName = "");
// Compiles a source file into an output file. On any error nothing is written and an older
// output file of that name is removed, so no build step can pick up stale data.
void compileFile(const std::string& sourcePath, const std::string& outputPath);

// The checksum a command data file (layout "command") carries in its first header word unless its
// source gives that word: the CRC-32 of the file with the word taken as 0. A file whose first word
// is neither 0 nor its checksum is damaged.
uint32_t commandChecksum(std::span<const uint8_t> bytes);
// The checksum a rules file (layout "rules") carries in the reserved word of its rule block (header
// byte 8) unless its source gives that word: the CRC-32 of the file with the word taken as 0. A
// file whose word there is neither 0 nor its checksum is damaged.
uint32_t rulesChecksum(std::span<const uint8_t> bytes);

std::vector<uint8_t> readWholeFile(const std::string& path);  // throws Error
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);  // throws Error

}  // namespace vdfc

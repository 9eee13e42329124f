// The registry of data-file layouts and the compile and dump entry points over it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace vdfc {

// One line per layout; each lives in its own source file.
const Layout& modelLayout();
const Layout& commandLayout();
const Layout& rulesLayout();

const std::vector<const Layout*>& allLayouts() {
  static const std::vector<const Layout*> layouts = {&modelLayout(), &commandLayout(), &rulesLayout()};
  return layouts;
}

const Layout* findLayout(std::string_view name) {
  for (const Layout* l : allLayouts()) {
    if (l->name() == name) return l;
  }
  return nullptr;
}

static std::string layoutNames() {
  std::string names;
  for (const Layout* l : allLayouts()) names += (names.empty() ? "" : ", ") + std::string(l->name());
  return names;
}

std::vector<uint8_t> compileText(std::string_view text, const std::string& fileName) {
  Document doc = parseSource(text, fileName);
  if (doc.lines.empty()) throw Error(fileName, 0, "the source is empty; it must begin with \"layout <name>\"");
  const Line& first = doc.lines.front();
  ValueReader reader(fileName);
  if (first.args.empty() || first.args[0].quoted || first.args[0].word != "layout")
    throw Error(fileName, first.line, "the first line must be \"layout <name>\" (layouts: " + layoutNames() + ")");
  if (first.args.size() != 2 || !first.fields.empty())
    throw Error(fileName, first.line, "\"layout\" takes exactly one name (layouts: " + layoutNames() + ")");
  std::string name = reader.word(first.args[1], "layout");
  const Layout* layout = findLayout(name);
  if (!layout) throw Error(fileName, first.line, "unknown layout \"" + name + "\" (layouts: " + layoutNames() + ")");
  return layout->compile(doc, 1);
}

std::string dumpBytes(std::span<const uint8_t> bytes, std::string_view fileName, std::string_view layoutName) {
  const Layout* layout = nullptr;
  if (!layoutName.empty()) {
    layout = findLayout(layoutName);
    if (!layout) throw Error(std::string(fileName), 0, "unknown layout \"" + std::string(layoutName) + "\"");
  } else {
    std::string base = std::filesystem::path(std::string(fileName)).filename().string();
    for (const Layout* l : allLayouts()) {
      if (l->claimsFileName(base)) {
        layout = l;
        break;
      }
    }
    if (!layout) layout = findLayout("model");
  }
  return layout->dump(bytes);
}

std::vector<uint8_t> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path, 0, "cannot open the file");
  // In blocks rather than character by character.
  std::vector<uint8_t> bytes;
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    const auto* first = reinterpret_cast<const uint8_t*>(block);
    bytes.insert(bytes.end(), first, first + in.gcount());
  }
  if (in.bad()) throw Error(path, 0, "cannot read the file");
  return bytes;
}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw Error(path, 0, "cannot create the output file");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      throw Error(path, 0, "cannot write the output file");
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw Error(path, 0, "cannot move the output file into place");
  }
}

void compileFile(const std::string& sourcePath, const std::string& outputPath) {
  try {
    std::vector<uint8_t> source = readWholeFile(sourcePath);
    std::vector<uint8_t> bytes = compileText(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                             sourcePath);
    writeFileAtomically(outputPath, bytes);
  } catch (...) {
    std::remove(outputPath.c_str());
    throw;
  }
}

}  // namespace vdfc

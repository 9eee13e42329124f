// Every module exports exactly the names of its export list (the version script its link uses):
// a name the module exports without its list naming it, or a name on the list the module does not
// export, fails here. The exports are read from the built module's dynamic symbol table.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ModuleList {
  const char* module;  // in the driver folder
  const char* list;    // in the source tree
};

const ModuleList kModules[] = {
    {"ZEDQ_PRC.DLL", "driver/dproc/printer/uni/exports.map"},
    {"ZEDQ_UIC.DLL", "driver/duicore/um/exports.map"},
    {"ZEDQ_RND.DLL", "driver/drender/um/exports.map"},
    {"ZEDQ_EXP.DLL", "driver/dexp32/um/exports.map"},
    {"ZEDQ_JPG.DLL", "driver/ljpeg/um/exports.map"},
    {"ZEDQ_FNT.DLL", "driver/rindfnt/um/exports.map"},
    {"ZEDQ_DLG.DLL", "driver/rdlg/w32/exports.map"},
    {"ZEDQ_IMG.DLL", "driver/rindimg/exports.map"},
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of a version script's global part; a pattern is kept as written.
std::set<std::string> ListedNames(const std::string& script) {
  std::string text;
  // Comments out: /* ... */ and # to the end of the line.
  for (size_t i = 0; i < script.size(); ++i) {
    if (script.compare(i, 2, "/*") == 0) {
      size_t end = script.find("*/", i + 2);
      i = end == std::string::npos ? script.size() : end + 1;
    } else if (script[i] == '#') {
      while (i < script.size() && script[i] != '\n') ++i;
    } else {
      text += script[i];
    }
  }
  std::set<std::string> names;
  const size_t global = text.find("global:");
  const size_t local = text.find("local:");
  if (global == std::string::npos || local == std::string::npos || local < global) return names;
  std::stringstream part(text.substr(global + 7, local - global - 7));
  std::string name;
  while (std::getline(part, name, ';')) {
    name.erase(0, name.find_first_not_of(" \t\r\n"));
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    if (!name.empty()) names.insert(name);
  }
  return names;
}

// The names a 64-bit ELF shared object exports: defined, global, weak or unique, default or
// protected.
std::set<std::string> ExportedNames(const std::string& image) {
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, 4, ELFMAG) != 0 || image[EI_CLASS] != ELFCLASS64)
    return names;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  if (header.e_shoff + size_t(header.e_shnum) * sizeof(Elf64_Shdr) > image.size()) return names;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_type != SHT_DYNSYM || s.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[s.sh_link];
    if (s.sh_offset + s.sh_size > image.size() || strings.sh_offset + strings.sh_size > image.size())
      continue;
    for (size_t at = 0; at + sizeof(Elf64_Sym) <= s.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + s.sh_offset + at, sizeof sym);
      const unsigned bind = ELF64_ST_BIND(sym.st_info), visibility = ELF64_ST_VISIBILITY(sym.st_other);
      if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) ||
          (visibility != STV_DEFAULT && visibility != STV_PROTECTED) || sym.st_name >= strings.sh_size)
        continue;
      names.insert(image.c_str() + strings.sh_offset + sym.st_name);
    }
  }
  return names;
}

TEST(ExportLists, ListParsingAndElfReadingWork) {
  EXPECT_EQ(ListedNames("/* c */ {\n global:\n  A; B; # c\n C;\n local: *;\n};\n"),
            (std::set<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(ListedNames("{ local: *; };").empty());
  const std::set<std::string> stub = ExportedNames(ReadFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_EXP.DLL"));
  EXPECT_TRUE(stub.count("DllMain"));
  EXPECT_FALSE(stub.count("GetProcAddress"));  // imported, not exported
}

TEST(ExportLists, EachModuleExportsExactlyItsList) {
  for (const ModuleList& m : kModules) {
    SCOPED_TRACE(m.module);
    const std::string script = ReadFile(std::string(ZEDQ_SOURCE_DIR) + "/" + m.list);
    ASSERT_FALSE(script.empty()) << "no export list " << m.list;
    const std::set<std::string> listed = ListedNames(script);
    ASSERT_FALSE(listed.empty()) << m.list;
    for (const std::string& name : listed)
      EXPECT_EQ(name.find_first_of("*?["), std::string::npos) << m.list << " names a pattern: " << name;
    const std::string image = ReadFile(std::string(ZEDQ_BIN_DIR) + "/" + m.module);
    ASSERT_FALSE(image.empty()) << "no module " << m.module;
    const std::set<std::string> exported = ExportedNames(image);
    for (const std::string& name : exported)
      EXPECT_TRUE(listed.count(name))
          << m.module << " exports " << name << ", which " << m.list << " does not list";
    for (const std::string& name : listed)
      EXPECT_TRUE(exported.count(name))
          << m.list << " lists " << name << ", which " << m.module << " does not export";
  }
}

}  // namespace

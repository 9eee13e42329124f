#include "modelvalues.h"

#include <vdfc/layout.h>

#include <cctype>
#include <sstream>

#include "driverfiles.h"

#include "modeldata/optiontables.h"

namespace zprint {

namespace {

// The settings keys whose values a model list or range gives: the same lists the driver takes the
// keys' defaults from. Lists marked built-in are the driver's own option tables.
struct KeySource {
  const char* key;
  const char* section;
  bool builtIn;
};
const KeySource kSources[] = {
    {"nOrientation", nullptr, false},
    {"nPaperSize", "PaperSize", false},
    {"nOutPaperSize", "OutPaperSize", false},
    {"nDefaultSource", "InTray", false},
    {"nMediaType", "MediaType", false},
    {"PTInfoAuto.nPaperWeight", "MediaWeight", false},
    {"PTInfoAuto.nPaperColor", "MediaColor", false},
    {"nCopies", "Copies", false},
    {"bCollate", "Collate", false},
    {"nScale", "Zoom", false},
    {"nOutputMethod", "OutputMethod", false},
    {"nDuplex", "DoubleSides", false},
    {"nNup", "Nup", true},
    {"nPageLayout", "NupStyle", true},
    {"nBinding", "BindingEdge_MFP", true},
    {"nLayoutMode", "Combination", false},
    {"nStapleMode", "Staple", false},
    {"nPunchNum", "HolePunch", false},
    {"nFoldingMode", "Folding", false},
    {"nOutBin", "OutputTray", false},
    {"nOutputMode", "OutputOrder", false},
    {"nOHPMode", "OHP_Interleave", false},
    {"nColorMode", "SelectColor", false},
};

// Values the driver gives a key beyond the model's list: the two booklet kinds of the print sides.
struct ExtraValue {
  const char* key;
  int64_t value;
  const char* text;
};
const ExtraValue kExtras[] = {
    {"nOrientation", 1, "Portrait"},
    {"nOrientation", 2, "Landscape"},
    {"nDuplex", 3, "Booklet"},
    {"nDuplex", 4, "Booklet, second kind"},
};

// A section of the model file as its text form shows it.
struct Section {
  std::string kind;
  std::string defaultKey;
  bool hasRange = false;
  int64_t min = 0, max = 0, def = 0;
  std::vector<AllowedValue> entries;
};

// Splits a line of the text form into words; quoted words lose their quotes (escapes are kept).
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string w;
    bool quoted = false;
    while (i < line.size() && (quoted || line[i] != ' ')) {
      char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (c == '\\' && quoted && i < line.size()) {
        w += line[i++];
        continue;
      }
      w += c;
    }
    out.push_back(w);
  }
  return out;
}

bool Field(const std::string& word, const char* name, std::string* value) {
  size_t n = strlen(name);
  if (word.size() > n && word.compare(0, n, name) == 0 && word[n] == '=') {
    *value = word.substr(n + 1);
    return true;
  }
  return false;
}

// The feature switches of the dump's FeatureSetting section ("  set KEY VALUE" lines).
std::map<std::string, std::string> ParseSwitches(const std::string& text) {
  std::map<std::string, std::string> switches;
  std::istringstream in(text);
  std::string line;
  bool inFeatures = false;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) {
      std::vector<std::string> w = Words(line);
      inFeatures = w.size() > 1 && w[1] == "FeatureSetting";
    } else if (inFeatures && line.rfind("  set ", 0) == 0) {
      std::vector<std::string> w = Words(line);
      if (w.size() > 2) switches[w[1]] = w[2];
    }
  }
  return switches;
}

std::map<std::string, Section> ParseDump(const std::string& text) {
  std::map<std::string, Section> sections;
  Section* current = nullptr;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) {
      std::vector<std::string> w = Words(line);
      current = &sections[w.size() > 1 ? w[1] : ""];
      for (const std::string& x : w) {
        std::string v;
        if (Field(x, "kind", &v)) current->kind = v;
        if (Field(x, "default", &v)) current->defaultKey = v;
      }
    } else if (current && line.rfind("  entry ", 0) == 0) {
      std::vector<std::string> w = Words(line);
      AllowedValue e;
      e.keyword = w.size() > 1 ? w[1] : "";
      if (w.size() > 2 && w[2].find('=') == std::string::npos) e.text = w[2];
      for (const std::string& x : w) {
        std::string v;
        if (Field(x, "id", &v)) e.value = strtoll(v.c_str(), nullptr, 0);
      }
      current->entries.push_back(e);
    } else if (current && line.rfind("  range ", 0) == 0) {
      current->hasRange = true;
      for (const std::string& x : Words(line)) {
        std::string v;
        if (Field(x, "min", &v)) current->min = strtoll(v.c_str(), nullptr, 0);
        if (Field(x, "max", &v)) current->max = strtoll(v.c_str(), nullptr, 0);
        if (Field(x, "default", &v)) current->def = strtoll(v.c_str(), nullptr, 0);
      }
    }
  }
  return sections;
}

// Kinds whose entries carry a record with the entry's id (no id written means 0).
bool KindHasIds(const std::string& kind) {
  return kind == "item16" || kind == "rec28" || kind == "option" || kind == "media" || kind == "collate" ||
         kind == "outpaper" || kind == "papersize";
}

}  // namespace

bool AllowedValues::Allows(int64_t value) const {
  if (isRange) return value >= min && value <= max;
  for (const AllowedValue& v : values)
    if (v.value == value) return true;
  return false;
}

std::string AllowedValues::Describe() const {
  if (isRange)
    return std::to_string(min) + " to " + std::to_string(max) + " (default " + std::to_string(def) + ")";
  std::string out;
  for (const AllowedValue& v : values) {
    if (!out.empty()) out += ", ";
    out += std::to_string(v.value) + " " + (v.text.empty() ? v.keyword : v.text);
    if (!defaultKeyword.empty() && v.keyword == defaultKeyword) out += " [default]";
  }
  return out;
}

bool ModelValues::Load(const std::string& driverFolder, std::string* error) {
  std::string path = driverFolder + "/ZEDQ_DEV.VDF";
  std::map<std::string, Section> sections;
  try {
    std::vector<uint8_t> bytes = vdfc::readWholeFile(path);
    const std::string& dump = DataFileText(path, bytes, path);
    sections = ParseDump(dump);
    switches_ = ParseSwitches(dump);
  } catch (const std::exception& e) {
    *error = std::string("the model file cannot be read: ") + e.what();
    return false;
  }
  for (const KeySource& s : kSources) {
    AllowedValues values;
    if (s.section && s.builtIn) {
      const BuiltInOptionTable* table = FindBuiltInOptionTable(s.section);
      if (!table) continue;
      values.source = std::string(s.section) + " (driver list)";
      for (DWORD i = 0, n = CountOptionRows(table); i < n; ++i) {
        const OptionEntry* row = OptionTableRow(table, i);
        values.values.push_back({row->nValue, row->szKeyword, ""});
      }
    } else if (s.section) {
      auto it = sections.find(s.section);
      if (it == sections.end()) continue;
      const Section& sec = it->second;
      values.source = s.section;
      values.defaultKeyword = sec.defaultKey;
      if (sec.hasRange && sec.entries.empty()) {
        values.isRange = true;
        values.min = sec.min, values.max = sec.max, values.def = sec.def;
      } else if (KindHasIds(sec.kind)) {
        values.values = sec.entries;
      } else {
        continue;
      }
    } else {
      values.source = "driver";
    }
    for (const ExtraValue& x : kExtras)
      if (std::string(x.key) == s.key) values.values.push_back({x.value, "", x.text});
    byKey_[s.key] = values;
  }
  return true;
}

bool ModelValues::SwitchEnabled(const std::string& key) const {
  auto it = switches_.find(key);
  if (it == switches_.end()) return false;
  std::string v = it->second;
  for (char& c : v) c = char(tolower(static_cast<unsigned char>(c)));
  return v == "enable";
}

const AllowedValues* ModelValues::For(const std::string& key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &it->second;
}

}  // namespace zprint

// The start-job walk over the shipped command file with every template replaced by its variant's
// own name, so that what one entry sends reads as the list of its variants in sending order (a
// variant the shipped file lacks is never sent), on a job of the shipped model whose settings a
// test changes.
#pragma once

#include <gtest/gtest.h>

#include <zplat/testkit.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"
#include "entry_cases.h"
#include "pjl/pjlemit.h"
#include "settings/oemdev.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace startentries {

// The driver folder of a shipped model: the build's driver folder for the first model, its own
// subfolder for the others.
inline std::string ModelFolder(const std::string& model) {
  return model == "QN450-3" ? std::string(ZEDQ_BIN_DIR) : std::string(ZEDQ_BIN_DIR) + "/" + model;
}

// The shipped command file's source with each template replaced by "Name;".
inline std::string MarkerSource(const std::string& model = "QN450-3") {
  std::ifstream in(ZEDQ_SOURCE_DIR "/model/" + model + "/ZEDQ_CMD.vdfsrc");
  std::stringstream text;
  text << in.rdbuf();
  std::string out, line;
  std::istringstream lines(text.str());
  static const std::regex variant(R"(^(\s*variant\s+(\S+))\s+pjl=.*$)");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, variant)) line = m[1].str() + " pjl=\"" + m[2].str() + ";\"";
    out += line + "\n";
  }
  return out;
}

inline void Append(void* context, const BYTE* data, DWORD length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(data), length);
}

struct DeleteCaps {
  void operator()(CMNDCDATA* c) const { Delete_CmnDevCap(c); }
};

using Case = EntryCase;

class StartJobEntries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadModel("QN450-3"); }
  // Reads the command file and the model of the shipped model of that name (once for a model).
  static void LoadModel(const std::string& name) {
    if (name == model && shipped) return;
    TearDownTestSuite();
    auto bytes = modeloverride::CompileEdited(MarkerSource(name));
    LoadCommandDataImage(&lists, bytes.data(), static_cast<DWORD>(bytes.size()));
    ASSERT_NE(lists.pStart, nullptr);
    std::u16string path;
    for (char ch : ModelFolder(name) + "/ZEDQ_DEV.VDF") path += char16_t(ch);
    ModelDataFile* file = OpenModelFile(path.c_str());
    ASSERT_NE(file, nullptr) << name;
    shipped.reset(Load_CmnDevCap(file, FEATURE_PASS_OTHER_MODULE));
    CloseModelFile(file);
    ASSERT_NE(shipped, nullptr);
    model = name;
  }
  static void TearDownTestSuite() {
    FreeCommandData(&lists);
    lists = CommandLists{};
    shipped.reset();
    model.clear();
  }
  void SetUp() override {
    oem = std::make_unique<OEMDEV>();
    std::memset(oem.get(), 0, sizeof(OEMDEV));
    oem->nDuplex = 1;
    oem->nDefaultSource = 7;  // the automatic tray
    caps = std::make_unique<CMNDCDATA>(*shipped);
  }

  // What the walk sends for the one entry of that name.
  std::string Sent(const char* entry) {
    const CommandEntry* found = nullptr;
    for (const CommandEntry* e = lists.pStart; e->szName[0]; ++e)
      if (std::strcmp(e->szName, entry) == 0) found = e;
    EXPECT_NE(found, nullptr) << entry << " is not in the shipped command file";
    if (!found) return "<missing>";
    CommandEntry list[2] = {*found, {}};
    std::string sent;
    PjlJob job{};
    job.pfnSink = Append;
    job.pSinkContext = &sent;
    in.pOemDev = oem.get();
    in.pCaps = caps.get();
    EmitPjlStartJob(&job, list, &in);
    return sent;
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SetUp();
      if (c.setup) c.setup(*oem, *caps);
      EXPECT_EQ(Sent(c.entry), c.sent) << c.entry << " (case " << (&c - cases.data()) << ")";
    }
  }

  static CommandLists lists;
  static std::unique_ptr<CMNDCDATA, DeleteCaps> shipped;
  static std::string model;  // the model loaded
  std::unique_ptr<OEMDEV> oem;
  std::unique_ptr<CMNDCDATA> caps;
  PjlStartJobInputs in{};
};
inline CommandLists StartJobEntries::lists{};
inline std::unique_ptr<CMNDCDATA, DeleteCaps> StartJobEntries::shipped;
inline std::string StartJobEntries::model;

}  // namespace startentries

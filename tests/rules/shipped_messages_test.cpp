// The shipped model's message sections hold a text for every message number the shipped rules
// name: change messages (ChgMessageStr), forbidden selections (CstMessageStr) and the hints of
// follow-up checks (HintStr), plus the captions and headings the engine puts around them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "messagetables.h"
#include "settings/rules.h"
#include "temp_model.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace {

// The message sections: from the sections waiting to be merged while that file exists, else from
// the shipped model file.
std::vector<uint8_t> MessageSectionsFile() {
  std::string pending = std::string(ZEDQ_SOURCE_DIR) + "/model/QN450-3/pending-sections.txt";
  if (std::filesystem::exists(pending)) {
    std::vector<uint8_t> text = vdfc::readWholeFile(pending);
    return modeloverride::CompileEdited("layout model\n" + std::string(text.begin(), text.end()), pending);
  }
  return vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
}

TEST(ShippedMessagesTest, EveryMessageTheRulesNameHasAText) {
  AllocMessageTables();
  rulestest::TempDataFile file(MessageSectionsFile());
  auto f = rulestest::Open(file);
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    auto id = static_cast<MessageTableId>(i);
    HGLOBAL h = GetMessageTableHandle(id);
    LoadMessageTable(f.get(), GetMessageTableSection(id), static_cast<WCHAR*>(GlobalLock(h)), MESSAGE_ENTRY_LENGTH);
    GlobalUnlock(h);
  }
  auto has = [](MessageTableId id, LONG n) {
    WCHAR text[MESSAGE_ENTRY_LENGTH];
    GetTableMessageText(id, n, text, MESSAGE_ENTRY_LENGTH);
    return text[0] != 0;
  };
  for (LONG n : {0, 1}) {
    EXPECT_TRUE(has(MESSAGE_TABLE_CHGMESSAGESTR, n)) << n;
    EXPECT_TRUE(has(MESSAGE_TABLE_CSTMESSAGESTR, n)) << n;
  }
  std::vector<uint8_t> rules = vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_UIC.VDF");
  ASSERT_TRUE(ParseRuleFile(rules.data(), static_cast<DWORD>(rules.size()), &g_RuleFileHeader));
  int named = 0;
  for (LONG r = 0; r < g_RuleFileHeader.lRuleCount; ++r) {
    const ConstraintRule& rule = g_pConstraintRules[r];
    for (BYTE a = 0; a < rule.byActionCount; ++a) {
      const RuleAction& action = rule.pActions[a];
      MessageTableId table = action.dwCode == RULE_ACTION_CHANGE_MESSAGE ? MESSAGE_TABLE_CHGMESSAGESTR
                             : action.dwCode == RULE_ACTION_FORBID        ? MESSAGE_TABLE_CSTMESSAGESTR
                             : action.dwCode == RULE_ACTION_RECHECK       ? MESSAGE_TABLE_HINTSTR
                                                                          : MESSAGE_TABLE_COUNT;
      if (table == MESSAGE_TABLE_COUNT) continue;
      ++named;
      EXPECT_TRUE(has(table, action.lParam)) << "rule " << r << " names " << GetMessageTableSection(table) << " "
                                             << action.lParam;
    }
  }
  EXPECT_GT(named, 10);
  FreeConstraintRules(&g_RuleFileHeader);
  FreeMessageTables();
}

}  // namespace

// The Authentication Server Setting dialog: the servers by the model's names or, where the device
// reported them, by the device's; the middle server's fields; OK and Cancel.
#include <cstring>

#include "common/packed_text.h"
#include "authdialogs_fixture.h"
#include "authdlg/authdialogs.h"
#include "modeldata/optiontables.h"

namespace authtest {
namespace {

constexpr int kList = 2180, kTree = 2182, kCode = 2184, kCodePass = 2186;

// The authentication answer of a device that names some of its servers.
std::vector<BYTE> AnswerWithServers(const std::vector<std::pair<WORD, std::string>>& servers, WORD count) {
  std::vector<BYTE> answer(DLNK_AUTH_ANSWER_SIZE, 0);
  std::memcpy(answer.data() + SERVER_LIST_COUNT_OFFSET, &count, 2);
  size_t at = SERVER_LIST_ENTRIES_OFFSET;
  for (const auto& [number, name] : servers) {
    std::memcpy(answer.data() + at, &number, 2);
    std::memcpy(answer.data() + at + 2, name.data(), std::min<size_t>(name.size(), SERVER_LIST_NAME_SIZE));
    at += SERVER_LIST_ENTRY_SIZE;
  }
  return answer;
}

class AuthServerTest : public AuthDialogTest {
 protected:
  void TearDown() override {
    ResetBuiltInOptionTables();
    AuthDialogTest::TearDown();
  }
  INT_PTR Run() { return OpenAuthServerSettingDlg(nullptr, reinterpret_cast<LPARAM>(&page_)); }
  static std::vector<std::u16string> Items(HWND dlg) {
    std::vector<std::u16string> items;
    const LRESULT n = SendDlgItemMessageW(dlg, kList, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(dlg, kList, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
};

TEST_F(AuthServerTest, TheDevicesServerNamesReplaceTheModelsAndEmptyOnesAreLeftOut) {
  // Servers 3 and 5 named by the device (one in UTF-8), server 7 with an empty name; an entry out of
  // order (2 after 7) is never used.
  const auto answer = AnswerWithServers({{3,
                                          "Main \xC3\x9C"
                                          "bersicht"},
                                         {5, "Backup"},
                                         {7, ""},
                                         {2, "Late"}},
                                        4);
  std::memcpy(com_->abAuthAnswer, answer.data(), answer.size());
  com_->bAuthCached = TRUE;
  SetDevice("DevUserAuthentic_GeneralSV", false);
  oem().nServerSetting = 8;
  zplat::PushDialogScript([&](HWND dlg) {
    const auto items = Items(dlg);
    ASSERT_EQ(items.size(), 19u);
    EXPECT_EQ(items[0], u"Server 1");
    EXPECT_EQ(items[1], u"Server 2");
    EXPECT_EQ(items[2], u"*Main \u00DCbersicht");
    EXPECT_EQ(items[4], u"*Backup");
    EXPECT_EQ(items[6], u"Server 8") << "row 7 is left out";
    EXPECT_EQ(SendDlgItemMessageW(dlg, kList, CB_GETCURSEL, 0, 0), 6) << "the stored server 8";
    // Only the list is offered for a server; the middle server's fields are not.
    EXPECT_TRUE(Enabled(dlg, kList));
    for (int id : {kTree, kCode, kCodePass}) EXPECT_FALSE(Enabled(dlg, id)) << id;
    Picture(dlg, "dialog_authentication_server.png");
    SendDlgItemMessageW(dlg, kList, CB_SETCURSEL, 4, 0);
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(+oem().nServerSetting, 5);

  // The names stay for the process, also without a device answer.
  com_->bAuthCached = FALSE;
  zplat::PushDialogScript([&](HWND dlg) { EXPECT_EQ(Items(dlg)[4], u"*Backup"); });
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(AuthServerTest, AnAnswerClaimingMoreServersThanItHoldsIsReadOnlyAsFarAsItGoes) {
  std::vector<BYTE> answer = AnswerWithServers({{1, "One"}}, 0xFFFF);
  ApplyDeviceServerNames(answer.data(), SERVER_LIST_ENTRIES_OFFSET + SERVER_LIST_ENTRY_SIZE);
  ApplyDeviceServerNames(answer.data(), SERVER_LIST_ENTRIES_OFFSET - 1);  // no room for a count
  BuiltInOptionTable* table = FindBuiltInOptionTable("ServerSetting");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(packedtext::Read(&OptionTableRow(table, 0)->szName, sizeof OptionTableRow(table, 0)->szName),
            u"One");
  EXPECT_EQ(packedtext::Read(&OptionTableRow(table, 1)->szName, sizeof OptionTableRow(table, 1)->szName),
            u"Server 2");
  // A name that fills its 32 bytes without a terminator.
  answer = AnswerWithServers({{1, std::string(40, 'x')}}, 1);
  ApplyDeviceServerNames(answer.data(), DWORD(answer.size()));
  EXPECT_EQ(packedtext::Read(&OptionTableRow(table, 0)->szName, sizeof OptionTableRow(table, 0)->szName),
            std::u16string(32, u'x'));
}

TEST_F(AuthServerTest, MiddleServerFieldsAreEnciphereredAndCancelPutsThemBack) {
  g_pCmnDevCap->InterimAuthenticSetting = 1;
  g_pCmnDevCap->TreeDomainName = 1;
  g_pCmnDevCap->ExpenseCode = 1;
  g_pCmnDevCap->ExpenseCodePassword = 1;
  SetDevice("DevUserAuthentic_InterSV", false);
  zplat::PushDialogScript([&](HWND dlg) {
    for (int id : {kTree, kCode, kCodePass}) EXPECT_TRUE(Enabled(dlg, id)) << id;
    Type(dlg, kTree, u"corp.example");
    Type(dlg, kCode, u"CC-42");
    Type(dlg, kCodePass, u"pin8");
    Picture(dlg, "dialog_authentication_server_middle.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(packedtext::Read(&oem().szTreeDomainName, sizeof oem().szTreeDomainName), u"corp.example");
  EXPECT_EQ(packedtext::Read(&oem().szExpenseCode, sizeof oem().szExpenseCode), u"CC-42");
  EXPECT_EQ(::memmem(oem().abyExpenseCodePass, sizeof oem().abyExpenseCodePass, "pin8", 4), nullptr);
  EXPECT_EQ(Decipher(oem().abyExpenseCodePass, sizeof oem().abyExpenseCodePass, oem().nExpenseCodePassLen),
            "pin8");

  const OEMDEV before = oem();
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_EQ(ItemText(dlg, kCodePass), u"pin8");
    Type(dlg, kTree, u"other");
    SendDlgItemMessageW(dlg, kList, CB_SETCURSEL, 9, 0);
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0);

  // A model without those fields does not show them.
  g_pCmnDevCap->TreeDomainName = 0;
  g_pCmnDevCap->ExpenseCodePassword = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_FALSE(Shown(dlg, kTree));
    EXPECT_TRUE(Shown(dlg, kCode));
    EXPECT_FALSE(Shown(dlg, kCodePass));
  });
  Run();
}

}  // namespace
}  // namespace authtest

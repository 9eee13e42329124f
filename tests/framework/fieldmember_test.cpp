// The rows of a page's member table: how a check box and an option-row list show and store the
// settings field they stand for. The pages moved onto the table keep their own readings through
// the row flags (a three-state box read as on or off, a value shown as the check state or as
// checked), so each flag is held to its reading here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "framework/fieldchange.h"
#include "modeldata/optionrows.h"
#include "zplat/user.h"

namespace {

constexpr int kBox = 100;
constexpr int kList = 101;

// A record with fields of the three widths at odd places, as in the packed settings record.
struct Record {
  BYTE bytes[16] = {};
};
constexpr size_t kByteAt = 1, kShortAt = 3, kLongAt = 7;

FieldMember Member(int nId, size_t field, BYTE cb, DWORD dwFlags) {
  FieldMember m{};
  m.nId = nId;
  m.field = field;
  m.cbField = cb;
  m.dwFlags = dwFlags;
  return m;
}

class FieldMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zplat::ResetUser();
    hDlg_ =
        CreateWindowExW(0, u"Static", u"", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hDlg_);
    CreateWindowExW(0, u"Button", u"", WS_CHILD | BS_AUTO3STATE, 0, 0, 50, 10, hDlg_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBox)), nullptr, nullptr);
    CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 20, 50, 80, hDlg_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kList)), nullptr, nullptr);
    ASSERT_TRUE(GetDlgItem(hDlg_, kBox) && GetDlgItem(hDlg_, kList));
    rows_[0].nValue = 5;
    rows_[1].nValue = -3;
    for (int i = 0; i < 2; ++i) {
      const LRESULT at = SendDlgItemMessageW(hDlg_, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
      SendDlgItemMessageW(hDlg_, kList, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(&rows_[i]));
    }
  }
  void TearDown() override { zplat::ResetUser(); }

  HWND hDlg_ = nullptr;
  OptionEntry rows_[2] = {};
  Record rec_;
};

TEST_F(FieldMemberTest, FieldsOfEachWidthReadBackWhatWasWritten) {
  const struct {
    size_t at;
    BYTE cb;
    LONG written, read;
  } cases[] = {{kByteAt, 1, 0xFE, 0xFE},
               {kByteAt, 1, -1, 0xFF},
               {kShortAt, 2, -2, -2},
               {kShortAt, 2, 0x12345, 0x2345},
               {kLongAt, 4, -70000, -70000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    Record rec;
    const FieldMember m = Member(kBox, c.at, c.cb, 0);
    WriteFieldValue(rec.bytes, m, c.written);
    EXPECT_EQ(ReadFieldValue(rec.bytes, m), c.read);
    // Nothing outside the field is touched.
    for (size_t i = 0; i < sizeof rec.bytes; ++i) {
      if (i < c.at || i >= c.at + c.cb) EXPECT_EQ(rec.bytes[i], 0) << i;
    }
  }
}

TEST_F(FieldMemberTest, CheckBoxesStoreAndShowByTheirFlags) {
  const struct {
    const char* what;
    DWORD dwFlags;
    WPARAM state;  // the box's state when stored
    LONG stored;
  } stores[] = {{"checked", 0, BST_CHECKED, 1},
                {"indeterminate read as off", 0, BST_INDETERMINATE, 0},
                {"indeterminate read as on", FIELD_READ_ANY_STATE, BST_INDETERMINATE, 1},
                {"unchecked, any state", FIELD_READ_ANY_STATE, BST_UNCHECKED, 0}};
  for (const auto& c : stores) {
    SCOPED_TRACE(c.what);
    const FieldMember m = Member(kBox, kByteAt, 1, c.dwFlags);
    rec_.bytes[kByteAt] = 7;
    SendDlgItemMessageW(hDlg_, kBox, BM_SETCHECK, c.state, 0);
    EXPECT_EQ(CommitFieldMember(hDlg_, rec_.bytes, m), 1);
    EXPECT_EQ(ReadFieldValue(rec_.bytes, m), c.stored);
  }
  const struct {
    const char* what;
    DWORD dwFlags;
    BYTE value;
    LRESULT shown;
  } shows[] = {{"value as the state", 0, 2, BST_INDETERMINATE},
               {"any value as checked", FIELD_SHOW_BOOLEAN, 2, BST_CHECKED},
               {"zero as unchecked", FIELD_SHOW_BOOLEAN, 0, BST_UNCHECKED}};
  for (const auto& c : shows) {
    SCOPED_TRACE(c.what);
    rec_.bytes[kByteAt] = c.value;
    ShowFieldMember(hDlg_, rec_.bytes, Member(kBox, kByteAt, 1, c.dwFlags));
    EXPECT_EQ(SendDlgItemMessageW(hDlg_, kBox, BM_GETCHECK, 0, 0), c.shown);
  }
}

TEST_F(FieldMemberTest, ListsStoreTheChosenRowsValueAndNothingWithoutAChoice) {
  const FieldMember m = Member(kList, kShortAt, 2, FIELD_LIST);
  WriteFieldValue(rec_.bytes, m, 5);
  SendDlgItemMessageW(hDlg_, kList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(CommitFieldMember(hDlg_, rec_.bytes, m), 0);
  EXPECT_EQ(ReadFieldValue(rec_.bytes, m), 5);

  SendDlgItemMessageW(hDlg_, kList, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(CommitFieldMember(hDlg_, rec_.bytes, m), 1);
  EXPECT_EQ(ReadFieldValue(rec_.bytes, m), -3);

  WriteFieldValue(rec_.bytes, m, 5);
  ShowFieldMember(hDlg_, rec_.bytes, m);
  EXPECT_EQ(SendDlgItemMessageW(hDlg_, kList, CB_GETCURSEL, 0, 0), 0);
  // A value no row carries shows no choice.
  WriteFieldValue(rec_.bytes, m, 9);
  ShowFieldMember(hDlg_, rec_.bytes, m);
  EXPECT_EQ(SendDlgItemMessageW(hDlg_, kList, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(FieldMemberTest, AMissingControlStoresAndShowsNothing) {
  const FieldMember m = Member(999, kByteAt, 1, 0);
  rec_.bytes[kByteAt] = 4;
  EXPECT_EQ(CommitFieldMember(hDlg_, rec_.bytes, m), 1);
  EXPECT_EQ(ShowFieldMember(hDlg_, rec_.bytes, m), 0);
  EXPECT_EQ(rec_.bytes[kByteAt], 4);
}

}  // namespace

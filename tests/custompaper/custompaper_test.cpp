// The custom papers of a printer as the Custom Paper Setting dialog saves them: unit converters,
// the checks of a paper, the record and the spooler forms it stands for, the printable width.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/testkit.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_context.h"
#include "dialogs/custompaper.h"
#include "modeldata/optionrows.h"
#include "settings/paperlists.h"
#include "settings/sheetpaperlists.h"

namespace {

using zplat::test::OpenedPrinter;

// The expected values come from 25.4 mm to the inch: 210000 um is 826.77 hundredths of an inch, so
// nearest and up give 827 and down gives 826. Going back loses the rounding: 8268 thousandths
// times 25.4 is 210007.2 um, stored as 210007. A negative input is expected as -8267 for -8267.7,
// which is what adding a half and then cutting toward zero yields. The last case is 10000000 * 254
// = 2540000000, which wraps to -1754967296.
TEST(CustomPaperUnits, ConvertersRoundAsTheirDirectionSays) {
  struct Case {
    const char* name;
    LONG (*convert)(LONG);
    LONG in, out;
  } cases[] = {
      {"210 mm nearest 1/100 in", MicronsToHundredthInch, 210000, 827},
      {"210 mm up 1/100 in", MicronsToHundredthInchUp, 210000, 827},
      {"210 mm down 1/100 in", MicronsToHundredthInchDown, 210000, 826},
      {"210 mm nearest 1/1000 in", MicronsToThousandthInch, 210000, 8268},
      {"8268/1000 in back: 7 um more", ThousandthInchToMicrons, 8268, 210007},
      {"up 1/1000 in", MicronsToThousandthInchUp, 210000, 8268},
      {"down 1/1000 in", MicronsToThousandthInchDown, 210000, 8267},
      {"297.499 mm", MicronsToMm, 297499, 297},
      {"297.5 mm rounds half up", MicronsToMm, 297500, 298},
      {"8.5 in", HundredthInchToMicrons, 850, 215900},
      {"8.5 in saturating form", HundredthInchToMicronsSat, 850, 215900},
      {"negative nearest 1/1000 in", MicronsToThousandthInch, -210000, -8267},
      // The saturating converters keep the sign of their input where the product overflows.
      {"saturates up", HundredthInchToMicronsSat, 2147483647, 2147483647},
      {"saturates down", HundredthInchToMicronsSat, -2147483647, -2147483647 - 1},
      {"large thousandths", ThousandthInchToMicrons, 2000000000, 2147483647},
      // The 32-bit form wraps, as the stored sizes never come near it.
      {"32-bit product wraps", HundredthInchToMicrons, 10000000, LONG(2540000000u - 4294967296ll)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.name;
}

// Builds a paper that passes the checks as long as code and sizes are in range. Right and bottom
// are coordinates measured from the left and top edges, not margins: a width of 100000 with a
// margin of 4000 gives left 4000 and right 96000. A margin of 0 makes the area the whole paper.
// Sizes are in thousandths of a millimetre, the unit of the spooler's forms.
CustomPaperEntry Paper(const char16_t* name, LONG width, LONG length, SHORT code, LONG margin = 4000) {
  CustomPaperEntry e;
  // Zeroing the whole entry first terminates the short names copied below and gives every byte a
  // known value, which matters because records are compared with memcmp.
  std::memset(&e, 0, sizeof e);
  std::u16string n(name);
  std::memcpy(e.szName, n.c_str(), std::min<size_t>(n.size(), 36) * 2);
  e.nWidth = width;
  e.nLength = length;
  e.nLeft = margin;
  e.nTop = margin;
  e.nRight = width - margin;
  e.nBottom = length - margin;
  e.nCode = code;
  return e;
}

// Each case breaks one rule of an otherwise good paper, so the error code can only come from that
// rule. The area may touch the edges (right equal to width passes, width + 1 does not) but must
// not be empty, and the codes run from 512 to 522 inclusive.
TEST(CustomPaperChecks, BadPapersAreNamedByTheirFault) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(CustomPaperEntry*);
    DWORD error;
  } cases[] = {
      {"good", [](CustomPaperEntry*) {}, ERROR_SUCCESS},
      {"area the whole paper",
       [](CustomPaperEntry* e) { e->nLeft = e->nTop = 0, e->nRight = e->nWidth, e->nBottom = e->nLength; },
       ERROR_SUCCESS},
      {"empty name", [](CustomPaperEntry* e) { e->szName[0] = 0; }, ERROR_INVALID_FORM_NAME},
      {"unterminated name",
       [](CustomPaperEntry* e) {
         // Every character of the field is overwritten, including the last, so no terminator is
         // left anywhere in it.
         for (auto& c : e->szName) c = u'x';
       },
       ERROR_INVALID_FORM_NAME},
      {"zero width", [](CustomPaperEntry* e) { e->nWidth = 0; }, ERROR_INVALID_FORM_SIZE},
      {"negative length", [](CustomPaperEntry* e) { e->nLength = -5; }, ERROR_INVALID_FORM_SIZE},
      {"area past the right edge", [](CustomPaperEntry* e) { e->nRight = e->nWidth + 1; },
       ERROR_INVALID_FORM_SIZE},
      {"area past the bottom", [](CustomPaperEntry* e) { e->nBottom = e->nLength + 1; },
       ERROR_INVALID_FORM_SIZE},
      {"empty area", [](CustomPaperEntry* e) { e->nRight = e->nLeft; }, ERROR_INVALID_FORM_SIZE},
      {"negative top", [](CustomPaperEntry* e) { e->nTop = -1; }, ERROR_INVALID_FORM_SIZE},
      {"code below 512", [](CustomPaperEntry* e) { e->nCode = 511; }, ERROR_INVALID_PARAMETER},
      {"code above 522", [](CustomPaperEntry* e) { e->nCode = 523; }, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // A fresh paper for each case keeps the damage of one case out of the next.
    CustomPaperEntry e = Paper(u"Card", 100000, 150000, 512);
    c.spoil(&e);
    EXPECT_EQ(CheckCustomPaperEntry(&e), c.error) << c.name;
  }
}

// A machine table of two machines and the device-option table that selects one of them.
struct MachineFixture {
  MachineInfoItem small[3] = {};
  MachineInfoItem wide[2] = {};
  MachineInfoRow rows[3] = {};
  OptionEntry values[3] = {};
  DevOptionEntry table[2] = {};
  // The rows and the table point into arrays of the same object, so a copied fixture would still
  // refer to the original's members. Entries not filled in stay zero: the counts cover one blank
  // item in each named machine, and the third row is blank altogether, so a lookup has to pass
  // over empty keys. The value " 2970" begins with a space that the number parsing must accept.
  MachineFixture() {
    std::strcpy(small[0].szKey, "DLNKVersion");
    std::strcpy(small[0].szValue, "VERSION_5_0");
    std::strcpy(small[1].szKey, "printablewidth_A");
    std::strcpy(small[1].szValue, " 2970");
    std::strcpy(rows[0].szMachine, "QN-Desk");
    rows[0].nItemCount = 3;
    rows[0].pItems = small;
    std::strcpy(wide[0].szKey, "Speed");
    std::strcpy(rows[1].szMachine, "QN-Floor");
    rows[1].nItemCount = 2;
    rows[1].pItems = wide;
    std::strcpy(values[0].szKeyword, "QN-Desk");
    // This value is longer than the machine row "QN-Floor" on purpose: the two agree over the
    // row's eight characters, which counts as a match.
    std::strcpy(values[1].szKeyword, "QN-FloorStand");
    std::strcpy(table[0].head.szKeyword, "opmachine");
    table[0].pValues = values;
  }
};

// The model values the save step reads: the custom paper type and the machine table.
class CustomPaperSave : public zplat::test::HostTest {
 protected:
  // The code under test reads the model through the global g_pCmnDevCap, so each test puts its own
  // zeroed record there and keeps the old pointer for TearDown. The printer is opened only after
  // the base class has set up the host. Zeroed options select value 0 of the first table row.
  void SetUp() override {
    HostTest::SetUp();
    saved_ = g_pCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    std::memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    g_pCmnDevCap = cmn_.get();
    std::memset(&devOption_, 0, sizeof devOption_);
    admin_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
  }
  void TearDown() override {
    // The printer handle has to be closed while the host that serves it still exists, so this
    // comes before the base class's TearDown.
    admin_.reset();
    g_pCmnDevCap = saved_;
    HostTest::TearDown();
  }

  // The spooler's user forms: name -> size and imageable area.
  std::map<std::u16string, std::vector<LONG>> UserForms() {
    // The first call only asks for the size, and its failure for want of a buffer is expected. The
    // buffer has at least one byte so that data() is a real pointer even when no size is reported.
    // The names lie inside this buffer, so the map copies them before it is freed.
    DWORD needed = 0, returned = 0;
    EnumFormsW(*admin_, 1, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed ? needed : 1);
    EXPECT_TRUE(EnumFormsW(*admin_, 1, buffer.data(), needed, &needed, &returned));
    std::map<std::u16string, std::vector<LONG>> forms;
    auto* f = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
      if (!(f[i].Flags & FORM_BUILTIN))
        forms[f[i].pName] = {f[i].Size.cx,
                             f[i].Size.cy,
                             f[i].ImageableArea.left,
                             f[i].ImageableArea.top,
                             f[i].ImageableArea.right,
                             f[i].ImageableArea.bottom};
    return forms;
  }
  CustomPaperData Stored() {
    CustomPaperData d;
    ReadCustomPaperData(*admin_, &d);
    return d;
  }
  // The atOpen record tells the save which forms were there before and may have to go; null stands
  // for a printer with no earlier record. An empty list of papers is valid and deletes them all.
  BOOL Save(HANDLE printer, const CustomPaperData* atOpen, const std::vector<CustomPaperEntry>& papers,
            CustomPaperData* sheet = nullptr, const DevOptionEntry* table = nullptr) {
    return SaveCustomPaperRecord(printer, atOpen, papers.data(), LONG(papers.size()), &devOption_, table,
                                 sheet);
  }

  CMNDCDATA* saved_ = nullptr;
  std::unique_ptr<CMNDCDATA> cmn_;
  DEVOPTION devOption_;
  std::unique_ptr<OpenedPrinter> admin_;
  MachineFixture m;
};

// Three saves follow each other, each given the record that the one before stored. After each, the
// user forms are compared as a whole map, so a leftover form fails the test just as a missing one
// does.
TEST_F(CustomPaperSave, TheSpoolerKnowsExactlyTheFormsOfTheNewRecord) {
  ASSERT_TRUE(Save(*admin_, nullptr,
                   {Paper(u"Card", 100000, 150000, 512), Paper(u"Poster", 300000, 450000, 513),
                    Paper(u"Slip", 80000, 200000, 514)}));
  EXPECT_EQ(UserForms(), (std::map<std::u16string, std::vector<LONG>>{
                             {u"Card", {100000, 150000, 4000, 4000, 96000, 146000}},
                             {u"Poster", {300000, 450000, 4000, 4000, 296000, 446000}},
                             {u"Slip", {80000, 200000, 4000, 4000, 76000, 196000}}}));
  const CustomPaperData first = Stored();
  // The unary plus makes a temporary int of the field, so the macro binds its reference to that
  // and not to the struct member.
  ASSERT_EQ(+first.nCount, 3);

  // Poster renamed and resized, Slip deleted (its code stays free), a new paper takes code 514.
  CustomPaperData sheet;
  // Cleared first so that the comparison with the stored record below succeeds only if the save
  // filled it in.
  std::memset(&sheet, 0, sizeof sheet);
  // Code 513 passes from Poster to Banner and 514 from Slip to Tag. The old names occur nowhere in
  // the new list, so their forms can be found for deletion only through the record passed as
  // atOpen.
  ASSERT_TRUE(Save(*admin_, &first,
                   {Paper(u"Card", 100000, 150000, 512), Paper(u"Banner", 310000, 900000, 513),
                    Paper(u"Tag", 50000, 90000, 514, 0)},
                   &sheet));
  EXPECT_EQ(UserForms(), (std::map<std::u16string, std::vector<LONG>>{
                             {u"Card", {100000, 150000, 4000, 4000, 96000, 146000}},
                             {u"Banner", {310000, 900000, 4000, 4000, 306000, 896000}},
                             {u"Tag", {50000, 90000, 0, 0, 50000, 90000}}}));
  const CustomPaperData second = Stored();
  EXPECT_EQ(std::memcmp(&second, &sheet, sizeof sheet), 0) << "the sheet's copy is the record stored";
  ASSERT_EQ(+second.nCount, 3);
  EXPECT_EQ(std::u16string(second.Entry[1].szName), u"Banner");
  EXPECT_EQ(+second.Entry[2].nCode, 514);

  // Everything deleted: no form of the old record is left.
  ASSERT_TRUE(Save(*admin_, &second, {}));
  EXPECT_TRUE(UserForms().empty());
  EXPECT_EQ(+Stored().nCount, 0);
}

TEST_F(CustomPaperSave, AFailedWriteKeepsTheRecordAndItsForms) {
  ASSERT_TRUE(Save(*admin_, nullptr, {Paper(u"Card", 100000, 150000, 512)}));
  const CustomPaperData before = Stored();
  const auto formsBefore = UserForms();
  // A handle without the right to change the printer's data (the user may still change forms).
  OpenedPrinter plain(0);
  // Starting from the old record lets the last check show that a failed save does not touch the
  // caller's copy.
  CustomPaperData sheet = before;
  EXPECT_FALSE(Save(plain, &before, {Paper(u"Other", 120000, 150000, 513)}, &sheet));
  // Card must still be there and Other must not: since this user could change forms, a save that
  // failed at the record but left its form changes in place would show up in this comparison.
  EXPECT_EQ(UserForms(), formsBefore);
  const CustomPaperData after = Stored();
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
  EXPECT_EQ(std::memcmp(&sheet, &before, sizeof sheet), 0);
}

TEST_F(CustomPaperSave, BadPapersChangeNothing) {
  ASSERT_TRUE(Save(*admin_, nullptr, {Paper(u"Card", 100000, 150000, 512)}));
  const CustomPaperData before = Stored();
  const auto formsBefore = UserForms();
  CustomPaperEntry outside = Paper(u"Wide", 100000, 150000, 513);
  // One thousandth of a millimetre past the paper's right edge of 100000. In the first case a good
  // paper precedes this one, so the whole list has to be checked before anything is stored.
  outside.nRight = 100001;
  struct Case {
    const char* name;
    std::vector<CustomPaperEntry> papers;
    DWORD error;
  } cases[] = {
      {"area outside the paper", {Paper(u"New", 90000, 90000, 512), outside}, ERROR_INVALID_FORM_SIZE},
      {"one code twice",
       {Paper(u"A", 90000, 90000, 512), Paper(u"B", 90000, 90000, 512)},
       ERROR_INVALID_PARAMETER},
      {"eleven papers", std::vector<CustomPaperEntry>(11, Paper(u"X", 90000, 90000, 515)),
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Save(*admin_, &before, c.papers)) << c.name;
    // The error is read straight after the save, since the spooler calls inside UserForms may
    // replace it.
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    EXPECT_EQ(UserForms(), formsBefore) << c.name;
    const CustomPaperData after = Stored();
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << c.name;
  }
}

// Selection 0 leads from the value "QN-Desk" to the row of that name and its printablewidth_A
// item, 2970. Selection 1 reaches "QN-Floor", which has only a Speed item, and 5 lies beyond the
// fixture's three values; in both cases the width already in the record must survive.
TEST_F(CustomPaperSave, PrintableWidthComesFromTheInstalledMachine) {
  cmn_->pMachineInfo = m.rows;
  cmn_->nMachineInfoCount = 3;
  struct Case {
    const char* name;
    LONG selected;
    LONG before, after;
  } cases[] = {
      {"machine with the item", 0, 2000, 2970},
      // Names agree over the shorter length; a matching row without the item leaves the width.
      {"matching row without the item", 1, 2000, 2000},
      {"no value selected", 5, 1234, 1234},
  };
  for (const Case& c : cases) {
    devOption_.anOptionValue[0] = c.selected;
    cmn_->nDevInfo_PrintableWidth = c.before;
    UpdatePrintableWidth(&devOption_, m.table);
    EXPECT_EQ(cmn_->nDevInfo_PrintableWidth, c.after) << c.name;
  }
}

TEST_F(CustomPaperSave, PapersWiderThanTheMachinePrintGetAFormCutToItsWidth) {
  cmn_->pMachineInfo = m.rows;
  cmn_->nMachineInfoCount = 3;
  cmn_->CustomPaperType = 3;
  // At 1000, which is 100 mm, both papers would be too wide. The expected forms therefore also
  // show that the save fetches the machine's width before it works out the forms.
  cmn_->nDevInfo_PrintableWidth = 1000;  // replaced by the machine's 2970
  ASSERT_TRUE(Save(*admin_, nullptr,
                   {Paper(u"Narrow", 290000, 400000, 512), Paper(u"Broad", 320000, 400000, 513)}, nullptr,
                   m.table));
  EXPECT_EQ(cmn_->nDevInfo_PrintableWidth, 2970);
  auto forms = UserForms();
  // The printable width is in tenths of a millimetre, so 2970 stands for 297000. Narrow at 290000
  // fits and keeps its own area. Broad at 320000 does not: its area becomes 0 to 297000 across,
  // while the form size and the top and bottom stay as given. A missing name gives an empty vector
  // here, which fails the comparison without a crash.
  EXPECT_EQ(forms[u"Narrow"], (std::vector<LONG>{290000, 400000, 4000, 4000, 286000, 396000}));
  EXPECT_EQ(forms[u"Broad"], (std::vector<LONG>{320000, 400000, 0, 4000, 297000, 396000}));

  // Another paper type keeps the paper's own area.
  cmn_->CustomPaperType = 1;
  const CustomPaperData first = Stored();
  // The same paper under type 1 now reaches 316000, beyond the machine's 297000, so the cut
  // depends on the paper type and not on the width alone.
  ASSERT_TRUE(Save(*admin_, &first, {Paper(u"Broad", 320000, 400000, 513)}, nullptr, m.table));
  EXPECT_EQ(UserForms()[u"Broad"], (std::vector<LONG>{320000, 400000, 4000, 4000, 316000, 396000}));
}

// Follows one edit through the sheet: BeginCustomPaperEdit reads the printer's record into the
// sheet's buffer and sets aside a copy, and SaveCustomPapers uses that copy to remove the old
// forms, then drops it.
TEST_F(CustomPaperSave, TheSheetKeepsTheRecordAsTheDialogOpenedItUntilTheSave) {
  ASSERT_TRUE(
      Save(*admin_, nullptr, {Paper(u"Card", 100000, 150000, 512), Paper(u"Slip", 80000, 200000, 513)}));
  sheettest::SheetContextPtr context = sheettest::NewSheetContext();
  context->hPrinter = *admin_;
  PROPSHEETPAGEW page = sheettest::SheetPageOf(context.get());
  SheetPaperLists* lists = GetSheetPaperLists(&page);
  ASSERT_NE(lists, nullptr);

  // Opened twice (the first edit cancelled): one copy of the stored record.
  ASSERT_TRUE(BeginCustomPaperEdit(&page));
  ASSERT_TRUE(BeginCustomPaperEdit(&page));
  ASSERT_TRUE(lists->pCustomPaperAtOpen != nullptr);
  EXPECT_EQ(+lists->CustomPaperBuf.nCount, 2);
  EXPECT_EQ(std::memcmp(lists->pCustomPaperAtOpen, &lists->CustomPaperBuf, sizeof(CustomPaperData)), 0);

  // Eleven papers in the dialog's list: the first ten are saved; the forms of the old record go.
  std::vector<CustomPaperEntry> papers;
  // Codes run from 512 for Paper A to 522 for Paper K, all valid and distinct, so only the number
  // of papers is out of the ordinary.
  for (SHORT i = 0; i < 11; ++i)
    papers.push_back(
        Paper((u"Paper " + std::u16string(1, char16_t(u'A' + i))).c_str(), 90000, 90000, SHORT(512 + i)));
  // SaveCustomPapers cuts a long list to ten, whereas SaveCustomPaperRecord, tested above, refuses
  // eleven papers outright.
  ASSERT_TRUE(SaveCustomPapers(nullptr, &page, papers.data(), LONG(papers.size())));
  EXPECT_TRUE(lists->pCustomPaperAtOpen == nullptr);
  EXPECT_EQ(+lists->CustomPaperBuf.nCount, 10);
  auto forms = UserForms();
  // Exactly ten forms means that Slip went as well as Card, which the next line checks by name.
  EXPECT_EQ(forms.size(), 10u);
  EXPECT_EQ(forms.count(u"Card"), 0u);
  EXPECT_EQ(forms.count(u"Paper J"), 1u);
  EXPECT_EQ(forms.count(u"Paper K"), 0u);
  EXPECT_EQ(+Stored().nCount, 10);
}

}  // namespace

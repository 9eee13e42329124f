// The Layout page of the shipped driver, driven headless as a person uses it: the printing
// preferences are opened with DocumentPropertiesW and a prompt, the steps act on the page's
// controls, and what OK gives back is checked and printed. Also the rules on the page (a forbidden
// choice with its message, greyed controls, the hint line), Default, Cancel and the chapter list
// the page refuses.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <windows.h>
#include <prsht.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/gdi_window.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"

extern char** environ;

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

class LayoutPageTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
  }

  // The driver's device mode, changed by `edit` (the private record's checksum made whole again and
  // the public twins left out, so that the private fields count).
  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& edit = nullptr) {
    return drivercopy::DevModeWith(Name(), edit);
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // Opens the sheet on `in`, shows the Layout page, runs the steps on it; the device mode OK gives
  // back (the buffer as it was when the sheet was cancelled) and the result of the call.
  LONG Run(const std::vector<BYTE>& in, const std::function<void(HWND sheet, HWND page)>& steps,
           std::vector<BYTE>* out) {
    return drivercopy::RunDocumentSheet(Name(), in, u"Layout", steps, out);
  }
  // Picks the list item with that text; fails the test when the list has none.
  static void Pick(HWND page, int id, const std::u16string& text) {
    sheetui::PickExact(page, id, text);
  }
  static std::u16string Items(HWND page, int id) { return sheetui::ItemsJoined(page, id); }
  static std::u16string Chosen(HWND page, int id) { return sheetui::ChosenOrNone(page, id); }
  static void Type(HWND page, int id, const std::u16string& text) {
    HWND edit = GetDlgItem(page, id);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    zplat::TypeText(edit, text);
  }
  static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)); }
  static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)); }
  // The hint line is shown at its place with its icon, or moved to nothing while it has no text.
  static bool HintShown(HWND page) {
    RECT r{};
    HWND text = GetDlgItem(page, 1016);
    GetWindowRect(text, &r);
    return IsWindowVisible(text) && r.right > r.left && r.bottom > r.top;
  }
  static bool Checked(HWND page, int id) {
    return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  // Prints the sample job with the device mode through zedq-print; the decoded printer file.
  pxl::Document Print(const std::vector<BYTE>& dm, const std::string& name) {
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
  }
  static std::string PjlHeader(const pxl::Document& doc) {
    std::string all;
    for (const std::string& line : doc.pjlLines()) all += line + "\n";
    return all;
  }
};

// What a person changes on the page reaches the record OK gives back and the printed job.
TEST_F(LayoutPageTest, ScriptedChangesReachTheDeviceModeAndTheJob) {
  std::vector<BYTE> out;
  std::u16string nupItems;
  const size_t logged = zplat::MessageBoxLog().size();
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        EXPECT_FALSE(Enabled(page, 1025));  // the kinds wait for the check box
                        zplat::Click(GetDlgItem(page, 1779));
                        EXPECT_TRUE(Enabled(page, 1025));
                        nupItems = Items(page, 1025);
                        Pick(page, 1025, u"4 in 1");
                        Pick(page, 1286, u"2-Sided");
                        Pick(page, 1046, u"Right Binding");
                        zplat::Click(GetDlgItem(page, 1289));
                        zplat::Click(GetDlgItem(page, 1294));
                        EXPECT_TRUE(Enabled(page, 1147));
                        Type(page, 1147, u"2,4,6-10");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  // The model offers posters, so the list holds them after the N-up kinds.
  EXPECT_EQ(u"2 in 1|4 in 1|6 in 1|9 in 1|16 in 1|Poster 2x2|Poster 3x3|Poster 4x4", nupItems);
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(1, o.bNup);
  EXPECT_EQ(2, o.nNup);
  EXPECT_EQ(1, o.byPosterPages);
  EXPECT_EQ(2, o.nDuplex);
  EXPECT_EQ(16, o.nBinding);
  EXPECT_EQ(1, o.bRotate180);
  EXPECT_EQ(1, o.bChapterMode);
  EXPECT_EQ(std::u16string(u"2,4,6-10"), std::u16string(o.szChapterPage));
  EXPECT_EQ(1, o.byNupPages);
  EXPECT_EQ(0, o.bPosterBorder);
  EXPECT_EQ(logged, zplat::MessageBoxLog().size());

  pxl::Document doc = Print(out, "scripted");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const std::string pjl = PjlHeader(doc);
  for (const char* line :
       {"@PJL SET NUP=4", "@PJL SET DUPLEX=", "@PJL SET BINDING=", "@PJL SET LAYOUT=NORMAL"})
    EXPECT_NE(pjl.find(line), std::string::npos) << line << " missing in\n" << pjl;
  EXPECT_EQ(pjl.find("@PJL SET DUPLEX=OFF"), std::string::npos) << pjl;
  EXPECT_EQ(pjl.find("@PJL SET CHAPTERPAGES=OFF"), std::string::npos) << pjl;
  EXPECT_TRUE(doc.first("BeginPage").has("DuplexPageMode"));
}

// Booklet printing on the shipped model is the printer's own: the binding edge stays to be chosen,
// there are no driver booklet settings, and the job asks the printer for the booklet.
TEST_F(LayoutPageTest, BookletIsLeftToThePrinterOnTheShippedModel) {
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        EXPECT_FALSE(Visible(page, 1128));
                        Pick(page, 1286, u"Booklet");
                        EXPECT_TRUE(Enabled(page, 1046));
                        EXPECT_TRUE(Enabled(page, 1049));
                        EXPECT_FALSE(Visible(page, 1128));
                        Pick(page, 1046, u"Top Binding");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(3, o.nDuplex);
  EXPECT_EQ(17, o.nBinding);
  EXPECT_EQ(1, o.byNupPages);
  EXPECT_EQ(1, o.byBookletOrder);
  pxl::Document doc = Print(out, "booklet");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("LAYOUT"), std::optional<std::string>("BOOKLET")) << PjlHeader(doc);
}

// The settings rules on the page: a forbidden choice gives the model's message and the list goes
// back; a feature the rules hold is greyed; a follow-up rule writes the hint line.
TEST_F(LayoutPageTest, RulesRefuseGreyAndHint) {
  // User-defined paper is printed on one side only.
  std::vector<BYTE> out;
  const size_t logged = zplat::MessageBoxLog().size();
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nPaperSize = 256;
                        o.sizInUserDefPaperMM.cx = 2100;
                        o.sizInUserDefPaperMM.cy = 2970;
                      }),
                      [&](HWND sheet, HWND page) {
                        Pick(page, 1286, u"2-Sided");
                        EXPECT_EQ(u"1-Sided", Chosen(page, 1286));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
  EXPECT_NE(
      zplat::MessageBoxLog().back().text.find(u"2-Sided Printing is not available for user-defined paper."),
      std::u16string::npos)
      << Narrow(zplat::MessageBoxLog().back().text);
  EXPECT_EQ(1, Oem(out).nDuplex);

  // Transparencies in the automatic tray the job prints from: the print sides are held at one side
  // and greyed.
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nMediaType = o.PTInfoAuto.nPaperType2 = 5; }),
                      [&](HWND sheet, HWND page) {
                        EXPECT_FALSE(Enabled(page, 1286));
                        EXPECT_EQ(u"1-Sided", Chosen(page, 1286));
                        EXPECT_TRUE(Enabled(page, 1779));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(1, Oem(out).nDuplex);

  // The hint line: empty for one-sided printing, the page's own hint while booklets are chosen.
  std::u16string after;
  bool shownBefore = true, shownAfter = false, shownBack = true;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        shownBefore = HintShown(page);
                        Pick(page, 1286, u"Booklet");
                        shownAfter = HintShown(page);
                        after = Text(GetDlgItem(page, 1016));
                        Pick(page, 1286, u"1-Sided");
                        shownBack = HintShown(page);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_FALSE(shownBefore);
  EXPECT_TRUE(shownAfter);
  EXPECT_NE(after.find(u"Booklet printing folds the sheets in the middle"), std::u16string::npos)
      << Narrow(after);
  EXPECT_FALSE(shownBack);
  EXPECT_EQ(1, Oem(out).nDuplex);
}

// Default puts the page's settings back; Cancel gives the caller nothing and leaves its input.
// The page's pictured lists draw the chosen item on its background (the selection colour behind
// the selection's text colour, never white on white) and a focus rectangle only where the focus
// is: a list without the keyboard focus draws none.
TEST_F(LayoutPageTest, PicturedListsFillTheirItemsAndShowFocusOnlyWhereItIs) {
  const std::vector<BYTE> in = Start();
  std::vector<BYTE> out;
  ASSERT_EQ(IDCANCEL, Run(
                          in,
                          [&](HWND sheet, HWND page) {
                            for (int id : {1025, 1031, 1286, 1046}) {
                              HWND list = GetDlgItem(page, id);
                              ASSERT_NE(list, nullptr) << id;
                              const LRESULT item = SendMessageW(list, CB_GETCURSEL, 0, 0);
                              ASSERT_GE(item, 0) << id;
                              HDC canvas = ZPlatGdiCreateSurfaceDC(200, 40);
                              RECT all{0, 0, 200, 40};
                              HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
                              FillRect(canvas, &all, green);
                              DeleteObject(green);
                              DRAWITEMSTRUCT di = {};
                              di.CtlType = ODT_COMBOBOX;
                              di.CtlID = UINT(id);
                              di.itemID = UINT(item);
                              di.itemAction = ODA_DRAWENTIRE;
                              di.itemState = ODS_SELECTED | ODS_COMBOBOXEDIT;
                              di.hwndItem = list;
                              di.hDC = canvas;
                              di.rcItem = RECT{2, 2, 198, 38};
                              di.itemData = ULONG_PTR(SendMessageW(list, CB_GETITEMDATA, WPARAM(item), 0));
                              SetFocus(GetDlgItem(sheet, IDOK));
                              SendMessageW(page, WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(&di));
                              int edge = 0;
                              for (int x = 2; x < 198; ++x)
                                if (ZPlatGdiReadPixel(canvas, x, 2) == GetSysColor(COLOR_HIGHLIGHT)) ++edge;
                              EXPECT_EQ(edge, 196) << id << ": the item's top edge holds a focus rectangle";
                              EXPECT_EQ(ZPlatGdiReadPixel(canvas, 196, 36), GetSysColor(COLOR_HIGHLIGHT))
                                  << id << ": the item's background is not filled";
                              ZPlatGdiReleaseSurfaceDC(canvas);
                            }
                            zplat::Click(GetDlgItem(sheet, IDCANCEL));
                          },
                          &out));
}

// Every caption on the page is whole in its control and no two controls the page shows cover each
// other, on both shipped models (the production model shows every control of the page), with the
// booklet's hint line up: a button's text inside its face, a check box's beside its box, a label's
// lines inside its rectangle; the combo fields as they are drawn closed.
TEST_F(LayoutPageTest, EveryCaptionFitsAndNoControlCoversAnother) {
  for (const char16_t* model : {u"QN450-3", u"QN650-3"}) {
    SCOPED_TRACE(Narrow(model));
    LPWSTR printer = const_cast<LPWSTR>(model);
    std::vector<BYTE> out;
    int measured = 0;
    drivercopy::RunDocumentSheet(printer, drivercopy::DevModeWith(printer, nullptr), u"Layout",
                                 [&](HWND sheet, HWND page) {
                                   Pick(page, 1286, u"Booklet");
                                   ASSERT_TRUE(HintShown(page));
                                   struct Shown {
                                     int id;
                                     RECT r;
                                   };
                                   std::vector<Shown> shown;
                                   for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                                     if (!IsWindowVisible(c)) continue;
                                     RECT r{};
                                     GetWindowRect(c, &r);
                                     if (r.right <= r.left || r.bottom <= r.top) continue;
                                     WCHAR cls[32] = {};
                                     GetClassNameW(c, cls, 32);
                                     const std::u16string kind = cls;
                                     const LONG style = GetWindowLongW(c, GWL_STYLE);
                                     // Frames and etched lines draw only their lines around or between others.
                                     if (kind == u"Static" && (style & SS_TYPEMASK) >= SS_BLACKFRAME &&
                                         (style & SS_TYPEMASK) != SS_OWNERDRAW)
                                       continue;
                                     shown.push_back({GetDlgCtrlID(c), r});
                                     const std::u16string text = Text(c);
                                     const LONG type = style & BS_TYPEMASK;
                                     const bool button = kind == u"Button" && type != BS_OWNERDRAW && type != BS_GROUPBOX;
                                     if (text.empty() || !(button || kind == u"Static")) continue;
                                     HDC dc = GetDC(c);
                                     HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
                                     RECT face{};
                                     GetClientRect(c, &face);
                                     // A push button keeps its 3-pixel edge each side; a check box's text
                                     // starts after its 13-pixel box and a gap.
                                     const bool push = button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
                                     RECT room = face;
                                     if (push) InflateRect(&room, -3, 0);
                                     else if (button) room.left += 16;
                                     RECT need = room;
                                     DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &need,
                                               DT_CALCRECT | (kind == u"Static" ? DT_WORDBREAK : DT_SINGLELINE));
                                     SelectObject(dc, old);
                                     ReleaseDC(c, dc);
                                     ++measured;
                                     EXPECT_LE(need.right, room.right) << GetDlgCtrlID(c) << " \"" << Narrow(text) << "\" is cut";
                                     EXPECT_LE(need.bottom, room.bottom) << GetDlgCtrlID(c) << " \"" << Narrow(text) << "\" is cut";
                                   }
                                   for (size_t i = 0; i < shown.size(); ++i)
                                     for (size_t j = i + 1; j < shown.size(); ++j) {
                                       RECT both{};
                                       EXPECT_FALSE(IntersectRect(&both, &shown[i].r, &shown[j].r))
                                           << shown[i].id << " and " << shown[j].id << " cover each other";
                                     }
                                   zplat::Click(GetDlgItem(sheet, IDCANCEL));
                                 },
                                 &out);
    EXPECT_GT(measured, 10);
  }
}

TEST_F(LayoutPageTest, DefaultRestoresThePageAndCancelKeepsTheInput) {
  const std::vector<BYTE> in = Start();
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      in,
                      [&](HWND sheet, HWND page) {
                        zplat::Click(GetDlgItem(page, 1779));
                        Pick(page, 1025, u"9 in 1");
                        Pick(page, 1286, u"Booklet");
                        zplat::Click(GetDlgItem(page, 1290));
                        zplat::Click(GetDlgItem(page, 1294));
                        Type(page, 1147, u"3");
                        zplat::Click(GetDlgItem(page, 1032));
                        EXPECT_FALSE(Checked(page, 1779));
                        EXPECT_FALSE(Checked(page, 1290));
                        EXPECT_FALSE(Checked(page, 1294));
                        EXPECT_EQ(u"1-Sided", Chosen(page, 1286));
                        EXPECT_EQ(u"", Text(GetDlgItem(page, 1147)));
                        EXPECT_TRUE(Enabled(page, 1046));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  const OEMDEV& d = Oem(in);
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(d.bNup, o.bNup);
  EXPECT_EQ(d.nNup, o.nNup);
  EXPECT_EQ(d.nDuplex, o.nDuplex);
  EXPECT_EQ(d.bStopBlankPaper, o.bStopBlankPaper);
  EXPECT_EQ(d.bChapterMode, o.bChapterMode);
  EXPECT_EQ(0, o.szChapterPage[0]);

  std::vector<BYTE> copy = in;
  ASSERT_EQ(IDCANCEL, Run(
                          copy,
                          [&](HWND sheet, HWND page) {
                            zplat::Click(GetDlgItem(page, 1779));
                            Pick(page, 1286, u"2-Sided");
                            zplat::Click(GetDlgItem(sheet, IDCANCEL));
                          },
                          &out));
  EXPECT_EQ(in, copy);
  EXPECT_EQ(std::vector<BYTE>(DOCDMODE_SIZE, 0xAB), out);
}

// Chapter lists the page refuses keep the user on the page with the page's own message; a good list
// is taken in its normal form.
TEST_F(LayoutPageTest, ChapterListsOutOfRangeGetThePagesMessage) {
  std::u16string tooMany;
  for (int i = 1; i <= 31; ++i) {
    std::string n = std::to_string(i * 2);
    tooMany += (i > 1 ? u"," : u"") + std::u16string(n.begin(), n.end());
  }
  struct Case {
    std::u16string typed;
    std::u16string message;  // empty: accepted
  } cases[] = {
      {u"", u"The value you entered is not valid."},
      {u"2,4,6-10", u""},
      {tooMany, u"At most 30 chapters can be set."},
      {u"3-x", u"Enter page numbers from 1 to 9999"},
  };
  for (const Case& c : cases) {
    const size_t logged = zplat::MessageBoxLog().size();
    std::vector<BYTE> out;
    bool stayed = false;
    const LONG rc = Run(
        Start(),
        [&](HWND sheet, HWND page) {
          zplat::Click(GetDlgItem(page, 1294));
          Type(page, 1147, c.typed);
          zplat::Click(GetDlgItem(sheet, IDOK));
          stayed = IsWindow(sheet) && IsWindowVisible(sheet);
          if (stayed) zplat::Click(GetDlgItem(sheet, IDCANCEL));
        },
        &out);
    const auto& log = zplat::MessageBoxLog();
    if (c.message.empty()) {
      EXPECT_EQ(IDOK, rc) << Narrow(c.typed);
      EXPECT_EQ(logged, log.size()) << Narrow(c.typed);
      EXPECT_EQ(c.typed, std::u16string(Oem(out).szChapterPage));
      continue;
    }
    EXPECT_EQ(IDCANCEL, rc) << Narrow(c.typed);
    EXPECT_TRUE(stayed) << Narrow(c.typed);
    ASSERT_EQ(logged + 1, log.size()) << Narrow(c.typed);
    EXPECT_NE(log.back().text.find(c.message), std::u16string::npos) << Narrow(log.back().text);
    EXPECT_EQ(UINT(MB_ICONWARNING), log.back().type & MB_ICONMASK) << Narrow(c.typed);
  }
}

// A chapter list longer than the stored 511 ANSI bytes is cut while it is edited, and never inside a
// double-byte character (code page 932: each of these characters takes two bytes).
TEST_F(LayoutPageTest, LongChapterTextIsCutAtWholeCharacters) {
  zplat::test::SetLocale(0x0411);
  struct Case {
    std::u16string text;
    std::u16string kept;
  } cases[] = {
      {std::u16string(300, u'\u3042'), std::u16string(255, u'\u3042')},                // 510 bytes
      {u"1" + std::u16string(300, u'\u3042'), u"1" + std::u16string(255, u'\u3042')},  // 511 bytes
      {u"2,4,6-10", u"2,4,6-10"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> out;
    std::u16string shown;
    Run(
        Start(),
        [&](HWND sheet, HWND page) {
          zplat::Click(GetDlgItem(page, 1294));
          SetWindowTextW(GetDlgItem(page, 1147), c.text.c_str());
          shown = Text(GetDlgItem(page, 1147));
          zplat::Click(GetDlgItem(sheet, IDCANCEL));
        },
        &out);
    EXPECT_EQ(c.kept.size(), shown.size()) << c.text.size();
    EXPECT_EQ(c.kept, shown) << c.text.size();
  }
}

// Posters need the automatic zoom: with a manual zoom the rules refuse the kind and the list goes
// back; with the automatic zoom the poster is taken with its division.
TEST_F(LayoutPageTest, PostersNeedTheAutomaticZoom) {
  struct Case {
    BYTE bScaleAuto;
    bool refused;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.bScaleAuto));
    const size_t logged = zplat::MessageBoxLog().size();
    std::vector<BYTE> out;
    std::u16string shown;
    ASSERT_EQ(IDOK, Run(
                        Start([&](OEMDEV& o) {
                          o.bScaleAuto = c.bScaleAuto;
                          o.bNup = 1;
                          o.nNup = 2;
                        }),
                        [&](HWND sheet, HWND page) {
                          Pick(page, 1025, u"Poster 2x2");
                          shown = Chosen(page, 1025);
                          zplat::Click(GetDlgItem(sheet, IDOK));
                        },
                        &out));
    const OEMDEV& o = Oem(out);
    if (c.refused) {
      ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
      EXPECT_NE(zplat::MessageBoxLog().back().text.find(u"Poster printing needs Zoom set to Auto."),
                std::u16string::npos)
          << Narrow(zplat::MessageBoxLog().back().text);
      EXPECT_EQ(u"4 in 1", shown);
      EXPECT_EQ(2, o.nNup);
      EXPECT_EQ(1, o.byPosterPages);
    } else {
      EXPECT_EQ(logged, zplat::MessageBoxLog().size());
      EXPECT_EQ(u"Poster 2x2", shown);
      EXPECT_EQ(7, o.nNup);
      EXPECT_EQ(2, o.byPosterPages);
    }
  }
}

// The combination kinds follow the printed paper's orientation; choosing one changes nothing else.
TEST_F(LayoutPageTest, CombinationKindsFollowTheOrientation) {
  struct Case {
    BYTE nOrientation;
    std::u16string items;
  } cases[] = {
      {DMORIENT_PORTRAIT, u"2 in 1|2 Repeat|2 Repeat, Upright|2 Repeat, Upside Down"},
      {DMORIENT_LANDSCAPE, u"2 in 1|2 Repeat|2 Repeat, Turned Left|2 Repeat, Turned Right"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> out;
    std::u16string items;
    bool enabledBefore = true, enabledAfter = false;
    ASSERT_EQ(IDOK, Run(
                        Start([&](OEMDEV& o) { o.nOrientation = c.nOrientation; }),
                        [&](HWND sheet, HWND page) {
                          items = Items(page, 1031);
                          enabledBefore = Enabled(page, 1031);
                          zplat::Click(GetDlgItem(page, 1296));
                          enabledAfter = Enabled(page, 1031);
                          Pick(page, 1031, u"2 Repeat");
                          zplat::Click(GetDlgItem(sheet, IDOK));
                        },
                        &out));
    EXPECT_EQ(c.items, items) << int(c.nOrientation);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(1, Oem(out).bLayout);
    EXPECT_EQ(1, Oem(out).nLayoutMode);
    // 2 Repeat is no booklet: the print sides stay as they were, and nothing is asked.
    EXPECT_EQ(1, Oem(out).nDuplex);
    EXPECT_TRUE(zplat::MessageBoxLog().empty()) << Narrow(zplat::MessageBoxLog().front().text);
  }
}

// A picture of the page for the shipped model, into the build folder.
TEST_F(LayoutPageTest, PictureOfThePage) {
  std::vector<BYTE> out;
  const std::string path = std::string(LAYOUT_OUTPUT_DIR) + "/layout-page.png";
  fs::remove(path);
  Run(
      Start(),
      [&](HWND sheet, HWND page) {
        zplat::Click(GetDlgItem(page, 1779));
        Pick(page, 1025, u"4 in 1");
        Pick(page, 1286, u"2-Sided");
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        zplat::PumpMessages();
        EXPECT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(sheet), path.c_str()));
        zplat::Click(GetDlgItem(sheet, IDCANCEL));
      },
      &out);
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace

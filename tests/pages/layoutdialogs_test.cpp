// The detail dialogs of the Layout page on the shipped driver's prompted sheet, with a model copy
// that offers binding margins, image shift, print position, tab image shift and the driver's
// booklets, and a few rules of its own: each dialog is opened from its page button and driven as a
// person would, the rules' messages, refused and greyed controls, range messages, what OK leaves in
// the device mode, Cancel leaving the settings as they were, and a picture of each dialog.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

extern char** environ;

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

// On A5 paper the back edge position, inch image shifts and pages from right to left are refused;
// stretching the binding margin takes the back margin from the front and greys the choice.
const char kRules[] =
    "rule dependent\n"
    "  target BindShift_Same BindShift_SameOFF\n"
    "  result BindShift_Same BindShift_SameON\n"
    "  term BindShift_Mode BindShift_Auto compare=eq\n"
    "  postfix 0 end\n"
    "  action change param=252\n"
    "  action grey\n\n"
    // On B5 paper the binding margin's check box and the image shift's button show their icons.
    "rule dependent\n"
    "  target BindingShift -\n"
    "  result BindingShift -\n"
    "  term PaperSize B5 compare=eq\n"
    "  postfix 0 end\n"
    "  action icon param=231\n\n"
    "rule dependent\n"
    "  target SetImageShift -\n"
    "  result SetImageShift -\n"
    "  term PaperSize B5 compare=eq\n"
    "  postfix 0 end\n"
    "  action icon param=231\n\n";
const char kAvailability[] =
    "rule availability\n"
    "  target PrintPosition PrnPos_BackEdge\n"
    "  result PrintPosition PrnPos_BackEdge\n"
    "  term PaperSize A5 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=207\n\n"
    "rule availability\n"
    "  target ImgShiftPrn_Unit ImgShiftPrn_Inch\n"
    "  result ImgShiftPrn_Unit ImgShiftPrn_Inch\n"
    "  term PaperSize A5 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=208\n\n"
    "rule availability\n"
    "  target NupStyle -\n"
    "  result NupStyle RightToLeft\n"
    "  term PaperSize A5 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=209\n\n";

fs::path g_driverFolder;

const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Option availability", kRules);
  InsertBefore(rules, "# --- Follow-up checks", kAvailability);
  drivercopy::SetFeatures(model,
              "  set BindingShift Enable\n  set ImageShift Enable\n  set ImageShiftPrint Driver\n"
              "  set PrintPosition Enable\n  set TABImageShift Enable\n  set BookletPrint Driver\n");
  // A front horizontal shift from -20 mm: its lower limit in inches lies between -1 and 0.
  const std::string frontRange = "section ImgShiftPrn_FrontH\n  range min=-50 max=50";
  model.replace(model.find(frontRange), frontRange.size(),
                "section ImgShiftPrn_FrontH\n  range min=-20 max=50");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_207 \"A5 paper cannot be printed at the back edge.\"\n"
              "  entry Cst_208 \"Image shifts on A5 paper are set in millimetres.\"\n"
              "  entry Cst_209 \"Pages on A5 paper are placed from left to right.\"\n");
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_252 \"- The back side will take the front side's margin.\\\\n\"\n");
  InsertAfter(model, "section ToolChipStr",
              "  entry Tip_231 \"Margins and shifts on B5 paper are checked by the printer.\"\n");
  g_driverFolder = drivercopy::MakeDriverCopy("layoutdlg", rules, model);
  return g_driverFolder;
}

const OEMDEV& WorkingOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return reinterpret_cast<SheetContext*>(pPage->lParam)->pWorking->oem;
}

bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id));
}
bool Visible(HWND w, int id) {
  return IsWindowVisible(GetDlgItem(w, id));
}
std::u16string ItemText(HWND w, int id) {
  return Text(GetDlgItem(w, id));
}
std::u16string Items(HWND w, int id) {
  return sheetui::ItemsJoined(w, id);
}
// Types into an edit: the old text selected and replaced, key by key.
void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

// Clicks the page's button; the steps act on the dialog it opens (they end it or the platform
// presses Escape). The dialog's result.
INT_PTR LayoutDialogsTestDialog(HWND page, int button, const std::function<void(HWND dialog)>& steps) {
  const size_t before = zplat::DialogLog().size();
  zplat::PushDialogScript([&](HWND dialog) { steps(dialog); });
  zplat::Click(GetDlgItem(page, button));
  zplat::PumpMessages();
  const auto& log = zplat::DialogLog();
  EXPECT_GT(log.size(), before) << "button " << button << " opened no dialog";
  return log.size() > before ? log.back().result : -1;
}

class LayoutDialogsTest : public drivercopy::DriverCopyTest<DriverFolder, &g_driverFolder> {
 protected:

  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& edit = nullptr) {
    return drivercopy::DevModeWith(Name(), edit);
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // The sheet on `in` with the Layout page shown; the steps end the sheet.
  static LONG Run(const std::vector<BYTE>& in, const std::function<void(HWND sheet, HWND page)>& steps,
                  std::vector<BYTE>* out) {
    return drivercopy::RunDocumentSheet(Name(), in, u"Layout", steps, out);
  }

  static INT_PTR Dialog(HWND page, int button, const std::function<void(HWND dialog)>& steps) {
    return LayoutDialogsTestDialog(page, button, steps);
  }

  static void Picture(HWND dialog, const char* name) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zplat::PumpMessages();
    const std::string path = std::string(LAYOUT_OUTPUT_DIR) + "/" + name;
    EXPECT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
  }

  static std::u16string LastMessage(size_t logged) {
    const auto& log = zplat::MessageBoxLog();
    return log.size() > logged ? log.back().text : u"(no message)";
  }

  pxl::Document Print(const std::vector<BYTE>& dm, const std::string& name) {
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
  }
};

}  // namespace

namespace {

constexpr SHORT kA5 = 11;
constexpr SHORT kB5 = 13;
constexpr SHORT kA4 = 9;

// Cancel after changes leaves the working settings byte for byte as they were before the dialog.
void ExpectCancelKeeps(HWND page, int button, const std::function<void(HWND dialog)>& changes) {
  OEMDEV before;
  std::memcpy(&before, &WorkingOf(page), sizeof before);
  OEMDEV during{};
  const INT_PTR r = LayoutDialogsTestDialog(page, button, [&](HWND d) {
    changes(d);
    std::memcpy(&during, &WorkingOf(page), sizeof during);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(2, r) << button;
  EXPECT_NE(0, std::memcmp(&before, &during, sizeof before)) << button << ": the changes changed nothing";
  EXPECT_EQ(0, std::memcmp(&before, &WorkingOf(page), sizeof before)) << button;
}

}  // namespace

// The binding margin's check box and the image shift's button stand on a line with an information
// icon: a rule on either shows that icon while it holds and hides it when it no longer does.
TEST_F(LayoutDialogsTest, RulesOnTheMarginAndShiftLinesShowTheirIcons) {
  auto shown = [](HWND page, int id) {
    RECT rc{};
    GetWindowRect(GetDlgItem(page, id), &rc);
    return Visible(page, id) && Enabled(page, id) && rc.right > rc.left;
  };
  struct Case {
    SHORT paper;
    bool icons;
  } cases[] = {{kB5, true}, {kA4, false}};
  for (const Case& c : cases) {
    bool margin = !c.icons, shift = !c.icons, controls = false;
    std::vector<BYTE> out;
    ASSERT_EQ(IDCANCEL, Run(
                            Start([&](OEMDEV& o) { o.nPaperSize = c.paper; }),
                            [&](HWND sheet, HWND page) {
                              controls = Visible(page, 1288) && Visible(page, 1212);
                              margin = shown(page, 2224);
                              shift = shown(page, 2212);
                              zplat::Click(GetDlgItem(sheet, IDCANCEL));
                            },
                            &out));
    EXPECT_TRUE(controls) << c.paper;
    EXPECT_EQ(c.icons, margin) << c.paper;
    EXPECT_EQ(c.icons, shift) << c.paper;
  }
}

// Print position: the back edge is refused on A5 paper with the rule's message and the buttons go
// back; on A4 the centre is taken, the job asks the printer for it, and Cancel keeps what was there.
TEST_F(LayoutDialogsTest, PrintPosition) {
  std::vector<BYTE> out;
  size_t logged = zplat::MessageBoxLog().size();
  INT_PTR result = 0;
  bool topKept = false;
  BYTE duringRefusal = 9, defaultStored = 9;
  bool defaultShown = false;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nPaperSize = kA5; }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Visible(page, 1204));
                        result = Dialog(page, 1204, [&](HWND d) {
                          EXPECT_EQ(u"Print Position Setting", Text(d));
                          EXPECT_TRUE(Checked(d, 1892));
                          Click(d, 1894);
                          topKept = Checked(d, 1892) && !Checked(d, 1894);
                          duringRefusal = WorkingOf(page).nPrintPosition;
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_TRUE(topKept);
  EXPECT_EQ(0, duringRefusal);
  ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
  EXPECT_NE(LastMessage(logged).find(u"A5 paper cannot be printed at the back edge."), std::u16string::npos)
      << Narrow(LastMessage(logged));
  EXPECT_EQ(0, Oem(out).nPrintPosition);

  logged = zplat::MessageBoxLog().size();
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        ExpectCancelKeeps(page, 1204, [&](HWND d) { Click(d, 1894); });
                        // Default takes the position of the default settings (the top edge).
                        Dialog(page, 1204, [&](HWND d) {
                          Click(d, 1893);
                          Click(d, 1032);
                          defaultShown = Checked(d, 1892) && !Checked(d, 1893);
                          defaultStored = WorkingOf(page).nPrintPosition;
                          Click(d, IDCANCEL);
                        });
                        result = Dialog(page, 1204, [&](HWND d) {
                          Click(d, 1893);
                          EXPECT_TRUE(Checked(d, 1893));
                          Picture(d, "print-position-dialog.png");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(logged, zplat::MessageBoxLog().size());
  EXPECT_EQ(1, Oem(out).nPrintPosition);
  EXPECT_TRUE(defaultShown);
  EXPECT_EQ(0, defaultStored);
  pxl::Document doc = Print(out, "printposition");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  EXPECT_NE(pjl.find("@PJL SET PRINTPOSITION=CENTER"), std::string::npos) << pjl;
}

// Binding margin: ranges in both units, a margin out of range kept from OK with its message, the
// stretch mode whose rule question is declined and then accepted (the back then takes the front's
// margin, its check box greyed), the inch unit, and one-sided printing undone by Cancel.
TEST_F(LayoutDialogsTest, BindingMargin) {
  std::vector<BYTE> out;
  const size_t logged = zplat::MessageBoxLog().size();
  INT_PTR result = 0;
  std::u16string rangeMm, rangeInch, frontInch, rangeMessage, inchMessage, question;
  bool backStored = true, parallelKept = false, sameGreyed = false, sameChecked = false, stayed = false;
  BYTE modeAfterNo = 9;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nDuplex = 2;
                        o.bBinding = 1;
                        o.bBindingSame = 0;
                        o.nBindingMode = 0;
                        o.byBindingUnit = 0;
                        o.nBindingUp = o.nBindingDown = 0;
                        o.nBindingUp_Inch = o.nBindingDown_Inch = 0;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Enabled(page, 1052));
                        result = Dialog(page, 1052, [&](HWND d) {
                          EXPECT_EQ(u"Binding Margin Setting", Text(d));
                          rangeMm = ItemText(d, 1347) + u"|" + ItemText(d, 1348);
                          EXPECT_TRUE(Enabled(d, 1365));
                          TypeInto(d, 1362, u"12");
                          EXPECT_EQ(12, WorkingOf(page).nBindingUp);
                          TypeInto(d, 1365, u"45");
                          backStored = WorkingOf(page).nBindingDown == 45;
                          const size_t before = zplat::MessageBoxLog().size();
                          Click(d, IDOK);
                          stayed = IsWindowVisible(d);
                          rangeMessage = LastMessage(before);
                          TypeInto(d, 1365, u"20");
                          zplat::PushMessageBoxAnswer(IDNO);
                          Click(d, 1243);
                          parallelKept = Checked(d, 1242) && !Checked(d, 1243);
                          modeAfterNo = WorkingOf(page).nBindingMode;
                          zplat::PushMessageBoxAnswer(IDYES);
                          const size_t asked = zplat::MessageBoxLog().size();
                          Click(d, 1243);
                          question = LastMessage(asked);
                          sameChecked = Checked(d, 1423);
                          sameGreyed = !Enabled(d, 1423);
                          Click(d, 1241);
                          rangeInch = ItemText(d, 1347);
                          frontInch = ItemText(d, 1362);
                          Picture(d, "binding-margin-dialog.png");
                          TypeInto(d, 1362, u"2.50");
                          const size_t beforeInch = zplat::MessageBoxLog().size();
                          Click(d, IDOK);
                          inchMessage = LastMessage(beforeInch);
                          TypeInto(d, 1362, u"0.47");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"mm [0...30]|mm [0...30]", rangeMm);
  EXPECT_FALSE(backStored);
  EXPECT_TRUE(stayed);
  EXPECT_NE(rangeMessage.find(u"Enter a binding margin from 0 to 30 mm."), std::u16string::npos)
      << Narrow(rangeMessage);
  EXPECT_TRUE(parallelKept);
  EXPECT_EQ(0, modeAfterNo);
  EXPECT_NE(question.find(u"The back side will take the front side's margin."), std::u16string::npos)
      << Narrow(question);
  EXPECT_TRUE(sameChecked);
  EXPECT_TRUE(sameGreyed);
  EXPECT_EQ(u"inch [0.00...1.18]", rangeInch);
  EXPECT_EQ(u"0.47", frontInch);
  EXPECT_NE(inchMessage.find(u"Enter a binding margin from 0.00 to 1.18 inches."), std::u16string::npos)
      << Narrow(inchMessage);
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(1, o.nBindingMode);
  EXPECT_EQ(1, o.bBindingSame);
  EXPECT_EQ(1, o.byBindingUnit);
  EXPECT_EQ(12, o.nBindingUp);
  EXPECT_EQ(47, o.nBindingUp_Inch);
  EXPECT_EQ(12, o.nBindingDown);
  EXPECT_EQ(47, o.nBindingDown_Inch);
  EXPECT_EQ(logged + 4, zplat::MessageBoxLog().size());

  // One-sided printing: the back is the front and cannot be set; Cancel puts the back back.
  bool oneSided = false;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nDuplex = 1;
                        o.bBinding = 1;
                        o.byBindingUnit = 0;
                        o.bBindingSame = 0;
                        o.nBindingUp = 10;
                        o.nBindingDown = 7;
                      }),
                      [&](HWND sheet, HWND page) {
                        ExpectCancelKeeps(page, 1052, [&](HWND d) {
                          EXPECT_TRUE(Checked(d, 1423));
                          EXPECT_FALSE(Enabled(d, 1423));
                          EXPECT_FALSE(Enabled(d, 1365));
                          EXPECT_EQ(u"10", ItemText(d, 1365));
                          oneSided = Checked(d, 1423) && !Enabled(d, 1423) && !Enabled(d, 1365) &&
                                     ItemText(d, 1365) == u"10";
                          TypeInto(d, 1362, u"5");
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_TRUE(oneSided);
  EXPECT_EQ(7, Oem(out).nBindingDown);
  EXPECT_EQ(10, Oem(out).nBindingUp);
}

// Image shift: the ranges in the group texts, a shift typed and its inch twin, a value beyond the
// range that a switch to inches turns into the range's end, the range message, the inch unit
// refused on A5 paper, the back side closed for one-sided printing, and Cancel.
TEST_F(LayoutDialogsTest, ImageShift) {
  std::vector<BYTE> out;
  INT_PTR result = 0;
  std::u16string groupMm, groupInch, frontInch, backInch, rangeMessage, inchMessage;
  SHORT backWhileTyped = 1, backAfterSwitch = 0;
  bool stayed = false;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nDuplex = 2;
                        o.bImgShift = 1;
                        o.byImageShiftUnit = 0;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Enabled(page, 1212));
                        result = Dialog(page, 1212, [&](HWND d) {
                          groupMm = ItemText(d, 1262);
                          TypeInto(d, 1258, u"-12.5");
                          TypeInto(d, 1269, u"60");
                          const size_t before = zplat::MessageBoxLog().size();
                          Click(d, IDOK);
                          stayed = IsWindowVisible(d);
                          rangeMessage = LastMessage(before);
                          TypeInto(d, 1363, u"70");
                          backWhileTyped = WorkingOf(page).nBackImgShiftY;
                          TypeInto(d, 1269, u"3");
                          Click(d, 1241);
                          groupInch = ItemText(d, 1263);
                          frontInch = ItemText(d, 1258);
                          backInch = ItemText(d, 1363);
                          backAfterSwitch = WorkingOf(page).nBackImgShiftY;
                          Picture(d, "image-shift-dialog.png");
                          TypeInto(d, 1258, u"-3.00");
                          const size_t beforeInch = zplat::MessageBoxLog().size();
                          Click(d, IDOK);
                          inchMessage = LastMessage(beforeInch);
                          TypeInto(d, 1258, u"-0.49");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Front Side [-20.0...+50.0mm]", groupMm);
  EXPECT_TRUE(stayed);
  EXPECT_NE(rangeMessage.find(u"Enter an image shift from -50 to 50 mm."), std::u16string::npos)
      << Narrow(rangeMessage);
  EXPECT_EQ(70, backWhileTyped);  // 7 mm, the last width in range
  EXPECT_EQ(u"Back Side [-1.96...+1.96inch]", groupInch);
  EXPECT_EQ(u"-0.49", frontInch);
  EXPECT_EQ(u"1.96", backInch);
  EXPECT_NE(inchMessage.find(u"Enter an image shift from -0.77 to 1.96 inches."), std::u16string::npos)
      << Narrow(inchMessage);
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(1, o.byImageShiftUnit);
  // The switch puts the range's end into both twins; OK takes the shown inches again.
  EXPECT_EQ(500, backAfterSwitch);
  EXPECT_EQ(-124, o.nFrontImgShiftX);
  EXPECT_EQ(-49, o.nFrontImgShiftX_Inch);
  EXPECT_EQ(30, o.nFrontImgShiftY);
  EXPECT_EQ(498, o.nBackImgShiftY);
  EXPECT_EQ(196, o.nBackImgShiftY_Inch);

  // A5: inches refused with the rule's message; one-sided: the back closed; Cancel.
  const size_t logged = zplat::MessageBoxLog().size();
  bool mmKept = false, backClosed = false;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nPaperSize = kA5;
                        o.nDuplex = 1;
                        o.bImgShift = 1;
                        o.byImageShiftUnit = 0;
                      }),
                      [&](HWND sheet, HWND page) {
                        result = Dialog(page, 1212, [&](HWND d) {
                          backClosed = !Enabled(d, 1265) && !Enabled(d, 1363) && ItemText(d, 1265).empty();
                          Click(d, 1241);
                          mmKept =
                              Checked(d, 1240) && !Checked(d, 1241) && WorkingOf(page).byImageShiftUnit == 0;
                          Click(d, IDOK);
                        });
                        ExpectCancelKeeps(page, 1212, [&](HWND d) { TypeInto(d, 1258, u"7"); });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_TRUE(backClosed);
  EXPECT_TRUE(mmKept);
  EXPECT_NE(LastMessage(logged).find(u"Image shifts on A5 paper are set in millimetres."),
            std::u16string::npos)
      << Narrow(LastMessage(logged));
  EXPECT_EQ(0, Oem(out).byImageShiftUnit);
}

// Style: the N-up kinds and the page orders of their group, the border line and its kind, a rule
// question declined, posters refused without the automatic zoom and taken with it, OK reaching the
// page and the device mode, and Cancel.
TEST_F(LayoutDialogsTest, StyleSetting) {
  std::vector<BYTE> out;
  INT_PTR result = 0;
  std::u16string kinds, orders2, orders4, shownOnPage;
  bool kindEnabledBefore = true, kindEnabledAfter = false;
  BYTE layoutAfter4 = 0;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.bNup = 1;
                        o.nNup = 1;
                        o.nPageLayout = 1;
                        o.bNupBorder_ui = 0;
                        o.bPageBorder = 1;
                        o.nOrientation = DMORIENT_PORTRAIT;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Enabled(page, 1124));
                        result = Dialog(page, 1124, [&](HWND d) {
                          kinds = Items(d, 1025);
                          orders2 = Items(d, 1405);
                          EXPECT_FALSE(Visible(d, 1580));
                          Pick(d, 1025, u"4 in 1");
                          orders4 = Items(d, 1405);
                          layoutAfter4 = WorkingOf(page).nPageLayout;
                          kindEnabledBefore = Enabled(d, 1578);
                          Click(d, 1837);
                          kindEnabledAfter = Enabled(d, 1578);
                          Pick(d, 1578, u"Line");
                          Picture(d, "style-setting-dialog.png");
                          Click(d, IDOK);
                        });
                        shownOnPage = Shown(page, 1025);
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"2 in 1|4 in 1|6 in 1|9 in 1|16 in 1|Poster 2x2|Poster 3x3|Poster 4x4", kinds);
  EXPECT_EQ(u"Left to Right|Right to Left", orders2);
  EXPECT_EQ(u"Rows from Upper Left|Columns from Upper Left|Rows from Upper Right|Columns from Upper Right",
            orders4);
  EXPECT_EQ(4, layoutAfter4);
  EXPECT_FALSE(kindEnabledBefore);
  EXPECT_TRUE(kindEnabledAfter);
  EXPECT_EQ(u"4 in 1", shownOnPage);
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(2, o.nNup);
  EXPECT_EQ(4, o.nPageLayout);
  EXPECT_EQ(1, o.bNupBorder_ui);
  EXPECT_EQ(2, o.bPageBorder);
  EXPECT_EQ(1, o.bNupBorder);

  // 16 pages asks to change the colour mode: declined, the kind goes back. A poster without the
  // automatic zoom is refused; with it the poster is taken with its paste border.
  size_t logged = zplat::MessageBoxLog().size();
  std::u16string afterNo, afterPoster, question, refusal;
  BYTE nupAfterNo = 0, nupAfterPoster = 0;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.bNup = 1;
                        o.nNup = 2;
                        o.bScaleAuto = 0;
                        o.nColorMode = 0;
                      }),
                      [&](HWND sheet, HWND page) {
                        Dialog(page, 1124, [&](HWND d) {
                          zplat::PushMessageBoxAnswer(IDNO);
                          Pick(d, 1025, u"16 in 1");
                          question = LastMessage(logged);
                          afterNo = Shown(d, 1025);
                          nupAfterNo = WorkingOf(page).nNup;
                          const size_t before = zplat::MessageBoxLog().size();
                          Pick(d, 1025, u"Poster 2x2");
                          refusal = LastMessage(before);
                          afterPoster = Shown(d, 1025);
                          nupAfterPoster = WorkingOf(page).nNup;
                          Click(d, IDOK);
                        });
                        ExpectCancelKeeps(page, 1124, [&](HWND d) { Pick(d, 1025, u"9 in 1"); });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_NE(question.find(u"Color Mode will be set to Full Color for 16 pages per sheet."),
            std::u16string::npos)
      << Narrow(question);
  EXPECT_EQ(u"4 in 1", afterNo);
  EXPECT_EQ(2, nupAfterNo);
  EXPECT_NE(refusal.find(u"Poster printing needs Zoom set to Auto."), std::u16string::npos)
      << Narrow(refusal);
  EXPECT_EQ(u"4 in 1", afterPoster);
  EXPECT_EQ(2, nupAfterPoster);
  EXPECT_EQ(2, Oem(out).nNup);

  // A page order the rules forbid is refused from the first choice on.
  logged = zplat::MessageBoxLog().size();
  std::u16string orderAfter;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nPaperSize = kA5;
                        o.bNup = 1;
                        o.nNup = 1;
                        o.nPageLayout = 0;
                        o.nOrientation = DMORIENT_PORTRAIT;
                      }),
                      [&](HWND sheet, HWND page) {
                        Dialog(page, 1124, [&](HWND d) {
                          Pick(d, 1405, u"Right to Left");
                          orderAfter = Shown(d, 1405);
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_NE(LastMessage(logged).find(u"Pages on A5 paper are placed from left to right."),
            std::u16string::npos)
      << Narrow(LastMessage(logged));
  EXPECT_EQ(u"Left to Right", orderAfter);
  EXPECT_EQ(0, Oem(out).nPageLayout);

  bool pasteShown = false, orderHidden = false;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.bNup = 1;
                        o.nNup = 2;
                        o.bScaleAuto = 1;
                      }),
                      [&](HWND sheet, HWND page) {
                        Dialog(page, 1124, [&](HWND d) {
                          Pick(d, 1025, u"Poster 3x3");
                          pasteShown = Visible(d, 1580);
                          orderHidden = !Visible(d, 1405) && !Visible(d, 1837);
                          Click(d, 1580);
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_TRUE(pasteShown);
  EXPECT_TRUE(orderHidden);
  EXPECT_EQ(8, Oem(out).nNup);
  EXPECT_EQ(3, Oem(out).byPosterPages);
  EXPECT_EQ(1, Oem(out).nPosterMarginLine);
}

// Booklet: the directions of a landscape document (a stored left binding taken as top binding),
// the border line, a direction refused on A5 paper, and Cancel.
TEST_F(LayoutDialogsTest, BookletSetting) {
  std::vector<BYTE> out;
  INT_PTR result = 0;
  std::u16string items, chosen;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nDuplex = 3;
                        o.nOrientation = DMORIENT_LANDSCAPE;
                        o.nBookletOrder = 1;
                        o.bBookletBorder = 0;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Visible(page, 1128));
                        ASSERT_TRUE(Enabled(page, 1128));
                        result = Dialog(page, 1128, [&](HWND d) {
                          items = Items(d, 1590);
                          chosen = Shown(d, 1590);
                          Pick(d, 1590, u"Bottom Binding");
                          Click(d, 1406);
                          Picture(d, "booklet-setting-dialog.png");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Top Binding|Bottom Binding", items);
  EXPECT_EQ(u"Top Binding", chosen);
  EXPECT_EQ(4, Oem(out).nBookletOrder);
  EXPECT_EQ(1, Oem(out).bBookletBorder);

  // Portrait: the left and right directions, a stored bottom binding taken as right binding; Cancel.
  std::u16string portraitItems, portraitChosen;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.nDuplex = 3;
                        o.nOrientation = DMORIENT_PORTRAIT;
                        o.nBookletOrder = 4;
                      }),
                      [&](HWND sheet, HWND page) {
                        Dialog(page, 1128, [&](HWND d) {
                          portraitItems = Items(d, 1590);
                          portraitChosen = Shown(d, 1590);
                          Click(d, IDOK);
                        });
                        ExpectCancelKeeps(page, 1128, [&](HWND d) {
                          Pick(d, 1590, u"Left Binding");
                          Click(d, 1406);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(u"Left Binding|Right Binding", portraitItems);
  EXPECT_EQ(u"Right Binding", portraitChosen);
  EXPECT_EQ(2, Oem(out).nBookletOrder);
}

// Tab image shift: the range label, a width outside the range not stored and refused at OK with the
// range message, a width in range stored as typed, and Cancel.
TEST_F(LayoutDialogsTest, TabImageShift) {
  std::vector<BYTE> out;
  INT_PTR result = 0;
  std::u16string label, message;
  SHORT whileOut = 0, before = 0;
  bool stayed = false;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.bTABImageShift = 1;
                        o.nTABWidth_mm = 110;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Enabled(page, 2307));
                        result = Dialog(page, 2307, [&](HWND d) {
                          label = ItemText(d, 2327);
                          before = WorkingOf(page).nTABWidth_mm;
                          TypeInto(d, 2325, u"9.5");
                          whileOut = WorkingOf(page).nTABWidth_mm;
                          const size_t logged = zplat::MessageBoxLog().size();
                          Click(d, IDOK);
                          stayed = IsWindowVisible(d);
                          message = LastMessage(logged);
                          TypeInto(d, 2325, u"12.3");
                          Picture(d, "tab-image-shift-dialog.png");
                          Click(d, IDOK);
                        });
                        ExpectCancelKeeps(page, 2307, [&](HWND d) { TypeInto(d, 2325, u"14"); });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"mm[10.0...15.0]", label);
  EXPECT_EQ(110, before);
  EXPECT_EQ(110, whileOut);
  EXPECT_TRUE(stayed);
  EXPECT_NE(message.find(u"Enter a tab shift width from 10 to 15 mm."), std::u16string::npos)
      << Narrow(message);
  EXPECT_EQ(123, Oem(out).nTABWidth_mm);
}

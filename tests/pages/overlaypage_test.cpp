// The Watermarks/Forms page of the shipped driver on the headless printing-preferences sheet,
// driven as a person drives it: a watermark of the printer's list and a form the user created
// chosen on the page, OK, and the device mode printed by zedq-print carries both (the watermark's
// text and the form's stream); the same through a zedq-sheet script; the page's enabling rules;
// Default; a selected form whose file is gone; and a picture of the page.

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <zplat/engine_host.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/packed_text.h"
#include "common/run_program.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"
#include "common/model_override.h"

using namespace sheetui;
using namespace zplat::engine;

namespace {

namespace fs = std::filesystem;

constexpr int kWatermark = 1208, kWatermarkList = 1280, kWatermarkEdit = 1255, kCreate = 1276,
              kOverlay = 1205, kFormList = 1326, kInfo = 1279, kDefault = 1032;
const char16_t kPageTitle[] = u"Watermarks/Forms";
const char16_t kFormRow[] = u"letterhead.qfm (Letterhead)";

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

SheetContext* ContextOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}
// The sheet's working settings, copied out of the packed record.
OEMDEV WorkingOf(HWND page) {
  OEMDEV oem;
  std::memcpy(&oem, &ContextOf(page)->pWorking->oem, sizeof oem);
  return oem;
}

std::vector<std::u16string> Rows(HWND page, int id) {
  std::vector<std::u16string> out;
  HWND list = GetDlgItem(page, id);
  for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[300] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// Chooses the list row with the text, as a click on it does.
void PickRow(HWND page, int id, const std::u16string& text) {
  const std::vector<std::u16string> rows = Rows(page, id);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == text) {
      zplat::ChooseListItem(GetDlgItem(page, id), int(i));
      zplat::PumpMessages();
      return;
    }
  ADD_FAILURE() << "no row " << Narrow(text) << " in " << id;
}

bool Enabled(HWND page, int id) {
  return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}
bool Visible(HWND page, int id) {
  return IsWindowVisible(GetDlgItem(page, id)) != FALSE;
}

bool WritePicture(HWND window, const std::string& name) {
  InvalidateRect(window, nullptr, TRUE);
  EnumChildWindows(
      window, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(OVERLAY_OUTPUT_DIR) + "/" + name;
  return ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str()) && fs::file_size(path) > 1000u;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OverlayPageTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    // Setting the printer up installs the model's shared watermarks (Confidential, Draft, ...).
    ASSERT_TRUE(ZPlatSendPrinterEvent(Name(), PRINTER_EVENT_INITIALIZE, 0));
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
  }
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  static void Seal(std::vector<BYTE>& dm) {
    BYTE* oem = dm.data() + sizeof(DEVMODEW) + 4;
    DWORD sum = 0;
    for (size_t i = 0; i + 1 < OEMDEV_SIZE / 4; ++i) {
      DWORD w;
      std::memcpy(&w, oem + 4 * i, 4);
      sum += w;
    }
    std::memcpy(oem + OEMDEV_SIZE - 4, &sum, 4);
  }

  // A person's "Create New Overlay" job: the form file (named "Letterhead" in the save dialog) with
  // a blue box, which the driver adds to the user's form list.
  void CreateForm() {
    formPath_ = zplat::WindowsPathFromLinux(HostRoot() + "/letterhead.qfm");
    zplat::FileDialogAnswer answer;
    answer.path = formPath_;
    answer.act = [](HWND, HWND child) {
      if (child) zplat::TypeText(GetDlgItem(child, 1281), u"Letterhead");
    };
    zplat::PushFileDialogAnswer(answer);
    std::vector<BYTE> dm = Default();
    reinterpret_cast<OEMDEV*>(dm.data() + sizeof(DEVMODEW) + 4)->bCreateForm = 1;
    Seal(dm);
    JobError e;
    auto job = ParseJob("document \"Form\"\npage\nbrush solid #0000ff\nrect 200 200 1200 800\nend\n",
                        "form.job", "", &e);
    ASSERT_TRUE(job) << e.ToString();
    std::string err;
    std::unique_ptr<PrinterPort> port = OpenSpoolerPort(Name(), &err);
    ASSERT_TRUE(port) << err;
    zplat::test::OpenedPrinter printer;
    HMODULE uic = nullptr;
    DWORD cb = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> info(cb ? cb : 1);
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, info.data(), cb, &cb));
    const std::u16string driverPath = reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDriverPath;
    HostOptions o;
    o.deviceName = Name();
    o.printer = port.get();
    o.documentEvent =
        reinterpret_cast<DocumentEventProc>(ZPlatGetPrinterInterfaceProc(printer, "DrvDocumentEvent", &uic));
    o.eventPrinter = printer;
    o.driverName = driverPath;
    {
      DriverHost host(o);
      ASSERT_TRUE(host.LoadModule(driverPath));
      PlayOptions play;
      play.devmode = reinterpret_cast<const DEVMODEW*>(dm.data());
      PlayResult r = PlayJob(host, *job, play);
      ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    }
    if (uic) FreeLibrary(uic);
    ASSERT_TRUE(fs::exists(HostRoot() + "/letterhead.qfm"));
  }

  // The sheet opened on the default settings, the steps run on it, ended with the button.
  static LONG Prompt(std::vector<BYTE>& out, std::function<void(HWND sheet)> steps, int button = IDOK) {
    std::vector<BYTE> in = Default();
    zplat::PushDialogScript([&](HWND sheet) {
      steps(sheet);
      zplat::Click(GetDlgItem(sheet, button));
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                               reinterpret_cast<DEVMODEW*>(in.data()),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }

  // Runs a program; its exit status and standard error.
  int Run(std::vector<std::string> args, std::string* errText) {
    auto [status, err] = runprogram::Run(std::move(args), HostRoot() + "/run.err");
    *errText = err;
    return status;
  }

  // zedq-print's job for the device mode file: its bytes.
  std::string Print(const fs::path& devmode) {
    const fs::path prn = fs::path(HostRoot()) / "overlay.prn";
    std::string err;
    EXPECT_EQ(0, Run({ZEDQ_PRINT_TOOL, "--devmode", devmode.string(), "-o", prn.string(),
                      std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"},
                     &err))
        << err;
    return ReadAll(prn);
  }
  std::string Print(const std::vector<BYTE>& devmode) {
    const fs::path file = fs::path(HostRoot()) / "overlay.bin";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(devmode.data()), devmode.size());
    return Print(file);
  }

  // The job carries the watermark's text and runs the form's stream (the blue box) on its pages.
  static void ExpectWatermarkAndForm(const std::string& bytes, const char* text) {
    pxl::Document doc = pxl::decode(bytes);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_NE(bytes.find(text), std::string::npos) << pxl::format(doc);
    std::string stream;
    for (const pxl::Operator* op : doc.all("ExecStream")) stream = op->text("StreamName");
    ASSERT_FALSE(stream.empty()) << pxl::format(doc);
    bool blue = false, box = false;
    for (const pxl::Operator& op : doc.streamBody(stream).ops) {
      if (op.name == "Rectangle") box = true;
      if (op.name == "SetBrushSource" && op.has("RGBColor") &&
          op.value("RGBColor").ints() == std::vector<int64_t>{0, 0, 255})
        blue = true;
    }
    EXPECT_TRUE(box) << pxl::format(doc);
    EXPECT_TRUE(blue);
  }

  std::u16string formPath_;
};

TEST_F(OverlayPageTest, AWatermarkAndAFormChosenOnThePagePrintWithTheJob) {
  CreateForm();
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  std::vector<std::u16string> watermarks, forms;
  OEMDEV working{};
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              watermarks = Rows(page, kWatermarkList);
              forms = Rows(page, kFormList);
              // Off: the list cannot be chosen from, the overlay needs the box first.
              EXPECT_FALSE(Enabled(page, kWatermarkList));
              EXPECT_FALSE(Enabled(page, kFormList));
              Click(page, kWatermark);
              EXPECT_TRUE(Enabled(page, kWatermarkList));
              PickRow(page, kWatermarkList, u"Draft");
              Click(page, kOverlay);
              EXPECT_TRUE(Enabled(page, kFormList));
              // Printing a form and creating one exclude each other.
              EXPECT_FALSE(Enabled(page, kCreate));
              PickRow(page, kFormList, kFormRow);
              EXPECT_TRUE(WritePicture(sheet, "overlay-page.png"));
              working = WorkingOf(page);
            }));
  EXPECT_EQ(watermarks, (std::vector<std::u16string>{u"Confidential", u"Draft", u"Copy", u"Do Not Copy"}));
  EXPECT_EQ(forms, std::vector<std::u16string>{kFormRow});
  EXPECT_EQ(1, working.bWmk);
  EXPECT_EQ(1, +working.wWmkListPos);
  EXPECT_EQ(u"DRAFT", packedtext::Read(working.WmkInfo.szWmkStr, sizeof working.WmkInfo.szWmkStr));
  EXPECT_EQ(1, working.bOverlay);
  EXPECT_EQ(0, +working.nFormListPos);

  ExpectWatermarkAndForm(Print(out), "DRAFT");
}

TEST_F(OverlayPageTest, TheZedqSheetExampleChoosesAWatermarkAndAFormThatZedqPrintPrints) {
  CreateForm();
  const fs::path folder = fs::path(HostRoot()) / "sheet";
  std::string err;
  ASSERT_EQ(
      0, Run({ZEDQ_SHEET_TOOL, "-o", folder.string(), std::string(ZEDQ_SOURCE_DIR) + "/examples/overlay.txt"},
             &err))
      << err;
  const std::string settings = ReadAll(folder / "settings.txt");
  for (const char* key : {"\nbWmk=1\n", "\nwWmkListPos=1\n", "\nbOverlay=1\n", "\nnFormListPos=0\n"})
    EXPECT_NE(settings.find(key), std::string::npos) << key << settings;
  EXPECT_TRUE(fs::exists(folder / "overlay-page.png"));
  ExpectWatermarkAndForm(Print(folder / "devmode.bin"), "DRAFT");
}

// The enabling rules follow the checks; Default puts the page's settings back and reports it.
TEST_F(OverlayPageTest, TheControlsFollowTheChecksAndDefaultRestoresThePage) {
  CreateForm();
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  OEMDEV afterDefault{};
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              // The shipped model offers the date and page-number stamps, not the driver's copy
              // protect; the stamps' setting waits for a stamp to be switched on.
              EXPECT_TRUE(Visible(page, kInfo));
              EXPECT_FALSE(Visible(page, 1166));
              EXPECT_TRUE(Visible(page, 2115));
              EXPECT_FALSE(Enabled(page, 2115));
              // Edit / NewAdd opens the Watermark Setting dialog while the watermark is on.
              EXPECT_FALSE(Enabled(page, kWatermarkEdit));
              // Creating a form: printing one is not offered meanwhile.
              Click(page, kCreate);
              EXPECT_EQ(1, WorkingOf(page).bCreateForm);
              EXPECT_FALSE(Enabled(page, kOverlay));
              Click(page, kCreate);
              EXPECT_TRUE(Enabled(page, kOverlay));
              Click(page, kWatermark);
              PickRow(page, kWatermarkList, u"Copy");
              ASSERT_TRUE(Enabled(page, kWatermarkEdit));
              bool opened = false;
              zplat::PushDialogScript([&](HWND dialog) {
                opened = GetDlgItem(dialog, 1681) != nullptr;
                zplat::Click(GetDlgItem(dialog, IDCANCEL));
              });
              Click(page, kWatermarkEdit);
              EXPECT_TRUE(opened) << "no Watermark Setting dialog";
              // Cancel there changes nothing on the page.
              EXPECT_EQ(u"COPY", packedtext::Read(WorkingOf(page).WmkInfo.szWmkStr, 258));
              EXPECT_EQ(4u, Rows(page, kWatermarkList).size());
              Click(page, kOverlay);
              EXPECT_EQ(0, +WorkingOf(page).nFormListPos) << "switching the overlay on takes the first form";
              Click(page, kDefault);
              afterDefault = WorkingOf(page);
              EXPECT_FALSE(Checked(page, kWatermark));
              EXPECT_FALSE(Checked(page, kOverlay));
              EXPECT_FALSE(Enabled(page, kWatermarkList));
            }));
  EXPECT_EQ(0, afterDefault.bWmk);
  EXPECT_EQ(0, +afterDefault.wWmkListPos);
  EXPECT_EQ(0, afterDefault.bOverlay);
  EXPECT_EQ(0, afterDefault.bCreateForm);
  // Nothing of the page is left in the job: it prints as the default settings do.
  const std::string bytes = Print(out);
  const std::string plain = Print(Default());
  auto texts = [](const std::string& b) {
    size_t n = 0;
    for (size_t at = b.find("COPY"); at != std::string::npos; at = b.find("COPY", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(texts(bytes), texts(plain));
  EXPECT_EQ(pxl::decode(bytes).count("ExecStream"), 0u);
}

// The shipped model's date and time formats in the Date / Time Format dialog opened from the
// page's Date/Time Setting: the lists show the model's names, the preview the formats themselves.
TEST_F(OverlayPageTest, TheDateFormatPreviewShowsTheModelsFormats) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  std::u16string dates, times, dateOnly, withTime;
  ASSERT_EQ(IDCANCEL, Prompt(
                          out,
                          [&](HWND sheet) {
                            HWND page = ShowPage(sheet, kPageTitle);
                            ASSERT_NE(nullptr, page);
                            Click(page, 2113);
                            ASSERT_TRUE(Enabled(page, 2115));
                            zplat::PushDialogScript([&](HWND setting) {
                              zplat::PushDialogScript([&](HWND format) {
                                dates = ItemsJoined(format, 2085);
                                times = ItemsJoined(format, 2087);
                                dateOnly = Text(GetDlgItem(format, 2089));
                                Click(format, 2086);
                                withTime = Text(GetDlgItem(format, 2089));
                                Click(format, IDCANCEL);
                              });
                              Click(setting, 2060);
                              Click(setting, IDCANCEL);
                            });
                            Click(page, 2115);
                          },
                          IDCANCEL));
  EXPECT_EQ(u"(yy/mm/dd)|(dd mmm yyyy)|(mmm dd, yyyy)|(dd/mm/yy)|(mm/dd/yy)", dates);
  EXPECT_EQ(u"(h:mm AM/PM)|(hh:mm)", times);
  EXPECT_EQ(u"yy/mm/dd", dateOnly);
  EXPECT_EQ(u"yy/mm/dd h:mm AM/PM", withTime);
}

// A watermark made in the Watermark Setting dialog opened from the page: after OK the page lists
// and selects it, the sheet reports the change and the job prints its text.
TEST_F(OverlayPageTest, AWatermarkMadeInTheSettingDialogIsListedSelectedAndPrinted) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  std::vector<std::u16string> rows;
  LRESULT selected = LB_ERR;
  OEMDEV seen{};
  bool untitled = false;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              Click(page, kWatermark);
              zplat::PushDialogScript([&](HWND dlg) {
                auto type = [dlg](int id, const std::u16string& text) {
                  SetDlgItemTextW(dlg, id, u"");
                  zplat::TypeText(GetDlgItem(dlg, id), text);
                  zplat::PumpMessages();
                };
                // The built-in has a frame the list does not offer: one is picked before leaving it.
                Pick(dlg, 1692, u"None");
                zplat::Click(GetDlgItem(dlg, 1602));
                zplat::PumpMessages();
                type(1677, u"Internal");
                type(1678, u"INTERNAL USE");
                zplat::Click(GetDlgItem(dlg, IDOK));
              });
              Click(page, kWatermarkEdit);
              rows = Rows(page, kWatermarkList);
              selected = SendDlgItemMessageW(page, kWatermarkList, LB_GETCURSEL, 0, 0);
              seen = WorkingOf(page);
              HWND combo = GetDlgItem(page, 1132);
              const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
              untitled = sel != CB_ERR && SendMessageW(combo, CB_GETITEMDATA, sel, 0) == 0;
            }));
  ASSERT_EQ(5u, rows.size());
  ASSERT_GE(selected, 0);
  EXPECT_EQ(u"Internal", rows[size_t(selected)]);
  EXPECT_EQ(selected, LRESULT(+seen.wWmkListPos));
  EXPECT_EQ(u"INTERNAL USE", packedtext::Read(seen.WmkInfo.szWmkStr, 129));
  EXPECT_TRUE(untitled) << "the Easy Set shows the change";
  const std::string bytes = Print(out);
  ASSERT_TRUE(pxl::decode(bytes).ok());
  EXPECT_NE(bytes.find("INTERNAL USE"), std::string::npos);
}

// Default gives a built-in shared watermark its definition back (found by its key) without
// reporting a change when no setting of the page changed.
TEST_F(OverlayPageTest, DefaultRestoresABuiltInWatermarkWithoutAChange) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  std::u16string textBefore, textAfter;
  WORD sizeBefore = 0, sizeAfter = 0;
  bool found = false, untitled = true;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              SheetWorkArea& w = ContextOf(page)->UiData.WorkArea;
              auto* shared = static_cast<WMKINFO*>(w.pSharedWatermarks);
              WMKINFO* draft = nullptr;
              for (DWORD i = 0; i < w.nSharedWatermarks; ++i)
                if (packedtext::Read(shared[i].szWmkTitle, 32) == u"Draft") draft = &shared[i];
              ASSERT_NE(nullptr, draft);
              found = draft->szKey[0] != 0;
              textBefore = packedtext::Read(draft->szWmkStr, 129);
              sizeBefore = draft->wSize;
              // Someone changed the built-in's text and size.
              WMKINFO changed;
              std::memcpy(&changed, draft, sizeof changed);
              const WCHAR text[] = u"CHANGED";
              std::memset(changed.szWmkStr, 0, sizeof changed.szWmkStr);
              std::memcpy(changed.szWmkStr, text, sizeof text);
              changed.wSize = 11;
              std::memcpy(draft, &changed, sizeof changed);
              Click(page, kDefault);
              textAfter = packedtext::Read(draft->szWmkStr, 129);
              sizeAfter = draft->wSize;
              HWND combo = GetDlgItem(page, 1132);
              const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
              untitled = sel == CB_ERR || SendMessageW(combo, CB_GETITEMDATA, sel, 0) == 0;
            }));
  EXPECT_TRUE(found) << "the built-in has a key";
  EXPECT_EQ(u"DRAFT", textBefore);
  EXPECT_EQ(textBefore, textAfter);
  EXPECT_EQ(sizeBefore, sizeAfter);
  EXPECT_FALSE(untitled);
}

// Looking at the page on the default settings is no change, also for a user who has a form: the
// Easy Set stays "Default", Apply stays off, and no watermark's details are written into the
// settings while the watermark is off.
TEST_F(OverlayPageTest, ShowingThePageOnTheDefaultSettingsKeepsTheEasySet) {
  CreateForm();
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  const std::vector<BYTE> in = Default();
  OEMDEV seen{};
  bool untitled = true, changed = true;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              seen = WorkingOf(page);
              HWND combo = GetDlgItem(page, 1132);
              const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
              untitled = sel == CB_ERR || SendMessageW(combo, CB_GETITEMDATA, sel, 0) == 0;
              changed = IsWindowEnabled(GetDlgItem(sheet, 0x3021)) != FALSE;
            }));
  EXPECT_FALSE(untitled);
  EXPECT_FALSE(changed) << "Apply";
  EXPECT_EQ(0, seen.bWmk);
  EXPECT_EQ(0, seen.bOverlay);
  EXPECT_EQ(u"", packedtext::Read(seen.WmkInfo.szWmkTitle, 32));
  const OEMDEV* pOut = reinterpret_cast<const OEMDEV*>(out.data() + sizeof(DEVMODEW) + 4);
  const OEMDEV* pIn = reinterpret_cast<const OEMDEV*>(in.data() + sizeof(DEVMODEW) + 4);
  EXPECT_EQ(+pIn->nEasySetKind, +seen.nEasySetKind);
  EXPECT_EQ(+pIn->nEasySetKind, +pOut->nEasySetKind);
  EXPECT_EQ(packedtext::Read(pIn->szEasySetName, 32), packedtext::Read(pOut->szEasySetName, 32));
}

// A form chosen earlier whose file was deleted: the page switches the overlay off when the list has
// no form left, and the sheet reports the change.
TEST_F(OverlayPageTest, ASelectedFormWhoseFileIsGoneSwitchesTheOverlayOff) {
  CreateForm();
  std::vector<BYTE> chosen(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, Prompt(chosen, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              Click(page, kOverlay);
              PickRow(page, kFormList, kFormRow);
            }));
  ASSERT_EQ(1, reinterpret_cast<OEMDEV*>(chosen.data() + sizeof(DEVMODEW) + 4)->bOverlay);
  fs::remove(HostRoot() + "/letterhead.qfm");
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  OEMDEV seen{};
  std::vector<std::u16string> forms;
  zplat::PushDialogScript([&](HWND sheet) {
    HWND page = ShowPage(sheet, kPageTitle);
    seen = WorkingOf(page);
    forms = Rows(page, kFormList);
    zplat::Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      reinterpret_cast<DEVMODEW*>(chosen.data()),
                                      DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
  EXPECT_TRUE(forms.empty());
  EXPECT_EQ(0, seen.bOverlay);
  EXPECT_EQ(0, reinterpret_cast<OEMDEV*>(out.data() + sizeof(DEVMODEW) + 4)->bOverlay);
  EXPECT_EQ(pxl::decode(Print(out)).count("ExecStream"), 0u);
}

// A model whose overlay comes from a source list (host forms or the printer's overlays): the model
// data of the shipped model with the SoftAndPrinter overlay switch, the source names and the message
// of a missing host form (a driver folder of its own, made once, removed when the tests end).
fs::path g_softAndPrinterFolder;

std::string ModelText(const char* file) {
  return ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / file);
}
void InsertAfter(std::string& text, const std::string& after, const std::string& addition) {
  const size_t at = text.find("\n" + after + "\n");
  ASSERT_NE(std::string::npos, at) << after;
  text.insert(at + after.size() + 2, addition);
}
// Feature switches in place of the model's own for the same keys (a key given twice takes its last
// value).
void SetFeatures(std::string& model, const std::string& lines) {
  for (size_t at = 0; (at = lines.find("set ", at)) != std::string::npos; at += 4) {
    const std::string key = lines.substr(at + 4, lines.find(' ', at + 4) - at - 4);
    for (size_t from; (from = model.find("\n  set " + key + " ")) != std::string::npos;)
      model.erase(from, model.find('\n', from + 1) - from);
  }
  InsertAfter(model, "section FeatureSetting", lines);
}

const fs::path& SoftAndPrinterFolder() {
  if (!g_softAndPrinterFolder.empty()) return g_softAndPrinterFolder;
  std::string pattern = (fs::temp_directory_path() / "zedq-overlay-driver-XXXXXX").string();
  g_softAndPrinterFolder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), g_softAndPrinterFolder / entry.path().filename());
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  SetFeatures(model, "  set Overlay_DlgType SoftAndPrinter2Overlay\n");
  InsertAfter(model, "section MessageStr", "  entry Msg_295 \"No overlay form is registered.\"\n");
  model +=
      "\nsection Overlay_Switch kind=item16 default=Ovl_Nosetting\n"
      "  entry Ovl_Nosetting \"No Setting\"\n"
      "  entry Ovl_Host_Create \"Create Host Overlay\"\n"
      "  entry Ovl_Host_Print \"Print Host Overlay\"\n"
      "  entry Ovl_Device_Print \"Print Printer Overlay\"\n";
  std::vector<uint8_t> bytes = modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
  std::ofstream(g_softAndPrinterFolder / "ZEDQ_DEV.VDF", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return g_softAndPrinterFolder;
}

class SoftAndPrinterOverlayTest : public OverlayPageTest {
 protected:
  void SetUp() override {
    setenv("ZEDQ_DRIVER_DIR", SoftAndPrinterFolder().c_str(), 1);
    OverlayPageTest::SetUp();
  }
  void TearDown() override {
    OverlayPageTest::TearDown();
    unsetenv("ZEDQ_DRIVER_DIR");
  }
  static void TearDownTestSuite() {
    if (!g_softAndPrinterFolder.empty()) fs::remove_all(g_softAndPrinterFolder);
    g_softAndPrinterFolder.clear();
  }
};

std::vector<std::u16string> ComboItems(HWND page, int id) {
  std::vector<std::u16string> out;
  HWND combo = GetDlgItem(page, id);
  for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// The source list replaces the Overlay and Create boxes; printing a host form with no form at all
// keeps the page with the model's message; with a form it prints.
TEST_F(SoftAndPrinterOverlayTest, TheSourceListChoosesWhatPrintsAndAMissingHostFormKeepsThePage) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  std::vector<std::u16string> sources;
  bool summaryShown = false, listShownForHostForms = false, stayed = false;
  BYTE source = 0xFF;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDCANCEL, Prompt(
                          out,
                          [&](HWND sheet) {
                            HWND page = ShowPage(sheet, kPageTitle);
                            ASSERT_NE(nullptr, page);
                            EXPECT_FALSE(Visible(page, kOverlay));
                            EXPECT_FALSE(Visible(page, kCreate));
                            sources = ComboItems(page, 3104);
                            // No setting: the summary stands where the form list was.
                            summaryShown = Visible(page, 3106) && !Visible(page, kFormList);
                            Pick(page, 3104, u"Print Host Overlay");
                            source = WorkingOf(page).nOverlay_Switch_op;
                            listShownForHostForms = Visible(page, kFormList) && !Visible(page, 3106);
                            EXPECT_TRUE(WritePicture(sheet, "overlay-page-sources.png"));
                            // Leaving the page without any host form: the message, and the page stays.
                            const size_t boxes = zplat::MessageBoxLog().size();
                            ShowPage(sheet, u"Basic");
                            stayed = PropSheet_GetCurrentPageHwnd(sheet) == page;
                            ASSERT_GT(zplat::MessageBoxLog().size(), boxes);
                            EXPECT_EQ(u"No overlay form is registered.", zplat::MessageBoxLog().back().text);
                          },
                          IDCANCEL));
  EXPECT_EQ(sources, (std::vector<std::u16string>{u"No Setting", u"Create Host Overlay",
                                                  u"Print Host Overlay", u"Print Printer Overlay"}));
  EXPECT_TRUE(summaryShown);
  EXPECT_EQ(2, source);
  EXPECT_TRUE(listShownForHostForms);
  EXPECT_TRUE(stayed);
}

// A model that prints dates and page numbers with the full date/time/page dialog: the Date/Time
// Setting button of the page opens it, and what is set there comes back to the page's checks and
// out of the sheet into the printed job (a driver folder of its own, removed when the tests end).
fs::path g_dateTimeFolder;

const fs::path& DateTimeFolder() {
  if (!g_dateTimeFolder.empty()) return g_dateTimeFolder;
  std::string pattern = (fs::temp_directory_path() / "zedq-overlay-datetime-XXXXXX").string();
  g_dateTimeFolder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), g_dateTimeFolder / entry.path().filename());
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  SetFeatures(
      model,
      "  set DateTimePage Enable\n  set DateTimePage_DlgType TYPE1\n  set DateTimePageColor TypeColor\n");
  model +=
      "\nsection DateFormat kind=item16 default=DateFormat_YYMMDD\n"
      "  entry DateFormat_YYMMDD \"(YY/MM/DD)\"\n"
      "  entry DateFormat_DDMYYYY \"(DD/M/YYYY)\"\n"
      "  entry DateFormat_MDDYYYY \"(M/DD/YYYY)\"\n"
      "  entry DateFormat_DDMMYY \"(DD/MM/YY)\"\n"
      "  entry DateFormat_MMDDYY \"(MM/DD/YY)\"\n"
      "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
      "  entry TimeFormat_HMMI \"(H:MM)\"\n"
      "  entry TimeFormat_HHMM \"(HH:MM)\"\n"
      "section DPE_PageNumPosition kind=item16 default=DPE_PageNumBottom\n"
      "  entry DPE_PageNumTopLeft \"Top Left\"\n"
      "  entry DPE_PageNumTop \"Top\"\n"
      "  entry DPE_PageNumTopRight \"Top Right\"\n"
      "  entry DPE_PageNumLeft \"Left\"\n"
      "  entry DPE_PageNumCenter \"Centre\"\n"
      "  entry DPE_PageNumRight \"Right\"\n"
      "  entry DPE_PageNumBottomLeft \"Bottom Left\"\n"
      "  entry DPE_PageNumBottom \"Bottom\"\n"
      "  entry DPE_PageNumBottomRight \"Bottom Right\"\n";
  std::vector<uint8_t> bytes = modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
  std::ofstream(g_dateTimeFolder / "ZEDQ_DEV.VDF", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return g_dateTimeFolder;
}

class DateTimeOverlayTest : public OverlayPageTest {
 protected:
  void SetUp() override {
    setenv("ZEDQ_DRIVER_DIR", DateTimeFolder().c_str(), 1);
    OverlayPageTest::SetUp();
  }
  void TearDown() override {
    OverlayPageTest::TearDown();
    unsetenv("ZEDQ_DRIVER_DIR");
  }
  static void TearDownTestSuite() {
    if (!g_dateTimeFolder.empty()) fs::remove_all(g_dateTimeFolder);
    g_dateTimeFolder.clear();
  }
};

TEST_F(DateTimeOverlayTest, TheDateTimeSettingButtonOpensTheDialogAndItsSettingsPrint) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  bool shown = false, offWithoutChecks = true, onWithDate = false, pageNumberChecked = false;
  INT_PTR dialog = 0;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              shown = Visible(page, 2115);
              offWithoutChecks = Enabled(page, 2115);
              Click(page, 2113);
              onWithDate = Enabled(page, 2115);
              zplat::PushDialogScript([&](HWND d) {
                dialog = GetWindowLongPtrW(d, GWLP_ID);
                Click(d, 2239);
                Pick(d, 2082, u"Top Right");
                Click(d, IDOK);
              });
              Click(page, 2115);
              pageNumberChecked = Checked(page, 2114);
              EXPECT_TRUE(WritePicture(sheet, "overlay-page-datetime.png"));
            }));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(offWithoutChecks);
  EXPECT_TRUE(onWithDate);
  EXPECT_EQ(2055, dialog);
  EXPECT_TRUE(pageNumberChecked);
  const auto* oem = reinterpret_cast<const OEMDEV*>(out.data() + sizeof(DEVMODEW) + 4);
  EXPECT_EQ(1, +oem->DateTimePageNo.bDateTime);
  EXPECT_EQ(1, +oem->DateTimePageNo.bPageNo);
  EXPECT_EQ(3, +oem->DateTimePageNo.nPN_PrintNumPos);
  const std::string job = Print(out);
  for (const char* line : {"@PJL SET DPEDATETIME=ON", "@PJL SET DPEPAGEPOSITION=TOPRIGHT"})
    EXPECT_NE(std::string::npos, job.find(line)) << line;
}

// A model whose rules forbid the watermark while no overlay is printed: ticking Watermark on the
// page shows the model's message, the box comes back unticked and the setting stays off.
fs::path g_ruledFolder;

const fs::path& RuledFolder() {
  if (!g_ruledFolder.empty()) return g_ruledFolder;
  std::string pattern = (fs::temp_directory_path() / "zedq-overlay-rules-XXXXXX").string();
  g_ruledFolder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), g_ruledFolder / entry.path().filename());
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  const size_t at = rules.find("# --- Follow-up checks");
  EXPECT_NE(std::string::npos, at);
  rules.insert(at,
               "rule availability\n"
               "  target Watermark WatermarkON\n"
               "  result Watermark WatermarkON\n"
               "  term Overlay OverlayOFF compare=eq\n"
               "  postfix 0 end\n"
               "  action forbid param=290\n\n");
  InsertAfter(model, "section CstMessageStr", "  entry Cst_290 \"A watermark needs an overlay form.\"\n");
  for (const auto& [name, text] : {std::pair{"ZEDQ_UIC.VDF", &rules}, std::pair{"ZEDQ_DEV.VDF", &model}}) {
    std::vector<uint8_t> bytes = modeloverride::CompileEdited(*text, name);
    std::ofstream(g_ruledFolder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return g_ruledFolder;
}

class RuledOverlayTest : public OverlayPageTest {
 protected:
  void SetUp() override {
    setenv("ZEDQ_DRIVER_DIR", RuledFolder().c_str(), 1);
    OverlayPageTest::SetUp();
  }
  void TearDown() override {
    OverlayPageTest::TearDown();
    unsetenv("ZEDQ_DRIVER_DIR");
  }
  static void TearDownTestSuite() {
    if (!g_ruledFolder.empty()) fs::remove_all(g_ruledFolder);
    g_ruledFolder.clear();
  }
};

TEST_F(RuledOverlayTest, AWatermarkTheRulesForbidIsTakenBack) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  bool checked = true;
  int wmk = -1;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              Click(page, kWatermark);
              checked = Checked(page, kWatermark);
              wmk = WorkingOf(page).bWmk;
            }));
  EXPECT_FALSE(checked);
  EXPECT_EQ(0, wmk);
  EXPECT_EQ(0, +reinterpret_cast<OEMDEV*>(out.data() + sizeof(DEVMODEW) + 4)->bWmk);
  bool shown = false;
  for (const auto& box : zplat::MessageBoxLog())
    shown = shown || box.text.find(u"A watermark needs an overlay form.") != std::u16string::npos;
  EXPECT_TRUE(shown) << zplat::MessageBoxLog().size() << " message boxes";
}

}  // namespace

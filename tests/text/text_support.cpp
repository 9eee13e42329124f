/*
 * Prepares render jobs for text tests and turns the bytes they yield into structures that can be
 * compared. JobDevMode, with SetFontSubstitutes usable as its edit, feeds PlayTextJob, whose
 * decoded document FontHeaders, HeaderSegments and DownloadedChars take apart. TextCoreTest
 * instead calls the core library directly: SetUp, then EnablePdev, then TakeOutput as often as
 * needed, all sharing one printer, context, job and read offset.
 */
#include "text_support.h"

#include <zplat/spooler.h>

#include <cstring>

#include "common/render_job.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/output.h"

std::vector<BYTE> JobDevMode(HANDLE printer, const std::function<void(OEMDEV*)>& edit) {
  std::vector<BYTE> obj(DEVMODE_OBJECT_SIZE);
  if (!ReadPrinterDevModeObject(obj.data(), printer, u"QN450-3")) return {};
  BYTE* oem = GetOemDev(obj.data());
  if (edit) edit(reinterpret_cast<OEMDEV*>(oem));
  // The checksum is the wrapping 32-bit sum of the 1915 DWORDs before it, and 1915 * 4 = 7660 is
  // its own offset. Summing must follow the edit, or it would cover the old settings.
  DWORD sum = 0;
  for (DWORD i = 0; i < 1915; ++i) {
    DWORD w;
    std::memcpy(&w, oem + 4 * i, 4);
    sum += w;
  }
  std::memcpy(oem + 7660, &sum, 4);
  return obj;
}

void SetFontSubstitutes(OEMDEV* oem) {
  static const struct {
    const char* name;
    BYTE family;
  } pairs[] = {{"Arial", 5}, {"Courier New", 11}, {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", 29}};
  std::memset(oem->SubTTFontName, 0, sizeof oem->SubTTFontName);
  std::memset(oem->SubTTFontNameNumber, 0, sizeof oem->SubTTFontNameNumber);
  std::memset(oem->bySubPrnFontIndex, 0, sizeof oem->bySubPrnFontIndex);
  WORD n = 0;
  for (const auto& p : pairs) {
    std::strncpy(oem->SubTTFontName[n], p.name, 31);
    LONG sum = 0;
    // The cast keeps bytes above 0x7F positive where char is signed. Arial gives 65 + 114 + 105 +
    // 97 + 108 = 489.
    for (const char* c = p.name; *c; ++c) sum += (BYTE)*c;
    oem->SubTTFontNameNumber[n] = sum;
    oem->bySubPrnFontIndex[n] = p.family;
    ++n;
  }
  oem->SubFontEntryNum = n;
  oem->nTTFont = 0;
  oem->byDevFontNum = 0x80;  // every resident font offered
}

TextJob PlayTextJob(const std::string& text, const std::vector<BYTE>& devmode) {
  TextJob out;
  rendertest::RenderedJob played = rendertest::PlayRenderJob(
      text, ".", devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode.data()));
  out.result = std::move(played.result);
  out.bytes = std::move(played.bytes);
  out.doc = pxl::decode(out.bytes);
  return out;
}

std::vector<FontHeader> FontHeaders(const pxl::Document& doc) {
  std::vector<FontHeader> out;
  for (const pxl::Operator* op : doc.ops()) {
    if (op->name == "BeginFontHeader") out.push_back({op->text("FontName"), {}});
    // A header may come in several pieces, each appended to the font begun last; data before the
    // first BeginFontHeader is dropped.
    if (op->name == "ReadFontHeader" && !out.empty())
      out.back().data.insert(out.back().data.end(), op->data.begin(), op->data.end());
  }
  return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> HeaderSegments(const std::vector<uint8_t>& h) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  size_t at = 8;
  // A segment has a 2-byte id, a 4-byte big-endian length and its data, so 4 data bytes in the
  // segment at 8 put the next at 8 + 6 + 4 = 18. One cut short by the end of the header is left
  // out.
  while (at + 6 <= h.size()) {
    std::string id(h.begin() + at, h.begin() + at + 2);
    size_t len = ((size_t)h[at + 2] << 24) | ((size_t)h[at + 3] << 16) | ((size_t)h[at + 4] << 8) | h[at + 5];
    at += 6;
    if (at + len > h.size()) break;
    out.push_back({id, std::vector<uint8_t>(h.begin() + at, h.begin() + at + len)});
    at += len;
  }
  return out;
}

std::vector<DownloadedChar> DownloadedChars(const pxl::Document& doc) {
  std::vector<DownloadedChar> out;
  std::string font;
  for (const pxl::Operator* op : doc.ops()) {
    if (op->name == "BeginChar") font = op->text("FontName");
    if (op->name == "ReadChar") out.push_back({font, op->integer("CharCode"), op->data});
  }
  return out;
}

void TextCoreTest::SetUp() {
  HostTest::SetUp();
  // The core library finds its model data beside the module that g_hRndModule names.
  fontModule_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str());
  ASSERT_NE(fontModule_, nullptr);
  g_hRndModule = reinterpret_cast<HINSTANCE>(fontModule_);
  ASSERT_TRUE(AttachModelData());
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, nullptr));
}

void TextCoreTest::TearDown() {
  // Runs even when an ASSERT ended SetUp early, hence the null checks. The context goes first
  // because it was created on printer_.
  DisablePdev();
  if (job_) EndDocPrinter(printer_);
  if (printer_) ClosePrinter(printer_);
  DetachModelData();
  g_hRndModule = nullptr;
  if (fontModule_) FreeLibrary(fontModule_);
  ZPlatResetSpoolerFaults();
  HostTest::TearDown();
}

RenderPdev* TextCoreTest::EnablePdev(const DEVMODEW* dm) {
  DHPDEV d = DrvEnablePDEV(const_cast<DEVMODEW*>(dm), const_cast<LPWSTR>(u"FILE:"), 0, nullptr, sizeof gdi_,
                           reinterpret_cast<ULONG*>(&gdi_), sizeof devinfo_, &devinfo_, nullptr,
                           const_cast<LPWSTR>(u"QN450-3"), printer_);
  pdev_ = reinterpret_cast<RenderPdev*>(d);
  if (!pdev_) return nullptr;
  static BYTE slot[65536];
  pdev_->poolSlots[10] = slot;
  pdev_->outputCapacity = 512;
  pdev_->outputHeld = 0;
  DOC_INFO_1W info{};
  info.pDocName = const_cast<LPWSTR>(u"text test");
  job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
  taken_ = 0;
  return pdev_;
}

void TextCoreTest::DisablePdev() {
  if (!pdev_) return;
  // The slot points to static storage, so it is taken back before the context is torn down.
  pdev_->poolSlots[10] = nullptr;
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  pdev_ = nullptr;
}

std::string TextCoreTest::TakeOutput() {
  FlushOutput(pdev_);
  std::string all = zplat::test::JobBytes(job_);
  // JobBytes is read from the start of the job, so taken_ marks what was already returned: 40
  // taken of 55 leaves 15. Clamping to the size yields an empty string where substr would throw.
  std::string out = all.substr(taken_ < all.size() ? taken_ : all.size());
  taken_ = all.size();
  return out;
}

#include "jobctl_support.h"

#include <zplat/engine_host.h>
#include <zplat/spooler.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/render_job.h"
#include "frame/device.h"
#include "frame/escapes.h"
#include "frame/jobsettings.h"
#include "frame/record.h"
#include "frame/tabsheet.h"
#include "modeldata/cmndcdata.h"
#include "pclxl/drawhooks.h"
#include "settings/oemdevcore.h"

namespace {
// DrvEscape of the module: the core's escape dispatch for a valid device context.
ULONG APIENTRY CoreEscape(SURFOBJ* pso, ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) return 0;
  return RenderEscape(pdev, code, cjIn, pvIn, cjOut, pvOut);
}

// What the fixture asks of the next jobs it plays (see JobControlTest::bands_ and beforeEndDoc_).
LONG g_bands = 0;
std::function<void(RenderPdev*)> g_beforeEndDoc;

// The model's surface, or a banding surface of g_bands bands.
HSURF APIENTRY EnableSurface(DHPDEV dhpdev) {
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(dhpdev);
  if (g_bands > 0 && IsValidPdev(pdev) && !pdev->hsurf) {
    pdev->bandSetup.firstBandCount = g_bands;
    pdev->bandSetup.lastBandCount = g_bands;
    pdev->bandSetup.flags |= 1;
  }
  return DrvEnableSurface(dhpdev);
}

BOOL APIENTRY EndDoc(SURFOBJ* pso, FLONG fl) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (g_beforeEndDoc && IsValidPdev(pdev)) g_beforeEndDoc(pdev);
  return DrvEndDoc(pso, fl);
}

#define HOOK(index, fn) \
  { index, reinterpret_cast<PFN>(fn) }
const DRVFN kHooks[] = {
    HOOK(INDEX_DrvEnablePDEV, DrvEnablePDEV),
    HOOK(INDEX_DrvResetPDEV, DrvResetPDEV),
    HOOK(INDEX_DrvCompletePDEV, DrvCompletePDEV),
    HOOK(INDEX_DrvDisablePDEV, DrvDisablePDEV),
    HOOK(INDEX_DrvEnableSurface, EnableSurface),
    HOOK(INDEX_DrvDisableSurface, DrvDisableSurface),
    HOOK(INDEX_DrvBitBlt, DrvBitBlt),
    HOOK(INDEX_DrvStretchBlt, DrvStretchBlt),
    HOOK(INDEX_DrvCopyBits, DrvCopyBits),
    HOOK(INDEX_DrvRealizeBrush, DrvRealizeBrush),
    HOOK(INDEX_DrvPaint, DrvPaint),
    HOOK(INDEX_DrvFillPath, DrvFillPath),
    HOOK(INDEX_DrvStrokeAndFillPath, DrvStrokeAndFillPath),
    HOOK(INDEX_DrvLineTo, DrvLineTo),
    HOOK(INDEX_DrvStrokePath, DrvStrokePath),
    HOOK(INDEX_DrvStartDoc, DrvStartDoc),
    HOOK(INDEX_DrvStartPage, DrvStartPage),
    HOOK(INDEX_DrvSendPage, DrvSendPage),
    HOOK(INDEX_DrvEndDoc, EndDoc),
    HOOK(INDEX_DrvStartBanding, DrvStartBanding),
    HOOK(INDEX_DrvNextBand, DrvNextBand),
    HOOK(INDEX_DrvEscape, CoreEscape),
};

// The ops of a stream with the named streams it executes expanded.
void Expand(const pxl::Document& doc, const std::vector<pxl::Operator>& ops, size_t from, size_t to,
            PrintedSide* side, int depth);

void Visit(const pxl::Document& doc, const pxl::Operator& op, PrintedSide* side, int depth) {
  side->ops.push_back(op.name);
  if (op.name == "Rectangle" && op.has("BoundingBox")) {
    std::vector<int64_t> box = op.ints("BoundingBox");
    if (box.size() == 4 && box[0] >= 1000 && box[0] < 1100) side->marks.push_back((int)(box[0] - 1000));
  }
  if (op.name == "ExecStream" && depth < 4) {
    try {
      const pxl::PxlStream& body = doc.streamBody(op.text("StreamName"));
      Expand(doc, body.ops, 0, body.ops.size(), side, depth + 1);
    } catch (const std::out_of_range&) {
      side->ops.push_back("MissingStream");
    }
  }
}

void Expand(const pxl::Document& doc, const std::vector<pxl::Operator>& ops, size_t from, size_t to,
            PrintedSide* side, int depth) {
  for (size_t i = from; i < to; ++i) Visit(doc, ops[i], side, depth);
}
}  // namespace

std::string EscapeValue(unsigned code, unsigned value) {
  char line[64];
  std::snprintf(line, sizeof line, "escape 0x%X %02X %02X %02X %02X\n", code, value & 0xFF, (value >> 8) & 0xFF,
                (value >> 16) & 0xFF, value >> 24);
  return line;
}

std::string EscapeName(unsigned code, const std::string& name) {
  char head[32];
  std::snprintf(head, sizeof head, "escape 0x%X", code);
  std::string line = head;
  for (char c : name + std::string(1, '\0')) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", (unsigned char)c);
    line += hex;
  }
  return line + "\n";
}

void JobControlTest::SetUp() {
  RndFrameTest::SetUp();
  ASSERT_TRUE(AttachModelData());
  cap_ = GetRenderCmnDevCap();
  ASSERT_NE(cap_, nullptr);
  savedCap_.assign(reinterpret_cast<BYTE*>(cap_), reinterpret_cast<BYTE*>(cap_) + sizeof(CMNDCDATA));
  // The printer's default machine has a hard disk and collates copies itself; these jobs show the
  // driver's own collation, as on a model that cannot collate.
  cap_->Collate = 0;
}

void JobControlTest::TearDown() {
  if (cap_) std::memcpy(cap_, savedCap_.data(), savedCap_.size());
  DetachModelData();
  RndFrameTest::TearDown();
}

std::vector<BYTE> JobControlTest::BaseDevMode() {
  RenderPdev* pdev = EnablePdev();
  EXPECT_NE(pdev, nullptr);
  if (!pdev) return {};
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(pdev->devModeObject);
  std::vector<BYTE> out(pdev->devModeObject, pdev->devModeObject + dm->dmSize + dm->dmDriverExtra);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  return out;
}

OEMDEV* JobControlTest::Oem(std::vector<BYTE>& dm) {
  return reinterpret_cast<OEMDEV*>(dm.data() + OEMDEV_OFFSET_IN_OBJECT);
}

DEVMODEW* JobControlTest::Public(std::vector<BYTE>& dm) {
  return reinterpret_cast<DEVMODEW*>(dm.data());
}

void JobControlTest::Seal(std::vector<BYTE>& dm) {
  OEMDEV* oem = Oem(dm);
  DEVMODEW* pub = Public(dm);
  pub->dmCopies = (SHORT)oem->nCopies;
  pub->dmCollate = oem->bCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  pub->dmFields |= DM_COPIES | DM_COLLATE;
  if (oem->nDuplex == 1 || oem->nDuplex == 2) {
    pub->dmFields |= DM_DUPLEX;
    pub->dmDuplex = oem->nDuplex == 2 ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
  }
  pub->dmOrientation = oem->nOrientation;
  SetOemDevChecksum(oem);
}

PlayedJob JobControlTest::Play(const std::vector<BYTE>& dm, int pages, const std::vector<std::string>& extra,
                               const std::vector<std::string>& extraAfter) {
  PlayedJob out;
  std::string text = "document \"Job control\"\n";
  for (int k = 0; k < pages; ++k) {
    char mark[96];
    std::snprintf(mark, sizeof mark, "  brush solid #%02X0000\n  rect %d 200 40 40\n", (k * 37) & 0xFF, 1000 + k);
    text += "page\n";
    const bool blank = k < (int)extra.size() && extra[k] == kBlankPage;
    const bool own = k < (int)extra.size() && extra[k].rfind(kOwnMarksOnly, 0) == 0;
    if (k < (int)extra.size() && !blank) text += extra[k];
    if (!blank && !own) text += mark;
    if (k < (int)extraAfter.size()) text += extraAfter[k];
    text += "end\n";
  }
  g_bands = bands_;
  g_beforeEndDoc = beforeEndDoc_;
  rendertest::RenderedJob played = rendertest::PlayRenderJob(
      text, ".", reinterpret_cast<const DEVMODEW*>(dm.data()), kHooks, sizeof kHooks / sizeof kHooks[0]);
  g_bands = 0;
  g_beforeEndDoc = nullptr;
  out.ok = played.result.ok;
  out.errors = std::move(played.result.errors);
  out.bytes = std::move(played.bytes);
  Arrange(&out);
  return out;
}

void JobControlTest::Arrange(PlayedJob* job) {
  PlayedJob& out = *job;
  out.doc = pxl::decode(out.bytes);
  out.sides.clear();
  // Sides: every BeginPage to its EndPage of the top-level streams.
  for (const pxl::PxlStream& stream : out.doc.pxl) {
    for (size_t i = 0; i < stream.ops.size(); ++i) {
      if (stream.ops[i].name != "BeginPage") continue;
      PrintedSide side;
      side.beginPage = &stream.ops[i];
      size_t j = i + 1;
      while (j < stream.ops.size() && stream.ops[j].name != "EndPage") ++j;
      Expand(out.doc, stream.ops, i + 1, j, &side, 0);
      if (j < stream.ops.size() && stream.ops[j].has("PageCopies")) side.copies = stream.ops[j].integer("PageCopies");
      out.sides.push_back(std::move(side));
      i = j;
    }
  }
}

PlayedJob JobControlTest::PlayEmptyPages(const std::vector<BYTE>& dm, int pages,
                                         const std::function<void(RenderPdev*)>& beforeEnd, bool* endDoc) {
  PlayedJob out;
  std::string err;
  auto port = zplat::engine::OpenSpoolerPort(u"QN450-3", &err);
  if (!port) {
    out.errors.push_back(err);
    return out;
  }
  zplat::engine::HostOptions options;
  options.printer = port.get();
  options.deviceName = u"QN450-3";
  zplat::engine::DriverHost host(options);
  bool ok = host.UseTable(kHooks, sizeof kHooks / sizeof kHooks[0]) &&
            host.Enable(reinterpret_cast<const DEVMODEW*>(dm.data())) && host.StartDoc(u"Empty pages");
  for (int k = 0; ok && k < pages; ++k) ok = host.StartPage() && host.SendPage();
  if (ok && beforeEnd) beforeEnd(reinterpret_cast<RenderPdev*>(host.dhpdev()));
  const bool ended = ok && host.EndDoc(false);
  if (endDoc) *endDoc = ended;
  host.Disable();
  out.ok = ok;
  out.bytes = zplat::test::JobBytes(zplat::engine::LastSpoolerJob(port.get()));
  Arrange(&out);
  return out;
}

std::vector<std::vector<int>> JobControlTest::Marks(const PlayedJob& job) {
  std::vector<std::vector<int>> out;
  for (const PrintedSide& side : job.sides) out.push_back(side.marks);
  return out;
}

// The driver host: loading a driver, its device context, documents, pages and bands, and the
// routing of drawing calls to the driver's hooks or the engine's fall-backs.
#include <libloaderapi.h>
#include <winbase.h>
#include <winddiui.h>
#include <zplat/engine_host.h>
#include <zplat/gdi_printer.h>

#include <cstring>

#include "engine_internal.h"
#include "printdraw.h"

namespace zplat::engine {

using zeng::Device;
using zeng::HookOf;

namespace {
const char* HookName(ULONG i) {
  switch (i) {
    case INDEX_DrvBitBlt:
      return "DrvBitBlt";
    case INDEX_DrvCopyBits:
      return "DrvCopyBits";
    case INDEX_DrvStretchBlt:
      return "DrvStretchBlt";
    case INDEX_DrvStretchBltROP:
      return "DrvStretchBltROP";
    case INDEX_DrvGradientFill:
      return "DrvGradientFill";
    case INDEX_DrvStrokePath:
      return "DrvStrokePath";
    case INDEX_DrvFillPath:
      return "DrvFillPath";
    case INDEX_DrvStrokeAndFillPath:
      return "DrvStrokeAndFillPath";
    case INDEX_DrvLineTo:
      return "DrvLineTo";
    case INDEX_DrvPaint:
      return "DrvPaint";
    case INDEX_DrvTextOut:
      return "DrvTextOut";
    default:
      return "hook";
  }
}
FLONG HookFlag(ULONG i) {
  switch (i) {
    case INDEX_DrvBitBlt:
      return HOOK_BITBLT;
    case INDEX_DrvCopyBits:
      return HOOK_COPYBITS;
    case INDEX_DrvStretchBlt:
      return HOOK_STRETCHBLT;
    case INDEX_DrvStretchBltROP:
      return HOOK_STRETCHBLTROP;
    case INDEX_DrvGradientFill:
      return HOOK_GRADIENTFILL;
    case INDEX_DrvStrokePath:
      return HOOK_STROKEPATH;
    case INDEX_DrvFillPath:
      return HOOK_FILLPATH;
    case INDEX_DrvStrokeAndFillPath:
      return HOOK_STROKEANDFILLPATH;
    case INDEX_DrvLineTo:
      return HOOK_LINETO;
    case INDEX_DrvPaint:
      return HOOK_PAINT;
    case INDEX_DrvTextOut:
      return HOOK_TEXTOUT;
    default:
      return 0;
  }
}
}  // namespace

struct DriverHost::Impl {
  HostOptions options;
  HMODULE module = nullptr;
  bool tableLoaded = false;
  Device* device = nullptr;  // the engine device of the current PDEV
  HSURF hsurf = nullptr;
  SURFOBJ* so = nullptr;
  GDIINFO gdi{};
  DEVINFO dev{};
  PFN table[INDEX_LAST + 1] = {};
  std::vector<std::string> errors;
  bool inDoc = false;
  DriverHost* self = nullptr;
  HDC hdc = nullptr;                        // the printer DC of the device context
  std::unique_ptr<PrinterDrawing> drawing;  // where the DC's drawing goes
  std::vector<uint8_t> devmode;             // the device mode the device context was made with
  bool filterAsked = false;                 // DOCUMENTEVENT_QUERYFILTER was raised
  std::vector<bool> eventWanted;            // empty: every event

  void Error(std::string s) { errors.push_back(std::move(s)); }

  // Raises a document event, as GDI does, unless the module filtered it out. DOCUMENTEVENT_SUCCESS
  // when no module takes the events.
  INT Event(int ev, HDC dc, ULONG cbIn = 0, PVOID pvIn = nullptr, ULONG cbOut = 0, PVOID pvOut = nullptr) {
    if (!options.documentEvent) return DOCUMENTEVENT_SUCCESS;
    if (!eventWanted.empty() && (ev >= (int)eventWanted.size() || !eventWanted[ev]))
      return DOCUMENTEVENT_UNSUPPORTED;
    return options.documentEvent(options.eventPrinter, dc, ev, cbIn, pvIn, cbOut, pvOut);
  }
  // A "pre" event the module answered with DOCUMENTEVENT_FAILURE: the call it precedes fails.
  bool Refused(int ev, HDC dc, ULONG cbIn = 0, PVOID pvIn = nullptr, ULONG cbOut = 0, PVOID pvOut = nullptr) {
    if (Event(ev, dc, cbIn, pvIn, cbOut, pvOut) != DOCUMENTEVENT_FAILURE) return false;
    Error("the printer-interface module refused document event " + std::to_string(ev));
    return true;
  }
  // Asks once which events the module wants. A module that answers anything but success, or
  // leaves the counts as given, gets every event.
  void QueryFilter() {
    if (filterAsked || !options.documentEvent) return;
    filterAsked = true;
    const UINT slots = DOCUMENTEVENT_LAST - 1;
    std::vector<uint8_t> buf(sizeof(DOCEVENT_FILTER) + sizeof(DWORD) * (slots - 1), 0);
    auto* f = reinterpret_cast<DOCEVENT_FILTER*>(buf.data());
    f->cbSize = sizeof(DOCEVENT_FILTER);
    f->cElementsAllocated = slots;
    f->cElementsNeeded = 0xFFFFFFFF;
    f->cElementsReturned = 0xFFFFFFFF;
    INT rc = options.documentEvent(options.eventPrinter, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                                   (ULONG)buf.size(), buf.data());
    if (rc != DOCUMENTEVENT_SUCCESS || f->cElementsReturned == 0xFFFFFFFF || f->cElementsReturned > slots)
      return;
    eventWanted.assign(DOCUMENTEVENT_LAST, false);
    for (UINT i = 0; i < f->cElementsReturned; ++i)
      if (f->aDocEventCall[i] < DOCUMENTEVENT_LAST) eventWanted[f->aDocEventCall[i]] = true;
  }

  // What the printer DC reports, from the device context's GDIINFO (the surface's size when the
  // driver left the page size out).
  ZPLAT_PRINTER_DC_INFO DcInfo() const {
    ZPLAT_PRINTER_DC_INFO info{};
    info.width = (LONG)gdi.ulHorzRes;
    info.height = (LONG)gdi.ulVertRes;
    if ((info.width <= 0 || info.height <= 0) && so) {
      info.width = so->sizlBitmap.cx;
      info.height = so->sizlBitmap.cy;
    }
    info.dpiX = gdi.ulLogPixelsX ? (LONG)gdi.ulLogPixelsX : 600;
    info.dpiY = gdi.ulLogPixelsY ? (LONG)gdi.ulLogPixelsY : 600;
    info.physicalWidth = gdi.szlPhysSize.cx;
    info.physicalHeight = gdi.szlPhysSize.cy;
    info.offsetX = gdi.ptlPhysOffset.x;
    info.offsetY = gdi.ptlPhysOffset.y;
    info.bitsPerPixel = (LONG)(gdi.cBitsPixel * (gdi.cPlanes ? gdi.cPlanes : 1));
    info.escape = &EscapeThunk;
    info.context = self;
    info.drawing = drawing ? drawing->table() : nullptr;
    return info;
  }
  static INT EscapeThunk(void* context, INT code, INT cjIn, const void* in, INT cjOut, void* out) {
    return (INT) static_cast<DriverHost*>(context)->Escape((ULONG)code, (ULONG)cjIn, const_cast<void*>(in),
                                                           (ULONG)cjOut, out);
  }

  template <class F>
  F Hook(ULONG i) const {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(table[i]));
  }

  // True when the current surface hooks drawing call i.
  bool Hooked(ULONG i) const {
    if (!so || !table[i]) return false;
    zeng::Surface* s = zeng::SurfaceFromObj(so);
    return s && (s->hooks & HookFlag(i));
  }

  bool File(const DRVFN* fns, ULONG count) {
    std::memset(table, 0, sizeof(table));
    for (ULONG i = 0; i < count; ++i) {
      if (fns[i].iFunc > (ULONG)INDEX_LAST) {
        Error("driver hook index " + std::to_string(fns[i].iFunc) + " is out of range");
        continue;
      }
      table[fns[i].iFunc] = fns[i].pfn;
    }
    tableLoaded = true;
    return true;
  }

  // Creates one device context; on success fills device, gdi, dev.
  Device* EnablePdev(const DEVMODEW* dm, GDIINFO* gdiOut, DEVINFO* devOut) {
    auto enable = Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
    if (!enable) {
      Error("the driver has no DrvEnablePDEV");
      return nullptr;
    }
    auto* d = new Device();
    std::memcpy(d->hooks, table, sizeof(table));
    GDIINFO gdiNew{};
    DEVINFO devNew{};
    HSURF pats[HS_DDI_MAX] = {};
    std::u16string dev = options.deviceName, port = options.portName;
    DEVMODEW dmCopy{};
    DEVMODEW* pdm = nullptr;
    std::vector<uint8_t> dmBytes;
    if (dm) {
      dmBytes.assign(reinterpret_cast<const uint8_t*>(dm),
                     reinterpret_cast<const uint8_t*>(dm) + dm->dmSize + dm->dmDriverExtra);
      pdm = reinterpret_cast<DEVMODEW*>(dmBytes.data());
    }
    (void)dmCopy;
    HANDLE printer = options.printer ? options.printer->Handle() : nullptr;
    DHPDEV dh = enable(pdm, port.data(), HS_DDI_MAX, pats, sizeof(GDIINFO), reinterpret_cast<ULONG*>(&gdiNew),
                       sizeof(DEVINFO), &devNew,
                       reinterpret_cast<HDEV>(d), dev.data(), printer);
    if (!dh) {
      Error("DrvEnablePDEV failed (error " + std::to_string(GetLastError()) + ")");
      delete d;
      return nullptr;
    }
    d->dhpdev = dh;
    d->palette = zeng::PaletteFromHandle(devNew.hpalDefault);
    d->graphicsCaps = devNew.flGraphicsCaps;
    *gdiOut = gdiNew;
    *devOut = devNew;
    if (auto complete = Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV))
      complete(dh, reinterpret_cast<HDEV>(d));
    return d;
  }

  bool EnableSurface(Device* d, HSURF* hs, SURFOBJ** pso) {
    auto es = Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
    if (!es) {
      Error("the driver has no DrvEnableSurface");
      return false;
    }
    HSURF h = es(d->dhpdev);
    zeng::Surface* s = zeng::SurfaceFromHandle(h);
    if (!s) {
      Error("DrvEnableSurface failed (error " + std::to_string(GetLastError()) + ")");
      return false;
    }
    if (!s->device) {  // the driver did not associate it: the engine draws everything itself
      s->device = d;
      s->so.hdev = reinterpret_cast<HDEV>(d);
      s->so.dhpdev = d->dhpdev;
    }
    *hs = h;
    *pso = EngLockSurface(h);
    return true;
  }

  void DisableSurfaceAndPdev(Device* d, HSURF hs) {
    if (!d) return;
    if (hs) {
      if (auto ds = Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) ds(d->dhpdev);
    }
    if (auto dp = Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) dp(d->dhpdev);
    d->magic = 0;
    delete d;
  }
};

DriverHost::DriverHost(HostOptions options) : impl_(new Impl) {
  impl_->options = std::move(options);
  impl_->self = this;
}

DriverHost::~DriverHost() {
  if (impl_->inDoc) EndDoc(true);
  Disable();
  if (impl_->tableLoaded)
    if (auto dd = impl_->Hook<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)) dd();
  if (impl_->module) FreeLibrary(impl_->module);
}

bool DriverHost::LoadModule(const std::u16string& path) {
  HMODULE m = LoadLibraryW(path.c_str());
  if (!m) {
    impl_->Error("the driver module cannot be loaded (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(
      reinterpret_cast<void (*)()>(GetProcAddress(m, "DrvEnableDriver")));
  if (enableDriver) {
    DRVENABLEDATA ded{};
    if (!enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof(ded), &ded) || !ded.pdrvfn) {
      impl_->Error("DrvEnableDriver failed");
      FreeLibrary(m);
      return false;
    }
    impl_->module = m;
    return impl_->File(ded.pdrvfn, ded.c);
  }
  auto query = reinterpret_cast<PFN_QueryFunctionTblPtr>(
      reinterpret_cast<void (*)()>(GetProcAddress(m, "QueryFunctionTblPtr")));
  if (!query) {
    impl_->Error("the driver module exports neither DrvEnableDriver nor QueryFunctionTblPtr");
    FreeLibrary(m);
    return false;
  }
  // The count first, then the table in a buffer of that many entries.
  ULONG count = query(nullptr, 0);
  if (count == 0 || count > 4 * (INDEX_LAST + 1)) {
    impl_->Error("QueryFunctionTblPtr gave no usable count");
    FreeLibrary(m);
    return false;
  }
  std::vector<DRVFN> fns(count);
  ULONG got = query(fns.data(), count);
  if (got == 0 || got > count) {
    impl_->Error("QueryFunctionTblPtr failed (error " + std::to_string(GetLastError()) + ")");
    FreeLibrary(m);
    return false;
  }
  impl_->module = m;
  return impl_->File(fns.data(), got);
}

bool DriverHost::UseTable(const DRVFN* fns, ULONG count) {
  if (!fns) return false;
  return impl_->File(fns, count);
}

bool DriverHost::Enable(const DEVMODEW* devmode) {
  if (!impl_->tableLoaded) {
    impl_->Error("no driver loaded");
    return false;
  }
  if (impl_->device) return true;
  // CreateDC: the module sees the device mode first and may hand another one for the DC.
  impl_->QueryFilter();
  std::u16string driver = impl_->options.driverName, device = impl_->options.deviceName;
  DOCEVENT_CREATEDCPRE pre{driver.data(), device.data(), const_cast<DEVMODEW*>(devmode), FALSE};
  DEVMODEW* replacement = nullptr;
  if (impl_->Refused(DOCUMENTEVENT_CREATEDCPRE, nullptr, sizeof pre, &pre, sizeof replacement, &replacement))
    return false;
  if (replacement) devmode = replacement;
  if (devmode) {
    const auto* b = reinterpret_cast<const uint8_t*>(devmode);
    impl_->devmode.assign(b, b + devmode->dmSize + devmode->dmDriverExtra);
  } else {
    impl_->devmode.clear();
  }
  Device* d = impl_->EnablePdev(devmode, &impl_->gdi, &impl_->dev);
  if (!d) return false;
  impl_->device = d;
  if (!impl_->EnableSurface(d, &impl_->hsurf, &impl_->so)) {
    impl_->DisableSurfaceAndPdev(d, nullptr);
    impl_->device = nullptr;
    return false;
  }
  if (!impl_->drawing) impl_->drawing = std::make_unique<PrinterDrawing>(*this);
  ZPLAT_PRINTER_DC_INFO info = impl_->DcInfo();
  impl_->hdc = ZPlatGdiCreatePrinterDC(&info);
  if (!impl_->hdc) {
    impl_->Error("the printer DC cannot be made (error " + std::to_string(GetLastError()) + ")");
    impl_->DisableSurfaceAndPdev(d, impl_->hsurf);
    impl_->device = nullptr;
    impl_->hsurf = nullptr;
    impl_->so = nullptr;
    return false;
  }
  DEVMODEW* used = impl_->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(impl_->devmode.data());
  impl_->Event(DOCUMENTEVENT_CREATEDCPOST, impl_->hdc, sizeof used, &used);
  return true;
}

bool DriverHost::Reset(const DEVMODEW* devmode) {
  if (!impl_->device) return Enable(devmode);
  // ResetDC: the module sees the new device mode first and may hand another one.
  DEVMODEW* asked = const_cast<DEVMODEW*>(devmode);
  DEVMODEW* replacement = nullptr;
  if (impl_->Refused(DOCUMENTEVENT_RESETDCPRE, impl_->hdc, sizeof asked, &asked, sizeof replacement,
                     &replacement))
    return false;
  if (replacement) devmode = replacement;
  std::vector<uint8_t> kept;
  if (devmode) {
    const auto* b = reinterpret_cast<const uint8_t*>(devmode);
    kept.assign(b, b + devmode->dmSize + devmode->dmDriverExtra);
  }
  GDIINFO gdi{};
  DEVINFO dev{};
  Device* nd = impl_->EnablePdev(devmode, &gdi, &dev);
  if (!nd) return false;
  Device* od = impl_->device;
  auto reset = impl_->Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  if (reset && !reset(od->dhpdev, nd->dhpdev)) {
    impl_->Error("DrvResetPDEV failed");
    impl_->DisableSurfaceAndPdev(nd, nullptr);
    return false;
  }
  HSURF hs = nullptr;
  SURFOBJ* so = nullptr;
  if (!impl_->EnableSurface(nd, &hs, &so)) {
    impl_->DisableSurfaceAndPdev(nd, nullptr);
    return false;
  }
  if (impl_->drawing) impl_->drawing->Release();  // its font belongs to the old device context
  impl_->DisableSurfaceAndPdev(od, impl_->hsurf);
  impl_->device = nd;
  impl_->hsurf = hs;
  impl_->so = so;
  impl_->gdi = gdi;
  impl_->dev = dev;
  impl_->devmode.swap(kept);
  if (impl_->hdc) {
    ZPLAT_PRINTER_DC_INFO info = impl_->DcInfo();
    ZPlatGdiResetPrinterDC(impl_->hdc, &info);
  }
  DEVMODEW* used = impl_->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(impl_->devmode.data());
  impl_->Event(DOCUMENTEVENT_RESETDCPOST, impl_->hdc, sizeof used, &used);
  return true;
}

bool DriverHost::StartDoc(const std::u16string& name) {
  if (!impl_->so) return false;
  // StartDoc: a module that refuses the document stops it before the spooler has a job.
  std::u16string docName = name;
  DOCINFOW info{(int)sizeof(DOCINFOW), docName.c_str(), nullptr, nullptr, 0};
  DOCINFOW* pinfo = &info;
  if (impl_->Refused(DOCUMENTEVENT_STARTDOCPRE, impl_->hdc, sizeof pinfo, &pinfo)) return false;
  DWORD jobId = 0;
  if (impl_->options.printer && !impl_->options.printer->StartDocument(name, &jobId)) {
    impl_->Error("the printer did not start the document");
    return false;
  }
  std::u16string n = name;
  auto sd = impl_->Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  if (sd && !sd(impl_->so, n.data(), jobId)) {
    impl_->Error("DrvStartDoc failed");
    if (impl_->options.printer) impl_->options.printer->EndDocument(true);  // no half-open spooler job
    return false;
  }
  impl_->inDoc = true;
  LONG job = (LONG)jobId;
  impl_->Event(DOCUMENTEVENT_STARTDOCPOST, impl_->hdc, sizeof job, &job);
  return true;
}

bool DriverHost::StartPage() {
  if (!impl_->so) return false;
  if (impl_->Refused(DOCUMENTEVENT_STARTPAGE, impl_->hdc)) return false;
  if (impl_->drawing) impl_->drawing->StartPage();
  auto sp = impl_->Hook<PFN_DrvStartPage>(INDEX_DrvStartPage);
  if (sp && !sp(impl_->so)) {
    impl_->Error("DrvStartPage failed");
    return false;
  }
  return true;
}

bool DriverHost::EndPage() {
  if (!impl_->so) return false;
  return !impl_->Refused(DOCUMENTEVENT_ENDPAGE, impl_->hdc);
}

bool DriverHost::SendPage() {
  if (!impl_->so) return false;
  auto sp = impl_->Hook<PFN_DrvSendPage>(INDEX_DrvSendPage);
  if (sp && !sp(impl_->so)) {
    impl_->Error("DrvSendPage failed");
    return false;
  }
  return true;
}

bool DriverHost::StartBanding(POINTL* origin) {
  auto sb = impl_->Hook<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
  if (!impl_->so || !sb || !sb(impl_->so, origin)) {
    impl_->Error("DrvStartBanding failed");
    return false;
  }
  return true;
}

bool DriverHost::NextBand(POINTL* origin) {
  auto nb = impl_->Hook<PFN_DrvNextBand>(INDEX_DrvNextBand);
  if (!impl_->so || !nb || !nb(impl_->so, origin)) {
    impl_->Error("DrvNextBand failed");
    return false;
  }
  return true;
}

bool DriverHost::EndDoc(bool aborted) {
  if (!impl_->so || !impl_->inDoc) return false;
  impl_->inDoc = false;
  bool ok = true;
  // EndDoc raises ENDDOCPRE and ENDDOCPOST, AbortDoc ABORTDOC. A module that refuses the end of the
  // document has it aborted: the driver is told and the spooler job is deleted.
  bool ending = !aborted;
  if (aborted) {
    impl_->Event(DOCUMENTEVENT_ABORTDOC, impl_->hdc);
  } else if (impl_->Refused(DOCUMENTEVENT_ENDDOCPRE, impl_->hdc)) {
    aborted = true;
    ok = false;
  }
  if (auto ed = impl_->Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc)) {
    if (!ed(impl_->so, aborted ? ED_ABORTDOC : 0)) {
      impl_->Error("DrvEndDoc failed");
      ok = false;
    }
  }
  // Only an aborted document loses its spooler job; one whose DrvEndDoc failed keeps what the driver
  // wrote (its job trailer may be there), as EndDocPrinter keeps it.
  if (impl_->options.printer && !impl_->options.printer->EndDocument(aborted)) {
    impl_->Error("the printer did not end the document");
    ok = false;
  }
  if (ending) impl_->Event(DOCUMENTEVENT_ENDDOCPOST, impl_->hdc);
  return ok;
}

void DriverHost::Disable() {
  if (!impl_->device) return;
  if (impl_->hdc) {
    impl_->Event(DOCUMENTEVENT_DELETEDC, impl_->hdc);
    DeleteDC(impl_->hdc);
    impl_->hdc = nullptr;
  }
  if (impl_->drawing) impl_->drawing->Release();
  impl_->DisableSurfaceAndPdev(impl_->device, impl_->hsurf);
  impl_->device = nullptr;
  impl_->hsurf = nullptr;
  impl_->so = nullptr;
}

ULONG DriverHost::Escape(ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  if (!impl_->so) return 0;
  DOCEVENT_ESCAPE ev{(int)code, (int)cjIn, pvIn};
  impl_->Event(DOCUMENTEVENT_ESCAPE, impl_->hdc, sizeof ev, &ev, cjOut, pvOut);
  auto esc = impl_->Hook<PFN_DrvEscape>(INDEX_DrvEscape);
  if (!esc) return 0;
  return esc(impl_->so, code, cjIn, pvIn, cjOut, pvOut);
}

void DriverHost::DrawDcInBand(POINTL bandOrigin) {
  if (impl_->drawing) impl_->drawing->DrawKept(bandOrigin);
}

HDC DriverHost::dc() const {
  return impl_->hdc;
}
const DEVMODEW* DriverHost::devmode() const {
  return impl_->devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(impl_->devmode.data());
}

// A drawing whose clip leaves nothing visible reaches neither the driver nor the engine.
bool NothingVisible(const CLIPOBJ* pco) {
  return pco && (pco->rclBounds.left >= pco->rclBounds.right || pco->rclBounds.top >= pco->rclBounds.bottom);
}

// Paths, lines and text a driver answers FALSE for are left to the engine, as GDI does: that is
// how a driver hands over what its printer language cannot express (coordinates beyond its range,
// paths or strings longer than its arrays), so it is no failure when the engine draws them.
bool EngineTakesOver(ULONG index) {
  return index == INDEX_DrvStrokePath || index == INDEX_DrvFillPath || index == INDEX_DrvStrokeAndFillPath ||
         index == INDEX_DrvLineTo || index == INDEX_DrvTextOut;
}

#define ZPLAT_ROUTE(INDEX, PFNTYPE, ENGCALL, ...)                                            \
  do {                                                                                       \
    if (!impl_->so) return FALSE;                                                            \
    if (NothingVisible(pco)) return TRUE;                                                    \
    if (impl_->Hooked(INDEX)) {                                                              \
      if (impl_->Hook<PFNTYPE>(INDEX)(impl_->so, __VA_ARGS__)) return TRUE;                  \
      if (!EngineTakesOver(INDEX))                                                           \
        impl_->Error(std::string(HookName(INDEX)) + " failed; drawn by the engine instead"); \
    }                                                                                        \
    if (ENGCALL(impl_->so, __VA_ARGS__)) return TRUE;                                        \
    impl_->Error(std::string("the engine could not draw for ") + HookName(INDEX));           \
    return FALSE;                                                                            \
  } while (0)

BOOL DriverHost::BitBlt(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, POINTL* ptSrc,
                        POINTL* ptMask, BRUSHOBJ* pbo, POINTL* ptBrush, ROP4 rop4) {
  ZPLAT_ROUTE(INDEX_DrvBitBlt, PFN_DrvBitBlt, EngBitBlt, src, mask, pco, pxlo, dst, ptSrc, ptMask, pbo,
              ptBrush, rop4);
}

BOOL DriverHost::CopyBits(SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, POINTL* ptSrc) {
  ZPLAT_ROUTE(INDEX_DrvCopyBits, PFN_DrvCopyBits, EngCopyBits, src, pco, pxlo, dst, ptSrc);
}

BOOL DriverHost::StretchBlt(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst,
                            RECTL* rcSrc, POINTL* ptMask, ULONG mode) {
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  POINTL htOrg{0, 0};
  ZPLAT_ROUTE(INDEX_DrvStretchBlt, PFN_DrvStretchBlt, EngStretchBlt, src, mask, pco, pxlo, &ca, &htOrg, dst,
              rcSrc, ptMask, mode);
}

BOOL DriverHost::StretchBltROP(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst,
                               RECTL* rcSrc, POINTL* ptMask, ULONG mode, BRUSHOBJ* pbo, ROP4 rop4) {
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  POINTL htOrg{0, 0};
  ZPLAT_ROUTE(INDEX_DrvStretchBltROP, PFN_DrvStretchBltROP, EngStretchBltROP, src, mask, pco, pxlo, &ca,
              &htOrg, dst, rcSrc, ptMask, mode, pbo, rop4);
}

BOOL DriverHost::GradientFill(CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nMesh,
                              RECTL* extents, ULONG mode) {
  POINTL dither{0, 0};
  ZPLAT_ROUTE(INDEX_DrvGradientFill, PFN_DrvGradientFill, EngGradientFill, pco, pxlo, v, nv, mesh, nMesh,
              extents, &dither, mode);
}

BOOL DriverHost::StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* org,
                            LINEATTRS* la, MIX mix) {
  ZPLAT_ROUTE(INDEX_DrvStrokePath, PFN_DrvStrokePath, EngStrokePath, ppo, pco, pxo, pbo, org, la, mix);
}

BOOL DriverHost::FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix, FLONG options) {
  ZPLAT_ROUTE(INDEX_DrvFillPath, PFN_DrvFillPath, EngFillPath, ppo, pco, pbo, org, mix, options);
}

BOOL DriverHost::StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* stroke, LINEATTRS* la,
                                   BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG options) {
  ZPLAT_ROUTE(INDEX_DrvStrokeAndFillPath, PFN_DrvStrokeAndFillPath, EngStrokeAndFillPath, ppo, pco, pxo,
              stroke, la, fill, org, mix, options);
}

BOOL DriverHost::LineTo(CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
                        MIX mix) {
  ZPLAT_ROUTE(INDEX_DrvLineTo, PFN_DrvLineTo, EngLineTo, pco, pbo, x1, y1, x2, y2, bounds, mix);
}

BOOL DriverHost::Paint(CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix) {
  ZPLAT_ROUTE(INDEX_DrvPaint, PFN_DrvPaint, EngPaint, pco, pbo, org, mix);
}

BOOL DriverHost::TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque,
                         BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* org, MIX mix) {
  ZPLAT_ROUTE(INDEX_DrvTextOut, PFN_DrvTextOut, EngTextOut, pstro, pfo, pco, extra, opaque, fore, back, org,
              mix);
}

void DriverHost::FontCreated(FONTOBJ* pfo) {
  if (!impl_->device) return;
  if (auto gm = impl_->Hook<PFN_DrvGetGlyphMode>(INDEX_DrvGetGlyphMode)) gm(impl_->device->dhpdev, pfo);
}

void DriverHost::FontDestroyed(FONTOBJ* pfo) {
  if (auto df = impl_->Hook<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont)) df(pfo);
}

bool DriverHost::loaded() const {
  return impl_->tableLoaded;
}
bool DriverHost::enabled() const {
  return impl_->so != nullptr;
}
bool DriverHost::banding() const {
  zeng::Surface* s = zeng::SurfaceFromObj(impl_->so);
  return s && s->banding;
}
SURFOBJ* DriverHost::surface() const {
  return impl_->so;
}
HDEV DriverHost::hdev() const {
  return reinterpret_cast<HDEV>(impl_->device);
}
DHPDEV DriverHost::dhpdev() const {
  return impl_->device ? impl_->device->dhpdev : nullptr;
}
const GDIINFO& DriverHost::gdiInfo() const {
  return impl_->gdi;
}
const DEVINFO& DriverHost::devInfo() const {
  return impl_->dev;
}
HPALETTE DriverHost::palette() const {
  return impl_->dev.hpalDefault;
}
bool DriverHost::hooks(ULONG i) const {
  return i <= (ULONG)INDEX_LAST && impl_->table[i];
}
const std::vector<std::string>& DriverHost::errors() const {
  return impl_->errors;
}
void DriverHost::ClearErrors() {
  impl_->errors.clear();
}

std::string JobError::ToString() const {
  return file + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace zplat::engine

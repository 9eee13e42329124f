// The graphics engine's host: loads a user-mode graphics driver, drives its device context,
// document and pages in the engine's order, and routes each drawing call to the driver's hook or,
// where the driver did not hook it or failed it, to the engine's own rendering. The job player
// turns a job description (platform/engine/JOBS.md) into those calls.
//
// Order of calls for one job, with the document events of the printer-interface module
// (HostOptions::documentEvent) where GDI raises them:
//   DrvEnableDriver (or QueryFunctionTblPtr: count, then table)
//   [QUERYFILTER, CREATEDCPRE] DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface [CREATEDCPOST]
//   [STARTDOCPRE] spooler job, DrvStartDoc [STARTDOCPOST]
//   per page: [device mode changed: [RESETDCPRE] DrvEnablePDEV(new), DrvCompletePDEV(new),
//              DrvResetPDEV(old, new), DrvEnableSurface(new), DrvDisableSurface(old),
//              DrvDisablePDEV(old) [RESETDCPOST]]
//             [STARTPAGE] DrvStartPage, drawing hooks, [ENDPAGE] DrvSendPage
//             (banding surface: the page's drawing is kept; at its end the ENDPAGE event, then
//              DrvStartBanding, per band the drawing hooks and DrvNextBand until the band origin
//              is (-1, -1), then DrvSendPage)
//   [ENDDOCPRE] DrvEndDoc, end of the spooler job [ENDDOCPOST]   (aborted: [ABORTDOC] instead)
//   [DELETEDC] DrvDisableSurface, DrvDisablePDEV, and at unload DrvDisableDriver.
// Every ExtEscape on the printer DC raises [ESCAPE] before DrvEscape. A DOCUMENTEVENT_FAILURE
// answer to CREATEDCPRE, RESETDCPRE, STARTDOCPRE, STARTPAGE, ENDPAGE or ENDDOCPRE fails that call;
// a document whose ENDDOCPRE fails is aborted, so nothing of it reaches the printer.
#pragma once

#include <winddi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zplat::engine {

// The printer the driver writes to. The handle is given to DrvEnablePDEV; the driver writes its
// output with WritePrinter on it. StartDocument and EndDocument frame the spooler job.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual HANDLE Handle() = 0;
  // Starts the spooler job of a document; *jobId receives its id (0 when there is none).
  virtual bool StartDocument(const std::u16string& name, DWORD* jobId) = 0;
  virtual bool EndDocument(bool aborted) = 0;
};

// A printer port on the platform spooler: OpenPrinterW on the named printer, StartDocPrinterW at
// each document, EndDocPrinter (or AbortPrinter) at its end, ClosePrinter when destroyed.
std::unique_ptr<PrinterPort> OpenSpoolerPort(const std::u16string& printerName, std::string* error);
// The spooler jobs of the documents a port of OpenSpoolerPort has started, in order (none for
// other ports), and the last of them (0 when there is none).
std::vector<DWORD> SpoolerJobs(const PrinterPort* port);
DWORD LastSpoolerJob(const PrinterPort* port);

// A printer-interface module's DrvDocumentEvent.
typedef INT(WINAPI* DocumentEventProc)(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn,
                                       ULONG cbOut, PVOID pvOut);

struct HostOptions {
  std::u16string deviceName = u"ZEDQ";  // pwszDeviceName of DrvEnablePDEV: the printer's name
  std::u16string portName = u"FILE:";   // logical address of DrvEnablePDEV
  PrinterPort* printer = nullptr;       // not owned; no printer gives the driver a null handle
  // The printer-interface module's document events: with documentEvent set the host raises them
  // as GDI does around the calls on a printer DC, with the printer handle eventPrinter, the
  // printer DC (dc()) and driverName as the driver CreateDC names.
  DocumentEventProc documentEvent = nullptr;
  HANDLE eventPrinter = nullptr;
  std::u16string driverName;
};

class DriverHost {
 public:
  explicit DriverHost(HostOptions options = {});
  ~DriverHost();
  DriverHost(const DriverHost&) = delete;
  DriverHost& operator=(const DriverHost&) = delete;

  // Loads the driver module (LoadLibraryW) and takes its hook table from DrvEnableDriver or, when
  // the module has none, from QueryFunctionTblPtr. Each hook is filed under its DDI index.
  bool LoadModule(const std::u16string& path);
  // Uses a hook table handed in directly (no module).
  bool UseTable(const DRVFN* fns, ULONG count);
  // Device context: DrvEnablePDEV, DrvCompletePDEV and DrvEnableSurface.
  bool Enable(const DEVMODEW* devmode);
  // Replaces the device context for a new device mode (between pages) through DrvResetPDEV.
  bool Reset(const DEVMODEW* devmode);
  bool StartDoc(const std::u16string& name);
  bool StartPage();
  // The application's EndPage before the page is sent: the ENDPAGE event, whose drawing on dc()
  // still belongs to the page. False when the event failed.
  bool EndPage();
  bool SendPage();
  bool StartBanding(POINTL* origin);
  bool NextBand(POINTL* origin);
  bool EndDoc(bool aborted);
  // DrvDisableSurface and DrvDisablePDEV (also done by the destructor).
  void Disable();
  // ExtEscape: the ESCAPE event, then DrvEscape when hooked, else 0.
  ULONG Escape(ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
  // The printer DC of the device context (null before Enable): ExtEscape on it reaches Escape, and
  // GDI drawing on it reaches the driver's drawing hooks like the job's own drawing.
  HDC dc() const;
  // On a banding surface the DC's drawing of the page is kept: this draws it into the band at
  // bandOrigin, after the page's own drawing of that band.
  void DrawDcInBand(POINTL bandOrigin);
  // The device mode the device context was last made or reset with, as the module's CREATEDCPRE
  // or RESETDCPRE answer left it (null when there was none); kept after Disable.
  const DEVMODEW* devmode() const;

  // Drawing calls: the driver's hook when the surface hooks it, the engine's fall-back otherwise
  // or when the hook fails (the failure is reported in errors()).
  BOOL BitBlt(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, POINTL* ptSrc,
              POINTL* ptMask, BRUSHOBJ* pbo, POINTL* ptBrush, ROP4 rop4);
  BOOL CopyBits(SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, POINTL* ptSrc);
  BOOL StretchBlt(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, RECTL* rcSrc,
                  POINTL* ptMask, ULONG mode);
  BOOL StretchBltROP(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, RECTL* rcSrc,
                     POINTL* ptMask, ULONG mode, BRUSHOBJ* pbo, ROP4 rop4);
  BOOL GradientFill(CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nMesh,
                    RECTL* extents, ULONG mode);
  BOOL StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* org, LINEATTRS* la,
                  MIX mix);
  BOOL FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix, FLONG options);
  BOOL StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* stroke, LINEATTRS* la,
                         BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG options);
  BOOL LineTo(CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds, MIX mix);
  BOOL Paint(CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix);
  BOOL TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
               BRUSHOBJ* back, POINTL* org, MIX mix);
  // A font object is first shown to the driver (DrvGetGlyphMode) and destroyed with DrvDestroyFont.
  void FontCreated(FONTOBJ* pfo);
  void FontDestroyed(FONTOBJ* pfo);

  bool loaded() const;
  bool enabled() const;
  bool banding() const;
  SURFOBJ* surface() const;  // the driver's surface, locked for the host's use
  HDEV hdev() const;
  DHPDEV dhpdev() const;
  const GDIINFO& gdiInfo() const;
  const DEVINFO& devInfo() const;
  HPALETTE palette() const;  // DEVINFO hpalDefault
  bool hooks(ULONG ddiIndex) const;
  // Failures reported by the host: hooks that failed, calls that could not be made.
  const std::vector<std::string>& errors() const;
  void ClearErrors();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---- Job descriptions ----
struct JobError {
  std::string file;
  int line = 0;
  std::string reason;
  std::string ToString() const;
};

struct Job;  // parsed job description (platform/engine/JOBS.md)

// Parses a job description. Images named in it are read relative to 'baseDir' while parsing, so
// that every error is found before any page is played. Returns null and fills *error on a fault.
std::shared_ptr<const Job> ParseJob(const std::string& text, const std::string& fileName,
                                    const std::string& baseDir, JobError* error);
std::shared_ptr<const Job> ParseJobFile(const std::string& path, JobError* error);

struct PlayOptions {
  std::u16string documentName;        // overrides the job's "document" name when not empty
  const DEVMODEW* devmode = nullptr;  // base device mode; the job's "devmode" lines change copies of it
};

struct PlayResult {
  bool ok = false;
  int pages = 0;
  std::vector<std::string> errors;  // driver failures and refused calls, in order
};

// Plays a job through an enabled-or-not host: enables the device context (when not yet enabled;
// a host the caller enabled, for example to send escapes first, is reset to the job's own device
// mode when the job has one), runs the document and its pages, ends the document (ED_ABORTDOC when
// a page could not be played) and disables the device context.
PlayResult PlayJob(DriverHost& host, const Job& job, const PlayOptions& options = {});

}  // namespace zplat::engine

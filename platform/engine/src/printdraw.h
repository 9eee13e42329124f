// The drawing of a printer DC, turned into the engine's drawing calls on the driver host: GDI hands
// fills, strokes and text lines in device pixels (zplat/gdi_printer.h); they become paths, brushes,
// line attributes, fonts and strings that reach the driver's hooks (or the engine's fall-backs)
// like the job's own drawing. On a banding surface the page's drawing is kept and drawn again in
// every band.
#pragma once

#include <zplat/engine_host.h>
#include <zplat/gdi_printer.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_internal.h"

namespace zplat::engine {

class PrinterDrawing {
 public:
  explicit PrinterDrawing(DriverHost& host);
  ~PrinterDrawing();
  PrinterDrawing(const PrinterDrawing&) = delete;
  PrinterDrawing& operator=(const PrinterDrawing&) = delete;

  const ZPLAT_PRINTER_DRAWING* table() const { return &table_; }
  // A new page: what a banded page kept is dropped.
  void StartPage() { kept_.clear(); }
  // Draws what the DC drew on a banded page into the band at this origin.
  void DrawKept(POINTL bandOrigin);
  // Frees the realised font (before the device context it was shown to goes away).
  void Release();

 private:
  using Command = std::function<bool(LONG bx, LONG by)>;
  // Draws now, or keeps the drawing for the bands; false when it could not be drawn.
  bool Run(Command c);
  bool Fill(const std::vector<std::vector<POINTFIX>>& figs, const ZPLAT_PRINTER_BRUSH& brush, INT fillMode,
            INT rop2, const std::vector<RECTL>& clip, LONG bx, LONG by);
  bool Stroke(const std::vector<std::vector<POINTFIX>>& figs, const std::vector<bool>& closed,
              const ZPLAT_PRINTER_PEN& pen, INT rop2, const std::vector<RECTL>& clip, LONG bx, LONG by);
  bool Text(const std::u16string& text, bool glyphIndex, const std::u16string& face, LONG em, LONG angle,
            bool bold, bool italic, LONG x, LONG y, COLORREF color, bool opaque, COLORREF background,
            const std::vector<RECTL>& clip, LONG bx, LONG by);
  zeng::Clip* MakeClip(RECTL bounds, const std::vector<RECTL>& clip, LONG bx, LONG by);
  zeng::Brush* SolidBrush(COLORREF c);

  static BOOL FillThunk(void* context, const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                        const ZPLAT_PRINTER_BRUSH* brush, INT fillMode, INT rop2,
                        const ZPLAT_PRINTER_CLIP* clip);
  static BOOL StrokeThunk(void* context, const ZPLAT_PRINTER_FIGURE* figures, UINT count,
                          const ZPLAT_PRINTER_PEN* pen, INT rop2, const ZPLAT_PRINTER_CLIP* clip);
  static BOOL TextThunk(void* context, const ZPLAT_PRINTER_TEXT* text, const ZPLAT_PRINTER_CLIP* clip);

  DriverHost& host_;
  ZPLAT_PRINTER_DRAWING table_{};
  std::vector<Command> kept_;
  zeng::Font* font_ = nullptr;
  std::u16string fontKey_;
};

}  // namespace zplat::engine

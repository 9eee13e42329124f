// The pictures the device-information library draws for the driver's pages: the printer figure
// with its installed options (and, for a document, the trays and finishing the job uses) and the
// maker's logo.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace zedq_dev_figure {

// What a printer figure shows, as read from a DrawPrinterView request.
struct FigureParts {
  bool documentView = false;  // the job's trays and finishing are marked
  bool feedUnit = false, finisher = false, punchKit = false, saddleKit = false, largePaperUnit = false;
  int inputTray = 0;           // drawer 1-4 marked, 5 the bypass tray, 0 none
  bool outputToFinisher = false, saddleOutput = false;
  std::string machine;         // the model name shown under the figure ("" none)
};

// Reads the request block (kPrinterViewRequestSize bytes; null gives an empty figure).
FigureParts ReadRequest(const uint8_t* request);

// The printer, scaled to fit and centred in the rectangle, with the model name under it when there
// is room.
void DrawPrinterFigure(HDC dc, const RECT& box, const FigureParts& parts);

// The logo, `height` pixels high, its top-left corner at (x, y); returns its width.
int DrawLogo(HDC dc, int x, int y, int height);
int LogoWidth(int height);

}  // namespace zedq_dev_figure

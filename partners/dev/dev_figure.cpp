// The printer figure and the logo of the device-information library, drawn with plain GDI shapes
// so that they scale to whatever box a page gives them.
#include "dev_figure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "zedq_partners/dev.h"

namespace zedq_dev_figure {
namespace {

const uint8_t* PointerAt(const uint8_t* block, size_t offset) {
  const uint8_t* p = nullptr;
  std::memcpy(&p, block + offset, sizeof p);
  return p;
}

int32_t Int32At(const uint8_t* block, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, block + offset, sizeof v);
  return v;
}

std::string KeywordAt(const uint8_t* row) {
  const char* k = reinterpret_cast<const char*>(row + kDevOptionKeyword);
  return std::string(k, strnlen(k, kDevOptionKeywordSize));
}

// The keyword of the value the record chooses for table row `index`; "" when there is none.
std::string ChosenValue(const uint8_t* row, const uint8_t* devOption, size_t index) {
  const uint8_t* values = PointerAt(row, kDevOptionRowValues);
  if (!values || !devOption) return "";
  const int32_t chosen = Int32At(devOption, kDevOptionChosenValues + 4 * index);
  for (int32_t k = 0; k <= chosen; ++k) {
    const uint8_t* v = values + size_t(k) * kDevOptionValueRowSize;
    if (!v[kDevOptionKeyword]) return "";
    if (k == chosen) return KeywordAt(v);
  }
  return "";
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Colours of the figure.
constexpr COLORREF kEdge = RGB(88, 88, 88), kBody = RGB(232, 232, 232), kPanel = RGB(214, 214, 214),
                   kDark = RGB(72, 72, 72), kDrawer = RGB(220, 220, 220), kScreen = RGB(122, 184, 232),
                   kChosen = RGB(0, 120, 215), kChosenEdge = RGB(0, 70, 140), kPaper = RGB(255, 255, 255);

// Design units of the figure: 88 wide and 80 high, mapped onto the box.
constexpr double kFigureWidth = 88, kFigureHeight = 80;

class Painter {
 public:
  Painter(HDC dc, double scale, double left, double top)
      : dc_(dc), s_(scale), x0_(left), y0_(top), oldBrush_(GetCurrentObject(dc, OBJ_BRUSH)),
        oldPen_(GetCurrentObject(dc, OBJ_PEN)) {}

  int X(double x) const { return int(std::lround(x0_ + x * s_)); }
  int Y(double y) const { return int(std::lround(y0_ + y * s_)); }

  void Box(double l, double t, double r, double b, COLORREF fill, COLORREF edge = kEdge) {
    Select(fill, edge);
    Rectangle(dc_, X(l), Y(t), X(r) + 1, Y(b) + 1);
  }
  void Shape(std::initializer_list<std::pair<double, double>> points, COLORREF fill, COLORREF edge = kEdge) {
    POINT pts[8];
    int n = 0;
    for (const auto& p : points)
      if (n < 8) pts[n++] = POINT{X(p.first), Y(p.second)};
    Select(fill, edge);
    Polygon(dc_, pts, n);
  }
  void Dot(double cx, double cy, double r, COLORREF fill) {
    Select(fill, fill);
    Ellipse(dc_, X(cx - r), Y(cy - r), X(cx + r) + 1, Y(cy + r) + 1);
  }
  // A drawer: its front, a handle in the middle, in the chosen colour when the job takes it.
  void Drawer(double l, double t, double r, double b, bool chosen) {
    Box(l, t, r, b, chosen ? kChosen : kDrawer, chosen ? kChosenEdge : kEdge);
    const double mid = (l + r) / 2;
    Box(mid - 4, t + (b - t) * 0.35, mid + 4, t + (b - t) * 0.65, chosen ? kPaper : kDark,
        chosen ? kPaper : kDark);
  }

  ~Painter() {
    SelectObject(dc_, oldBrush_);
    SelectObject(dc_, oldPen_);
    for (HGDIOBJ o : made_) DeleteObject(o);
  }

 private:
  void Select(COLORREF fill, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    made_.push_back(brush);
    made_.push_back(pen);
    SelectObject(dc_, brush);
    SelectObject(dc_, pen);
  }

  HDC dc_;
  double s_, x0_, y0_;
  HGDIOBJ oldBrush_, oldPen_;
  std::vector<HGDIOBJ> made_;
};

}  // namespace

FigureParts ReadRequest(const uint8_t* request) {
  FigureParts parts;
  if (!request) return parts;
  parts.documentView = request[kPrinterViewKind] == 1;
  const uint8_t* table = PointerAt(request, kPrinterViewOptionTable);
  const uint8_t* devOption = PointerAt(request, kPrinterViewDevOption);
  for (size_t i = 0; table && i < kDevOptionMaxRows; ++i) {
    const uint8_t* row = table + i * kDevOptionRowSize;
    if (!row[kDevOptionKeyword]) break;
    const std::string option = KeywordAt(row), value = ChosenValue(row, devOption, i);
    const bool installed = StartsWith(value, "Ena");
    if (option == "OpMachine") parts.machine = value;
    else if (option == "OpInTrayUnit") parts.feedUnit = installed;
    else if (option == "OpStaplerUnit") parts.finisher = installed;
    else if (option == "OpPunchKit") parts.punchKit = installed;
    else if (option == "OpSaddleKit") parts.saddleKit = installed;
    else if (option == "OpA3Unit") parts.largePaperUnit = installed;
  }
  if (!parts.documentView) return parts;
  const char* tray = reinterpret_cast<const char*>(request + kPrinterViewInputTray);
  const std::string keyword(tray, strnlen(tray, 32));
  if (keyword == "InTrayManual") {
    parts.inputTray = 5;
  } else if (keyword.size() == 7 && StartsWith(keyword, "InTray") && keyword[6] >= '1' && keyword[6] <= '4') {
    parts.inputTray = keyword[6] - '0';
  }
  for (size_t flag = 0; flag < 12; ++flag)
    if (Int32At(request, kPrinterViewOutputTrays + 4 * flag)) parts.outputToFinisher = true;
  parts.saddleOutput = Int32At(request, kPrinterViewCentreStaple) || Int32At(request, kPrinterViewFoldingOn);
  return parts;
}

void DrawPrinterFigure(HDC dc, const RECT& box, const FigureParts& parts) {
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width < 8 || height < 8) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  HFONT font = nullptr;
  // The model name under the figure when the box has room for it.
  const int caption = !parts.machine.empty() && height >= 90 ? std::clamp(height / 12, 11, 16) : 0;
  const double scale = std::min((width - 8) / kFigureWidth, (height - 8 - caption) / kFigureHeight);
  if (scale > 0) {
    const double left = box.left + (width - kFigureWidth * scale) / 2;
    const double top = box.top + (height - caption - kFigureHeight * scale) / 2;
    Painter p(dc, scale, left, top);
    const bool doc = parts.documentView;
    // Finisher on the left: two output trays, the punch kit on top, the saddle unit below.
    if (parts.finisher) {
      p.Box(6, 22, 22, 76, kBody);
      p.Shape({{0, 33}, {6, 35}, {6, 38}, {0, 36}}, doc && parts.outputToFinisher ? kChosen : kPanel);
      p.Shape({{1, 46}, {6, 47}, {6, 50}, {1, 49}}, kPanel);
      if (parts.punchKit) {
        p.Box(8, 24, 20, 29, kPanel);
        p.Dot(11.5, 26.5, 1.1, kDark);
        p.Dot(16.5, 26.5, 1.1, kDark);
      }
      if (parts.saddleKit) {
        p.Box(8, 58, 20, 72, kPanel);
        p.Shape({{2, 64}, {8, 62}, {8, 66}, {2, 67}}, doc && parts.saddleOutput ? kChosen : kPanel);
      }
    }
    // Document feeder and scanner, the control panel to the front right.
    p.Shape({{26, 9}, {60, 9}, {63, 16}, {24, 16}}, kBody);
    p.Box(24, 12, 40, 14, kPaper, kEdge);
    p.Box(22, 16, 66, 24, kPanel);
    p.Shape({{56, 18}, {73, 15}, {73, 20}, {56, 24}}, kDark, kDark);
    p.Shape({{60, 18.5}, {70, 16.7}, {70, 19.3}, {60, 21.5}}, kScreen, kScreen);
    // The inner output tray between scanner and engine, with a printed sheet.
    p.Box(24, 24, 64, 31, kDark, kDark);
    p.Box(30, 28, 52, 30, kPaper, kPaper);
    // Engine, its two drawers, and the bypass tray on the right.
    p.Box(22, 31, 66, 50, kBody);
    p.Box(23, 33, 25, 48, kPanel, kPanel);
    p.Shape({{66, 38}, {77, 41}, {77, 43.5}, {66, 42}}, doc && parts.inputTray == 5 ? kChosen : kPanel,
            doc && parts.inputTray == 5 ? kChosenEdge : kEdge);
    p.Drawer(22, 50, 66, 56, doc && parts.inputTray == 1);
    p.Drawer(22, 56, 66, 62, doc && parts.inputTray == 2);
    // The paper feed unit adds two drawers; without it the printer stands on a low base.
    double bottom = 62;
    if (parts.feedUnit) {
      p.Drawer(22, 62, 66, 68, doc && parts.inputTray == 3);
      p.Drawer(22, 68, 66, 74, doc && parts.inputTray == 4);
      bottom = 74;
    }
    p.Box(22, bottom, 66, bottom + 2, kDark, kDark);
    // The large paper unit stands beside the engine, below the bypass tray.
    if (parts.largePaperUnit) {
      p.Box(66, 46, 86, bottom + 2, kBody);
      p.Box(73, 52, 79, 54, kDark, kDark);
    }
    for (double x : {25.0, 61.0}) p.Box(x, bottom + 2, x + 2, bottom + 4, kDark, kDark);
    if (caption) {
      font = CreateFontW(-(caption - 2), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"MS Shell Dlg");
      SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      std::u16string text(parts.machine.begin(), parts.machine.end());
      RECT line{box.left, p.Y(kFigureHeight) + 2, box.right, p.Y(kFigureHeight) + 2 + caption};
      DrawTextW(dc, text.c_str(), int(text.size()), &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
    }
  }
  RestoreDC(dc, saved);
  if (font) DeleteObject(font);
}

namespace {
constexpr WCHAR kLogoText[] = u"ZEDQ";
HFONT LogoFont(int height) {
  return CreateFontW(-std::max(6, height * 9 / 10), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                     u"MS Shell Dlg");
}
}  // namespace

int LogoWidth(int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = LogoFont(height);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, kLogoText, 4, &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return height + height / 4 + size.cx;
}

int DrawLogo(HDC dc, int x, int y, int height) {
  if (height < 4) return 0;
  const int saved = SaveDC(dc);
  // Four squares in the process colours, then the name.
  const int half = height / 2, gap = std::max(1, height / 10);
  const COLORREF colours[4] = {RGB(0, 160, 224), RGB(226, 0, 122), RGB(255, 214, 0), RGB(40, 40, 40)};
  for (int i = 0; i < 4; ++i) {
    const int cx = x + (i % 2) * half, cy = y + (i / 2) * half;
    RECT square{cx, cy, cx + half - gap / 2, cy + half - gap / 2};
    HBRUSH brush = CreateSolidBrush(colours[i]);
    FillRect(dc, &square, brush);
    DeleteObject(brush);
  }
  HFONT font = LogoFont(height);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 56, 120));
  SIZE size{};
  GetTextExtentPoint32W(dc, kLogoText, 4, &size);
  RECT text{x + height + height / 4, y, x + height + height / 4 + size.cx, y + height};
  DrawTextW(dc, kLogoText, 4, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
  DeleteObject(font);
  return text.right - x;
}

}  // namespace zedq_dev_figure

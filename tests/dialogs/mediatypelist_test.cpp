// The media-type list of the paper dialogs, on a headless page with the shipped model attached:
// the columns the model shows, the rows filled from the model's trays and the device-option
// record (whose tray rows take the trays' keywords and source ids), the owner drawing with the
// orientation and warning icons, and the rule for the tray attributes the paper dialogs take over.
#include <cstring>
#include <string>
#include <vector>

#include "controls/controls_fixture.h"
#include "dialogs_fixture.h"
#include "framework/mediatypelist.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optionrows.h"
#include "sheetcontext/sheetaccess.h"

namespace dialogstest {
namespace {

constexpr int kList = 1330;
LONG gColumns = 0;
int gDrawn = 0;

INT_PTR CALLBACK MediaListPageProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (item->CtlID != kList) return FALSE;
      EXPECT_EQ(item->CtlType, UINT(ODT_LISTVIEW));
      ++gDrawn;
      DrawMediaTypeListItem(dlg, item, gColumns, kList, FALSE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

class MediaTypeListTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_NE(g_pCmnDevCap, nullptr);
    ASSERT_TRUE(g_pCmnDevCap->pInTray != nullptr);
    ASSERT_NE(g_pMediaTypeIndex, nullptr);
    gColumns = 0;
    gDrawn = 0;
  }
  void TearDown() override {
    if (dlg_) DestroyWindow(dlg_);
    PageTest::TearDown();
  }
  HWND Open() {
    std::vector<zplat::test::DialogItem> items = {
        {static_cast<WORD>(kList), u"SysListView32",
         WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, u"", 4,
         4}};
    tpl_ = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE, 10, 10, items);
    dlg_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tpl_.data()), nullptr,
                                      MediaListPageProc, reinterpret_cast<LPARAM>(&page_));
    EXPECT_NE(dlg_, nullptr);
    MoveWindow(dlg_, 0, 0, 520, 220, FALSE);
    MoveWindow(GetDlgItem(dlg_, kList), 10, 10, 500, 200, FALSE);
    return dlg_;
  }
  HWND List() { return GetDlgItem(dlg_, kList); }
  std::u16string Cell(int row, int sub) {
    WCHAR text[260] = {};
    LVITEMW item = {};
    item.iSubItem = sub;
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(List(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  std::vector<std::u16string> Headers() {
    std::vector<std::u16string> out;
    for (int c = 0;; ++c) {
      WCHAR text[64] = {};
      LVCOLUMNW col = {};
      col.mask = LVCF_TEXT;
      col.pszText = text;
      col.cchTextMax = 64;
      if (!SendMessageW(List(), LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&col))) break;
      out.push_back(text);
    }
    return out;
  }
  // The trays of the model apart from the automatic one, in order.
  static std::vector<const InTrayEntry*> ModelTrays() {
    std::vector<const InTrayEntry*> out;
    for (auto* t = static_cast<const InTrayEntry*>(g_pCmnDevCap->pInTray); t->head.szKeyword[0]; ++t)
      if (t->head.nValue != 7) out.push_back(t);
    return out;
  }
  static std::u16string NameOf(const OptionEntry* table, LONG value) {
    for (const OptionEntry* p = table; p->szKeyword[0]; ++p)
      if (p->nValue == value) return p->szName;
    return u"<none>";
  }
  void SetModes(LONG dlgMediaType, LONG weight, LONG colour, LONG hole) {
    g_pCmnDevCap->Dlg_MediaType = dlgMediaType;
    g_pCmnDevCap->MediaWeight = weight;
    g_pCmnDevCap->MediaColor = colour;
    g_pCmnDevCap->MediaPrePunched = hole;
  }
  DEVOPTION& dev() { return *GetSheetDevOption(&page_); }
  // The colour of a pixel of the list, in the page's picture.
  COLORREF Pixel(int x, int y) {
    zplat::PumpMessages();
    return GetPixel(zplat::WindowSurface(dlg_), 10 + x, 10 + y);
  }

  HWND dlg_ = nullptr;
  std::vector<WORD> tpl_;
};

TEST_F(MediaTypeListTest, ColumnsFollowTheModelSwitches) {
  struct Case {
    LONG mode, weight, colour, hole;
    std::vector<std::u16string> headers;
  } cases[] = {
      {1, 1, 1, 1, {u"Tray", u"Size", u"Orientation", u"Type", u"Weight", u"Color", u"Hole"}},
      {2, 1, 1, 1, {u"Tray", u"Size", u"Orientation", u"Type", u"Color", u"Hole"}},
      {3, 1, 1, 1, {u"Tray", u"Size", u"Orientation", u"Type"}},
      {1, 0, 1, 0, {u"Tray", u"Size", u"Orientation", u"Type", u"Color"}},
  };
  for (const Case& c : cases) {
    SetModes(c.mode, c.weight, c.colour, c.hole);
    Open();
    InitMediaTypeListColumns(dlg_, kList, TRUE);
    EXPECT_EQ(Headers(), c.headers) << "Dlg_MediaType " << c.mode;
    HWND header = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0));
    EXPECT_FALSE(GetWindowLongW(header, GWL_STYLE) & HDS_BUTTONS) << "headers cannot be clicked";
    LONG margin = static_cast<LONG>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    EXPECT_EQ(SendMessageW(List(), LVM_GETCOLUMNWIDTH, 2, 0),
              SendMessageW(List(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(u"Orientation")) +
                  2 * margin + 36);
    EXPECT_NE(SendMessageW(List(), LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
    LONG filled = FillMediaTypeList(dlg_, &page_, kList);
    EXPECT_EQ(filled, LONG(c.headers.size())) << "Dlg_MediaType " << c.mode;
    DestroyWindow(dlg_);
    dlg_ = nullptr;
  }
}

TEST_F(MediaTypeListTest, FillListsTheTraysWritesTheirRowsAndNamesTheValues) {
  SetModes(1, 1, 1, 1);
  const auto trays = ModelTrays();
  ASSERT_GE(trays.size(), 2u);
  std::memset(dev().Tray, 0x5A, sizeof dev().Tray[0] * 2);  // stale rows are overwritten
  const MediaTypeIndex& index = *g_pMediaTypeIndex;
  ASSERT_TRUE(index.pSizeTable[0].szKeyword[0]);
  dev().Tray[0].nPaperSize = static_cast<SHORT>(index.pSizeTable[0].nValue);
  dev().Tray[0].nPaperDir = 1;
  dev().Tray[0].nPaperType = static_cast<SHORT>(index.pTypeTable[0].nValue);
  dev().Tray[0].nPaperWeight = -1;  // the unknown row
  dev().Tray[0].nPaperColor = static_cast<SHORT>(index.pColorTable[0].nValue);
  dev().Tray[0].nPaperPrePunched = 255;
  dev().Tray[1].nPaperSize = 12345;  // no size row carries it
  dev().Tray[1].nPaperDir = 2;
  Open();
  InitMediaTypeListColumns(dlg_, kList, TRUE);
  EXPECT_EQ(FillMediaTypeList(dlg_, &page_, kList), 7);

  const size_t listed = std::min<size_t>(trays.size(), 10);
  ASSERT_EQ(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0), LRESULT(listed));
  EXPECT_EQ(g_MediaTypeListedTrays.lCount, LONG(listed));
  for (size_t i = 0; i < listed; ++i) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dev().Tray[i].abyReserved0)),
              trays[i]->head.szKeyword)
        << "tray row " << i << " takes the keyword (the automatic tray is never listed)";
    LONG id;
    std::memcpy(&id, dev().Tray[i].abyReserved0 + 32, sizeof id);
    EXPECT_EQ(id, trays[i]->head.nValue);
    EXPECT_EQ(GetMediaTypeListItemParam(dlg_, int(i), 0, kList), LPARAM(i));
    EXPECT_EQ(Cell(int(i), 0), std::u16string(g_MediaTypeListedTrays.Tray[i].szCaption));
    EXPECT_EQ(g_MediaTypeListedTrays.Tray[i].nSourceId, trays[i]->head.nValue) << "the tray's caption row";
  }
  EXPECT_FALSE(Cell(0, 0).empty());
  EXPECT_EQ(Cell(0, 1), std::u16string(index.pSizeTable[0].szName));
  EXPECT_EQ(Cell(0, 2), NameOf(index.pOrientTable, 1));
  EXPECT_EQ(Cell(0, 3), std::u16string(index.pTypeTable[0].szName));
  EXPECT_EQ(Cell(0, 4), NameOf(index.pWeightTable, -1));
  EXPECT_EQ(Cell(0, 5), std::u16string(index.pColorTable[0].szName));
  EXPECT_EQ(Cell(0, 6), NameOf(index.pHoleTable, 255)) << "the pre-punched byte is read unsigned";
  EXPECT_EQ(Cell(1, 1), u"") << "a size no row carries leaves the cell empty";
  EXPECT_EQ(Cell(1, 2), NameOf(index.pOrientTable, 2));

  // A refill rebuilds the rows rather than adding to them.
  EXPECT_EQ(FillMediaTypeList(dlg_, &page_, kList), 7);
  EXPECT_EQ(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0), LRESULT(listed));
}

TEST_F(MediaTypeListTest, RowsAreOwnerDrawnWithOrientationAndWarningIcons) {
  SetModes(3, 0, 0, 0);
  // The second tray's caption row carries the warning flag.
  const auto trays = ModelTrays();
  ASSERT_GE(trays.size(), 2u);
  auto* captions = static_cast<MediaTypeListTrayEntry*>(g_pCmnDevCap->pMediaTypeListTray);
  ASSERT_NE(captions, nullptr);
  for (auto* c = captions; c->head.szKeyword[0]; ++c)
    if (c->head.nValue == trays[1]->head.nValue) c->head.lSecond = 1;
  dev().Tray[0].nPaperDir = 1;
  dev().Tray[1].nPaperDir = 2;
  Open();
  InitMediaTypeListColumns(dlg_, kList, TRUE);
  gColumns = FillMediaTypeList(dlg_, &page_, kList);
  ASSERT_EQ(gColumns, 4);
  EXPECT_EQ(g_MediaTypeListedTrays.Tray[1].lSecond, 1);
  // Each row as the view asks its parent to draw it, onto a surface of its own.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(GetDC(nullptr), 520, 40);
  HGDIOBJ old = SelectObject(dc, surface);
  auto draw = [&](int row, UINT state) {
    RECT fill = {0, 0, 520, 40};
    FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTVIEW;
    item.CtlID = kList;
    item.itemID = UINT(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = List();
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 500, 16};
    DrawMediaTypeListItem(dlg_, &item, gColumns, kList, FALSE);
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const int orientX = static_cast<int>(SendMessageW(List(), LVM_GETCOLUMNWIDTH, 0, 0) +
                                       SendMessageW(List(), LVM_GETCOLUMNWIDTH, 1, 0));
  auto marked = [&](int x0) {  // anything but the row's background in the 16-pixel icon place
    for (int y = 0; y < 16; ++y)
      for (int x = x0 + 1; x < x0 + 16; ++x)
        if (GetPixel(dc, x, y) != window) return true;
    return false;
  };
  draw(0, 0);
  EXPECT_EQ(GetPixel(dc, 5, 20), RGB(0, 0, 0)) << "nothing drawn below the row";
  EXPECT_EQ(GetPixel(dc, 498, 2), window) << "the row's background";
  EXPECT_TRUE(marked(orientX)) << "orientation mark";
  // The portrait sheet stands clear of the icon's right column; the landscape sheet reaches it.
  EXPECT_EQ(GetPixel(dc, orientX + 14, 7), window) << "portrait mark (icon 473)";
  EXPECT_FALSE(marked(0)) << "no warning beside the first tray";
  draw(1, 0);
  EXPECT_EQ(GetPixel(dc, orientX + 14, 7), RGB(0, 0, 128)) << "landscape mark (icon 474)";
  EXPECT_TRUE(marked(0)) << "the warning icon beside the flagged tray";
  draw(0, ODS_DISABLED);
  EXPECT_EQ(GetPixel(dc, 498, 2), GetSysColor(COLOR_BTNFACE)) << "a disabled list draws on the button face";
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  // The view has its rows drawn by the page.
  WritePicture(dlg_, "media_type_list.png");
  EXPECT_GE(gDrawn, 2);
}

TEST_F(MediaTypeListTest, AttributesTakenOverFollowTheRawSwitchesAndTheDialogMode) {
  const char* keys[] = {"MediaTypeList_Size",   "MediaTypeList_Orient", "MediaTypeList_Type",
                        "MediaTypeList_Weight", "MediaTypeList_Color",  "MediaTypeList_Hole"};
  struct Case {
    LONG mode, weight, colour, hole;
    BOOL used[6];
  } cases[] = {
      {1, 1, 1, 1, {0, 0, 1, 1, 1, 1}}, {2, 1, 1, 1, {0, 0, 1, 0, 1, 1}}, {3, 1, 1, 1, {0, 0, 1, 0, 0, 0}},
      {0, 1, 1, 1, {0, 0, 0, 0, 0, 0}}, {4, 1, 1, 1, {0, 0, 0, 0, 0, 0}}, {1, 0, 0, 0, {0, 0, 1, 0, 0, 0}},
      {1, 1, 0, 1, {0, 0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SetModes(c.mode, c.weight, c.colour, c.hole);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(IsMediaTypeAttrUsed(keys[k]), c.used[k]) << keys[k] << " with Dlg_MediaType " << c.mode;
  }
  EXPECT_FALSE(IsMediaTypeAttrUsed(nullptr));
}

}  // namespace
}  // namespace dialogstest

// The middle-server dialog's template: "Public user", the frame, one group of controls per item,
// "Verify", the line, "OK" and "CANCEL". Item controls are written hidden (the two fixed-text
// statics excepted) at provisional places; the dialog places and shows them when it opens.
#include <cstring>

#include "devicelink/dlgtemplate.h"
#include "devicelink/middleserveritems.h"

namespace {

// Lays out a Win32 dialog template in one memory block. The size is worked out first from the item
// list, then a moving write position passes through the header, the fixed controls and each item's
// controls in list order. Building also writes into every node of a known kind the ids its
// controls received, which ties items to controls afterwards. Sizing and building must see the
// same list, because nothing checks the write position against the end of the block.
short Len(LPCWSTR p) {
  return static_cast<short>(lstrlenW(p));
}

// The longest display text of a selection item's choices, in characters.
short LongestChoice(const MiddleServerItemNode* p) {
  short w = 0;
  for (LONG i = 0, n = ItemChoiceCount(p); i < n; ++i) {
    // The display text starts 32 bytes into the choice and may fill all 128 bytes without a zero;
    // the zeroed 129th byte ends it.
    CHAR text[129] = {};
    const BYTE* c = ItemChoice(p, i) + 32;
    std::memcpy(text, c, strnlen(reinterpret_cast<const char*>(c), 128));
    WCHAR wide[262];
    Utf8ToWide(text, wide, sizeof wide);
    if (Len(wide) > w) w = Len(wide);
  }
  return w;
}

}  // namespace

size_t MiddleServerTemplateSize(const MiddleServerItemNode* pHead) {
  // Six controls are there for any list: the check box, the frame, "Verify", the line, "OK" and
  // "CANCEL".
  size_t controls = 6;
  for (const MiddleServerItemNode* p = pHead; p; p = p->pNext) controls += CountKindControls(p->dwKind);
  // An empty list gives 6 * 306 + 94 = 1930 bytes. A control added to an item kind must also be
  // counted by CountKindControls, or the writes run past the block.
  return controls * 306 + 94;
}

// Returns a GlobalAlloc block that passes to the caller, or null when the allocation fails; in
// that case the nodes are still unchanged.
BYTE* BuildMiddleServerTemplate(HWND, MiddleServerItemNode* pHead) {
  const size_t size = MiddleServerTemplateSize(pHead);
  auto* t = static_cast<BYTE*>(GlobalAlloc(GPTR, size));  // fixed, so locked for its life
  if (!t) return nullptr;
  const DWORD kShown = WS_VISIBLE | WS_GROUP | WS_TABSTOP;
  BYTE* pos = WriteDlgTemplateHeader(t, 22, 17, 180, 23, u"???", 9, u"MS Shell Dlg");
  pos = AddCheckBox(t, pos, u"Public user", MS_ID_PUBLIC_USER, 9, 13, 168, 10, kShown, 0);
  pos = AddGroupBox(t, pos, u"", MS_ID_FRAME, 5, 17, 500, 17, 0, 0);

  // Each kind numbers its input controls from its own base, while captions, frames and kind 5
  // texts of all kinds share the one label counter.
  WORD label = MS_ID_LABELS, k1 = MS_ID_KIND1, k2 = MS_ID_KIND2, k3 = MS_ID_KIND3, k4 = MS_ID_KIND4,
       k6 = MS_ID_KIND6, k9 = MS_ID_KIND9, k10 = MS_ID_KIND10;
  // Only kind 6 moves v, so other items are written on top of each other: two kind 6 items take it
  // from 28 to 52.
  short v = 28;
  for (MiddleServerItemNode* p = pHead; p; p = p->pNext) {
    LPCWSTR caption = p->pszCaption;
    switch (p->dwKind) {
      case 1:
      case 2:
      case 9:
      case 10: {
        WORD* counter = p->dwKind == 1 ? &k1 : p->dwKind == 2 ? &k2 : p->dwKind == 9 ? &k9 : &k10;
        p->dwControlId = (*counter)++;
        p->dwLabelId = label++;
        const BYTE mode = (p->dwKind == 9 || p->dwKind == 10) ? 1 : ItemEntryMode(p);
        if (mode != 1 && mode != 2) break;  // no controls; the ids are used up all the same
        if (mode == 2)
          pos = AddPasswordEdit(t, pos, static_cast<WORD>(p->dwControlId), 5, v + 10, 118, 10, WS_TABSTOP, 0);
        else
          pos = AddEdit(t, pos, static_cast<WORD>(p->dwControlId), 5, v + 10, 118, 10, WS_TABSTOP, 0);
        pos = AddStatic(t, pos, caption, static_cast<WORD>(p->dwLabelId), 5, v, Len(caption) * 5, 8, 0, 0);
        break;
      }
      case 3: {
        const WORD c = k3;
        // The two radio buttons take neighbouring ids, c and c + 1.
        k3 += 2;
        p->dwControlId = c;
        p->dwLabelId = 0;
        p->dwGroupId = label++;
        WCHAR first[64], second[64];
        CHAR text[33] = {};
        std::memcpy(text, p->pKindData + 1, strnlen(reinterpret_cast<const char*>(p->pKindData + 1), 32));
        Utf8ToWide(text, first, sizeof first);
        // Without this a shorter second text would keep the tail of the first: "Off" copied over
        // "Enabled" would read "Offbled".
        std::memset(text, 0, sizeof text);
        std::memcpy(text, p->pKindData + 33, strnlen(reinterpret_cast<const char*>(p->pKindData + 33), 32));
        Utf8ToWide(text, second, sizeof second);
        pos = AddGroupBox(t, pos, caption, static_cast<WORD>(p->dwGroupId), 5, v, Len(caption) * 14 + 5, 38,
                          0, 0);
        // WS_GROUP on the first button only keeps both in one group for keyboard movement.
        pos = AddRadioButton(t, pos, first, c, 9, v + 15, Len(first) * 14, 10, WS_GROUP, 0);
        pos = AddRadioButton(t, pos, second, static_cast<WORD>(c + 1), 9, v + 25, Len(second) * 14, 10, 0, 0);
        break;
      }
      case 4: {
        // Six ids go to the input fields, m to m + 5. Ten go to the texts: n to n + 5 for the
        // names, n + 6 to n + 8 for the separators and n + 9 for the frame.
        const WORD m = k4, n = label;
        k4 += 6;
        label += 10;
        p->dwControlId = m;
        p->dwLabelId = n;
        p->dwGroupId = n + 9;
        static const char* const kLabels[6] = {"Year", "Month", "Day", "Hour", "Minute", "Timezone"};
        for (int i = 0; i < 6; ++i)
          pos = AddStaticAnsi(t, pos, kLabels[i], static_cast<WORD>(n + i), 27, v + 18, 5, 10, SS_CENTERIMAGE,
                              0);
        pos = AddEdit(t, pos, m, 7, v + 16, 20, 10, WS_TABSTOP, 0);
        pos = AddCenteredStaticAnsi(t, pos, "/", static_cast<WORD>(n + 6), 27, v + 18, 5, 10, SS_CENTERIMAGE,
                                    0);
        pos = AddEdit(t, pos, static_cast<WORD>(m + 1), 32, v + 16, 12, 10, WS_TABSTOP, 0);
        pos = AddCenteredStaticAnsi(t, pos, "/", static_cast<WORD>(n + 7), 44, v + 18, 5, 10, SS_CENTERIMAGE,
                                    0);
        pos = AddEdit(t, pos, static_cast<WORD>(m + 2), 49, v + 16, 12, 10, WS_TABSTOP, 0);
        pos = AddEdit(t, pos, static_cast<WORD>(m + 3), 32, v + 26, 12, 10, WS_TABSTOP, 0);
        pos = AddCenteredStaticAnsi(t, pos, ":", static_cast<WORD>(n + 8), 44, v + 28, 5, 10, SS_CENTERIMAGE,
                                    0);
        pos = AddEdit(t, pos, static_cast<WORD>(m + 4), 49, v + 26, 12, 10, WS_TABSTOP, 0);
        pos = AddDropList(t, pos, static_cast<WORD>(m + 5), 70, v + 16, 12, 10, 0, 0);
        pos = AddGroupBox(t, pos, caption, static_cast<WORD>(n + 9), 5, v, 105, 38, 0, 0);
        break;
      }
      case 5: {
        // Both statics take label ids: the caption gets l, and the empty text to be filled in gets
        // l + 1 as the item's control.
        const WORD l = label;
        label += 2;
        p->dwLabelId = l;
        p->dwControlId = l + 1;
        pos = AddStatic(t, pos, caption, l, 5, v, Len(caption) * 5, 8, WS_VISIBLE, 0);
        pos = AddStatic(t, pos, u"", static_cast<WORD>(l + 1), 5, v, Len(caption) * 5, 8, WS_VISIBLE, 0);
        break;
      }
      case 6: {
        p->dwControlId = k6++;
        p->dwLabelId = label++;
        const short w = LongestChoice(p);
        // The division comes first and drops the remainder: a longest choice of 9 characters gives
        // 4 * 14 = 56 units.
        pos = AddDropList(t, pos, static_cast<WORD>(p->dwControlId), 9, v + 15, (w / 2) * 14, 10, 0, 0);
        pos =
            AddStatic(t, pos, caption, static_cast<WORD>(p->dwLabelId), 7, v + 6, Len(caption) * 5, 8, 0, 0);
        v += 12;
        break;
      }
      default:
        break;
    }
  }
  pos = AddDefPushButton(t, pos, u"Verify", MS_ID_VERIFY, 180 - 100, v + 2, 42, 10, kShown, 0);
  pos = AddEtchedLine(t, pos, MS_ID_LINE, 180 - 100, v + 2, 42, 10, WS_VISIBLE | WS_GROUP, 0);
  pos = AddDefPushButton(t, pos, u"OK", IDOK, 180 - 100, v + 2, 42, 10, kShown, 0);
  pos = AddPushButton(t, pos, u"CANCEL", IDCANCEL, 180 - 50, v + 2, 42, 10, kShown, 0);
  // With v still at 28, a height below 50 is raised to 55.
  if (GetDlgTemplateCy(t) < v + 22) SetDlgTemplateCy(t, static_cast<short>(v + 27));
  FinishDlgTemplateHeader(t, DLGT_FINAL_STYLE, WS_EX_TOPMOST);
  return t;
}

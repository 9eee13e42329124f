// Dialogs from binary templates: parsing, dialog units, WM_INITDIALOG focus, modal dialogs run by
// test scripts (nested dialogs and message boxes), keyboard navigation and malformed templates.
#include "user_fixture.h"

using namespace usertest;

namespace {

// Logs the message in the shared Log() before acting on it, so tests can look up what arrived.
// TRUE from WM_INITDIALOG lets the dialog manager set the focus. OK and Cancel end the dialog with
// their own id; the commands that Enter and Escape produce have a zero high word, which equals
// BN_CLICKED, so they take the same path.
INT_PTR CALLBACK RecordingDlg(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Log().push_back({h, m, wp, lp});
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) && HIWORD(wp) == BN_CLICKED) {
    EndDialog(h, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// Builds the template that most tests share, in the old or the extended form. The tests rely on
// its ids, texts, sizes and item order: 101 is the first tab stop, followed by 102, OK and Cancel.
// Moving or resizing an item changes the pixel values expected below.
Template SimpleDialog(bool extended) {
  Template t(extended, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 100,
             u"Settings");
  // The label has no WS_TABSTOP, so the initial focus passes over it to the edit control.
  t.Item(0x82, u"", u"&Name:", 0xFFFF, SS_LEFT, 7, 9, 40, 8)
      .Item(0x81, u"", u"first", 101, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 100, 14)
      .Item(0x80, u"", u"&Enable", 102, BS_AUTOCHECKBOX | WS_TABSTOP, 50, 25, 100, 10)
      .Item(0x80, u"", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 80, 50, 14)
      .Item(0x80, u"", u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 143, 80, 50, 14);
  return t;
}

using DialogTest = UserTest;

TEST_F(DialogTest, BothTemplateFormsBuildTheSameDialog) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "DLGTEMPLATEEX" : "DLGTEMPLATE");
    Template t = SimpleDialog(extended);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, RecordingDlg, 1234);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg), u"Settings");
    WCHAR cls[16];
    GetClassNameW(dlg, cls, 16);
    EXPECT_EQ(std::u16string(cls), u"#32770");
    // 8-point MS Shell Dlg: base units 6 x 13, so x = dlu * 6 / 4 and y = dlu * 13 / 8.
    RECT client;
    GetClientRect(dlg, &client);
    // The template size describes the client area, not the outer window: 200 * 6 / 4 = 300. The
    // height, 100 * 13 / 8 = 162.5, is expected to be cut to 162, not rounded up.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 162);
    HWND edit = GetDlgItem(dlg, 101);
    ASSERT_NE(edit, nullptr);
    RECT r;
    GetWindowRect(edit, &r);
    // GetWindowRect answers in screen coordinates, so the corner is converted before it is
    // compared with template positions: 50 * 6 / 4 = 75 and 7 * 13 / 8 = 11.375, cut to 11. The
    // height is 14 * 13 / 8 = 22.75, cut to 22.
    POINT tl{r.left, r.top};
    ScreenToClient(dlg, &tl);
    EXPECT_EQ(tl.x, 75);
    EXPECT_EQ(tl.y, 11);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 22);
    // The values are chosen to convert without a remainder; each field is converted on its own, so
    // right and bottom are not widths here.
    RECT dlu{4, 8, 100, 16};
    MapDialogRect(dlg, &dlu);
    EXPECT_EQ(dlu.left, 6);
    EXPECT_EQ(dlu.top, 13);
    EXPECT_EQ(dlu.right, 150);
    EXPECT_EQ(dlu.bottom, 26);
    EXPECT_EQ(Text(edit), u"first");
    EXPECT_EQ(GetDlgItem(dlg, 102) != nullptr, true);
    // WM_INITDIALOG got the parameter and the first tab stop; TRUE put the focus there with the
    // edit's text selected.
    auto init = std::find_if(Log().begin(), Log().end(),
                             [&](const Seen& s) { return s.hwnd == dlg && s.msg == WM_INITDIALOG; });
    ASSERT_NE(init, Log().end());
    EXPECT_EQ(init->lp, 1234);
    EXPECT_EQ((HWND)init->wp, edit);
    EXPECT_EQ(GetFocus(), edit);
    // Starting at 9 shows that both values were really written; "first" has five characters, so a
    // full selection is 0 to 5.
    DWORD a = 9, b = 9;
    SendMessageW(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 5u);
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    // The dialog's font reaches the controls.
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), SendMessageW(dlg, WM_GETFONT, 0, 0));
    DestroyWindow(dlg);
    // Cleared after DestroyWindow, because destruction sends messages to RecordingDlg too. The
    // next round then searches only its own entries.
    Log().clear();
  }
}

INT_PTR CALLBACK FocusesCancel(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    SetFocus(GetDlgItem(h, IDCANCEL));
    return FALSE;  // keeps the focus the procedure chose
  }
  return FALSE;
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheProceduresFocus) {
  Template t = SimpleDialog(false);
  HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, FocusesCancel, 0);
  ASSERT_NE(dlg, nullptr);
  // The edit control comes first in tab order, so it would hold the focus if the FALSE were
  // ignored.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
}

TEST_F(DialogTest, ClassesRegisteredByALibraryCanBeNamedInTemplates) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) return 0x5150;
    return DefWindowProcW(h, m, wp, lp);
  };
  wc.lpszClassName = u"zedq_gauge32";
  // A global class is found whichever module instance the dialog is created with. The template
  // spells the name in capitals because class names match without regard to case.
  wc.style = CS_GLOBALCLASS;
  ASSERT_NE(RegisterClassExW(&wc), 0);
  Template t(true, DS_SETFONT | WS_POPUP, 100, 50, u"");
  t.Item(0, u"ZEDQ_GAUGE32", u"", 300, 0, 5, 5, 40, 10);
  HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, RecordingDlg, 0);
  ASSERT_NE(dlg, nullptr);
  // DefWindowProcW returns 0 for WM_USER, so this value proves that the registered procedure is
  // behind the control.
  EXPECT_EQ(SendDlgItemMessageW(dlg, 300, WM_USER, 0, 0), 0x5150);
}

TEST_F(DialogTest, TemplatesMayNameTheirOwnDialogClassAndHostedPagesKeepTheHostsFocus) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A private dialog class needs both DefDlgProcW, which forwards messages to the dialog
  // procedure, and DLGWINDOWEXTRA bytes, where the dialog's own data is kept.
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = u"ZedqSheetDlg01";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  // The class is a string in the template header: build it by hand after the menu word.
  std::vector<BYTE> bytes = SimpleDialog(false).Bytes();
  std::vector<BYTE> named(bytes.begin(), bytes.begin() + 20);  // header and the menu word
  for (char16_t c : std::u16string(u"ZedqSheetDlg01")) {
    // Template strings are UTF-16 with the low byte first, ended by a zero word.
    named.push_back(c & 0xFF);
    named.push_back(c >> 8);
  }
  named.push_back(0);
  named.push_back(0);
  // The DLGTEMPLATE header takes 18 bytes and the menu word 2, so the class word sits at offsets
  // 20 and 21 and is left out here. A name of n characters adds 2n bytes, so a replacement name
  // needs an even length to keep the items aligned.
  named.insert(named.end(), bytes.begin() + 22, bytes.end());  // the rest after the class word
  // Items must stay DWORD aligned: the name replaces one word by 15, moving them by 28 bytes.
  HWND host = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)named.data(), nullptr, RecordingDlg, 0);
  ASSERT_NE(host, nullptr) << GetLastError();
  WCHAR cls[32];
  GetClassNameW(host, cls, 32);
  EXPECT_EQ(std::u16string(cls), u"ZedqSheetDlg01");
  EXPECT_EQ(Text(host), u"Settings");
  HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr);

  // The page has a tab stop of its own and RecordingDlg returns TRUE, which would normally move
  // the focus. DS_CONTROL marks it as a page inside another dialog, so the host's focus must stay.
  Template page(false, DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE, 100, 50, u"");
  page.Item(0x81, u"", u"", 500, WS_TABSTOP, 5, 5, 50, 12);
  HWND hosted = CreateDialogIndirectParamW(nullptr, page.Get(), host, RecordingDlg, 0);
  ASSERT_NE(hosted, nullptr);
  EXPECT_EQ(GetParent(hosted), host);
  EXPECT_EQ(GetFocus(), focus);
}

std::vector<BYTE> g_created;
// Appends the creation data to g_created. The data starts with a WORD holding its size, hence the
// skip of 2; exactly three bytes are then copied, so a template using this class must supply at
// least that many. Controls without data pass null and add nothing.
LRESULT CALLBACK DataControl(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CREATE) {
    const BYTE* d = (const BYTE*)((CREATESTRUCTW*)lp)->lpCreateParams;
    if (d) g_created.insert(g_created.end(), d + 2, d + 2 + 3);
  }
  return DefWindowProcW(h, m, wp, lp);
}

TEST_F(DialogTest, CreationDataReachesTheControlInBothForms) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DataControl;
  wc.lpszClassName = u"ZedqDataControl";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  for (bool extended : {false, true}) {
    // DataControl only appends, so bytes from the first form would otherwise remain for the
    // second.
    g_created.clear();
    Template t(extended, WS_POPUP, 100, 50, u"");
    // Three bytes is an odd length, so the reader must round up to a DWORD boundary to find the
    // next item.
    t.Item(0, u"ZedqDataControl", u"", 1, 0, 0, 0, 10, 10, 0, {7, 8, 9})
        .Item(0x82, u"", u"after", 2, 0, 0, 20, 10, 10);
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, RecordingDlg, 0);
    ASSERT_NE(dlg, nullptr) << extended;
    EXPECT_EQ(g_created, (std::vector<BYTE>{7, 8, 9})) << extended;
    EXPECT_EQ(Text(GetDlgItem(dlg, 2)), u"after") << extended;  // the item after the data
    DestroyWindow(dlg);
  }
}

TEST_F(DialogTest, MalformedTemplatesFailCleanly) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    DWORD error;
  };
  Template unknownOrdinal(false, WS_POPUP, 10, 10, u"");
  unknownOrdinal.Item(0x90, u"", u"x", 1, 0, 0, 0, 5, 5);
  Template unknownClass(false, WS_POPUP, 10, 10, u"");
  unknownClass.Item(0, u"NoSuchControl", u"x", 1, 0, 0, 0, 5, 5);
  std::vector<BYTE> badVersion = SimpleDialog(true).Bytes();
  // Only the low byte of the version changes; the signature stays, so the template is still
  // recognised as extended.
  badVersion[0] = 2;  // dlgVer 2 with the 0xFFFF signature
  std::vector<Case> cases = {
      {"control class ordinal outside 0x80..0x85", unknownOrdinal.Bytes(), ERROR_INVALID_DATA},
      {"unregistered control class", unknownClass.Bytes(), ERROR_CANNOT_FIND_WND_CLASS},
      {"unknown template version", badVersion, ERROR_INVALID_DATA}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A dialog that fails to start must not leave a record, so the count is compared after the
    // modal attempt.
    size_t before = zplat::DialogLog().size();
    SetLastError(0);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)c.bytes.data(), nullptr, RecordingDlg, 0),
              nullptr);
    // Checked before the modal call below, which may set the error again.
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, (LPCDLGTEMPLATEW)c.bytes.data(), nullptr, RecordingDlg, 0),
              -1);
    EXPECT_EQ(zplat::DialogLog().size(), before);
  }
  EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);  // nothing half made is left behind
}

// ---- Modal dialogs ----
struct Flow {
  // Points into a Template owned by the test, which must outlive the dialog run.
  const DLGTEMPLATE* inner;
  INT_PTR innerResult = 0;
  int boxAnswer = 0;
  std::u16string innerText;
};
// Lets the dialog procedures reach the running test's local Flow; it must be set before the outer
// dialog starts.
Flow* g_flow = nullptr;

// Reads the edit text while the control still exists, then ends with 77, which differs from the
// button ids and so shows that the EndDialog value reaches the caller.
INT_PTR CALLBACK InnerDlg(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND && LOWORD(wp) == IDOK) {
    WCHAR buf[64];
    GetDlgItemTextW(h, 101, buf, 64);
    g_flow->innerText = buf;
    EndDialog(h, 77);
    return TRUE;
  }
  return m == WM_INITDIALOG;
}

// DialogBoxIndirectParamW returns only after the nested dialog has ended, so the message box comes
// second. Other messages, including the click on OK, go to RecordingDlg.
INT_PTR CALLBACK OuterDlg(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND && LOWORD(wp) == 102 && HIWORD(wp) == BN_CLICKED) {
    // The check box opens a nested dialog and then asks a question.
    g_flow->innerResult = DialogBoxIndirectParamW(nullptr, g_flow->inner, h, InnerDlg, 0);
    g_flow->boxAnswer = MessageBoxW(h, u"Keep the new name?", u"Settings", MB_YESNO | MB_ICONQUESTION);
    return TRUE;
  }
  return RecordingDlg(h, m, wp, lp);
}

TEST_F(DialogTest, ModalDialogWithNestedDialogAndMessageBoxFollowsTheScript) {
  Template outer = SimpleDialog(false);
  Template inner = SimpleDialog(true);
  Flow flow{inner.Get()};
  g_flow = &flow;
  RECT dummy{};
  (void)dummy;
  HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
  HWND seenOuter = nullptr, seenInner = nullptr;
  bool ownerDisabledDuring = false;
  // Scripts are taken in the order pushed: this one drives the outer dialog, the next the nested
  // one that opens during the click on 102.
  zplat::PushDialogScript([&](HWND dlg) {
    seenOuter = dlg;
    ownerDisabledDuring = !IsWindowEnabled(owner);
    zplat::Click(GetDlgItem(dlg, 102));  // opens the nested dialog
    EXPECT_EQ(IsDlgButtonChecked(dlg, 102), (UINT)BST_CHECKED);
    SendMessageW(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  zplat::PushDialogScript([&](HWND dlg) {
    seenInner = dlg;
    EXPECT_FALSE(IsWindowEnabled(seenOuter));  // the outer dialog waits
    EXPECT_EQ(GetActiveWindow(), dlg);
    SetDlgItemTextW(dlg, 101, u"second");
    zplat::PressKey(VK_RETURN);  // the default button
  });
  // Queued beforehand because the box appears while the modal call below is still running.
  zplat::PushMessageBoxAnswer(IDNO);

  INT_PTR r = DialogBoxIndirectParamW(nullptr, outer.Get(), owner, OuterDlg, 0);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(flow.innerResult, 77);
  EXPECT_EQ(flow.innerText, u"second");
  EXPECT_EQ(flow.boxAnswer, IDNO);
  EXPECT_TRUE(ownerDisabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(seenOuter));
  EXPECT_FALSE(IsWindow(seenInner));
  EXPECT_EQ(GetActiveWindow(), owner);
  ASSERT_EQ(zplat::DialogLog().size(), 2u);
  EXPECT_EQ(zplat::DialogLog()[0].dialog, seenInner);  // the inner one ends first
  EXPECT_EQ(zplat::DialogLog()[0].owner, seenOuter);
  EXPECT_EQ(zplat::DialogLog()[1].result, IDOK);
  EXPECT_FALSE(zplat::DialogLog()[1].closedByPlatform);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].owner, seenOuter);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text, u"Keep the new name?");
  EXPECT_EQ(zplat::MessageBoxLog()[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
}

// Handles nothing but WM_INITDIALOG and does not call EndDialog, so the IDCANCEL from Escape has
// no effect.
INT_PTR CALLBACK Stubborn(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  return m == WM_INITDIALOG;
}

TEST_F(DialogTest, UnansweredModalDialogsAreClosedWithEscape) {
  Template t = SimpleDialog(false);
  // No script: the platform presses Escape and the procedure ends the dialog.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, RecordingDlg, 0), IDCANCEL);
  // A procedure that ignores IDCANCEL is ended by the platform.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, Stubborn, 0), IDCANCEL);
  // Both runs count as closed by the platform, even the first, where RecordingDlg itself called
  // EndDialog after the platform's Escape.
  ASSERT_EQ(zplat::DialogLog().size(), 2u);
  EXPECT_TRUE(zplat::DialogLog()[0].closedByPlatform);
  EXPECT_FALSE(zplat::DialogLog()[0].scripted);
  EXPECT_TRUE(zplat::DialogLog()[1].closedByPlatform);
  // An invalid owner fails at once.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), (HWND)0x1234, RecordingDlg, 0), 0);
}

INT_PTR CALLBACK PostsNextCtl(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    // Posted rather than sent: returning TRUE puts the focus on the edit control afterwards, which
    // would undo a move made now. The TRUE in lParam says that wParam is a control handle, not a
    // direction.
    PostMessageW(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, 102), TRUE);
    return TRUE;
  }
  if (m == WM_NOTIFY) {
    // The return value of a dialog procedure only says whether the message was handled; the
    // sender's answer travels through DWLP_MSGRESULT.
    SetWindowLongPtrW(h, DWLP_MSGRESULT, 0x600D);
    return TRUE;
  }
  return RecordingDlg(h, m, wp, lp);
}

TEST_F(DialogTest, PostedMessagesRunBeforeTheScriptAndMsgResultIsTheAnswer) {
  Template t = SimpleDialog(false);
  int focusAtScript = 0;
  LRESULT notifyAnswer = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    // Would be 101 if the script ran before the posted focus change.
    focusAtScript = GetDlgCtrlID(GetFocus());
    NMHDR n{dlg, 0, 1};
    notifyAnswer = SendMessageW(dlg, WM_NOTIFY, 0, (LPARAM)&n);
    // Tab moves through the tab stops in template order and wraps.
    zplat::PressKey(VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    zplat::SetKeyState(VK_SHIFT, true);
    zplat::PressKey(VK_TAB);
    // Shift is released before Escape so that it affects only the one Tab.
    zplat::SetKeyState(VK_SHIFT, false);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102);
    zplat::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, PostsNextCtl, 0), IDCANCEL);
  EXPECT_EQ(focusAtScript, 102);
  EXPECT_EQ(notifyAnswer, 0x600D);
  EXPECT_FALSE(zplat::DialogLog().back().closedByPlatform);
}

TEST_F(DialogTest, DialogItemIntegers) {
  Template t = SimpleDialog(false);
  HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, RecordingDlg, 0);
  // The limits depend on the sign flag: unsigned text may reach 4294967295, one more fails, and
  // signed text fails at 2147483648, one past the largest int. Spaces around a number are
  // accepted, but trailing letters, an empty text or a minus sign in unsigned mode give 0 and
  // FALSE.
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  } cases[] = {{u"42", FALSE, 42, TRUE},         {u" -17 ", TRUE, (UINT)-17, TRUE},
               {u"-17", FALSE, 0, FALSE},        {u"4294967295", FALSE, 0xFFFFFFFF, TRUE},
               {u"4294967296", FALSE, 0, FALSE}, {u"2147483648", TRUE, 0, FALSE},
               {u"12ab", FALSE, 0, FALSE},       {u"", FALSE, 0, FALSE}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    SetDlgItemTextW(dlg, 101, c.text);
    // 7 is neither TRUE nor FALSE, so an unwritten result is noticed.
    BOOL ok = 7;
    EXPECT_EQ(GetDlgItemInt(dlg, 101, &ok, c.isSigned), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  // Both calls pass the same bits; the flag decides the text. Unsigned, -5 is 4294967296 - 5 =
  // 4294967291.
  SetDlgItemInt(dlg, 101, (UINT)-5, TRUE);
  EXPECT_EQ(Text(GetDlgItem(dlg, 101)), u"-5");
  SetDlgItemInt(dlg, 101, (UINT)-5, FALSE);
  EXPECT_EQ(Text(GetDlgItem(dlg, 101)), u"4294967291");
}

}  // namespace

// In-memory dialog templates for headless dialogs in tests.
#include <zplat/testkit.h>

#include <winuser.h>

namespace zplat::test {

std::vector<WORD> DialogTemplate(DWORD style, short cx, short cy, const std::vector<DialogItem>& items) {
  std::vector<WORD> t;
  auto dw = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  auto str = [&](const std::u16string& s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  dw(style);
  dw(0);  // extended style
  t.push_back(static_cast<WORD>(items.size()));
  for (short v : {short(0), short(0), cx, cy}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);  // menu
  t.push_back(0);  // class
  t.push_back(0);  // title
  for (const DialogItem& item : items) {
    if (t.size() % 2) t.push_back(0);  // items start on a 32-bit boundary
    dw(item.style | WS_CHILD | WS_VISIBLE);
    dw(0);
    for (short v : {short(0), short(0), item.cx, item.cy}) t.push_back(static_cast<WORD>(v));
    t.push_back(item.id);
    str(item.cls);
    str(item.text);
    t.push_back(0);  // no creation data
  }
  return t;
}

}  // namespace zplat::test

// Shared pieces of the window-system tests: a fresh window system per test, a builder of binary
// dialog templates and a recorder of the messages a window or dialog receives.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "zplat/user.h"

namespace usertest {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// WM_COMMAND notifications seen, as (control id, code) pairs.
inline std::vector<std::pair<int, int>> Commands() {
  std::vector<std::pair<int, int>> r;
  for (auto& s : Log())
    if (s.msg == WM_COMMAND) r.push_back({LOWORD(s.wp), HIWORD(s.wp)});
  return r;
}

// The notification codes one control sent.
inline std::vector<int> CommandsOf(int id) {
  std::vector<int> r;
  for (auto& s : Log())
    if (s.msg == WM_COMMAND && LOWORD(s.wp) == id) r.push_back(HIWORD(s.wp));
  return r;
}

inline std::vector<UINT> Messages(HWND h) {
  std::vector<UINT> r;
  for (auto& s : Log())
    if (s.hwnd == h) r.push_back(s.msg);
  return r;
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zplat::ResetUser();
    Log().clear();
  }
  void TearDown() override { zplat::ResetUser(); }
};

// Builds DLGTEMPLATE or DLGTEMPLATEEX bytes.
class Template {
 public:
  Template(bool extended, DWORD style, short cx, short cy, const std::u16string& title, WORD points = 8,
           const std::u16string& face = u"MS Shell Dlg")
      : ex_(extended) {
    if (ex_) {
      Word(1);
      Word(0xFFFF);
      Dword(0);  // help id
      Dword(0);  // extended style
      Dword(style);
    } else {
      Dword(style);
      Dword(0);
    }
    countAt_ = bytes_.size();
    Word(0);
    Word(0);
    Word(0);
    Word((WORD)cx);
    Word((WORD)cy);
    Word(0);  // no menu
    Word(0);  // default class
    String(title);
    if (style & DS_SETFONT) {
      Word(points);
      if (ex_) {
        Word(400);
        bytes_.push_back(0);
        bytes_.push_back(1);
      }
      String(face);
    }
  }
  // A control of a predefined class (atom 0x80..0x85) or of a class named by text.
  Template& Item(WORD atom, const std::u16string& cls, const std::u16string& text, WORD id, DWORD style,
                 short x, short y, short cx, short cy, DWORD exStyle = 0,
                 const std::vector<BYTE>& data = {}) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    if (ex_) {
      Dword(0);
      Dword(exStyle);
      Dword(style | WS_CHILD | WS_VISIBLE);
    } else {
      Dword(style | WS_CHILD | WS_VISIBLE);
      Dword(exStyle);
    }
    Word((WORD)x);
    Word((WORD)y);
    Word((WORD)cx);
    Word((WORD)cy);
    if (ex_)
      Dword(id);
    else
      Word(id);
    if (atom) {
      Word(0xFFFF);
      Word(atom);
    } else {
      String(cls);
    }
    if (!text.empty() && text[0] == 0xFFFF) {
      Word(0xFFFF);
      Word(text[1]);
    } else {
      String(text);
    }
    // Creation data: a DLGITEMTEMPLATE's size counts its size word, a DLGITEMTEMPLATEEX's does not.
    Word(data.empty() ? 0 : (WORD)(data.size() + (ex_ ? 0 : 2)));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    ++count_;
    memcpy(&bytes_[countAt_], &count_, 2);
    return *this;
  }
  const DLGTEMPLATE* Get() const { return (const DLGTEMPLATE*)(const void*)bytes_.data(); }
  std::vector<BYTE>& Bytes() { return bytes_; }

 private:
  void Word(WORD w) {
    bytes_.push_back(w & 0xFF);
    bytes_.push_back(w >> 8);
  }
  void Dword(DWORD d) {
    Word(d & 0xFFFF);
    Word(d >> 16);
  }
  void String(const std::u16string& s) {
    for (char16_t c : s) Word(c);
    Word(0);
  }
  bool ex_;
  size_t countAt_ = 0;
  WORD count_ = 0;
  std::vector<BYTE> bytes_;
};

inline std::u16string Text(HWND h) {
  WCHAR buf[512];
  int n = GetWindowTextW(h, buf, 512);
  return std::u16string(buf, n);
}

}  // namespace usertest

// libFuzzer target: zedq-sheet's script reader over arbitrary text. A script it takes is written
// back step by step (each word quoted) and read again: the same steps must come back. A script it
// refuses names the line that is wrong.
#include <cstdint>
#include <string>
#include <vector>

#include "script.h"

namespace {

const char* VerbWord(zsheet::Verb verb) {
  switch (verb) {
    case zsheet::Verb::Page: return "page";
    case zsheet::Verb::Pick: return "pick";
    case zsheet::Verb::Click: return "click";
    case zsheet::Verb::Type: return "type";
    case zsheet::Verb::Answer: return "answer";
    case zsheet::Verb::File: return "file";
    case zsheet::Verb::Ok: return "ok";
    case zsheet::Verb::Cancel: return "cancel";
    case zsheet::Verb::Apply: return "apply";
    case zsheet::Verb::Picture: return "picture";
    case zsheet::Verb::AddPage: return "add-page";
    case zsheet::Verb::OpenDialog: return "open-dialog";
  }
  return "?";
}

std::string Quoted(const std::string& word) {
  std::string out = "\"";
  for (char c : word) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The step as a line of its own, every word quoted.
std::string LineOf(const zsheet::Step& s) {
  std::string line = VerbWord(s.verb);
  switch (s.verb) {
    case zsheet::Verb::Pick:
    case zsheet::Verb::Type:
      line += " " + Quoted(s.control) + " " + Quoted(s.value);
      break;
    case zsheet::Verb::Click:
      line += " " + Quoted(s.control);
      break;
    case zsheet::Verb::File:
      line += " " + Quoted(s.value);
      if (!s.control.empty()) line += " " + Quoted(s.control);
      break;
    case zsheet::Verb::Ok:
    case zsheet::Verb::Cancel:
    case zsheet::Verb::Apply:
      break;
    default:
      line += " " + Quoted(s.value);
      break;
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<zsheet::Step> steps;
  std::string error;
  const bool ok = zsheet::ParseScript(text, &steps, &error);
  if (!ok) {
    // "LINE: what is wrong", the line a number from 1 (0 for a script without lines).
    size_t colon = error.find(": ");
    if (colon == std::string::npos || colon == 0 || error.find_first_not_of("0123456789") != colon)
      __builtin_trap();
    return 0;
  }
  if (steps.empty() || !error.empty()) __builtin_trap();
  std::string again;
  int last = 0;
  for (const zsheet::Step& s : steps) {
    if (s.line <= last) __builtin_trap();  // one step a line, in order
    last = s.line;
    if (s.verb == zsheet::Verb::Answer && zsheet::AnswerId(s.value) == 0) __builtin_trap();
    if (s.verb == zsheet::Verb::Picture &&
        (s.value.find('/') != std::string::npos || s.value.find('\\') != std::string::npos))
      __builtin_trap();
    again += LineOf(s) + "\n";
  }
  std::vector<zsheet::Step> back;
  if (!zsheet::ParseScript(again, &back, &error) || back.size() != steps.size()) __builtin_trap();
  for (size_t i = 0; i < steps.size(); ++i)
    if (back[i].verb != steps[i].verb || back[i].control != steps[i].control || back[i].value != steps[i].value)
      __builtin_trap();
  return 0;
}

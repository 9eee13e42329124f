/*
 * Turns script text into a list of steps, checking the form of each line on the way. ParseScript
 * reads line by line, SplitWords cuts a line into words, and the lowercased first word picks the
 * branch that checks the word count and fills one Step. The first bad line ends the parse.
 * Controls, items and paths are stored as written and are not looked up here.
 */
#include "script.h"

#include <windows.h>

#include <cctype>
#include <sstream>

namespace zsheet {
namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 may be,
  // hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Words of a line: separated by blanks, a word in double quotes may hold blanks ("" inside a quoted
// word stands for one quote); a # outside quotes starts a comment.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // getline leaves the \r of a CRLF line in place, so it counts as a blank here.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only where a word would begin, so the # in item#2 stays part of that word.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // The doubled quote must be tested before the closing one: "say ""hi""" gives say "hi",
          // its last three quotes being one pair and the closer.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word += line[i++];
      }
      if (!closed) {
        *error = "a quoted word has no closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // An empty quoted word is kept and counted, so type Name "" passes as three words with an
    // empty text.
    words->push_back(word);
  }
  return true;
}

}  // namespace

int AnswerId(const std::string& name) {
  static const struct {
    const char* name;
    int id;
  } kButtons[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},      {"no", IDNO},
                  {"abort", IDABORT}, {"retry", IDRETRY},   {"ignore", IDIGNORE}};
  for (const auto& b : kButtons)
    if (Lower(name) == b.name) return b.id;
  // Windows button ids start at 1, which leaves 0 free to mean no match.
  return 0;
}

// Steps are appended without clearing *steps, so pass an empty vector: the final check for no
// steps looks at the whole vector. After a failure the steps before the bad line remain in it.
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so numbers match the script as an editor
    // shows it.
    ++number;
    std::vector<std::string> w;
    std::string why;
    auto fail = [&](const std::string& what) {
      *error = std::to_string(number) + ": " + what;
      return false;
    };
    if (!SplitWords(line, &w, &why)) return fail(why);
    if (w.empty()) continue;
    Step s;
    s.line = number;
    s.text = line;
    while (!s.text.empty() && (s.text.back() == '\r' || s.text.back() == ' ')) s.text.pop_back();
    const std::string verb = Lower(w[0]);
    // n includes the verb, while the message leaves it out: "pick List" has two words against n =
    // 3 and reports 1 word given.
    auto want = [&](size_t n, const char* form) {
      if (w.size() == n) return true;
      *error = std::to_string(number) + ": \"" + w[0] + "\" takes " + form + " (" +
               std::to_string(w.size() - 1) + (w.size() == 2 ? " word given)" : " words given)");
      return false;
    };
    if (verb == "page") {
      if (!want(2, "a page title or number")) return false;
      s.verb = Verb::Page;
      s.value = w[1];
    } else if (verb == "pick") {
      if (!want(3, "a control and an item text")) return false;
      s.verb = Verb::Pick;
      s.control = w[1];
      s.value = w[2];
    } else if (verb == "click") {
      if (!want(2, "a control")) return false;
      s.verb = Verb::Click;
      s.control = w[1];
    } else if (verb == "type") {
      if (!want(3, "a control and a text")) return false;
      s.verb = Verb::Type;
      s.control = w[1];
      s.value = w[2];
    } else if (verb == "answer") {
      if (!want(2, "a button name")) return false;
      // The id serves only as a check; the step keeps the button's name.
      if (!AnswerId(w[1]))
        return fail("\"" + w[1] +
                    "\" is not a message-box button (OK, Cancel, Yes, No, Abort, Retry, Ignore)");
      s.verb = Verb::Answer;
      s.value = w[1];
    } else if (verb == "file") {
      // want accepts one exact count, so the optional third word needs its own test.
      if (w.size() != 2 && w.size() != 3) {
        *error = std::to_string(number) + ": \"" + w[0] + "\" takes a file path and an optional name (" +
                 std::to_string(w.size() - 1) + (w.size() == 2 ? " word given)" : " words given)");
        return false;
      }
      s.verb = Verb::File;
      s.value = w[1];
      if (w.size() == 3) s.control = w[2];
    } else if (verb == "ok" || verb == "cancel" || verb == "apply") {
      if (!want(1, "nothing")) return false;
      s.verb = verb == "ok" ? Verb::Ok : verb == "cancel" ? Verb::Cancel : Verb::Apply;
    } else if (verb == "add-page") {
      if (!want(2, "a page name (Initialize or Version)")) return false;
      // Case is ignored for the check only; the value keeps the script's spelling.
      if (Lower(w[1]) != "initialize" && Lower(w[1]) != "version")
        return fail("\"" + w[1] + "\" is not a page the sheet can add (Initialize, Version)");
      s.verb = Verb::AddPage;
      s.value = w[1];
    } else if (verb == "open-dialog") {
      if (!want(2, "a dialog name (ColorAdjust)")) return false;
      if (Lower(w[1]) != "coloradjust")
        return fail("\"" + w[1] + "\" is not a dialog the sheet can open by name (ColorAdjust)");
      s.verb = Verb::OpenDialog;
      s.value = w[1];
    } else if (verb == "picture") {
      if (!want(2, "a file name")) return false;
      // "." and ".." hold no separator but name directories, so they are refused separately.
      if (w[1].find('/') != std::string::npos || w[1].find('\\') != std::string::npos || w[1] == "." ||
          w[1] == "..")
        return fail("the picture name \"" + w[1] + "\" is not a plain file name");
      s.verb = Verb::Picture;
      s.value = w[1];
    } else {
      return fail(
          "unknown step \"" + w[0] +
          "\" (page, pick, click, type, answer, file, ok, cancel, apply, picture, add-page, open-dialog)");
    }
    steps->push_back(s);
  }
  // Blank and comment lines alone end here with the last line's number, or 0 for empty text.
  if (steps->empty()) {
    *error = std::to_string(number) + ": the script has no steps";
    return false;
  }
  return true;
}

}  // namespace zsheet

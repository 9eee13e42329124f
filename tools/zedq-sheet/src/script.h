// The script zedq-sheet plays: one step a line, what a person does on a property sheet or dialog
// (README.md beside the tool describes the format).
#pragma once

#include <string>
#include <vector>

namespace zsheet {

enum class Verb { Page, Pick, Click, Type, Answer, File, Ok, Cancel, Apply, Picture, AddPage, OpenDialog };

struct Step {
  int line = 0;  // line of the script, from 1
  Verb verb = Verb::Ok;
  std::string text;     // the line as written, for messages
  std::string control;  // Pick, Click, Type: a control id or a label; File: the name typed (optional)
  std::string value;    // Page: title or number; Pick: item; Type: text; Answer: button; File: path;
                        // Picture: name; AddPage: the page's name; OpenDialog: the dialog's name
};

// Reads a script; false with "LINE: what is wrong" in *error for the first bad line.
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error);

// The message-box answer of a button name (OK, Cancel, Yes, No, Abort, Retry, Ignore; letter case
// ignored); 0 for another name.
int AnswerId(const std::string& name);

}  // namespace zsheet

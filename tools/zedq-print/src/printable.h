// Text from outside (a value, a printer name, a script's words, a name a file or the driver gave)
// made safe to show on a terminal or in a text file, shared by the tools.
#pragma once

#include <string>

namespace zprint {

// Control characters and DEL are written as \xNN, a backslash as \\.
std::string Printable(const std::string& text);
// The same for a text of several lines: its line feeds are kept.
std::string PrintableLines(const std::string& text);

}  // namespace zprint

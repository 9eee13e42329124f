// Setting a model's sections and entries from source values; shared by the text compiler and the
// builder so that both check the same things.
#pragma once

#include "vdfc/model.h"
#include "vdfc/source.h"

namespace vdfc::model {

// "items", "papersize", "raw:64" ...
void setKind(Section& s, const std::string& spec, int line, const ValueReader& r);
// A new entry of a section; key and text may be absent (offset 0 in the file).
Entry& addEntry(Section& s, std::optional<std::string> key, std::optional<std::u16string> text, int line,
                const ValueReader& r);
// One field of an entry: btext=, a named field of the kind, or TYPE@OFFSET=.
void setField(const Section& s, Entry& e, const Field& f, const ValueReader& r);
void addKeyValue(Section& s, const std::string& key, const std::string& value, int line, const ValueReader& r);

}  // namespace vdfc::model

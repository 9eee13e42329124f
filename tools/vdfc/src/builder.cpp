// The builder: the compiler's checks and layout, driven from code.
#include "vdfc/builder.h"

#include "model_fields.h"
#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace vdfc {

namespace {

const ValueReader& builderReader() {
  static const ValueReader reader("<builder>");
  return reader;
}

Value numberValue(int64_t v) {
  Value value;
  value.word = std::to_string(v);
  return value;
}

Value stringValue(const std::string& text) {
  Value value;
  value.quoted = true;
  for (unsigned char c : text) value.chars.push_back({c, c >= 0x80});
  return value;
}

Value wideValue(const std::u16string& text) {
  Value value;
  value.quoted = true;
  for (char16_t c : text) value.chars.push_back({c, true});
  return value;
}

Field makeField(const std::string& name, Value value) {
  Field f;
  f.name = name;
  f.value = std::move(value);
  return f;
}

}  // namespace

model::Entry& EntryBuilder::raw() { return section_.raw().entries.at(index_); }

EntryBuilder& EntryBuilder::set(const std::string& field, int64_t value) {
  model::setField(section_.raw(), raw(), makeField(field, numberValue(value)), builderReader());
  return *this;
}

EntryBuilder& EntryBuilder::set(const std::string& field, const std::vector<int32_t>& list) {
  Value v;
  for (size_t i = 0; i < list.size(); ++i) v.word += (i ? "," : "") + std::to_string(list[i]);
  model::setField(section_.raw(), raw(), makeField(field, v), builderReader());
  return *this;
}

EntryBuilder& EntryBuilder::set(const std::string& field, const std::string& text) {
  model::setField(section_.raw(), raw(), makeField(field, stringValue(text)), builderReader());
  return *this;
}

EntryBuilder& EntryBuilder::set(const std::string& field, const std::u16string& text) {
  model::setField(section_.raw(), raw(), makeField(field, wideValue(text)), builderReader());
  return *this;
}

EntryBuilder& EntryBuilder::bytesAt(uint32_t offset, const std::vector<uint8_t>& bytes) {
  Field f = makeField("hex", {});
  f.at = offset;
  f.value.word = hexString(bytes.data(), bytes.size());
  model::setField(section_.raw(), raw(), f, builderReader());
  return *this;
}

EntryBuilder& EntryBuilder::i32At(uint32_t offset, int32_t value) {
  Field f = makeField("i32", numberValue(value));
  f.at = offset;
  model::setField(section_.raw(), raw(), f, builderReader());
  return *this;
}

EntryBuilder EntryBuilder::entry(std::optional<std::string> key, std::optional<std::u16string> text, int32_t id) {
  return section_.entry(std::move(key), std::move(text), id);
}

model::Section& SectionBuilder::raw() { return file_.sections.at(index_); }

SectionBuilder& SectionBuilder::flags(uint32_t flags) {
  raw().flags = flags;
  return *this;
}

SectionBuilder& SectionBuilder::defaultKey(const std::string& key) {
  raw().defaultKey = key;
  return *this;
}

SectionBuilder& SectionBuilder::defaultIndex(int index) {
  raw().defaultKey.reset();
  raw().defaultIndex = index;
  return *this;
}

SectionBuilder& SectionBuilder::item(std::optional<std::string> key, std::optional<std::u16string> text) {
  model::addEntry(raw(), std::move(key), std::move(text), 0, builderReader());
  return *this;
}

EntryBuilder SectionBuilder::entry(std::optional<std::string> key, std::optional<std::u16string> text, int32_t id) {
  model::Section& s = raw();
  model::addEntry(s, std::move(key), std::move(text), 0, builderReader());
  EntryBuilder e(*this, s.entries.size() - 1);
  if (id != 0) e.set("id", id);
  return e;
}

SectionBuilder& SectionBuilder::set(const std::string& key, const std::string& value) {
  model::addKeyValue(raw(), key, value, 0, builderReader());
  return *this;
}

SectionBuilder& SectionBuilder::range(int32_t minimum, int32_t maximum, int32_t defaultValue) {
  model::Range r;
  r.minimum = minimum;
  r.maximum = maximum;
  r.defaultValue = defaultValue;
  raw().range = r;
  return *this;
}

SectionBuilder ModelBuilder::section(const std::string& name, const std::string& kind) {
  model::Section s;
  s.name = name;
  if (kind.empty()) {
    s.kind = &model::defaultKindFor(name);
    s.recordSize = s.kind->size;
  } else {
    model::setKind(s, kind, 0, builderReader());
  }
  file_.sections.push_back(std::move(s));
  return SectionBuilder(file_, file_.sections.size() - 1);
}

ModelBuilder& ModelBuilder::headerEnd(uint32_t end) {
  file_.end = end;
  return *this;
}

model::Image ModelBuilder::image() const { return model::write(file_, "<builder>"); }

void ModelBuilder::writeTo(const std::string& path) const { writeFileAtomically(path, bytes()); }

}  // namespace vdfc

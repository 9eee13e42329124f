// Building model-description files in code, for tests:
//
//   vdfc::ModelBuilder b;
//   b.section("Version").item("Ver_driver", u"1.2.6");
//   b.section("PaperSize").defaultKey("A4")
//       .entry("A4", u"A4", 9).set("paper_id", 9).set("width", 2100).set("length", 2970);
//   b.section("FeatureSetting").set("Staple", "Enable");
//   b.section("Copies").range(1, 999, 1);
//   std::vector<uint8_t> bytes = b.bytes();
//
// Fields are set by the names of the text form (model/README.md); a wrong name or value throws
// vdfc::Error. The same checks and layout as the compiler apply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vdfc/model.h"

namespace vdfc {

class SectionBuilder;

class EntryBuilder {
 public:
  EntryBuilder(SectionBuilder& section, size_t index) : section_(section), index_(index) {}

  EntryBuilder& set(const std::string& field, int64_t value);                   // numbers
  EntryBuilder& set(const std::string& field, const std::vector<int32_t>& list);
  EntryBuilder& set(const std::string& field, std::initializer_list<int32_t> list) {
    return set(field, std::vector<int32_t>(list));
  }
  EntryBuilder& set(const std::string& field, const std::string& text);         // byte strings, chars
  EntryBuilder& set(const std::string& field, const char* text) { return set(field, std::string(text)); }
  EntryBuilder& set(const std::string& field, const std::u16string& text);      // UTF-16 strings
  EntryBuilder& set(const std::string& field, const char16_t* text) { return set(field, std::u16string(text)); }
  EntryBuilder& bytesAt(uint32_t offset, const std::vector<uint8_t>& bytes);
  EntryBuilder& i32At(uint32_t offset, int32_t value);

  // Continue with the section (so that chains read naturally).
  EntryBuilder entry(std::optional<std::string> key, std::optional<std::u16string> text = std::nullopt,
                     int32_t id = 0);
  SectionBuilder& section() { return section_; }

  model::Entry& raw();

 private:
  SectionBuilder& section_;
  size_t index_;
};

class SectionBuilder {
 public:
  SectionBuilder(model::ModelFile& file, size_t index) : file_(file), index_(index) {}

  SectionBuilder& flags(uint32_t flags);
  SectionBuilder& defaultKey(const std::string& key);
  SectionBuilder& defaultIndex(int index);  // model::kDefaultNone for none
  SectionBuilder& item(std::optional<std::string> key, std::optional<std::u16string> text);
  EntryBuilder entry(std::optional<std::string> key, std::optional<std::u16string> text = std::nullopt,
                     int32_t id = 0);
  SectionBuilder& set(const std::string& key, const std::string& value);  // key/value sections
  SectionBuilder& range(int32_t minimum, int32_t maximum, int32_t defaultValue);

  model::Section& raw();

 private:
  model::ModelFile& file_;
  size_t index_;
};

class ModelBuilder {
 public:
  // A new section; kind "" takes the kind the driver reads that section name with.
  // "raw:N" gives records of N bytes without a head.
  SectionBuilder section(const std::string& name, const std::string& kind = "");
  ModelBuilder& headerEnd(uint32_t end);

  model::Image image() const;
  std::vector<uint8_t> bytes() const { return image().bytes; }
  void writeTo(const std::string& path) const;

  model::ModelFile& raw() { return file_; }

 private:
  model::ModelFile file_;
};

}  // namespace vdfc

// The report of the settings that did not reach the job.
#include "setreport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace zprint {

bool ParseWholeNumber(const std::string& text, int64_t* value) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int base = 10;
  if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
    base = 16;
    at += 2;
  }
  if (at >= text.size()) return false;
  uint64_t v = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    if (v > (uint64_t(INT64_MAX) - digit) / base) return false;
    v = v * base + digit;
  }
  *value = negative ? -int64_t(v) : int64_t(v);
  return true;
}

const char* CompanionSwitch(const std::string& key) {
  // Each choice and the check box that turns it on, as the property pages pair them.
  static const std::map<std::string, const char*> kSwitches = {
      {"nNup", "bNup"},
      {"nLayoutMode", "bLayout"},
      {"nStapleMode", "bStaple"},
      {"nPunchNum", "bPunch"},
      {"nFoldingMode", "bFolding"},
      {"nFrontCoverMode", "bFrontCover"},
      {"nFrontCoverTray", "bFrontCover"},
      {"nBackCoverMode", "bBackCover"},
      {"nBackCoverTray", "bBackCover"},
      {"nOHPMode", "bOHP"},
      {"nOHPTray", "bOHP"},
      {"wWmkListPos", "bWmk"},
      {"nFormListPos", "bOverlay"},
      {"nEdgeType", "bEdgeType"},
      {"nPrintBlack", "bPrintBlack"},
      {"nBlackOverPrint", "bBlackOverPrint"},
      {"nChkBlankRatio", "bChkBlankRatio"},
  };
  auto it = kSwitches.find(key);
  return it == kSwitches.end() ? nullptr : it->second;
}

namespace {

std::string ValueText(const uint8_t* record, const Field& field) {
  if (IsTextField(field.row->kind)) return "\"" + Printable(ReadText(record, field)) + "\"";
  return std::to_string(ReadInteger(record, field));
}

}  // namespace

void SetReport::Asked(const std::string& setting, const Field& field, const uint8_t* record) {
  // A key set again counts with its last value.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->field.offset == field.offset && it->field.row == field.row) {
      entries_.erase(it);
      break;
    }
  const uint8_t* p = record + field.offset;
  entries_.push_back({setting, field, std::vector<uint8_t>(p, p + FieldSize(*field.row)), ""});
}

void SetReport::Step(const uint8_t* record, const std::string& why) {
  for (Entry& e : entries_)
    if (e.why.empty() && std::memcmp(record + e.field.offset, e.asked.data(), e.asked.size()) != 0)
      e.why = why;
}

std::vector<std::string> SetReport::Lines(const uint8_t* record) const {
  std::vector<std::string> lines;
  for (const Entry& e : entries_) {
    const std::string set = "--set " + Printable(e.setting);
    bool unused = false;
    for (const auto& [key, why] : unused_)
      if (key == e.field.key) {
        lines.push_back(set + " has no effect: " + why);
        unused = true;
      }
    if (unused) continue;
    if (std::memcmp(record + e.field.offset, e.asked.data(), e.asked.size()) != 0) {
      lines.push_back(set + " did not reach the job: it prints with " + e.field.key + "=" +
                      ValueText(record, e.field) + ", because " +
                      (e.why.empty() ? "the driver changed it" : e.why));
      continue;
    }
    const char* companion = CompanionSwitch(e.field.key);
    Field sw;
    if (!companion || !FindField(companion, &sw) || ReadInteger(record, sw) != 0) continue;
    // A companion set in the same run and taken back is reported on its own line.
    lines.push_back(set + " has no effect: the job prints with " + companion + "=0, and " + e.field.key +
                    " takes effect only with --set " + companion + "=1");
  }
  return lines;
}

}  // namespace zprint

// The settings keys of zedq-print against the private settings record itself: every key names a
// field of OEMDEV, and the tool's table places it at that field's offset with its size; indexed
// keys resolve only inside their arrays; texts are stored and read back in their encodings.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "settings/oemdev.h"
#include "oemdevkeys.h"
#include "setreport.h"

namespace {

using zprint::Field;
using zprint::FieldKind;

struct MemberRow {
  const char* key;
  int offset;
  int size;
  bool isSigned;
};
template <typename T>
constexpr bool SignedMember() {
  using U = std::remove_all_extents_t<std::remove_reference_t<T>>;
  return std::is_signed_v<U>;
}
#define K(name)                                                                     \
  {                                                                                 \
#name, int(offsetof(OEMDEV, name)), int(sizeof(std::declval <OEMDEV&>().name)), \
        SignedMember < decltype(std::declval <OEMDEV&>().name)>()                   \
  }
// Every key of the table (indexed keys with every index), written as the record's member.
const MemberRow kMembers[] = {
#include "keys_members.inc"
};
#undef K

TEST(SettingsKeys, EveryKeyIsAFieldOfTheRecordAtItsOffset) {
  std::set<std::string> keys;
  for (const zprint::KeyRow& row : zprint::KeyRows()) {
    if (!row.count) {
      keys.insert(row.name);
      continue;
    }
    std::string name = row.name;
    size_t at = name.find("%d");
    for (int n = 0; n < row.count; ++n)
      keys.insert(name.substr(0, at) + std::to_string(n) + name.substr(at + 2));
  }
  EXPECT_EQ(keys.size(), 558u);
  EXPECT_EQ(std::size(kMembers), keys.size());
  for (const MemberRow& m : kMembers) {
    SCOPED_TRACE(m.key);
    EXPECT_EQ(keys.count(m.key), 1u);
    Field f;
    ASSERT_TRUE(zprint::FindField(m.key, &f));
    EXPECT_EQ(f.offset, m.offset);
    EXPECT_EQ(zprint::FieldSize(*f.row), m.size);
    EXPECT_LE(f.offset + m.size, OEMDEV_SIZE);
    FieldKind k = f.row->kind;
    if (!zprint::IsTextField(k) && m.size > 1) {  // bytes are BYTE or CHAR in the record, whatever they hold
      EXPECT_EQ(k == FieldKind::S8 || k == FieldKind::S16 || k == FieldKind::S32, m.isSigned);
    }
  }
}

TEST(SettingsKeys, IndexedKeysResolveInsideTheirArrays) {
  struct Case {
    const char* key;
    int offset;  // -1: no such key
  } cases[] = {
      {"PTInfoEach[0].nValue", 212},
      {"PTInfoEach[9].nPaperPrePunched", 180 + 45 * 9 + 44},
      {"PTInfoEach[10].nValue", -1},
      {"PTInfoEach[01].nValue", -1},
      {"PTInfoEach[].nValue", -1},
      {"PTInfoEach[x].nValue", -1},
      {"PTInfoEach[3]", -1},
      {"SubTTFontName[26]", 4988 + 32 * 26},
      {"SubTTFontName[27]", -1},
      {"bySubPrnFontIndex[5]", 5857},
      {"SubTTFontNameNumber[2]", 6756},
      {"nCopies", 630},
      {"ncopies", -1},
      {"nCopies ", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Field f;
    bool found = zprint::FindField(c.key, &f);
    EXPECT_EQ(found, c.offset >= 0);
    if (found) {
      EXPECT_EQ(f.offset, c.offset);
    }
  }
}

TEST(SettingsKeys, ValuesAreStoredInTheFieldsEncoding) {
  std::vector<uint8_t> record(OEMDEV_SIZE, 0xEE);
  Field f;
  std::string reason;
  // Integers: little-endian in the field's width, read back with its signedness.
  ASSERT_TRUE(zprint::FindField("nBindingUp", &f));  // int16
  zprint::WriteInteger(record.data(), f, -2);
  EXPECT_EQ(record[f.offset], 0xFE);
  EXPECT_EQ(record[f.offset + 1], 0xFF);
  EXPECT_EQ(record[f.offset + 2], 0xEE);
  EXPECT_EQ(zprint::ReadInteger(record.data(), f), -2);
  ASSERT_TRUE(zprint::FindField("nCopies", &f));  // uint16
  zprint::WriteInteger(record.data(), f, 65535);
  EXPECT_EQ(zprint::ReadInteger(record.data(), f), 65535);
  // Wide texts: UTF-16, zero-filled to the capacity; one character too many is refused.
  ASSERT_TRUE(zprint::FindField("WmkInfo.szWmkTitle", &f));  // wchar[32]
  ASSERT_TRUE(zprint::WriteText(record.data(), f, "Draft \xE2\x82\xAC", &reason)) << reason;
  EXPECT_EQ(record[f.offset + 12], 0xAC);
  EXPECT_EQ(record[f.offset + 13], 0x20);
  EXPECT_EQ(record[f.offset + 63], 0);
  EXPECT_EQ(zprint::ReadText(record.data(), f), "Draft \xE2\x82\xAC");
  EXPECT_TRUE(zprint::WriteText(record.data(), f, std::string(31, 'x'), &reason));
  EXPECT_FALSE(zprint::WriteText(record.data(), f, std::string(32, 'x'), &reason));
  EXPECT_EQ(zprint::ReadText(record.data(), f), std::string(31, 'x'));     // untouched by the refusal
  EXPECT_FALSE(zprint::WriteText(record.data(), f, "\xC3\x28", &reason));  // not UTF-8
  // Narrow texts: the 1252 code page, the euro sign as 0x80.
  ASSERT_TRUE(zprint::FindField("PTInfoAuto.szKey", &f));  // char[32]
  ASSERT_TRUE(zprint::WriteText(record.data(), f,
                                "\xE2\x82\xAC"
                                "5",
                                &reason))
      << reason;
  EXPECT_EQ(record[f.offset], 0x80);
  EXPECT_EQ(record[f.offset + 1], '5');
  EXPECT_EQ(record[f.offset + 31], 0);
  EXPECT_EQ(zprint::ReadText(record.data(), f),
            "\xE2\x82\xAC"
            "5");
  EXPECT_FALSE(zprint::WriteText(record.data(), f, "\xE6\x97\xA5", &reason));  // not in 1252
  EXPECT_FALSE(zprint::WriteText(record.data(), f, std::string(32, 'y'), &reason));
  EXPECT_TRUE(zprint::WriteText(record.data(), f, "", &reason));
  EXPECT_EQ(zprint::ReadText(record.data(), f), "");
}

// Numbers as typed on the command line, and outside text shown on a terminal.
TEST(SettingValues, NumbersAndPrintableText) {
  struct Number {
    const char* text;
    bool ok;
    int64_t value;
  } numbers[] = {
      {"010", true, 10},
      {"0", true, 0},
      {"-5", true, -5},
      {"+7", true, 7},
      {"0x1F", true, 31},
      {"0XfF", true, 255},
      {"", false, 0},
      {"-", false, 0},
      {"0x", false, 0},
      {"12a", false, 0},
      {"1e3", false, 0},
      {" 1", false, 0},
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
  };
  for (const Number& n : numbers) {
    int64_t v = -1;
    EXPECT_EQ(zprint::ParseWholeNumber(n.text, &v), n.ok) << n.text;
    if (n.ok) {
      EXPECT_EQ(v, n.value) << n.text;
    }
  }
  EXPECT_EQ(zprint::Printable("A4\x1b[31m\x07\x7f\\\n\xE2\x82\xAC"),
            "A4\\x1B[31m\\x07\\x7F\\\\\\x0A\xE2\x82\xAC");
  EXPECT_STREQ(zprint::CompanionSwitch("nNup"), "bNup");
  EXPECT_EQ(zprint::CompanionSwitch("nCopies"), nullptr);
}

}  // namespace

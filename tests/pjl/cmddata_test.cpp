// The command data file: its vdfc layout (compile, dump, round trip), the reader of the three
// command lists and the job-header cipher ids, and the checks on damaged files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "devicelink/cipher/credentialcipher.h"
#include "pjl/pjlcmd.h"
#include "vdfc/error.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace {

std::vector<uint8_t> compile(const std::string& body) {
  return modeloverride::CompileEdited("layout command\n" + body);
}

struct Loaded {
  CommandLists lists{};
  explicit Loaded(const std::vector<uint8_t>& bytes) {
    LoadCommandDataImage(&lists, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  ~Loaded() { FreeCommandData(&lists); }
};

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class CommandData : public ::testing::Test {
 protected:
  void SetUp() override { ResetPjlEncryptionIds(); }
  void TearDown() override { ResetPjlEncryptionIds(); }
};

TEST_F(CommandData, ShippedFileRoundTripsAndLoadsEveryList) {
  std::vector<uint8_t> shipped = vdfc::readWholeFile(ZEDQ_BIN_DIR "/ZEDQ_CMD.VDF");
  std::string text = vdfc::dumpBytes(shipped, "ZEDQ_CMD.VDF");
  EXPECT_EQ(text.find("# the file is not laid out"), std::string::npos) << text;
  EXPECT_EQ(modeloverride::CompileEdited(text), shipped);

  Loaded l(shipped);
  ASSERT_NE(l.lists.pBeginPage, nullptr);
  ASSERT_NE(l.lists.pStart, nullptr);
  ASSERT_NE(l.lists.pEnd, nullptr);
  EXPECT_STREQ(l.lists.pStart[0].szName, "NonUI1");
  const CommandVariant* v = l.lists.pStart[0].pVariants;
  EXPECT_STREQ(v[FindVariant(v, "StartJob")].szText, "\"\\x1B%-12345X@PJL\\r\\n\"");
  EXPECT_STREQ(v[FindVariant(v, "NoSuchVariant")].szText, "");
  EXPECT_STREQ(l.lists.pEnd[0].szName, "Trailer");
  const BeginPageEntry* tray = FindBeginPageEntry(l.lists.pBeginPage, "BP_InTray");
  ASSERT_NE(tray, nullptr);
  EXPECT_STREQ(tray->pVariants[0].szText, "0");
  EXPECT_EQ(GetPjlKeyId(), 1);
  EXPECT_EQ(GetPjlModelId(), 0);
}

TEST_F(CommandData, LoadsThroughTheModulePath) {
  std::u16string path = u"Z:";
  for (char c : std::string(ZEDQ_BIN_DIR "/ZEDQ_RND.DLL")) path += c == '/' ? u'\\' : char16_t(c);
  CommandLists lists{};
  LoadCommandData(&lists, path.c_str());
  EXPECT_NE(lists.pStart, nullptr);
  FreeCommandData(&lists);
  EXPECT_EQ(lists.pStart, nullptr);

  CommandLists none{};
  LoadCommandData(&none, u"Z:\\no\\such\\folder\\ZEDQ_RND.DLL");
  EXPECT_EQ(none.pStart, nullptr);
  EXPECT_EQ(none.pBeginPage, nullptr);
}

TEST_F(CommandData, NamesTextsAndCountsAsTheListsHoldThem) {
  std::string longName(40, 'N');
  std::string longText(2000, 'T');
  auto bytes = compile(
      "section beginpage\n"  // any letter case finds the section
      "  entry BP_Long\n"
      "    variant Long \"" +
      longText +
      "\"\n"
      "section PJL_StartCommand\n"
      "  entry Plain\n"
      "    variant ABCD \"ABCD\"\n"
      "    variant Long \"" +
      longText +
      "\"\n"
      "    variant Empty hex=-\n"
      "  entry NoVariants\n"
      "section PJL_EndCommand\n");
  // Long names are not allowed in the source; patch one into the file.
  size_t at = 0;
  std::string plainName = "Plain";
  for (size_t i = 0; i + 5 < bytes.size(); ++i)
    if (std::memcmp(&bytes[i], "Plain\0", 6) == 0) at = i;
  ASSERT_NE(at, 0u);
  std::memcpy(&bytes[at], longName.data(), 32);

  Loaded l(bytes);
  ASSERT_NE(l.lists.pBeginPage, nullptr);
  EXPECT_EQ(std::strlen(l.lists.pBeginPage[0].pVariants[0].szText), 511u);
  const CommandEntry* start = l.lists.pStart;
  EXPECT_EQ(std::string(start[0].szName), std::string(31, 'N'));
  EXPECT_STREQ(start[0].pVariants[0].szText, "ABCD");
  EXPECT_EQ(std::strlen(start[0].pVariants[1].szText), 1023u);
  EXPECT_STREQ(start[0].pVariants[2].szName, "Empty");  // length 0: an empty text, nothing read before it
  EXPECT_STREQ(start[0].pVariants[2].szText, "");
  EXPECT_STREQ(start[1].szName, "NoVariants");
  ASSERT_NE(start[1].pVariants, nullptr);
  EXPECT_EQ(start[1].pVariants[0].szName[0], 0);
  EXPECT_EQ(start[2].szName[0], 0);
  ASSERT_NE(l.lists.pEnd, nullptr);  // a section without items is a list with only its terminator
  EXPECT_EQ(l.lists.pEnd[0].szName[0], 0);
}

// Every enciphered placeholder of the shipped file leaves room for the hexadecimal cipher text of
// the longest password its stored field holds, so that no password goes out cut (a cut cipher text
// cannot be deciphered) or empty.
TEST_F(CommandData, ShippedCipherPlaceholdersHoldTheLongestPasswords) {
  // The stored field of each password formatter: 81 bytes for the user's, 73 for the others.
  const std::map<std::string, int> fieldSize = {{"Password", 73},
                                                {"RecipientPassword", 81},
                                                {"DepartmentPassword", 73},
                                                {"CSE_Password", 73},
                                                {"ExpenseCodePassword", 73}};
  Loaded l(vdfc::readWholeFile(ZEDQ_BIN_DIR "/ZEDQ_CMD.VDF"));
  ASSERT_NE(l.lists.pStart, nullptr);
  const std::regex placeholder(R"(%s\{(API)?\(([^)]*)\),(-?[0-9]*),([^,]*),([^}]*)\})");
  std::set<std::string> seen;
  for (const CommandEntry* e = l.lists.pStart; e->szName[0]; ++e) {
    for (const CommandVariant* v = e->pVariants; v && v->szName[0]; ++v) {
      const std::string text = v->szText;
      for (std::sregex_iterator m(text.begin(), text.end(), placeholder), end; m != end; ++m) {
        const std::string name = (*m)[2], cipher = (*m)[5];
        if (cipher != "AES" && cipher != "DES") continue;
        ASSERT_EQ(fieldSize.count(name), 1u) << name << " in " << v->szName;
        seen.insert(name);
        // AES: the longest text leaves the zero byte in its field; DES: 64 cipher bytes.
        const int longest = fieldSize.at(name) - 2;
        const int cipherBytes = std::max(AES_PASSWORD_CIPHER_SIZE(longest), DES_DEVICE_CIPHER_SIZE);
        const int maxlen = std::stoi((*m)[3]);
        EXPECT_TRUE(maxlen < 0 || maxlen >= 2 * cipherBytes)
            << v->szName << ": " << name << " maxlen " << maxlen;
      }
    }
  }
  EXPECT_EQ(seen.size(), fieldSize.size());
}

TEST_F(CommandData, EncryptionIds) {
  struct Case {
    const char* body;
    int keyId, modelId;
  } cases[] = {
      {"section pjl_encryption\n  set enckeyid 7\n  set MODELID 3\n", 7, 3},
      {"section PJL_Encryption\n  set EncKeyID 0\n  set ModelID -2\n", 1, 0},
      {"section PJL_Encryption\n  set EncKeyID \" +12x\"\n  set Other 9\n", 12, 0},
      {"section PJL_StartCommand\n", 1, 0},
  };
  for (const Case& c : cases) {
    ResetPjlEncryptionIds();
    Loaded l(compile(c.body));
    EXPECT_EQ(GetPjlKeyId(), c.keyId) << c.body;
    EXPECT_EQ(GetPjlModelId(), c.modelId) << c.body;
  }
}

TEST_F(CommandData, DamagedFilesLoadLessAndNeverRunAway) {
  auto base = compile(
      "section PJL_StartCommand\n  entry A\n    variant V \"x\"\n"
      "section PJL_EndCommand\n  entry Trailer\n    variant EndJob \"y\"\n");
  const uint32_t second = FindCommandSection(base.data(), static_cast<DWORD>(base.size()), "PJL_EndCommand");
  ASSERT_NE(second, 0u);

  {  // A section that lies beyond the header's end offset counts as absent.
    auto b = base;
    put32(b, 4, second);
    Loaded l(b);
    EXPECT_NE(l.lists.pStart, nullptr);
    EXPECT_EQ(l.lists.pEnd, nullptr);
  }
  {  // A chain that points back to the first section ends the search.
    auto b = base;
    put32(b, 8 + 36, 8);
    EXPECT_EQ(FindCommandSection(b.data(), static_cast<DWORD>(b.size()), "PJL_EndCommand"), 0u);
  }
  {  // More items than the work area: only the first 512 offsets are read, and those lie outside.
    auto b = base;
    put32(b, 8 + 40, 100000);
    Loaded l(b);
    ASSERT_NE(l.lists.pStart, nullptr);
    EXPECT_STREQ(l.lists.pStart[0].szName, "");
  }
  {  // A value count far beyond what the file can hold gives an entry without variants.
    auto b = base;
    uint32_t item = get32(b, get32(b, 8 + 44));
    put32(b, item + 32, 0xFFFFFFF0u);
    Loaded l(b);
    ASSERT_NE(l.lists.pStart, nullptr);
    EXPECT_STREQ(l.lists.pStart[0].szName, "A");
    ASSERT_NE(l.lists.pStart[0].pVariants, nullptr);
    EXPECT_EQ(l.lists.pStart[0].pVariants[0].szName[0], 0);
  }
  {  // Data offsets and lengths that run past the end of the file give what lies inside it.
    auto b = base;
    uint32_t item = get32(b, get32(b, 8 + 44));
    uint32_t value = get32(b, item + 36);
    put32(b, value + 32, 0x7FFFFFFF);
    put32(b, value + 36, static_cast<uint32_t>(b.size()) - 1);
    Loaded l(b);
    EXPECT_STREQ(l.lists.pStart[0].pVariants[0].szText, "");
  }
  {  // Every truncation of the file loads without reading outside it.
    for (size_t n = 0; n < base.size(); ++n) {
      CommandLists lists{};
      LoadCommandDataImage(&lists, base.data(), static_cast<DWORD>(n));
      FreeCommandData(&lists);
    }
  }
}

// The shipped file carries its checksum: a single changed bit anywhere in it, also one that leaves
// a file that still reads as command data (a variant's name, a template's text), makes it damaged,
// so that no job goes out with another header. A file without a checksum still loads.
TEST_F(CommandData, AChangedBitAnywhereInTheShippedFileIsRefused) {
  const std::vector<uint8_t> shipped = vdfc::readWholeFile(ZEDQ_BIN_DIR "/ZEDQ_CMD.VDF");
  const DWORD size = static_cast<DWORD>(shipped.size());
  ASSERT_TRUE(CommandDataIsWhole(shipped.data(), size));
  EXPECT_EQ(get32(shipped, 0), CommandDataChecksum(shipped.data(), size));
  std::vector<size_t> offsets;
  for (size_t at = 0; at < shipped.size(); at += 61) offsets.push_back(at);
  // The 'o' ending the name of the job-name variant, and the 'n' of a template's "\r\n".
  const std::string text(shipped.begin(), shipped.end());
  const size_t name = text.find(std::string("JobNameAuto\0", 12));
  const size_t newline = text.find("PAGE=OFF\\r\\n");
  ASSERT_NE(name, std::string::npos);
  ASSERT_NE(newline, std::string::npos);
  offsets.push_back(name + 10);
  offsets.push_back(newline + 11);
  for (size_t at : offsets) {
    for (int bit : {0, 5}) {
      std::vector<uint8_t> b = shipped;
      b[at] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_FALSE(CommandDataIsWhole(b.data(), size)) << "byte " << at << " bit " << bit;
    }
  }
  // Through the rendering core's own path: the damaged file is refused as damaged.
  const std::string folder = ::testing::TempDir() + "cmd_checksum_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::vector<uint8_t> flipped = shipped;
  flipped[name + 10] ^= 1;
  vdfc::writeFileAtomically(folder + "/ZEDQ_CMD.VDF", flipped);
  std::u16string module = u"Z:";
  for (char c : folder + "/ZEDQ_RND.DLL") module += c == '/' ? u'\\' : char16_t(c);
  CommandLists lists{};
  EXPECT_EQ(LoadCommandData(&lists, module.c_str()), static_cast<DWORD>(ERROR_FILE_CORRUPT));
  FreeCommandData(&lists);
  // The same file without a checksum (first word 0) is taken as it is.
  put32(flipped, 0, 0);
  vdfc::writeFileAtomically(folder + "/ZEDQ_CMD.VDF", flipped);
  EXPECT_EQ(LoadCommandData(&lists, module.c_str()), static_cast<DWORD>(ERROR_SUCCESS));
  FreeCommandData(&lists);
  std::filesystem::remove_all(folder);
}

TEST_F(CommandData, LayoutRejectsWhatTheFileCannotHold) {
  const char* bad[] = {
      "section PJL_StartCommand\n  variant V \"x\"\n",
      "section PJL_StartCommand\n  entry "
      "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\n",
      "section PJL_Encryption\n  entry A\n",
      "section Version\n  set A 1\n",
      "section A\nsection a\n",
      "entry A\n",
  };
  for (const char* body : bad) EXPECT_THROW(compile(body), vdfc::Error) << body;
}

TEST_F(CommandData, LayoutKeepsTemplatesReadableAndOddBytesExact) {
  auto bytes = compile(
      "header word0=5\n"
      "section PJL_StartCommand\n"
      "  entry E\n"
      "    variant T pjl=\"@PJL SET A=\\\"%s{(X),4,,}\\\"\\r\\n\" omit\n"
      "    variant R \"\\\"not canonical \\\\q\\\"\"\n"
      "    variant H hex=41004200\n"
      "section Version\n  item Ver_Command \"2.10\"\n");
  std::string text = vdfc::dumpBytes(bytes, "ZEDQ_CMD.VDF");
  EXPECT_NE(text.find("variant T pjl=\"@PJL SET A=\\\"%s{(X),4,,}\\\"\\x0d\\x0a\" omit"), std::string::npos)
      << text;
  EXPECT_NE(text.find("variant H hex=41004200"), std::string::npos) << text;
  EXPECT_NE(text.find("header word0=5"), std::string::npos) << text;
  EXPECT_EQ(modeloverride::CompileEdited(text), bytes);
  Loaded l(bytes);
  EXPECT_STREQ(l.lists.pStart[0].pVariants[0].szText, "\"@PJL SET A=\\\"%s{(X),4,,}\\\"\\r\\n\"/OMIT");
}

}  // namespace

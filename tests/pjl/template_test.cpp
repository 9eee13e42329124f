// PJL templates: the escape and placeholder grammar as a table of templates and what they send,
// "/OMIT", formatters that drop their command, values from outside the driver that cannot break
// out of their quotes, secrets sent with the model's cipher, and the hexadecimal cipher text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjltemplate.h"
#include "pxldump/pxl.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

namespace {

// Formatter values are set per test; each formatter copies its text as CopyPjlValue does.
std::string g_outside = "Report 2024";
std::string g_model = "Line1\\\\Line2";
std::string g_secret = "pass+word";
std::string g_twenty = "ABCDEFGHIJKLMNOPQRST";

INT Outside(PjlJob*, INT, INT bUtf8, INT, CHAR* out, INT limit) {
  return CopyPjlValue(g_outside.c_str(), bUtf8, out, limit, FALSE);
}
INT Model(PjlJob*, INT, INT bUtf8, INT, CHAR* out, INT limit) {
  return CopyPjlValue(g_model.c_str(), bUtf8, out, limit, TRUE);
}
INT Secret(PjlJob*, INT, INT, INT, CHAR* out, INT limit) {
  return CopyPjlValue(g_secret.c_str(), 0, out, limit, FALSE);
}
INT Twenty(PjlJob*, INT, INT, INT, CHAR* out, INT limit) {
  return CopyPjlValue(g_twenty.c_str(), 0, out, limit, FALSE);
}
INT Empty(PjlJob*, INT, INT, INT, CHAR*, INT) {
  return 1;
}
INT Refuse(PjlJob*, INT, INT, INT, CHAR*, INT) {
  return 0;
}
INT ApiOnly(PjlJob*, INT bApi, INT, INT, CHAR* out, INT limit) {
  return bApi ? CopyPjlValue("api", 0, out, limit, FALSE) : 0;
}
INT Name31(PjlJob*, INT, INT, INT, CHAR* out, INT limit) {
  return CopyPjlValue("31", 0, out, limit, FALSE);
}

const PjlFormatterRow kFormatters[] = {
    {"JobName", Outside, 0},
    {"Text", Model, PJLF_MODEL_TEXT},
    {"Key", Secret, PJLF_SECRET},
    {"RecipientPassword", Secret, 0},  // secret by its name alone
    {"Twenty", Twenty, 0},
    {"Nothing", Empty, 0},
    {"Refuse", Refuse, 0},
    {"UserName", ApiOnly, 0},
    {"DateStamp", FormatDateStamp, 0},
    {"N123456789012345678901234567890", Name31, 0},
    {nullptr, nullptr, 0},
};

void Collect(void* context, const BYTE* data, DWORD length) {
  auto* out = static_cast<std::vector<std::string>*>(context);
  out->emplace_back(reinterpret_cast<const char*>(data), length);
}

class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    job.pfnSink = Collect;
    job.pSinkContext = &writes;
    job.pFormatters = kFormatters;
    g_outside = "Report 2024";
    g_secret = "pass+word";
    ResetPjlEncryptionIds();
    // Table keys for key id 1 of both ciphers; the default material for key id 0.
    DesKeyRow des{1, 0, {}};
    const BYTE desKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    ShuffleDesKey(desKey, des.abKey);
    AesKeyMaterialRow aes{1, 0, {}};
    const BYTE material[20] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                               'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
    ShuffleKeyMaterial(material, aes.abMaterial);
    ASSERT_TRUE(SetDriverCipherKeys(&des, 1, &aes, 1, "KLMNOPQRSTUVWXYZ0123"));
  }
  void TearDown() override { ResetDriverCipherKeys(); }

  // What one template sends: the bytes of its one sink call, or nothing.
  std::string Expand(const std::string& tmpl, INT* result = nullptr) {
    writes.clear();
    INT r = ExpandPjlTemplate(&job, tmpl.c_str());
    if (result) *result = r;
    EXPECT_LE(writes.size(), 1u) << "a command is written with one call";
    return writes.empty() ? std::string("<nothing>") : writes[0];
  }
  void EncipherWith(LONG machineEncryption) {
    job.cipher.nMachineEncryption = machineEncryption;
    job.cipher.nAesKeyId = job.cipher.nDesKeyId = 1;
  }

  PjlJob job{};
  std::vector<std::string> writes;
};

TEST_F(Templates, GrammarTable) {
  struct Row {
    const char* tmpl;
    std::string sent;  // "<nothing>" when the command is not sent
  } rows[] = {
      // Escapes.
      {"\"@PJL ENTER\\r\\n\"", "@PJL ENTER\r\n"},
      {"\"A\\\"B\\\\C\\qD\"", "A\"B\\CqD"},
      {"\"\\x1B\\x41\\x4g\"",
       "\x1b"
       "A"
       "\x40"},  // g counts as 0
      {"\"cut\" at the quote", "cut"},
      {"no quotes at all", "no quotes at all"},
      {"\"end\\", "end"},  // a backslash at the very end ends the text
      // Placeholders.
      {"\"NAME=%s{(JobName),80,,}!\"", "NAME=Report 2024!"},
      {"\"NAME=%s{api(UserName),80,,}\"", "NAME=api"},
      {"\"NAME=%s{(UserName),80,,}\"", "<nothing>"},  // the user name only comes from the system
      {"\"A=%s{(Unknown),80,,};B\"", "A=;B"},         // an unknown name is an empty value
      {"\"A=%s{(Twenty),10,,};\"", "A=ABCDEFGHIJ;"},
      {"\"A=%s{(Twenty),0,,};\"", "A=;"},
      {"\"A=%s{(Twenty),,,};\"", "A=;"},
      {"\"A=%s{(Twenty),-1,,};\"", "A=ABCDEFGHIJKLMNOPQRST;"},
      {"\"A=%s{(Twenty),100,,};\"", "A=ABCDEFGHIJKLMNOPQRST;"},
      {"\"A=%s{(Twenty),1000,,};\"", "<nothing>"},  // maxlen of four characters
      {"\"A=%s{(N123456789012345678901234567890),9,,}\"", "A=31"},
      {"\"A=%s{(N1234567890123456789012345678901),9,,}\"", "<nothing>"},  // 32 characters
      {"\"A=%s{(Twenty),9,,\"", "<nothing>"},                             // no closing brace
      {"\"A=%s{Twenty),9,,}\"", "<nothing>"},                             // no parenthesis
      {"\"A=%s{(Twenty),9}\"", "<nothing>"},                              // missing commas
      {"\"A=%s{(Refuse),9,,};\"", "<nothing>"},
      {"\"%s{(Twenty),2,,}%s{(Twenty),3,,}\"", "ABABC"},
      // A percent sign that opens no placeholder ends placeholder processing.
      {"\"\\x1B%-12345X@PJL %s{(Twenty),2,,}\"", "\x1b%-12345X@PJL %s{(Twenty),2,,}"},
      {"\"100% %s{(Twenty),2,,}\"", "100% %s{(Twenty),2,,}"},
      // /OMIT.
      {"\"A=%s{(Nothing),9,,}\\r\\n\"", "A=\r\n"},
      {"\"A=%s{(Nothing),9,,}\\r\\n\"/OMIT", "<nothing>"},
      {"\"A=%s{(Nothing),9,,}\"  /OMIT", "<nothing>"},
      {"\"A=%s{(Twenty),2,,}\"/OMIT", "A=AB"},
      {"\"a\\/b\\\\/c=%s{(Nothing),9,,}\"/OMIT", "<nothing>"},  // slashes inside the quotes do not count
      {"\"a/OMIT=%s{(Nothing),9,,}\"", "a/OMIT="},
      {"\"A=%s{(Nothing),9,,}\"/omit", "A="},  // the marker is case-sensitive
      // The model's own texts keep their line breaks.
      {"\"T=%s{(Text),64,,}\"", "T=Line1\r\nLine2"},
  };
  for (const Row& r : rows) EXPECT_EQ(Expand(r.tmpl), r.sent) << r.tmpl;

  INT result = -1;
  EXPECT_EQ(Expand("", &result), "<nothing>");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ExpandPjlTemplate(&job, nullptr), 0);
}

TEST_F(Templates, CommandsLongerThanTheWorkAreaAreNotSent) {
  std::string tmpl = "\"";
  for (int i = 0; i < 110; ++i) tmpl += "%s{(Twenty),20,,}";
  tmpl += "\"";
  INT result = -1;
  EXPECT_EQ(Expand(tmpl, &result), "<nothing>");
  EXPECT_EQ(result, 0);
}

TEST_F(Templates, OutsideValuesCannotLeaveTheirQuotes) {
  struct Row {
    std::string value, sent;
  } rows[] = {
      {"doc\"\r\n@PJL SET HOLD=OFF", "NAME=\"doc@PJL SET HOLD=OFF\"\r\n"},
      {"a\x1b%-12345Xb", "NAME=\"a%-12345Xb\"\r\n"},
      {"tab\there\x7f", "NAME=\"tabhere\"\r\n"},
      {"two\\\\lines", "NAME=\"two\\\\lines\"\r\n"},  // "\\" is a line break only in the model's texts
      {"caf\xe9", "NAME=\"caf\xe9\"\r\n"},
  };
  for (const Row& r : rows) {
    g_outside = r.value;
    std::string sent = Expand("\"NAME=\\\"%s{(JobName),80,,}\\\"\\r\\n\"");
    EXPECT_EQ(sent, r.sent);
    // Read back as PJL: one line, the value inside its quotes.
    pxl::Document doc = pxl::decode("\x1b%-12345X@PJL\r\n@PJL JOB " + sent + "\x1b%-12345X");
    EXPECT_EQ(doc.pjl.size(), 2u) << doc.problemText();
  }
  g_outside = "\"\r\n";
  EXPECT_EQ(Expand("\"NAME=%s{(JobName),80,,}\"/OMIT"), "<nothing>");  // nothing left: dropped
  g_outside = "caf\xe9";
  EXPECT_EQ(Expand("\"%s{(JobName),80,UTF8,}\""), "caf\xc3\xa9");
}

// The model's cipher decides: a model that enciphers nothing sends a password as it stands (such a
// device takes nothing else), still inside its quotes; with a cipher the value goes as hexadecimal
// text, whole or not at all.
TEST_F(Templates, SecretsGoWithTheModelsCipher) {
  EXPECT_EQ(Expand("\"PASS=%s{(Key),64,,}\""), "PASS=pass+word");
  EXPECT_EQ(Expand("\"PASS=%s{(RecipientPassword),64,,}\""), "PASS=pass+word");
  EXPECT_EQ(Expand("\"PASS=%s{(Key),64,,AES}\""), "PASS=pass+word");
  EXPECT_EQ(Expand("\"PASS=%s{(Key),64,,DES}\""), "PASS=pass+word");
  g_secret = "pw\"\r\n@PJL SET HOLD=OFF";
  EXPECT_EQ(Expand("\"PASS=\\\"%s{(Key),64,,AES}\\\"\""), "PASS=\"pw@PJL SET HOLD=OFF\"");
  g_secret = "pass+word";
  EXPECT_EQ(Expand("\"A=%s{(Twenty),64,,AES}\""), "A=ABCDEFGHIJKLMNOPQRST");

  EncipherWith(PJL_MACHINE_ENCRYPTION_AES);
  std::string sent = Expand("\"PASS=%s{(Key),64,,AES}\"");
  ASSERT_EQ(sent.size(), 5u + 32u) << sent;  // 9 bytes pad to 16: 32 hex digits
  EXPECT_EQ(sent.find_first_not_of("0123456789ABCDEF", 5), std::string::npos);
  // Decipher the hex text with the same key: the password comes back, '+' included.
  CHAR buffer[64] = {};
  for (size_t i = 0; i < 16; ++i)
    buffer[i] = static_cast<CHAR>(std::stoi(sent.substr(5 + 2 * i, 2), nullptr, 16));
  EXPECT_EQ(AesDecryptPassword(buffer, 16, sizeof buffer, nullptr, 1, 0), 9);
  EXPECT_STREQ(buffer, "pass+word");
  // The placeholder, not the formatter, asks for the cipher: one that asks for none sends the value
  // as the command file wants it, also on a model that enciphers.
  EXPECT_EQ(Expand("\"PASS=%s{(RecipientPassword),64,,}\""), "PASS=pass+word");

  struct Row {
    const char* secret;
    const char* tmpl;
    size_t sent;  // bytes of the command; 0: nothing is sent
  } rows[] = {
      {"sixteen-bytes-pw", "\"%s{(Key),64,,AES}\"", 64},   // 16 bytes pad to 32
      {"sixteen-bytes-pw", "\"[%s{(Key),16,,AES}]\"", 2},  // a limit of 16 cannot hold 32
      {"sixteen-bytes-pw", "\"[%s{(Key),16,,AES}]\"/OMIT", 0},
      {"sixteen-bytes-pw", "\"[%s{(Key),40,,AES}]\"", 2},  // 64 digits do not fit 40: not cut
      {"sixteen-bytes-pw", "\"[%s{(Key),-1,,AES}]\"", 2 + 64},
      {"fifteen-bytespw", "\"[%s{(Key),32,,AES}]\"", 2 + 32},              // exactly the limit
      {"a password of thirty-two chars!!", "\"[%s{(Key),64,,AES}]\"", 2},  // 48 bytes: 96 digits
      {"a password of thirty-two chars!!", "\"[%s{(Key),192,,AES}]\"", 2 + 96},
  };
  for (const Row& r : rows) {
    g_secret = r.secret;
    std::string out = Expand(r.tmpl);
    EXPECT_EQ(out == "<nothing>" ? 0u : out.size(), r.sent) << r.secret << " " << r.tmpl;
  }
}

// The DES device form: the text's first 64 characters padded with "+", 64 cipher bytes; a "+" in
// the text is sent as it stands.
TEST_F(Templates, DesDeviceForm) {
  EncipherWith(PJL_MACHINE_ENCRYPTION_DES);
  const BYTE desKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  auto decipher = [&](const std::string& hex) {
    BYTE buffer[72] = {};
    for (size_t i = 0; i < 64 && 2 * i + 1 < hex.size(); ++i)
      buffer[i] = static_cast<BYTE>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    DesSchedule schedule;
    DesSetKey(&schedule, desKey, TRUE);
    for (size_t at = 0; at < 64; at += 8) DesCryptBlock(&schedule, buffer + at);
    return std::string(reinterpret_cast<const char*>(buffer), 64);
  };
  g_secret = "abc";
  std::string sent = Expand("\"%s{(Key),128,,DES}\"");
  ASSERT_EQ(sent.size(), 128u);  // 64 cipher bytes
  EXPECT_EQ(decipher(sent), "abc" + std::string(61, '+'));
  EXPECT_EQ(Expand("\"[%s{(Key),71,,DES}]\""), "[]");  // the device form needs 72 bytes
  g_secret = "pass+word";
  sent = Expand("\"%s{(Key),128,,DES}\"/OMIT");
  ASSERT_EQ(sent.size(), 128u);
  EXPECT_EQ(decipher(sent), "pass+word" + std::string(55, '+'));
  g_secret = std::string(70, 'x');  // only the first 64 characters
  sent = Expand("\"%s{(Key),128,,DES}\"");
  ASSERT_EQ(sent.size(), 128u);
  EXPECT_EQ(decipher(sent), std::string(64, 'x'));
}

TEST_F(Templates, StoredPassphraseReplacesTheTableKey) {
  EncipherWith(PJL_MACHINE_ENCRYPTION_AES);
  g_secret = "pw";
  std::string withTable = Expand("\"%s{(Key),64,,AES}\"");
  // The stored passphrase is kept enciphered with the driver cipher; without a printer handle the
  // configured selection deciphers it.
  CHAR stored[PRINTER_ENCRYPTION_KEY_FIELD_SIZE] = "my passphrase";
  INT storedLength = EncryptDriverText(nullptr, stored, sizeof stored);
  ASSERT_GT(storedLength, 0);
  job.cipher.pStoredPassphrase = reinterpret_cast<const BYTE*>(stored);
  job.cipher.nStoredPassphraseLength = storedLength;
  EXPECT_EQ(Expand("\"%s{(Key),64,,AES}\""), withTable);  // the switch is off: ignored
  job.cipher.bPassphraseEnabled = TRUE;
  std::string withPassphrase = Expand("\"%s{(Key),64,,AES}\"");
  EXPECT_NE(withPassphrase, withTable);
  CHAR buffer[64] = {};
  for (size_t i = 0; i < 16; ++i)
    buffer[i] = static_cast<CHAR>(std::stoi(withPassphrase.substr(2 * i, 2), nullptr, 16));
  EXPECT_EQ(AesDecryptPassword(buffer, 16, sizeof buffer, "my passphrase", 0, 0), 2);
}

TEST_F(Templates, CipherKeyByMachineType) {
  const PjlKeyRow table[] = {{"QN450", 4, 2}, {"QN", 9, 9}, {nullptr, 0, 0}};
  INT key = 0, model = 0;
  PjlCipherKeyFor(table, "qn450-3", &key, &model);  // agree over the shorter, case ignored
  EXPECT_EQ(key, 4);
  EXPECT_EQ(model, 2);
  PjlCipherKeyFor(table, "ZX100", &key, &model);  // no row: the command file's ids
  EXPECT_EQ(key, 1);
  EXPECT_EQ(model, 0);

  // The machine list names the key row: the first agreeing row with an EncryptionKey item.
  MachineInfoItem plain[2] = {};
  std::strcpy(plain[0].szKey, "Other");
  std::strcpy(plain[0].szValue, "X");
  MachineInfoItem keyed[3] = {};
  std::strcpy(keyed[0].szKey, "Speed");
  std::strcpy(keyed[1].szKey, "encryptionKeyRow");
  std::strcpy(keyed[1].szValue, "QN");
  MachineInfoRow machines[3] = {};
  std::strcpy(machines[0].szMachine, "ZX1");
  machines[0].nItemCount = 2;
  machines[0].pItems = plain;
  std::strcpy(machines[1].szMachine, "ZX100");
  machines[1].nItemCount = 3;
  machines[1].pItems = keyed;
  CHAR name[32];
  PjlMachineKeyName(machines, 3, "zx100", name, sizeof name);
  EXPECT_STREQ(name, "QN");
  PjlCipherKeyFor(table, name, &key, &model);
  EXPECT_EQ(key, 4);  // "QN" agrees with the first row over its two characters
  PjlMachineKeyName(machines, 3, "AB", name, sizeof name);
  EXPECT_STREQ(name, "AB");
}

// The key of a printer by its machine type: the value its device options select for "OpMachine"
// (the option's name compared ignoring case), through the model's machine list, in the cipher's
// key table; the command file's ids when any step finds nothing.
TEST_F(Templates, CipherKeyChoiceByTheDevicesMachineType) {
  const PjlKeyRow table[] = {{"QN450-3S", 7, 3}, {"ZX9", 4, 2}, {"KEYROW", 5, 1}, {nullptr, 0, 0}};
  std::vector<OptionEntry> values(7);
  const char* names[] = {"QN450-3", "QN450-3S", "ZX900", "ZX100", "ZX1", "AB"};
  for (size_t i = 0; i < 6; ++i) std::strcpy(values[i].szKeyword, names[i]);
  DevOptionEntry options[3] = {};
  std::strcpy(options[0].head.szKeyword, "OpHDD");
  std::strcpy(options[1].head.szKeyword, "opMACHINE");
  options[1].pValues = values.data();
  // ZX100 names its key row by an EncryptionKey item; ZX1 has a row without one.
  MachineInfoItem plain[2] = {};
  std::strcpy(plain[0].szKey, "Speed");
  MachineInfoItem keyed[2] = {};
  std::strcpy(keyed[0].szKey, "EncryptionKey");
  std::strcpy(keyed[0].szValue, "KeyRow");
  MachineInfoRow machines[3] = {};
  std::strcpy(machines[0].szMachine, "ZX1");
  machines[0].nItemCount = 2;
  machines[0].pItems = plain;
  std::strcpy(machines[1].szMachine, "ZX100");
  machines[1].nItemCount = 2;
  machines[1].pItems = keyed;
  std::vector<BYTE> capsBytes(sizeof(CMNDCDATA), 0);
  CMNDCDATA* caps = reinterpret_cast<CMNDCDATA*>(capsBytes.data());
  caps->nMachineInfoCount = 3;
  caps->pMachineInfo = machines;
  std::vector<BYTE> devBytes(sizeof(DEVOPTION), 0);
  DEVOPTION* dev = reinterpret_cast<DEVOPTION*>(devBytes.data());

  struct Case {
    LONG selected;  // OpMachine's selected value index
    INT key, model;
  } cases[] = {
      {0, 7, 3},  // QN450-3 agrees with the first row over the shorter of the two names
      {1, 7, 3},  // QN450-3S
      {2, 4, 2},  // ZX900
      {3, 5, 1},  // ZX100: its machine-list item names the row
      {4, 5, 1},  // ZX1: its own machine-list row has no key item; ZX100's, agreeing over "ZX1", has
      {5, 1, 0},  // AB: no row: the command file's ids
      {9, 1, 0},  // no such value
  };
  for (const Case& c : cases) {
    dev->anOptionValue[1] = c.selected;
    INT key = -1, model = -1;
    PjlCipherKeyForDevice(table, dev, options, caps, &key, &model);
    EXPECT_EQ(key, c.key) << c.selected;
    EXPECT_EQ(model, c.model) << c.selected;
  }
  INT key = -1, model = -1;
  PjlCipherKeyForDevice(table, dev, nullptr, caps, &key, &model);  // no device-option table
  EXPECT_EQ(key, 1);
  std::strcpy(options[1].head.szKeyword, "OpMachines");  // no OpMachine option
  dev->anOptionValue[1] = 0;
  PjlCipherKeyForDevice(table, dev, options, caps, &key, &model);
  EXPECT_EQ(key, 1);
  EXPECT_EQ(model, 0);
  // The shipped machine types have rows of their own in both tables.
  std::strcpy(options[1].head.szKeyword, "OpMachine");
  for (LONG selected : {0, 1}) {
    dev->anOptionValue[1] = selected;
    for (const PjlKeyRow* shipped : {g_PjlAesKeyIds, g_PjlDesKeyIds}) {
      PjlCipherKeyForDevice(shipped, dev, options, caps, &key, &model);
      EXPECT_EQ(key, 1) << names[selected];
      EXPECT_EQ(model, 0) << names[selected];
    }
  }
}

TEST_F(Templates, ValueHelpers) {
  CHAR out[32] = {};
  CopyPjlValue("a\\\\\\b", 0, out, sizeof out - 1, TRUE);
  EXPECT_STREQ(out, "a\r\n\\b");
  std::memset(out, 0, sizeof out);
  CopyPjlValue("ABCDEFGHIJKLMNOPQRST", 0, out, 10, FALSE);
  EXPECT_STREQ(out, "ABCDEFGHIJ");

  CHAR wide[64];
  std::memset(wide, 'x', sizeof wide);
  EXPECT_EQ(PjlWideToCodePage(u"", 0, wide, sizeof wide, 1252), 1);
  EXPECT_EQ(std::string(wide, sizeof wide), std::string(64, '\0'));
  PjlWideToCodePage(u"\u00e9", 1, wide, sizeof wide, 1252);
  EXPECT_STREQ(wide, "\xe9");
  PjlWideToUtf8(u"\u00e9", 1, wide, sizeof wide);
  EXPECT_STREQ(wide, "\xc3\xa9");
  // A value cut to its room ends where a whole character ends.
  PjlWideToUtf8(u"a\u00e9", 2, wide, 2);
  EXPECT_EQ(std::string(wide, 2), std::string("a\0", 2));
  PjlWideToCodePage(u"ab\u3042", 3, wide, 3, 932);
  EXPECT_EQ(std::string(wide, 3), std::string("ab\0", 3));

  std::string date = Expand("\"%s{API(DateStamp),8,,}\"");
  ASSERT_EQ(date.size(), 8u);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(date.substr(0, 4), std::to_string(now.wYear));
  EXPECT_EQ(Expand("\"%s{(DateStamp),8,,}\""), "<nothing>");
}

}  // namespace

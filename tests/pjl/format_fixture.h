// A job for the value formatters: zeroed job settings, a device record, a small model (option lists
// with job-header texts, paper rows, known paper sources) and a stand-in cipher, so that each test
// sets the settings it needs and reads the exact value text a placeholder gets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlformat.h"
#include "settings/oemdev.h"

namespace pjlfmt {

// The stand-in driver cipher: stored bytes are the text with every byte XOR 0x5A. A text stored
// as "!" cannot be deciphered.
inline INT XorDecipher(HANDLE, CHAR* buffer, INT stored, INT size) {
  if (stored <= 0 || stored > size) return 0;
  for (INT i = 0; i < stored; ++i) buffer[i] = static_cast<CHAR>(buffer[i] ^ 0x5A);
  if (buffer[0] == '!') return 0;
  if (stored < size) buffer[stored] = 0;
  return static_cast<INT>(strnlen(buffer, stored));
}

// Stores a text as the stand-in cipher would.
template <size_t N, typename Length>
void Store(BYTE (&field)[N], Length* length, const std::string& text) {
  std::memset(field, 0, N);
  for (size_t i = 0; i < text.size() && i < N; ++i) field[i] = static_cast<BYTE>(text[i] ^ 0x5A);
  *length = static_cast<Length>(text.size());
}

template <typename Row>
void AddRow(std::vector<Row>& rows, const char* keyword, LONG id, const char* text) {
  Row r{};
  std::strncpy(r.head.szKeyword, keyword, sizeof r.head.szKeyword - 1);
  r.head.nValue = id;
  std::strncpy(r.szJobText, text, sizeof r.szJobText - 1);
  rows.push_back(r);
}

struct Value {
  INT result;
  std::string text;
};
inline std::string Shown(const Value& v) { return v.result ? v.text : "<none>"; }

class FormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oem = std::make_unique<OEMDEV>();
    dev = std::make_unique<DEVDMODE>();
    caps = std::make_unique<CMNDCDATA>();
    std::memset(oem.get(), 0, sizeof(OEMDEV));
    std::memset(dev.get(), 0, sizeof(DEVDMODE));
    std::memset(caps.get(), 0, sizeof(CMNDCDATA));

    AddRow(inTray, "InTray1", 257, "TRAY1");
    AddRow(inTray, "InTray2", 258, "TRAY2");
    AddRow(inTray, "InTrayAuto", 7, "AUTO");
    AddRow(mediaType, "Plain", 1, "PLAIN");
    AddRow(mediaType, "Thick", 3, "THICK");
    AddRow(mediaType, "Line", 9, "LINE\\\\BREAK");
    AddRow(mediaWeight, "W60", 60, "W60-90");
    AddRow(mediaWeight, "W91", 91, "W91-120");
    AddRow(mediaColor, "White", 1, "WHITE");
    AddRow(mediaColor, "Blue", 4, "BLUE");
    AddRow(outputTray, "Upper", 1, "UPPER");
    AddRow(outputTray, "Auto", 0, "AUTO");  // the automatic tray's row of id 0 is one row among others
    AddRow(outputTray, "Lower", 2, "LOWER");
    AddRow(paperArrangement, "Off", 0, "OFF");
    AddRow(paperArrangement, "On", 1, "ARRANGE");
    for (auto* list : {&inTray}) list->push_back({});
    mediaType.push_back({});
    mediaWeight.push_back({});
    mediaColor.push_back({});
    outputTray.push_back({});
    paperArrangement.push_back({});
    caps->pInTray = inTray.data();
    caps->pMediaType = mediaType.data();
    caps->pMediaWeight = mediaWeight.data();
    caps->pMediaColor = mediaColor.data();
    caps->pOutputTray = outputTray.data();
    caps->pPaperArrangement = paperArrangement.data();
    AddPaper("A4", 9, 2100, 2970, "A4");
    AddPaper("Letter", 1, 2159, 2794, "LETTER");
    AddPaper("UserSize", 256, 0, 0, "CUSTOM");
    paperSize.push_back({});
    caps->pPaperSize = paperSize.data();
    caps->sUserPaperWidthMin = 900;
    caps->sUserPaperWidthMax = 3000;
    caps->sUserPaperLengthMin = 1480;
    caps->sUserPaperLengthMax = 4570;

    const struct {
      const char* keyword;
      SHORT id;
      const char* text;
    } trayRows[] = {{"InTrayAuto", 7, "AUTO"},    {"SAMEASBODY", 32767, "SAME"}, {"InTray1", 257, "TRAY1"},
                    {"InTray2", 258, "TRAY2"},    {"InTray3", 259, "TRAY3"},      {"InTray4", 260, "TRAY4"},
                    {"InTray5", 261, "TRAY5"},    {"InTrayManual", 4, "MANUAL"},  {"PITray1", 1001, "PITRAY1"},
                    {"PITray2", 1002, "PITRAY2"}, {"InTrayLCT", 1000, "LCT"},     {"", 0, ""}};
    for (size_t i = 0; i < 12; ++i) {
      std::memset(&trays[i], 0, sizeof trays[i]);
      std::strcpy(trays[i].szKeyword, trayRows[i].keyword);
      trays[i].nTrayId = trayRows[i].id;
      std::strcpy(trays[i].szJobText, trayRows[i].text);
    }

    ctx.pOemDev = oem.get();
    ctx.pDevRecord = dev.get();
    ctx.pDevOption = &dev->DevOption;
    ctx.pCaps = caps.get();
    ctx.pTrays = trays;
    ctx.pfnOutPaperGeometry = FakeGeometry;
    ctx.pfnDecryptDriverText = XorDecipher;
    ctx.pfnDecryptFixedKeyText = XorDecipher;
    ctx.pState = &state;
    job.pFormatters = PjlValueFormatterTable();
    job.pValues = &ctx;
    g_geometry[0] = g_geometry[1] = 0;
    g_geometryFound = TRUE;
  }

  void AddPaper(const char* keyword, LONG id, LONG width, LONG length, const char* text) {
    PaperSizeEntry r{};
    std::strcpy(r.szKeyword, keyword);
    r.nPaperId = id;
    r.lWidth = width;
    r.lLength = length;
    std::strcpy(r.szJobText, text);
    paperSize.push_back(r);
  }

  // The value a placeholder of that name gets (after the expander's own rules), as the command
  // data file would ask for it: no length limit (-1: the whole 1024-byte buffer), no cipher.
  Value Fmt(const std::string& name, bool api = false, bool utf8 = false, const char* maxlen = "-1") {
    std::string placeholder = std::string("%s{") + (api ? "API" : "") + "(" + name + ")," + maxlen + "," +
                              (utf8 ? "UTF8" : "") + ",}";
    CHAR value[PJL_VALUE_CAPACITY + 1] = {};
    INT length = 0, cipher = 0;
    INT result = ResolvePjlPlaceholder(&job, placeholder.c_str(), value, PJL_VALUE_CAPACITY, &length, &cipher);
    return {result, std::string(value, length)};
  }
  std::string Show(const std::string& name, bool api = false, bool utf8 = false) { return Shown(Fmt(name, api, utf8)); }

  // The formatter's own output, before the expander's rules (for the secrets, which the expander
  // enciphers with the model's cipher).
  Value Raw(const std::string& name, bool api = false) {
    for (const PjlFormatterRow* r = PjlValueFormatterTable(); r->pszName; ++r) {
      if (name != r->pszName) continue;
      CHAR value[PJL_VALUE_CAPACITY + 1] = {};
      INT result = r->pfnFormat(&job, api ? 1 : 0, 0, 0, value, PJL_VALUE_CAPACITY);
      return {result, value};
    }
    ADD_FAILURE() << "no formatter " << name;
    return {0, ""};
  }

  static BOOL FakeGeometry(const CMNDCDATA*, const OEMDEV*, LONG size[2], LONG margins[4]) {
    size[0] = g_geometry[0];
    size[1] = g_geometry[1];
    for (int i = 0; i < 4; ++i) margins[i] = 0;
    return g_geometryFound;
  }
  static inline LONG g_geometry[2] = {};
  static inline BOOL g_geometryFound = TRUE;

  std::unique_ptr<OEMDEV> oem;
  std::unique_ptr<DEVDMODE> dev;
  std::unique_ptr<CMNDCDATA> caps;
  std::vector<InTrayEntry> inTray;
  std::vector<OptionTextEntry> mediaType, mediaColor;
  std::vector<MediaWeightEntry> mediaWeight;
  std::vector<OptionLongTextEntry> outputTray, paperArrangement;
  std::vector<PaperSizeEntry> paperSize;
  TrayKeywordRow trays[12];
  PjlValueState state{};
  PjlFormatContext ctx{};
  PjlJob job{};
};

}  // namespace pjlfmt

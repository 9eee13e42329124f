// Built-in watermarks of the start-up pass.
#include "startwatermarks.h"

#include <cstring>

#include "modeldata/capread.h"
#include "modeldata/wmfonts.h"

namespace {

constexpr DWORD kRecordSize = 80;
constexpr LONG kRed = 0x0000FF;
constexpr LONG kGrey = 0x808080;

struct BuiltInWatermark {
  const char* pszKey;
  const char16_t* pszTitle;
  const char16_t* pszText;
  SHORT nStyle;
  WORD wSize;
  SHORT nAngle;
  LONG x, y;
  WORD wFrame;
};
const BuiltInWatermark kBuiltIn[] = {
    {"WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2},
    {"WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3},
    {"WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3},
    {"WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3},
    {"WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1},
    {"WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1},
};

WMKINFO g_Table[DEFAULT_WATERMARK_SLOTS];
// Records in use: a record read from the model may lack a title or even a key.
int g_nCount;
WCHAR g_szNoWatermark[NO_WATERMARK_NAME_SIZE];
WMKINFO g_Template;

// UTF-16 text into a record field of nUnits units (the fields are not aligned).
void PutText(void* pField, LPCWSTR pszText, int nUnits) {
  WCHAR buffer[129] = {};
  if (pszText) lstrcpynW(buffer, pszText, nUnits);
  std::memcpy(pField, buffer, static_cast<size_t>(nUnits) * sizeof(WCHAR));
}

void BuildTemplate() {
  std::memset(&g_Template, 0, sizeof g_Template);
  PutText(g_Template.szFontName, u"Arial", 32);
  g_Template.nStyle = 1;
  g_Template.wSize = 72;
  g_Template.crColor = kRed;
  g_Template.wFrame = 1;
  g_Template.bBkGrnd = 1;
}

LONG At(const BYTE* pRecord, int nOffset) {
  LONG v;
  std::memcpy(&v, pRecord + nOffset, sizeof v);
  return v;
}

// One 80-byte entry record of the "Watermark" section into a table record.
void ReadRecord(ModelDataFile* pFile, const BYTE* rec, LPCSTR pszKey, bool bMono, WMKINFO* pOut) {
  std::memset(pOut, 0, sizeof *pOut);
  capread::CopyChars(pOut->szKey, sizeof pOut->szKey, pszKey, sizeof pOut->szKey);
  WCHAR szTitle[32], szText[129], szFont[32];
  capread::ReadText(pFile, static_cast<DWORD>(At(rec, 20)), szTitle, 32);
  capread::ReadText(pFile, static_cast<DWORD>(At(rec, 32)), szText, 129);
  capread::ReadText(pFile, static_cast<DWORD>(At(rec, 44)), szFont, 32);
  std::memcpy(pOut->szWmkTitle, szTitle, sizeof szTitle);
  std::memcpy(pOut->szWmkStr, szText, sizeof szText);
  std::memcpy(pOut->szFontName, szFont, sizeof szFont);
  pOut->nStyle = static_cast<SHORT>(At(rec, 48));
  pOut->wSize = static_cast<WORD>(At(rec, 52));
  pOut->crColor = bMono ? kGrey : At(rec, 56);
  pOut->nAngle = static_cast<SHORT>(At(rec, 60));
  pOut->ptWmkPos.x = At(rec, 64);
  pOut->ptWmkPos.y = At(rec, 68);
  pOut->wFrame = static_cast<WORD>(At(rec, 72));
  pOut->bBkGrnd = rec[76];
  pOut->bFstPg = rec[77];
  pOut->bMultiStamp = rec[78];
}

}  // namespace

const WMKINFO* GetDefaultWatermarkTable() {
  return g_Table;
}

int CountDefaultWatermarks() {
  return g_nCount;
}

LPCWSTR GetNoWatermarkName() {
  return g_szNoWatermark;
}
const WMKINFO* GetNewWatermarkTemplate() {
  return &g_Template;
}

void ResetDefaultWatermarks() {
  std::memset(g_Table, 0, sizeof g_Table);
  int i = 0;
  for (const BuiltInWatermark& b : kBuiltIn) {
    WMKINFO& r = g_Table[i++];
    capread::CopyChars(r.szKey, sizeof r.szKey, b.pszKey, sizeof r.szKey);
    PutText(r.szWmkTitle, b.pszTitle, 32);
    PutText(r.szWmkStr, b.pszText, 129);
    PutText(r.szFontName, u"Arial", 32);
    r.nStyle = b.nStyle;
    r.wSize = b.wSize;
    r.crColor = kRed;
    r.nAngle = b.nAngle;
    r.ptWmkPos.x = b.x;
    r.ptWmkPos.y = b.y;
    r.wFrame = b.wFrame;
    r.bBkGrnd = 1;
  }
  g_nCount = i;
  lstrcpynW(g_szNoWatermark, u"<None>", NO_WATERMARK_NAME_SIZE);
  BuildTemplate();
}

void LoadDefaultWatermarks(ModelDataFile* pFile, const CMNDCDATA* pCmn, const OEMDEV* pDefault) {
  const bool bMono = pCmn && !pCmn->bDevInfo_ColorDevice;
  capread::SectionEntries entries;
  if (pFile && capread::FindSectionEntries(pFile, "Watermark", kRecordSize, &entries)) {
    std::memset(g_Table, 0, sizeof g_Table);
    g_nCount = 0;
    int out = 0;
    for (DWORD i = 0; i < entries.info.dwCount && i < DEFAULT_WATERMARK_SLOTS; ++i) {
      DWORD dwOffset = 0;
      BYTE rec[kRecordSize] = {};
      if (!capread::EntryOffset(pFile, entries, i, &dwOffset) ||
          !ReadModelBytes(pFile, dwOffset, kRecordSize, rec))
        continue;
      CHAR szKey[32];
      capread::ReadKeyword(pFile, static_cast<DWORD>(At(rec, 0)), szKey, sizeof szKey);
      if (capread::EqualNoCase(szKey, "WM_None")) {
        WCHAR szTitle[NO_WATERMARK_NAME_SIZE];
        capread::ReadText(pFile, static_cast<DWORD>(At(rec, 20)), szTitle, NO_WATERMARK_NAME_SIZE);
        if (szTitle[0]) lstrcpynW(g_szNoWatermark, szTitle, NO_WATERMARK_NAME_SIZE);
        continue;
      }
      ReadRecord(pFile, rec, szKey, bMono, &g_Table[out++]);
    }
    g_nCount = out;
  }
  // The template writes with the model's default face.
  PutText(g_Template.szFontName, GetDefaultWatermarkFont(), 32);
  if (bMono) g_Template.crColor = kGrey;
  if (pDefault) {
    g_Template.bBkGrnd = pDefault->WmkInfo.bBkGrnd;
    g_Template.bFstPg = pDefault->WmkInfo.bFstPg;
    g_Template.bMultiStamp = pDefault->WmkInfo.bMultiStamp;
  }
}

namespace {
// The built-in contents from the start of the process.
const bool g_bInitialised = (ResetDefaultWatermarks(), true);
}  // namespace

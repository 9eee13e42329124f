// Completing a stored face name into the LOGFONTW of a TrueType font of that face.
#include "framework/wmgeom.h"

namespace {
bool SameFace(const WCHAR* a, const WCHAR* b) {
  for (int i = 0; i < LF_FACESIZE; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}
}  // namespace

int CALLBACK FindFontEnumProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, LPARAM search) {
  FontFaceSearch* s = reinterpret_cast<FontFaceSearch*>(search);
  if (!s || !lf) return 0;
  s->found = FALSE;
  if (!(fontType & TRUETYPE_FONTTYPE) || !SameFace(lf->lfFaceName, s->lf.lfFaceName)) return 1;
  if (s->matchItalic && lf->lfItalic != s->lf.lfItalic) return 1;
  s->lf = *lf;
  s->found = TRUE;
  return 0;
}

BOOL FindFontByFace(HDC dc, LPARAM, const WCHAR* face, BYTE italic, LOGFONTW* out) {
  if (!face || !out) return FALSE;
  FontFaceSearch s{};
  lstrcpynW(s.lf.lfFaceName, face, LF_FACESIZE);
  s.lf.lfItalic = italic;
  s.matchItalic = TRUE;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, s.lf.lfFaceName, LF_FACESIZE);
  EnumFontFamiliesExW(dc, &query, FindFontEnumProc, reinterpret_cast<LPARAM>(&s), 0);
  if (!s.found) {
    s.matchItalic = FALSE;
    EnumFontFamiliesExW(dc, &query, FindFontEnumProc, reinterpret_cast<LPARAM>(&s), 0);
  }
  if (!s.found) return FALSE;
  *out = s.lf;
  out->lfItalic = italic;
  out->lfWidth = 0;
  out->lfWeight = 0;
  return TRUE;
}

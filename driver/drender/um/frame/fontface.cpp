#include "frame/fontface.h"

namespace {

struct FaceSearch {
  LOGFONTW found;
  int pass;  // 0: TrueType only, 1: any
  bool ok;
};

int CALLBACK FaceProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
  FaceSearch* s = reinterpret_cast<FaceSearch*>(param);
  if (s->pass == 0 && !(type & TRUETYPE_FONTTYPE)) return 1;
  s->found = *lf;
  s->ok = true;
  return 0;
}

}  // namespace

BOOL FindFontByFace(HDC dc, const WCHAR* face, BOOL italic, LOGFONTW* out) {
  FaceSearch s{};
  LOGFONTW want{};
  want.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(want.lfFaceName, face, LF_FACESIZE);
  for (s.pass = 0; s.pass < 2 && !s.ok; ++s.pass)
    EnumFontFamiliesExW(dc, &want, FaceProc, reinterpret_cast<LPARAM>(&s), 0);
  if (!s.ok) return FALSE;
  *out = s.found;
  out->lfWidth = 0;
  out->lfWeight = 0;
  out->lfItalic = italic ? 1 : 0;
  return TRUE;
}

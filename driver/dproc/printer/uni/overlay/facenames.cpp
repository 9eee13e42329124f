// The font-face list of the font combo boxes.
#include "overlay/facenames.h"

#include <cstring>

namespace {

const FaceNameListVtbl kFaceNameListVtbl = {DeleteFaceNameList};

// Unit by unit: the face names are compared exactly.
bool SameFace(LPCWSTR a, LPCWSTR b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

}  // namespace

void InitFaceNameList(FaceNameList* pList) {
  if (!pList) return;
  pList->pVtbl = &kFaceNameListVtbl;
  pList->pHead = nullptr;
}

void AddFaceName(FaceNameList* pList, LPCWSTR pszFace, const LOGFONTW* pLogFont) {
  if (!pList || !pszFace) return;
  FaceNameNode* last = nullptr;
  for (FaceNameNode* n = pList->pHead; n; n = n->pNext) {
    if (SameFace(n->szFace, pszFace)) return;
    last = n;
  }
  auto* node = static_cast<FaceNameNode*>(LocalAlloc(LPTR, sizeof(FaceNameNode)));
  if (!node) return;
  lstrcpynW(node->szFace, pszFace, FACE_NAME_CHARS + 1);
  if (pLogFont) node->lf = *pLogFont;
  if (last)
    last->pNext = node;
  else
    pList->pHead = node;
}

void ClearFaceNameList(FaceNameList* pList) {
  if (!pList) return;
  for (FaceNameNode* n = pList->pHead; n;) {
    FaceNameNode* next = n->pNext;
    LocalFree(n);
    n = next;
  }
  pList->pHead = nullptr;
}

void DeleteFaceNameList(FaceNameList* pList, UINT uFlags) {
  if (!pList) return;
  ClearFaceNameList(pList);
  if (uFlags & 1) LocalFree(pList);
}

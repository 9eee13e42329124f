// The font-face list that fills the font combo boxes of the watermark, overlay and font dialogs: a
// small object with a one-slot virtual table (its deleting destructor) and a singly linked list of
// faces, each with the LOGFONTW it was enumerated with.
#pragma once

#include <windows.h>

#define FACE_NAME_CHARS 64  // at most 64 characters ...
#define FACE_NAME_UNITS 66  // ... in a field of 66 units

struct FaceNameNode {
  WCHAR szFace[FACE_NAME_UNITS];
  LOGFONTW lf;
  FaceNameNode* pNext;
};

struct FaceNameList;
struct FaceNameListVtbl {
  // Clears the list and, with bit 0 of the flags, frees the object (allocated with LocalAlloc).
  void (*pfnDelete)(FaceNameList* pList, UINT uFlags);
};

struct FaceNameList {
  const FaceNameListVtbl* pVtbl;
  FaceNameNode* pHead;
};

// Sets the virtual table and an empty list in the caller's object.
void InitFaceNameList(FaceNameList* pList);
// Appends a node with at most 64 characters of the face and a copy of the LOGFONTW, unless a node
// with exactly that face (letter case matters) exists. Nothing for a null list or face.
void AddFaceName(FaceNameList* pList, LPCWSTR pszFace, const LOGFONTW* pLogFont);
// Frees every node.
void ClearFaceNameList(FaceNameList* pList);
// Clears the list; frees the object (LocalFree) when bit 0 of the flags is set.
void DeleteFaceNameList(FaceNameList* pList, UINT uFlags);

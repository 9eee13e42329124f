// EasySet entries, the list of one sheet and the tooltip texts of its combo box.
#include "easyset/easysetlist.h"

#include <cstring>

#include "startup.h"

// Creates, copies, chains and frees Easy Set entries, and keeps the tooltip texts of the combo box
// that shows them. An entry is allocated or copied as a single block, then appended to a list,
// which from then on frees it. Searches and selections return pointers into the list, so these are
// valid only until it is cleared or destroyed. The tooltip state is embedded in the list and must
// be initialised before use and reset before the list's memory goes.
BYTE CurrentRestoreItems[8] = {};
LONG EditEasySetSelIndex = -1;

namespace {

// The name field equals the text exactly: the same characters up to the field's terminator (a
// field without one is taken as its 32 characters).
bool NameEquals(const WCHAR (&field)[EASYSET_NAME_CHARS], LPCWSTR pszText) {
  // A stored name that fills all 32 characters never meets a terminator in the loop. The text then
  // has 32 matching characters too, so reading index 32 stays within it and shows whether it ends
  // there.
  for (int i = 0; i < EASYSET_NAME_CHARS; ++i) {
    if (field[i] != pszText[i]) return false;
    if (!field[i]) return true;
  }
  return pszText[EASYSET_NAME_CHARS] == 0;
}

// A set with 100 bytes of text takes 824 + 100 = 924 bytes. The sum is made in SIZE_T, so a large
// DWORD length does not wrap.
SIZE_T EntryBlockSize(DWORD textLength) {
  return sizeof(EasySetEntry) + SIZE_T(textLength);
}

}  // namespace

BOOL IsValidEasySetHeader(const EasySetHeader* pHeader) {
  if (!pHeader) return FALSE;
  return std::memcmp(pHeader->signature, EASYSET_SIGNATURE, 4) == 0 && pHeader->versionnum == EASYSET_VERSION;
}

EasySetEntry* AllocEasySetEntry(const EasySetHeader* pHeader, const void* pText) {
  // A length without a text pointer is refused, but the header's signature and version are not
  // looked at until AppendEasySet.
  if (!pHeader || (pHeader->textLength && !pText)) return nullptr;
  auto* pEntry = static_cast<EasySetEntry*>(GlobalAlloc(GPTR, EntryBlockSize(pHeader->textLength)));
  if (!pEntry) return nullptr;
  std::memcpy(&pEntry->header, pHeader, sizeof(EasySetHeader));
  // The text starts right behind the record, which is why freeing the entry frees the text as
  // well.
  pEntry->text = reinterpret_cast<BYTE*>(pEntry + 1);
  if (pHeader->textLength) std::memcpy(pEntry->text, pText, pHeader->textLength);
  return pEntry;
}

EasySetEntry* CopyEasySet(const EasySetEntry* pEntry) {
  if (!pEntry) return nullptr;
  SIZE_T cb = EntryBlockSize(pEntry->header.textLength);
  auto* pCopy = static_cast<EasySetEntry*>(GlobalAlloc(GMEM_FIXED, cb));
  if (!pCopy) return nullptr;
  std::memcpy(pCopy, pEntry, cb);
  // The byte copy brought along the source's text pointer, which would dangle once the source is
  // freed. The links still name the source's neighbours until AppendEasySet sets them anew.
  pCopy->text = reinterpret_cast<BYTE*>(pCopy + 1);
  return pCopy;
}

// Loads the strip anew on each call and deletes it again, so loops should fetch the count once. A
// strip of 16 x 1280 pixels gives 80.
LONG GetEasySetIconCount() {
  HBITMAP hBitmap = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(EASYSET_ICON_BITMAP_ID));
  if (!hBitmap) return 0;
  BITMAP info = {};
  LONG count = 0;
  if (GetObjectW(hBitmap, sizeof info, &info)) {
    LONG longer = info.bmWidth > info.bmHeight ? info.bmWidth : info.bmHeight;
    count = longer > 0 ? longer / 16 : 0;
  }
  DeleteObject(hBitmap);
  return count;
}

// ---- List ----

EasySetList* CreateEasySetList() {
  auto* pList = static_cast<EasySetList*>(GlobalAlloc(GPTR, sizeof(EasySetList)));
  if (!pList) return nullptr;
  InitComboTip(&pList->comboTip);
  return pList;
}

// The list block goes last, because the entries, the tooltip and the stored names are all reached
// through it.
void DestroyEasySetList(EasySetList* pList) {
  if (!pList) return;
  ClearEasySetList(pList);
  ResetComboTip(&pList->comboTip);
  if (pList->pStoredNames) GlobalFree(pList->pStoredNames);
  GlobalFree(pList);
}

void ClearEasySetList(EasySetList* pList) {
  if (!pList) return;
  EasySetEntry* p = pList->head;
  while (p) {
    // The link is read before the block that holds it is freed.
    EasySetEntry* next = p->next;
    GlobalFree(p);
    p = next;
  }
  pList->head = pList->tail = pList->current = nullptr;
}

// The list takes ownership only when this returns TRUE; after FALSE the caller still has to free
// the entry. The entry must not already be in a list, since its links are overwritten without
// unlinking it.
BOOL AppendEasySet(EasySetList* pList, EasySetEntry* pEntry, LONG kind) {
  if (!pList || !pEntry || !IsValidEasySetHeader(&pEntry->header)) return FALSE;
  pEntry->kind = kind;
  pEntry->next = nullptr;
  pEntry->previous = pList->tail;
  if (pList->tail)
    pList->tail->next = pEntry;
  else
    pList->head = pEntry;
  pList->tail = pEntry;
  return TRUE;
}

EasySetEntry* FindEasySet(const EasySetList* pList, LPCWSTR pszName, LONG kind) {
  if (!pList || !pszName) return nullptr;
  for (EasySetEntry* p = pList->head; p; p = p->next)
    if (p->kind == kind && NameEquals(p->header.name, pszName)) return p;
  return nullptr;
}

EasySetEntry* GetFirstEasySet(const EasySetList* pList) {
  return pList ? pList->head : nullptr;
}

EasySetEntry* GetNextEasySet(const EasySetEntry* pEntry) {
  return pEntry ? pEntry->next : nullptr;
}

EasySetEntry* GetEasySetAt(const EasySetList* pList, LONG position) {
  if (!pList || position < 0) return nullptr;
  EasySetEntry* p = pList->head;
  while (p && position-- > 0) p = p->next;
  return p;
}

EasySetEntry* SelectEasySetAt(EasySetList* pList, LONG position) {
  if (!pList) return nullptr;
  // A position without an entry clears the selection, unlike SelectEasySet, which keeps the old
  // one when it fails.
  pList->current = GetEasySetAt(pList, position);
  return pList->current;
}

BOOL SelectEasySet(EasySetList* pList, EasySetEntry* pEntry) {
  if (!pList || !pEntry) return FALSE;
  // Only addresses are compared, so an entry of another list, or a copy with the same name, is not
  // accepted.
  for (EasySetEntry* p = pList->head; p; p = p->next) {
    if (p == pEntry) {
      pList->current = p;
      return TRUE;
    }
  }
  return FALSE;
}

EasySetEntry* GetCurrentEasySet(const EasySetList* pList) {
  return pList ? pList->current : nullptr;
}

LONG CountEasySets(const EasySetList* pList) {
  LONG n = 0;
  for (EasySetEntry* p = GetFirstEasySet(pList); p; p = p->next) ++n;
  return n;
}

LONG CountSharedEasySets(const EasySetList* pList) {
  LONG n = 0;
  for (EasySetEntry* p = GetFirstEasySet(pList); p; p = p->next)
    if (p->kind == EASYSET_KIND_SHARED) ++n;
  return n;
}

LONG CountPersonalEasySets(const EasySetList* pList) {
  LONG n = 0;
  for (EasySetEntry* p = GetFirstEasySet(pList); p; p = p->next)
    if (p->kind == EASYSET_KIND_PERSONAL) ++n;
  return n;
}

EasySetComboTip* GetEasySetComboTip(EasySetList* pList) {
  return pList ? &pList->comboTip : nullptr;
}

// ---- Combo tooltip texts ----

void InitComboTip(EasySetComboTip* pTip) {
  if (!pTip) return;
  // The text head survives the zeroing, so it must hold null or a valid chain beforehand.
  // CreateEasySetList meets this with its zero-filled block.
  EasySetTipText* pTexts = pTip->texts;
  std::memset(static_cast<void*>(pTip), 0, sizeof(EasySetComboTip));
  pTip->texts = pTexts;
  pTip->lastSelection = -1;
}

void ResetComboTip(EasySetComboTip* pTip) {
  if (!pTip) return;
  // The head is cleared with the nodes, so that the kept head never points at a freed node.
  while (EasySetTipText* p = pTip->texts) {
    pTip->texts = p->next;
    GlobalFree(p);
  }
  // The timer and the window are released while their handles are still known; InitComboTip then
  // wipes them.
  if (pTip->timerId && pTip->hDialog) KillTimer(pTip->hDialog, pTip->timerId);
  if (pTip->hTooltip) DestroyWindow(pTip->hTooltip);
  InitComboTip(pTip);
}

WCHAR* AddComboTipText(EasySetComboTip* pTip, LONG itemIndex, DWORD cchText) {
  if (!pTip) return nullptr;
  // Room for the terminator is added here: 5 characters take 12 bytes after the node. The block is
  // zero-filled, so text of up to cchText characters ends correctly without the caller writing a
  // terminator.
  SIZE_T cb = sizeof(EasySetTipText) + (SIZE_T(cchText) + 1) * sizeof(WCHAR);
  auto* pNode = static_cast<EasySetTipText*>(GlobalAlloc(GPTR, cb));
  if (!pNode) return nullptr;
  pNode->itemIndex = itemIndex;
  pNode->text = reinterpret_cast<WCHAR*>(pNode + 1);
  // Putting new nodes in front lets FindComboTipText meet the latest text of an item first; older
  // ones stay allocated until the reset.
  pNode->next = pTip->texts;
  pTip->texts = pNode;
  return pNode->text;
}

WCHAR* FindComboTipText(const EasySetComboTip* pTip, LONG itemIndex) {
  if (!pTip) return nullptr;
  for (EasySetTipText* p = pTip->texts; p; p = p->next)
    if (p->itemIndex == itemIndex) return p->text;
  return nullptr;
}

#include "settings/fixups.h"

#include "settings/papergeometry.h"

BOOL FixBinding(const CMNDCDATA* pCmn, OEMDEV* pOemDev) {
  return AdjustBindingEdge(pCmn, pOemDev);
}

BOOL FixPageLayout(OEMDEV* pOemDev) {
  BYTE v = pOemDev->nPageLayout, nv = v;
  switch (GetNupOrderGroup(pOemDev)) {
    case 0:
      nv = v <= 1 ? v : (v == 3 ? 1 : 0);
      break;
    case 1:
      nv = (v == 2 || v == 3) ? v : (v == 1 ? 3 : 2);
      break;
    case 2:
      nv = (v >= 4 && v <= 7) ? v : 4;
      break;
    default:
      return FALSE;
  }
  if (nv == v) return FALSE;
  pOemDev->nPageLayout = nv;
  return TRUE;
}

// The first row of a staple or punch list that carries the value decides: when it is enabled for
// the effective binding edge, the value becomes the row's replacement for that edge.
static BOOL FixFinishingValue(const CMNDCDATA* pCmn, const void* pList, OEMDEV* pOemDev, BYTE* pField) {
  if (!pList) return FALSE;
  LONG e = GetBindingEdge(pCmn, pOemDev->nOrientation, pOemDev);
  for (const auto* row = static_cast<const FinishingEntry*>(pList); row->head.szKeyword[0]; ++row) {
    if (row->head.nValue != *pField) continue;
    if (e < BINDING_LEFT || e > BINDING_TOP) return FALSE;
    const LONG* v = row->alValues + 4 * (e - BINDING_LEFT);
    if (!v[0]) return FALSE;
    BYTE nv = static_cast<BYTE>(v[2] & 0xFF);
    if (nv == *pField) return FALSE;
    *pField = nv;
    return TRUE;
  }
  return FALSE;
}

BOOL FixStapleMode(const CMNDCDATA* pCmn, OEMDEV* pOemDev) {
  return FixFinishingValue(pCmn, pCmn ? pCmn->pStaple : nullptr, pOemDev, &pOemDev->nStapleMode);
}

BOOL FixPunchMode(const CMNDCDATA* pCmn, OEMDEV* pOemDev) {
  return FixFinishingValue(pCmn, pCmn ? pCmn->pHolePunch : nullptr, pOemDev, &pOemDev->nPunchNum);
}

BOOL FixBookletOrder(OEMDEV* pOemDev) {
  bool portrait = pOemDev->nOrientation == 1;
  BYTE v = pOemDev->nBookletOrder, nv;
  if (v == 1 || v == 2)
    nv = portrait ? v : static_cast<BYTE>(v + 2);
  else if (v == 3 || v == 4)
    nv = portrait ? static_cast<BYTE>(v - 2) : v;
  else
    nv = portrait ? 1 : 3;
  if (nv == v) return FALSE;
  pOemDev->nBookletOrder = nv;
  return TRUE;
}

BOOL FixLayoutMode(const CMNDCDATA* pCmn, OEMDEV* pOemDev) {
  bool portraitSheet = GetPaperOrientation(pCmn, pOemDev->nOrientation, pOemDev) == 1;
  BYTE v = pOemDev->nLayoutMode, nv = v;
  if (portraitSheet && (v == 2 || v == 3)) nv = static_cast<BYTE>(v + 2);
  if (!portraitSheet && (v == 4 || v == 5)) nv = static_cast<BYTE>(v - 2);
  if (nv == v) return FALSE;
  pOemDev->nLayoutMode = nv;
  return TRUE;
}

BOOL RevalidateOemDevRecord(const CMNDCDATA* pCmn, OEMDEV* pOemDev) {
  BOOL changed = FALSE;
  if (pCmn && pCmn->BindingEdge) changed |= FixBinding(pCmn, pOemDev);
  changed |= FixPageLayout(pOemDev);
  // The punch position is left to the pages: revalidation does not move it.
  changed |= FixStapleMode(pCmn, pOemDev);
  changed |= FixBookletOrder(pOemDev);
  changed |= FixLayoutMode(pCmn, pOemDev);
  return changed;
}

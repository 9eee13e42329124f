// The My Tab policy (see mytabpolicy.h).
#include "sheetcontext/mytabpolicy.h"

void ApplyMyTabSetting(CMNDCDATA* pCmn, const DEVOPTION* pDevOption) {
  if (!pCmn || !pDevOption) return;
  const BYTE byShow = pDevOption->bMyTabShow;
  if (pCmn->MyTab_Management) {
    // The saved client value governs the local user's byte and the saved user value the
    // connection's byte: the model's own pairing of the two keys.
    if (pCmn->MyTab_OpenCopy == 1) pCmn->MyTab_Open = byShow;
    if (pCmn->MyTab_Open_ClientCopy == 1) pCmn->MyTab_Open_User = byShow;
    if (pCmn->MyTab_Open_UserCopy == 1) pCmn->MyTab_Open_Client = byShow;
  }
  if (pDevOption->bMyTabShare) {
    pCmn->MyTab_Open_Client = byShow;
    pCmn->MyTab_Open_User = byShow;
    pCmn->MyTab_Edit = pDevOption->bMyTabEdit;
    pCmn->MyTab_Edit_User = 0;
    pCmn->MyTab_Edit_Client = 0;
  } else {
    const BYTE byEdit = pDevOption->bMyTabEdit;
    pCmn->MyTab_Edit = byEdit;
    pCmn->MyTab_Edit_User = byEdit;
    pCmn->MyTab_Edit_Client = byEdit;
  }
}

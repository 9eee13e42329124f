// The message texts of the installer settings interface: one text per result code, from the model
// data's section "DDFUM_ErrMsg" ("ERMSG_00" to "ERMSG_15", "ERMSG_XX" for any other code), loaded
// while the module starts and freed when it detaches.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

#define SPRINST_MESSAGE_TEXT_SIZE 350  // bytes with the terminator

struct SprinstMessageRow {
  LPCSTR pszKey;  // empty key: end of the table
  HGLOBAL hText;  // the text's block, locked while loaded
  CHAR* pszText;  // null until loaded
};

// "ERMSG_00" to "ERMSG_15" in code order, "ERMSG_XX", and the end row.
extern SprinstMessageRow SprinstMessageTable[18];

// Fills the empty text slots from the section "DDFUM_ErrMsg" of the open model file (whole keys,
// ASCII case ignored; the first item of a key wins). Nothing without a file or the section.
void LoadSprinstErrMsgs(ModelDataFile* pFile);
// Unlocks and frees every loaded text and clears its slot.
void FreeSprinstErrMsgs();
// The text of a result code: its own row for 0 to 15 when loaded, else the "ERMSG_XX" text, else
// an empty text. Never null; valid until the module detaches.
LPCSTR GetSprinstErrorText(DWORD dwCode);

// The start-job entries of the colour, paper and finishing, and stamp families: which variants of
// an entry of the start-command list the job's settings select. The start-job walk (pjlemit.cpp)
// hands every entry it does not handle itself to these three in turn.
#pragma once

#include <cstddef>
#include <cstring>

#include "modeldata/cmndcdata.h"
#include "pjl/pjlemit.h"

struct PjlEntryWalk {
  PjlJob* job;
  const PjlStartJobInputs* in;
  const OEMDEV* oem;
  const CMNDCDATA* caps;         // null: every model switch is 0 and every model list empty
  const SettingRow* colorPairs;  // the colour map of the job's colour-matching mode, or null
};

// Sends the entry's variant of that name; nothing when the entry lacks it.
void PjlSendVariant(PjlJob* pJob, const CommandEntry* pEntry, LPCSTR pszVariant);

// What the three families share: the handler of one entry name, sending a variant of the walked
// job, and a model switch of the packed capability record read at its byte offset (0 without one).
namespace pjlentry {
typedef void (*EntryHandler)(const PjlEntryWalk& w, const CommandEntry* e);
inline void send(const PjlEntryWalk& w, const CommandEntry* e, LPCSTR variant) { PjlSendVariant(w.job, e, variant); }
inline LONG capsAt(const PjlEntryWalk& w, size_t offset) {
  LONG v = 0;
  if (w.caps) std::memcpy(&v, reinterpret_cast<const BYTE*>(w.caps) + offset, sizeof v);
  return v;
}
}  // namespace pjlentry
#define CAPS(w, member) pjlentry::capsAt(w, offsetof(CMNDCDATA, member))
// The rows of the colour-setting list that the job's colour-matching mode selects ("Color_Photo"
// for 2, "Color_Presen" for 3, "Color_Disable" for 9, else "Color_Auto"), null when there is none.
const SettingRow* PjlColourPairs(const ColorSettingEntry* pList, BYTE nColorMatch);

// Each answers TRUE when it knows the entry's name (and has sent what the settings select).
BOOL EmitColourEntry(const PjlEntryWalk& w, const CommandEntry* e);
BOOL EmitPaperEntry(const PjlEntryWalk& w, const CommandEntry* e);
BOOL EmitStampEntry(const PjlEntryWalk& w, const CommandEntry* e);

// The paper code of the job's output paper entry as the job header names it: the imposition paper
// when one applies, else the output paper (the job paper for "same as" codes), custom and form
// codes as the user size 256; 0 when the model has no row for it.
SHORT PjlOutPaperCode(const CMNDCDATA* pCaps, const OEMDEV* pOemDev);

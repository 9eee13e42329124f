// Numeric ranges of the capability record: minimum and maximum pairs from the range sections.
#include <cstring>

#include "modeldata/capability.h"

namespace {

// The first two 32-bit values of the section's range record (the long-length and large paper
// sections keep minimum and maximum there); FALSE when the section or the values are missing.
BOOL ReadLeadingPair(ModelDataFile* file, LPCSTR section, LONG* minimum, LONG* maximum) {
  // The offset is not tested here; a section that was not found is expected to show up as a failed
  // header read.
  DWORD offset = FindModelSection(file, section);
  ModelSection header;
  if (!ReadSectionHeader(file, offset, &header)) return FALSE;
  LONG pair[2] = {0, 0};
  DWORD at = offset + MODEL_RANGE_RECORD_OFFSET;
  // A short read returns before the outputs are written, so the caller's variables are still unset
  // and may be used only after TRUE.
  if (ReadModelFile(file, pair, sizeof pair, at) != sizeof pair) return FALSE;
  *minimum = pair[0];
  *maximum = pair[1];
  return TRUE;
}

// Keeps the low 16 bits without clamping: 70000 becomes 4464 and -1 becomes 65535.
WORD Low16(LONG value) {
  return static_cast<WORD>(static_cast<DWORD>(value) & 0xFFFF);
}

}  // namespace

// Callers take pOut[0] as the maximum and pOut[1] as the minimum, the reverse of ReadLeadingPair.
// TRUE means only that the section header was read; the values may still be zero.
BOOL LoadRangeRecord(ModelDataFile* pFile, LPCSTR pszSection, LONG pOut[3]) {
  if (!pOut) return FALSE;
  // Cleared before anything can fail, so callers that ignore the result still read defined values.
  pOut[0] = pOut[1] = pOut[2] = 0;
  DWORD offset = FindModelSection(pFile, pszSection);
  ModelSection header;
  if (!ReadSectionHeader(pFile, offset, &header)) return FALSE;
  ReadRangeRecord(pFile, offset + MODEL_RANGE_RECORD_OFFSET, pOut);  // a cut-off record stays zero
  return TRUE;
}

void LoadCopiesRange(ModelDataFile* pFile, CMNDCDATA* pData) {
  LONG r[3];
  // The null test comes first and returns before r is read, which matters because r is filled only
  // by the call.
  if (!pData || !LoadRangeRecord(pFile, "Copies", r)) return;
  pData->sCopiesMax = Low16(r[0]);
  pData->sCopiesMin = Low16(r[1]);
}

// Width and length are loaded independently; if one section is missing, its two fields keep their
// values and the other pair is still updated.
void LoadUserPaperRanges(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG r[3];
  if (LoadRangeRecord(pFile, "UserPaper_Width", r)) {
    pData->sUserPaperWidthMin = Low16(r[1]);
    pData->sUserPaperWidthMax = Low16(r[0]);
  }
  if (LoadRangeRecord(pFile, "UserPaper_Length", r)) {
    pData->sUserPaperLengthMin = Low16(r[1]);
    pData->sUserPaperLengthMax = Low16(r[0]);
  }
}

// These sections store the minimum first, so they go through ReadLeadingPair. Reading them with
// LoadRangeRecord and its callers' order would swap the limits.
void LoadLongLengthPaperRanges(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG minimum, maximum;
  if (ReadLeadingPair(pFile, "UserLongLengthPaper_Width", &minimum, &maximum)) {
    pData->sLongPaperWidthMin = Low16(minimum);
    pData->sLongPaperWidthMax = Low16(maximum);
  }
  if (ReadLeadingPair(pFile, "UserLongLengthPaper_Length", &minimum, &maximum)) {
    pData->sLongPaperLengthMin = Low16(minimum);
    pData->sLongPaperLengthMax = Low16(maximum);
  }
}

// Same minimum-first layout as the long-length sections, and a failed read likewise leaves that
// pair of fields untouched.
void LoadLargePaperRanges(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG minimum, maximum;
  if (ReadLeadingPair(pFile, "UserLargePaper_Width", &minimum, &maximum)) {
    pData->sLargePaperWidthMin = Low16(minimum);
    pData->sLargePaperWidthMax = Low16(maximum);
  }
  if (ReadLeadingPair(pFile, "UserLargePaper_Length", &minimum, &maximum)) {
    pData->sLargePaperLengthMin = Low16(minimum);
    pData->sLargePaperLengthMax = Low16(maximum);
  }
}

// Maximum first, cut to 16 bits; without the section both fields keep their earlier values.
void LoadNmeStartNumberRange(ModelDataFile* pFile, CMNDCDATA* pData) {
  LONG r[3];
  if (!pData || !LoadRangeRecord(pFile, "NME_StartNumber", r)) return;
  pData->sNmeStartNumberMax = Low16(r[0]);
  pData->sNmeStartNumberMin = Low16(r[1]);
}

// The result of each load is ignored on purpose of the zeroed array: absent sections overwrite the
// fields with 0 instead of leaving them alone. The values are stored without the 16-bit cut.
void LoadColourRanges(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG r[3];
  LoadRangeRecord(pFile, "Dnst_Density", r);  // a missing section gives 0 and 0
  pData->nDnstDensityMax = r[0];
  pData->nDnstDensityMin = r[1];
  LoadRangeRecord(pFile, "ColAdj_Brightness", r);
  pData->nColAdjBrightnessMax = r[0];
  pData->nColAdjBrightnessMin = r[1];
  LoadRangeRecord(pFile, "ColAdj_Contrast", r);
  pData->nColAdjContrastMax = r[0];
  pData->nColAdjContrastMin = r[1];
}

// Unlike the colour ranges, a missing section here leaves its fields unchanged.
void LoadDpeRanges(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG r[3];
  if (LoadRangeRecord(pFile, "DPE_PageNumStartNum", r)) {
    pData->nDpePageNumStartNumMax = r[0];
    pData->nDpePageNumStartNumMin = r[1];
  }
  if (LoadRangeRecord(pFile, "DPE_NumberingStartNum", r)) {
    pData->nDpeNumberingStartNumMax = r[0];
    pData->nDpeNumberingStartNumMin = r[1];
  }
}

void LoadZoomRange(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG r[3];
  LoadRangeRecord(pFile, "Zoom", r);
  // Each limit falls back on its own when it is zero or negative: a record with maximum 200 and
  // minimum 0 gives 25 to 200, and a missing section gives 25 to 400.
  pData->nZoomMax = r[0] <= 0 ? 400 : r[0];
  pData->nZoomMin = r[1] <= 0 ? 25 : r[1];
}

// The result is not checked, so a missing section stores 0 for both limits.
void LoadCpeStartNumberRange(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  LONG r[3];
  LoadRangeRecord(pFile, "CPE_StartNumber", r);
  pData->nCpeStartNumberMax = r[0];
  pData->nCpeStartNumberMin = r[1];
}

// Row coders of raster data and the per-image compression choice.
#include "pclxl/rastercomp.h"

#include <cstdint>
#include <cstring>

#include "frame/jobsettings.h"

namespace {

// Longest repeat or literal run of one run-length control byte.
constexpr DWORD kRleMaxRun = 128;
// Most bytes one delta-row command replaces.
constexpr DWORD kDeltaMaxRun = 8;
// Offsets from this value on continue in extra bytes after the command byte.
constexpr DWORD kDeltaOffsetEscape = 31;

// Writes one delta-row replacement of `count` (1..8) bytes of `row` starting at `start`, `offset`
// bytes after the end of the previous replacement. Returns the bytes written.
DWORD PutDeltaRun(BYTE* out, const BYTE* row, DWORD start, DWORD count, DWORD offset) {
  DWORD n = 0;
  BYTE command = (BYTE)((count - 1) << 5);
  if (offset < kDeltaOffsetEscape) {
    out[n++] = (BYTE)(command | offset);
  } else {
    out[n++] = (BYTE)(command | kDeltaOffsetEscape);
    DWORD rest = offset - kDeltaOffsetEscape;
    while (rest >= 255) {
      out[n++] = 255;
      rest -= 255;
    }
    out[n++] = (BYTE)rest;  // a rest of 0 still ends the offset with a 0 byte
  }
  std::memcpy(out + n, row + start, count);
  return n + count;
}

// Sampling codes and their smallest image (one minimum coded unit).
struct JpegUnit {
  BYTE sampling;
  BYTE minWidth;
  BYTE minHeight;
};
const JpegUnit kJpegUnits[] = {
    {JPEG_SAMPLING_2X2, 16, 16},
    {JPEG_SAMPLING_2X1, 16, 8},
    {JPEG_SAMPLING_NONE, 8, 8},
    {0, 0, 0},
};

const JpegUnit* FindJpegUnit(BYTE sampling) {
  for (const JpegUnit* u = kJpegUnits; u->minWidth; ++u) {
    if (u->sampling == sampling) return u;
  }
  return nullptr;
}

}  // namespace

DWORD RleCompress(BYTE* out, const BYTE* src, DWORD length) {
  if (!out || !src || length == 0) return 0;
  DWORD n = 0, i = 0;
  while (i < length - 1) {
    BYTE b = src[i];
    DWORD limit = length - i > kRleMaxRun ? i + kRleMaxRun : length;
    if (src[i + 1] == b) {
      DWORD end = i + 2;
      while (end < limit && src[end] == b) ++end;
      out[n++] = (BYTE)(257 - (end - i));
      out[n++] = b;
      i = end;
      continue;
    }
    // Literal run: grows while each byte differs from the one before it. A byte equal to its
    // predecessor is not joined with it into a repeat: the predecessor stays here and the equal
    // byte starts the next step.
    DWORD end = i + 1;
    while (end < limit && src[end] != src[end - 1]) ++end;
    DWORD count = end - i;
    out[n++] = (BYTE)(count - 1);
    std::memcpy(out + n, src + i, count);
    n += count;
    i = end;
  }
  if (i == length - 1) {
    out[n++] = 0;
    out[n++] = src[i];
  }
  return n;
}

DWORD DeltaRowLiteral(const BYTE* row, BYTE* out, DWORD length) {
  if (!row || !out) return 0;
  DWORD n = 0, i = 0;
  for (; length - i >= kDeltaMaxRun; i += kDeltaMaxRun) {
    out[n++] = 0xE0;
    std::memcpy(out + n, row + i, kDeltaMaxRun);
    n += kDeltaMaxRun;
  }
  if (i < length) {
    DWORD rest = length - i;
    out[n++] = (BYTE)((rest - 1) << 5);
    std::memcpy(out + n, row + i, rest);
    n += rest;
  }
  return n;
}

DWORD DeltaRowCompress(const BYTE* row, const BYTE* seed, BYTE* out, DWORD length) {
  if (!row || !seed || !out) return 0;
  DWORD n = 0;
  DWORD next = 0;     // position after the last replaced byte
  DWORD pending = 0;  // differing bytes not yet written, ending at i
  for (DWORD i = 0; i < length;) {
    if (pending == 0 && length - i >= 8) {
      // Eight bytes at a time between runs: all equal are passed over, all different are one
      // whole replacement; anything else goes byte by byte below.
      uint64_t a, b;
      std::memcpy(&a, row + i, 8);
      std::memcpy(&b, seed + i, 8);
      const uint64_t diff = a ^ b;
      if (diff == 0) {
        i += 8;
        continue;
      }
      const bool someEqual = ((diff - 0x0101010101010101u) & ~diff & 0x8080808080808080u) != 0;
      if (!someEqual && kDeltaMaxRun == 8) {
        n += PutDeltaRun(out + n, row, i, 8, i - next);
        i += 8;
        next = i;
        continue;
      }
    }
    if (row[i] != seed[i]) {
      if (++pending == kDeltaMaxRun) {
        DWORD start = i + 1 - pending;
        n += PutDeltaRun(out + n, row, start, pending, start - next);
        next = i + 1;
        pending = 0;
      }
    } else if (pending) {
      DWORD start = i - pending;
      n += PutDeltaRun(out + n, row, start, pending, start - next);
      next = i;
      pending = 0;
    }
    ++i;
  }
  if (pending) {
    DWORD start = length - pending;
    n += PutDeltaRun(out + n, row, start, pending, start - next);
  }
  return n;
}

BOOL IsDeltaRowAvailable(const CMNDCDATA* cap) {
  if (!cap) return TRUE;
  return (WORD)cap->sDevInfo_PDLType1 > 2 || (WORD)cap->sDevInfo_PDLType2 > 0;
}

void ChooseCompressionFromInputs(const ImageCompressionInputs* in, LONG width, LONG height,
                                 ImageCompressionChoice* choice) {
  if (!choice) return;
  std::memset(choice, 0, sizeof *choice);
  choice->mode = PXL_COMPRESS_RLE;
  if (!in) return;
  // A setting outside the four CompressMode values would reach the stream as an invalid
  // attribute; it counts as unset.
  LONG mode = in->setting >= PXL_COMPRESS_NONE && in->setting <= PXL_COMPRESS_DELTA_ROW ? in->setting
                                                                                        : PXL_COMPRESS_RLE;
  if (in->setting == PXL_COMPRESS_JPEG) {
    const JpegUnit* unit = FindJpegUnit(in->sampling);
    if (!unit) {
      mode = PXL_COMPRESS_DELTA_ROW;
    } else if (width < unit->minWidth || height < unit->minHeight) {
      // Too small for one coded unit: delta-row when only the width is short.
      mode = height >= unit->minHeight ? PXL_COMPRESS_DELTA_ROW : PXL_COMPRESS_RLE;
    }
    if (in->nCompressMode != 5 && width < JPEG_MIN_WIDTH) mode = PXL_COMPRESS_DELTA_ROW;
    if (mode == PXL_COMPRESS_JPEG) {
      choice->quality = in->quality;
      choice->sampling = in->sampling;
    }
  }
  if (mode == PXL_COMPRESS_DELTA_ROW && !in->deltaRowAvailable) mode = PXL_COMPRESS_RLE;
  choice->mode = mode;
}

void ChooseImageCompression(RenderPdev* pdev, SURFOBJ* pso, const POINTL* origin, LONG width, LONG height,
                            ImageCompressionChoice* choice) {
  if (!pdev) {
    ChooseCompressionFromInputs(nullptr, width, height, choice);
    return;
  }
  const JobBlock* job = GetJobBlock(pdev);
  ImageCompressionInputs in = {};
  in.setting = job->compressionMethod;
  in.quality = (BYTE)job->jpegRatio;
  in.sampling = (BYTE)job->jpegSampling;
  in.nCompressMode = pdev->pDevMode ? OemU8(GetOemDev(pdev->pDevMode), OEM_nCompressMode) : 0;
  in.deltaRowAvailable = IsDeltaRowAvailable(GetRenderCmnDevCap());
  ChooseCompressionFromInputs(&in, width, height, choice);
}

// A readable dump of a capability record: every field as "name = value" in record order, each
// list with its rows. The golden file of the shipped model is such a dump.
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>

#include "cmndcdata_fields.h"
#include "modeldata/capability.h"
#include "vdfc/source.h"

namespace modeldata_test {

// The limit is tested before the character, so a name that fills its whole array without a
// terminator is never read past its end.
inline std::string Narrow(const WCHAR* text, size_t units) {
  std::u16string s;
  for (size_t i = 0; i < units && text[i] != 0; ++i) s.push_back(text[i]);
  return vdfc::quoteUtf16(s);
}
// The terminator is optional here too: strnlen stops at the array size, and bytes behind an
// earlier terminator do not reach the dump.
inline std::string Chars(const CHAR* text, size_t size) {
  return vdfc::quoteBytes(std::string(text, strnlen(text, size)));
}

// Copies the bytes out instead of dereferencing a cast pointer, since a member of a packed record
// may be misaligned for T. T has to be trivially copyable.
template <typename T>
T Get(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// 32-bit values of a field that may lie at any offset of a packed record.
inline std::string LongsAt(const void* field, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i)
    s += (i ? " " : "") + std::to_string(Get<LONG>(static_cast<const BYTE*>(field) + 4 * i));
  return s;
}
// The count comes from sizeof, so the argument must be the array member itself: a LONG[4] gives 16
// / 4 = 4 values, while a pointer would give a count unrelated to the list.
#define Longs(field) LongsAt(&(field), sizeof(field) / sizeof(LONG))

// Rows up to the first empty keyword (the end row is checked for its size only by the tests).
template <typename Row, typename Fn>
void DumpRows(std::ostringstream& out, const void* list, Fn row) {
  if (!list) return;
  const auto* rows = static_cast<const Row*>(list);
  for (size_t i = 0;; ++i) {
    // The keyword is taken at byte 4 of the row whatever Row is, so a row type used here must keep
    // it there. The empty keyword is the only thing that ends the loop; a list without such a row
    // would be read beyond its end.
    const CHAR* keyword = reinterpret_cast<const CHAR*>(&rows[i]) + 4;
    if (keyword[0] == '\0') break;
    out << "  [" << i << "] ";
    row(rows[i]);
    out << "\n";
  }
}

inline std::string DumpCapability(const CMNDCDATA& d) {
  std::ostringstream out;
  // Generic over the row types that have szKeyword, wIconId and szName. The id is read by
  // position, at byte 36, and not by member name, so a row passed in needs its 32-bit id at that
  // offset. The name limit is an element count from extent_v, because sizeof would count bytes.
  auto head = [&out](const auto& r) {
    out << Chars(r.szKeyword, sizeof r.szKeyword)
        << " id=" << Get<LONG>(reinterpret_cast<const BYTE*>(&r) + 36) << " icon=" << Get<WORD>(&r.wIconId)
        << " name=" << Narrow(r.szName, std::extent_v<decltype(r.szName)>);
  };
  auto shortHead = [&](const ShortOptionHead& h) { head(h); };
  auto fullHead = [&](const FullOptionHead& h) { head(h); };
  // The field's name selects the row type, and with it the stride of the walk. A list whose name
  // is missing from the chain is read as OptionEntry, so a new field with another row layout needs
  // its own branch.
  auto list = [&](const char* name, const void* p) {
    out << name << " = " << (p ? "list" : "null") << "\n";
    if (!p) return;
    const void* field = p;
    std::string n = name;
    if (n == "pPaperSize") {
      DumpRows<PaperSizeEntry>(out, field, [&](const PaperSizeEntry& r) {
        head(r);
        out << " name2=" << Narrow(r.szSecondName, OPTION_NAME_SIZE) << " job=" << Chars(r.szJobText, 128)
            << " size=" << r.lWidth << "x" << r.lLength << " dotflag=" << r.lDotSizeFlag << " dots=";
        // A slot with resolution 0 is skipped without ending the loop, so a used slot after a gap
        // is still printed.
        for (const DotSizeRow& s : r.aDotSize)
          if (s.lResolution) out << s.lResolution << ":" << s.lWidth << "x" << s.lLength << ",";
        out << " marginflag=" << r.lMarginFlag << " margins=" << Longs(r.alMargin)
            << " dotmarginflag=" << r.lDotMarginFlag << " dotmargins=";
        for (const DotMarginRow& m : r.aDotMargin)
          if (m.lResolution) out << m.lResolution << ":" << Longs(m.alMargin) << ",";
        out << " rect2flag=" << r.lRect2Flag << " feededge=" << r.lFeedEdge
            << " printpos=" << r.lPrintPosition << " half=" << r.bHalfComplete << ":"
            << Chars(r.szHalfKeyword, 32) << "/" << r.nHalfPaperId << "/" << r.lHalfWidth << "x"
            << r.lHalfLength << "/" << Chars(r.szHalfJobText, 128) << " countries=";
        // Unlike the dot tables above, the first zero ends this list, and later values are not
        // shown.
        for (LONG c : r.alCountries) {
          if (!c) break;
          out << c << ",";
        }
      });
    } else if (n == "pOutPaperSize") {
      DumpRows<OutPaperSizeEntry>(out, field, [&](const OutPaperSizeEntry& r) {
        head(r);
        out << " name2=" << Narrow(r.szSecondName, OPTION_NAME_SIZE) << " v312=" << r.lValue312
            << " v320=" << r.lValue320;
      });
    } else if (n == "pMediaType" || n == "pMediaColor" || n == "pCombination" || n == "pOutputOrder" ||
               n == "pPerPageListPrintType" || n == "pMediaPrePunched" || n == "pPerPageListStaple") {
      DumpRows<OptionTextEntry>(out, field, [&](const OptionTextEntry& r) {
        shortHead(r.head);
        out << " job=" << Chars(r.szJobText, 128);
      });
    } else if (n == "pInTray") {
      DumpRows<InTrayEntry>(out, field, [&](const InTrayEntry& r) {
        shortHead(r.head);
        out << " job=" << Chars(r.szJobText, 128);
      });
    } else if (n == "pStaple" || n == "pHolePunch") {
      DumpRows<FinishingEntry>(out, field, [&](const FinishingEntry& r) {
        shortHead(r.head);
        out << " job=" << Chars(r.szJobText, 128) << " values=" << Longs(r.alValues);
      });
    } else if (n == "pMediaWeight") {
      DumpRows<MediaWeightEntry>(out, field, [&](const MediaWeightEntry& r) {
        fullHead(r.head);
        out << " job=" << Chars(r.szJobText, 128);
      });
    } else if (n == "pOutputTray" || n == "pFolding" || n == "pOutputMethod" || n == "pOvlFormLocation" ||
               n == "pProfLocation" || n == "pOHPInterleave" || n == "pPaperArrangement") {
      DumpRows<OptionLongTextEntry>(out, field, [&](const OptionLongTextEntry& r) {
        fullHead(r.head);
        out << " job=" << Chars(r.szJobText, 128);
      });
    } else if (n == "pResolution") {
      DumpRows<ResolutionEntry>(out, field, [&](const ResolutionEntry& r) {
        shortHead(r.head);
        out << " reso=" << r.wResoH << "x" << r.wResoV << " hv=" << r.wResoHV << " bpp=" << r.wBitsPixel
            << " depth=" << r.wDepth;
      });
    } else if (n == "pCollate") {
      // These rows do not go through head: the fields are printed one by one, with no name column.
      DumpRows<CollateEntry>(out, field, [&](const CollateEntry& r) {
        out << Chars(r.szKeyword, 32) << " id=" << r.nValue << " icon=" << r.wIconId << " value=" << r.lValue
            << " text1=" << Chars(r.szText1, 64) << " text2=" << Chars(r.szText2, 64);
      });
    } else if (n == "pTabPaperPaperSize") {
      DumpRows<TabPaperEntry>(out, field, [&](const TabPaperEntry& r) {
        head(r.head);
        out << " values=" << Longs(r.alValues);
      });
    } else if (n == "pMediaTypeListTray") {
      DumpRows<MediaTypeListTrayEntry>(out, field,
                                       [&](const MediaTypeListTrayEntry& r) { shortHead(r.head); });
    } else if (n == "pMachineInfo") {
      // This list has no end row; its length is nMachineInfoCount in the record. A row with null
      // pItems still prints its item count, but no items.
      const auto* rows = static_cast<const MachineInfoRow*>(field);
      for (LONG i = 0; i < d.nMachineInfoCount; ++i) {
        out << "  [" << i << "] " << Chars(rows[i].szMachine, 32) << " items=" << rows[i].nItemCount;
        for (LONG k = 0; rows[i].pItems && k < rows[i].nItemCount; ++k)
          out << " " << Chars(rows[i].pItems[k].szKey, 32) << "=" << Chars(rows[i].pItems[k].szValue, 128);
        out << "\n";
      }
    } else {
      DumpRows<OptionEntry>(out, field, [&](const OptionEntry& r) { head(r); });
    }
  };
#define DUMP_I32(name) out << #name " = " << Get<LONG>(&d.name) << "\n";
#define DUMP_I32S(name) out << #name " = " << Longs(d.name) << "\n";
#define DUMP_U16(name) out << #name " = " << Get<WORD>(&d.name) << "\n";
#define DUMP_I16(name) out << #name " = " << Get<SHORT>(&d.name) << "\n";
// The cast makes the stream print a number; a byte type would come out as a character, 65 as "A".
#define DUMP_U8(name) out << #name " = " << static_cast<int>(d.name) << "\n";
#define DUMP_TEXT(name) out << #name " = " << Chars(d.name, sizeof d.name) << "\n";
#define DUMP_PTR(name) list(#name, Get<void*>(&d.name));
// The kind is pasted onto DUMP_, so an entry of kind U8 expands DUMP_U8. Each kind used in
// CMNDCDATA_FIELDS needs a macro of that name.
#define DUMP_FIELD(kind, name) DUMP_##kind(name)
  // The field list expands to one output statement per entry, so its order is the order of the
  // dump.
  CMNDCDATA_FIELDS(DUMP_FIELD)
#undef DUMP_FIELD
  return out.str();
}
#undef Longs

}  // namespace modeldata_test

// The middle server's input items as the authentication dialog uses them, and the record of the
// answers to them ("InterimUI", "InterimUITmp"): 4472 bytes, ten entries of 440 bytes behind a
// 40-byte head and the screen identifier at the end. Every answer is a UTF-8 text enciphered in
// place with the fixed-key cipher and stored with its 16-bit cipher length.
//
// Also the dialog's run-time template: one group of controls per item, written in item order.
#pragma once

#include <windows.h>

#include "devicelink/controlinfo.h"
#include "devicelink/userauthstore.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"

// --- The record ------------------------------------------------------------------------------
#define INTERIM_REVISION 0
#define INTERIM_NAME 4  // 32 bytes
#define INTERIM_ENTRY_COUNT 36
#define INTERIM_ENTRIES 40
#define INTERIM_ENTRY_SIZE 440
#define INTERIM_ENTRY_MAX 10
#define INTERIM_SCREEN_ID 4440  // 32 bytes

// Entry fields (offsets within an entry).
#define INTERIM_E_ID 0  // 32 bytes
#define INTERIM_E_KIND 32
// INTERIM_E_MASKED (settings/oemdev.h): the byte the rendering core reads too.
#define INTERIM_E_VALUE 36
#define INTERIM_E_TEXT_SIZE 401  // kinds 1, 5, 9, 10
#define INTERIM_E_TEXT_LENGTH 438
#define INTERIM_E_SHORT_SIZE 17  // kinds 2, 3
#define INTERIM_E_SHORT_LENGTH 54
#define INTERIM_E_FORMAT 36    // kind 4; its seven parts: INTERIM_DATE_PART_OFFSET
#define INTERIM_E_KEY_SIZE 33  // kind 6
#define INTERIM_E_KEY_LENGTH 70
#define INTERIM_E_DEFAULT_FLAG 72

// The seven parts of a date-and-time entry: year, month, day, hour, minute, zone hours, zone
// minutes (17-byte fields and the offsets of their lengths).
extern const WORD kInterimDatePart[7][2];

inline BYTE* InterimEntry(BYTE* pRecord, LONG i) {
  return pRecord + INTERIM_ENTRIES + static_cast<size_t>(i) * INTERIM_ENTRY_SIZE;
}

// Enciphers the UTF-8 text (at most cbField - 1 bytes of it) into the cleared field of an entry
// and stores its cipher length; DecryptEntryField gives the plain text back into out (cbOut bytes,
// terminated).
void EncryptEntryField(HANDLE hPrinter, BYTE* pEntry, size_t offset, size_t cbField, size_t lengthAt,
                       LPCSTR pszText);
void DecryptEntryField(HANDLE hPrinter, const BYTE* pEntry, size_t offset, size_t cbField, size_t lengthAt,
                       LPSTR pszOut, size_t cbOut);

// --- Item rules ------------------------------------------------------------------------------
struct EntryRule {
  LONG lMinLength;
  LONG lMaxLength;
  BOOL bNumeric;
  LONG lMin;
  LONG lMax;
};
extern const EntryRule kNumberRule;
// Year, month, day, hour, minute, zone hours.
extern const EntryRule kDatePartRules[6];

// The parts a date-and-time format shows: bit 0 year ... bit 4 minute, bit 5 the zone.
DWORD DateFormatParts(BYTE nFormat);

// Every character after an optional leading "-" is a digit; with a rule the value lies in its
// range and a rule starting at 0 or more refuses a "-". A rule whose check is off passes all.
BOOL CheckNumericText(LPCSTR pszText, const EntryRule* pRule);
BOOL CheckDatePartText(LPCSTR pszText, const EntryRule* pRule, BYTE nInputMode);
// Both FALSE for an empty text.
BOOL IsPrintableAscii(LPCSTR pszText);
BOOL IsAlphanumericAscii(LPCSTR pszText);
// 30 or 0 for the minutes of a zone text ("+" skipped); *pbNegative tells a negative 30.
LONG RoundZoneMinutes(LPCSTR pszText, BOOL* pbNegative);

// The built-in time-zone rows: "InterimDATCTZNone" (-1) and one row per half hour from -12:00 to
// +13:00 (value hours x 65536 + minutes), ended by an empty row.
#define TIME_ZONE_ROWS 52
const OptionEntry* GetTimeZoneRows();

// UTF-8 and UTF-16 conversions of the dialog's texts (at most 260 characters; cut to the output).
void Utf8ToWide(LPCSTR pszText, LPWSTR pszOut, size_t cbOut);
void WideToUtf8(LPCWSTR pszText, LPSTR pszOut, size_t cbOut);

// --- Items -----------------------------------------------------------------------------------
#define MS_CAPTION_CHARS 264
struct MiddleServerItemNode {
  DWORD dwKind;
  DWORD dwControlId;
  DWORD dwLabelId;
  DWORD dwGroupId;
  WCHAR* pszCaption;  // szCaption below
  BYTE* pItem;        // the item of the ControlInfo record
  BYTE* pKindData;    // null for kinds 7 and 8 and unknown kinds
  MiddleServerItemNode* pNext;
  WCHAR szCaption[MS_CAPTION_CHARS];  // the caption, " *" behind it for a required item
};

// One node per item of the record (the record must outlive the list); FALSE when out of memory
// (nothing is then returned).
BOOL BuildItemList(BYTE* pControlInfo, MiddleServerItemNode** ppHead);
void FreeItemList(MiddleServerItemNode* pHead);

// Item fields.
inline BYTE ItemInputMode(const MiddleServerItemNode* p) {
  return p->pItem[MSITEM_INPUT_MODE];
}
inline BYTE ItemVisibility(const MiddleServerItemNode* p) {
  return p->pItem[MSITEM_VISIBILITY];
}
// The entry mode of a text (kind 1) or number (kind 2) item, else 0.
BYTE ItemEntryMode(const MiddleServerItemNode* p);
// A text or number item whose entry is masked (entry mode 2): its answer is a secret.
BOOL IsMaskedItem(const MiddleServerItemNode* p);
// The date-and-time format byte of a kind-4 item, else 0.
BYTE ItemDateFormat(const MiddleServerItemNode* p);
// The choice count of a kind-6 item (at most 20) and its choices' key and display text.
LONG ItemChoiceCount(const MiddleServerItemNode* p);
const BYTE* ItemChoice(const MiddleServerItemNode* p, LONG i);

// Id ranges of the controls.
#define MS_ID_LABELS 1000
#define MS_ID_KIND1 1500
#define MS_ID_KIND2 2000
#define MS_ID_KIND3 2500
#define MS_ID_KIND4 3000
#define MS_ID_KIND6 3500
#define MS_ID_KIND9 4500
#define MS_ID_KIND10 5000
#define MS_ID_PUBLIC_USER 999
#define MS_ID_FRAME 2172
#define MS_ID_VERIFY 2177
#define MS_ID_LINE 1069

DWORD GetControlKind(DWORD dwId);
LONG CountKindControls(DWORD dwKind);

// The entry of the record with the item's kind and identifier, or null.
BYTE* FindInterimEntry(const MiddleServerItemNode* pNode, BYTE* pRecord);

// The record of the items' defaults (revision 0); at most the first ten items get an entry. FALSE
// when out of memory.
BOOL BuildInterimUIRecord(HANDLE hPrinter, const MiddleServerItemNode* pHead, const BYTE* pControlInfo,
                          BYTE* pRecord);
// Writes the defaults record as "InterimUI" and "InterimUITmp"; TRUE when both were written (or
// there are no items and nothing is written); FALSE when out of memory or a write failed.
BOOL StoreInitialInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pControlInfo);

// --- The template ----------------------------------------------------------------------------
// The dialog's template for the items (their control, label and group ids are set on the way); a
// GlobalAlloc block the caller frees, or null when out of memory.
BYTE* BuildMiddleServerTemplate(HWND hOwner, MiddleServerItemNode* pHead);
// The size the template is allowed: 306 bytes per control (six fixed ones) and 94 for the header.
size_t MiddleServerTemplateSize(const MiddleServerItemNode* pHead);

// EasySet records and the in-memory list of the sets of one property sheet.
//
// An EasySet is a named, stored set of document settings: a 792-byte header followed by its
// settings text (UTF-16 little-endian, no byte-order mark, no terminator, `textLength` bytes). In
// memory a set is an `EasySetEntry`: one GlobalAlloc block holding the flags, the header, the
// text pointer, the list links and then the text itself; it is released with one GlobalFree of
// the block. The list owns the entries appended to it.
#pragma once

#include <cstddef>

#include <windows.h>

#define EASYSET_SIGNATURE "VEES"
#define EASYSET_VERSION 1
#define EASYSET_NAME_CHARS 32      // with the terminator
#define EASYSET_COMMENT_CHARS 256  // with the terminator
#define EASYSET_ORDER_ROWS 50
// The largest settings text a set made from a file may have (bytes of UTF-16): far above what the
// driver writes for a set, small enough that the stores stay quick to read and write.
#define EASYSET_TEXT_MAX_BYTES (1024u * 1024u)
#define EASYSET_ICON_BITMAP_ID 480  // icon strip of ZEDQ_IMG, 16-pixel tiles

#define EASYSET_KIND_SHARED 0
#define EASYSET_KIND_PERSONAL 1

// The set the sheet's settings were last taken from, kept in the OEMDEV (`nEasySetKind`, with the
// set's name in `szEasySetName` for a shared or personal set). The sheet's own selection is the
// `current` entry of its EasySetList (SheetWorkArea::pEasySetList): null is none ("Untitled").
#define EASYSET_SELECTION_DEFAULT 0
#define EASYSET_SELECTION_SHARED 1
#define EASYSET_SELECTION_PERSONAL 2
#define EASYSET_SELECTION_NONE 3  // the settings were changed since a set was chosen

#pragma pack(push, 1)
// The head of every stored record and of every settings file; little-endian, byte for byte.
struct EasySetHeader {
  CHAR signature[4];   // "VEES"
  DWORD versionnum;    // 1
  WCHAR name[32];      // 31 characters
  WCHAR comment[256];  // 255 characters, CR LF allowed
  WCHAR model[37];     // driver name of the printer that made the set, 36 characters
  WCHAR version[16];   // driver version text, 15 characters
  WCHAR system[32];    // printer-driver environment, 31 characters
  WCHAR language[8];   // upper-case language code, 7 characters
  BYTE restore[8];     // restore items, 0 or 1 each
  SHORT protect;       // 1 for the Default set and factory presets
  SHORT iconOn;
  SHORT iconIndex;
  DWORD reserved;
  DWORD textLength;  // bytes of settings text that follow the header
};
#pragma pack(pop)
static_assert(sizeof(EasySetHeader) == 792);
static_assert(offsetof(EasySetHeader, signature) == 0);
static_assert(offsetof(EasySetHeader, versionnum) == 4);
static_assert(offsetof(EasySetHeader, name) == 8);
static_assert(offsetof(EasySetHeader, comment) == 72);
static_assert(offsetof(EasySetHeader, model) == 584);
static_assert(offsetof(EasySetHeader, version) == 658);
static_assert(offsetof(EasySetHeader, system) == 690);
static_assert(offsetof(EasySetHeader, language) == 754);
static_assert(offsetof(EasySetHeader, restore) == 770);
static_assert(offsetof(EasySetHeader, protect) == 778);
static_assert(offsetof(EasySetHeader, iconOn) == 780);
static_assert(offsetof(EasySetHeader, iconIndex) == 782);
static_assert(offsetof(EasySetHeader, reserved) == 784);
static_assert(offsetof(EasySetHeader, textLength) == 788);

// Restore items (byte i of `restore`).
enum EasySetRestoreItem {
  EASYSET_RESTORE_PAPER_SIZE = 0,     // document size and orientation keys
  EASYSET_RESTORE_COPIES = 1,         // copies keys
  EASYSET_RESTORE_PAPER_TYPE = 2,     // paper-type keys
  EASYSET_RESTORE_OVERLAY = 3,        // the overlay form list
  EASYSET_RESTORE_PER_PAGE = 4,       // the ten per-page lists
  EASYSET_RESTORE_WATERMARK = 5,      // personal watermarks and their order
  EASYSET_RESTORE_SHARED_TOO = 6,     // with item 5 and administer access: shared watermarks
  EASYSET_RESTORE_COLOR_PROFILE = 7,  // no effect
};

// One set in memory; the settings text follows the record in the same block.
struct EasySetEntry {
  LONG isDefault;  // 1 only for the built-in Default set of a list
  LONG kind;       // EASYSET_KIND_SHARED or EASYSET_KIND_PERSONAL (the Default set is shared)
  EasySetHeader header;
  BYTE* text;  // the text inside this block
  EasySetEntry* previous;
  EasySetEntry* next;
};
static_assert(offsetof(EasySetEntry, isDefault) == 0);
static_assert(offsetof(EasySetEntry, kind) == 4);
static_assert(offsetof(EasySetEntry, header) == 8);
static_assert(offsetof(EasySetEntry, header) + offsetof(EasySetHeader, protect) == 786);
static_assert(offsetof(EasySetEntry, text) == 800);
static_assert(offsetof(EasySetEntry, previous) == 808);
static_assert(offsetof(EasySetEntry, next) == 816);
static_assert(sizeof(EasySetEntry) == 824);

// A tooltip text of one Easy Set combo item: one heap block, the text follows the node.
struct EasySetTipText {
  LONG itemIndex;
  WCHAR* text;
  EasySetTipText* next;
};

// The tooltip of the dropped-down Easy Set combo box.
struct EasySetComboTip {
  EasySetTipText* texts;  // newest first
  HWND hCombo;            // the combo box being tracked, null when not tracking
  HWND hDialog;           // owner of the timer
  UINT_PTR timerId;
  HWND hTooltip;       // null until first needed
  LONG lastSelection;  // -1: none
};
// The ordered sets of one sheet. `current` is the set that matches the sheet (null: "Untitled").
struct EasySetList {
  EasySetEntry* head;
  EasySetEntry* tail;
  EasySetEntry* current;
  EasySetComboTip comboTip;
  // The stored sets this sheet has seen (kind and name; a GlobalAlloc block the list owns): a set
  // stored now that is not among them was saved by another sheet. Null for a list not read from
  // the stores.
  struct EasySetOrderTable* pStoredNames;
};

#pragma pack(push, 1)
struct EasySetOrderEntry {
  WCHAR name[32];
  LONG kind;  // 0 shared (the Default set included), 1 personal
};
struct EasySetOrderTable {
  DWORD count;
  EasySetOrderEntry rows[EASYSET_ORDER_ROWS];
};
#pragma pack(pop)
static_assert(sizeof(EasySetOrderEntry) == 68);
static_assert(offsetof(EasySetOrderTable, rows) == 4);
static_assert(sizeof(EasySetOrderTable) == 4 + 50 * 68);

// The restore items stamped into the Default set, into sets made from files or settings objects
// and into factory presets; all 0 when the module loads, set by the Easy Set Option Setting
// dialog.
extern BYTE CurrentRestoreItems[8];

// The selected item of the Edit Easy Set dialog's set list (control 1907): -1 or below is none.
// Process-wide, as the dialog keeps it.
extern LONG EditEasySetSelIndex;

// --- Entries and headers ----------------------------------------------------------------------
// 1 when the signature is "VEES" and `versionnum` is 1; 0 for null.
BOOL IsValidEasySetHeader(const EasySetHeader* pHeader);
// A new entry block holding the header and a copy of `textLength` bytes of text (null only when
// the length is 0); `isDefault`, `kind` and the links are 0. Null when memory runs out.
EasySetEntry* AllocEasySetEntry(const EasySetHeader* pHeader, const void* pText);
// A new block with the same fields, header and text (links copied too); null for null or when
// memory runs out.
EasySetEntry* CopyEasySet(const EasySetEntry* pEntry);
// Number of 16-pixel icons in the icon strip (bitmap 480 of ZEDQ_IMG): the longer side / 16; 0
// when the bitmap cannot be loaded.
LONG GetEasySetIconCount();

// --- List -------------------------------------------------------------------------------------
EasySetList* CreateEasySetList();
// Frees every entry, resets the combo tooltip and frees the list; null is ignored.
void DestroyEasySetList(EasySetList* pList);
// Frees every entry; head, tail and current become null.
void ClearEasySetList(EasySetList* pList);
// 1 after appending (kind set, links cleared); 0 and nothing changed for a null list or entry or
// an invalid header.
BOOL AppendEasySet(EasySetList* pList, EasySetEntry* pEntry, LONG kind);
// First entry whose name equals the text exactly (case-sensitive) and whose kind is `kind`.
EasySetEntry* FindEasySet(const EasySetList* pList, LPCWSTR pszName, LONG kind);
EasySetEntry* GetFirstEasySet(const EasySetList* pList);
EasySetEntry* GetNextEasySet(const EasySetEntry* pEntry);
// Entry at a 0-based position; null past the end, for negative positions and for null.
EasySetEntry* GetEasySetAt(const EasySetList* pList, LONG position);
// Makes the entry at the position current (none when there is no such entry) and returns it.
EasySetEntry* SelectEasySetAt(EasySetList* pList, LONG position);
// 1 and the entry becomes current when it is in the list; else 0 and current unchanged.
BOOL SelectEasySet(EasySetList* pList, EasySetEntry* pEntry);
EasySetEntry* GetCurrentEasySet(const EasySetList* pList);
// All entries; kind 0 entries (the Default set included); kind 1 entries. 0 for null.
LONG CountEasySets(const EasySetList* pList);
LONG CountSharedEasySets(const EasySetList* pList);
LONG CountPersonalEasySets(const EasySetList* pList);
EasySetComboTip* GetEasySetComboTip(EasySetList* pList);

// --- Combo tooltip texts ----------------------------------------------------------------------
// Zeroes everything but the text list head and sets the last selection to -1.
void InitComboTip(EasySetComboTip* pTip);
// Frees every text; kills the timer when a timer and its dialog are set; destroys the tooltip
// window; then InitComboTip.
void ResetComboTip(EasySetComboTip* pTip);
// A zeroed buffer for at most `cchText` characters (and a terminator) for the item, or null.
// (Overloads of the option-list tooltip functions of the rule engine, told apart by the first
// parameter.)
WCHAR* AddComboTipText(EasySetComboTip* pTip, LONG itemIndex, DWORD cchText);
// The text of the most recent node of that item, or null.
WCHAR* FindComboTipText(const EasySetComboTip* pTip, LONG itemIndex);

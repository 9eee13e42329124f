// Forms: the built-in paper sizes (one per DMPAPER_ number, in that order) and the forms users
// add, kept as REG_BINARY values of the Forms key. Sizes are in thousandths of a millimetre.
#include <cstring>

#include "spooler_internal.h"

using namespace zplat;
using namespace zplat::spool;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Serves the form calls from one merged list, built anew for each call: the fixed table first,
// then the user forms read from the registry. Changes go through a check of handle and rights,
// then of level and form, before a value is written or deleted; built-in forms cannot be changed.
// Queries need only a valid handle and pass their results through InfoWriter. Each exported call
// runs EnsureSetUp and then holds SpoolLock, so what it checked still holds within this process
// when it writes.
struct BuiltinForm {
  const char16_t* name;
  LONG cx, cy;
};

// Index i holds the form of paper size i + 1.
const BuiltinForm kBuiltinForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},
    {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
};

// The stored record of a user form.
struct StoredForm {
  SIZEL size;
  RECTL area;
};
// The structure's bytes are the stored format, 8 for the size and 16 for the area. A change of
// layout would make AllForms pass over the forms already stored.
static_assert(sizeof(StoredForm) == 24);

struct Form {
  std::u16string name;
  DWORD flags;
  SIZEL size;
  RECTL area;
};

// Returns the built-in forms even when the Forms key cannot be opened. Built-in forms have the
// whole sheet as their imageable area.
std::vector<Form> AllForms() {
  std::vector<Form> forms;
  for (const auto& b : kBuiltinForms)
    forms.push_back(Form{b.name, FORM_BUILTIN, {b.cx, b.cy}, {0, 0, b.cx, b.cy}});
  RegKey key;
  if (OpenMachineKey(kFormsKey, false, &key) != ERROR_SUCCESS) return forms;
  SystemRegistryScope system;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // Set afresh on each turn, because the enumeration overwrites both sizes with the lengths of
    // the value it returned.
    DWORD cch = 256, type = 0, size = sizeof(StoredForm);
    StoredForm stored{};
    LONG rc = RegEnumValueW(key.h, i, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // A value of another type or size is not a form and is passed over; the rest of the list is
    // still read.
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size != sizeof(StoredForm)) continue;
    forms.push_back(Form{name, FORM_USER, stored.size, stored.area});
  }
  return forms;
}

// Compares without regard to case. The result points into the vector passed in, so a caller that
// uses the form must keep that vector alive, as SetFormW does with its local copy.
const Form* Find(const std::vector<Form>& forms, const std::u16string& name) {
  for (const auto& f : forms)
    if (U16IEqual(f.name, name)) return &f;
  return nullptr;
}

// Adding, changing and deleting forms needs the right to administer the printer (or the server).
DWORD CheckFormChange(HANDLE hPrinter, PrinterHandle** out) {
  PrinterHandle* h = LookUpHandle(hPrinter, false);
  if (!h) return ERROR_INVALID_HANDLE;
  // A server handle is judged by the access it was opened with alone. A printer handle opened with
  // lesser access still passes when the acting user is an administrator.
  bool allowed = h->server ? (h->access & SERVER_ACCESS_ADMINISTER) != 0
                           : (h->access & PRINTER_ACCESS_ADMINISTER) != 0 || ActingUserIsAdministrator();
  if (!allowed) return ERROR_ACCESS_DENIED;
  *out = h;
  return ERROR_SUCCESS;
}

// Accepts names of 1 to 63 characters and an area that is not empty and lies within the sheet. On
// a sheet 215900 wide, a right edge of 215900 is accepted and 215901 refused.
DWORD ValidateForm(const FORM_INFO_1W* f) {
  if (!f) return ERROR_INVALID_PARAMETER;
  std::u16string name = U16(f->pName);
  if (name.empty() || name.size() >= 64) return ERROR_INVALID_FORM_NAME;
  const RECTL& a = f->ImageableArea;
  if (f->Size.cx <= 0 || f->Size.cy <= 0 || a.left < 0 || a.top < 0 || a.right <= a.left ||
      a.bottom <= a.top || a.right > f->Size.cx || a.bottom > f->Size.cy)
    return ERROR_INVALID_FORM_SIZE;
  return ERROR_SUCCESS;
}

// The form's name is the name of the registry value, so storing an existing name replaces that
// form. Nothing is checked here; callers have done so through CheckNewForm.
DWORD StoreForm(const std::u16string& name, const FORM_INFO_1W* f) {
  RegKey key;
  LONG rc = OpenMachineKey(kFormsKey, true, &key);
  if (rc != ERROR_SUCCESS) return DWORD(rc);
  StoredForm stored{f->Size, f->ImageableArea};
  return DWORD(
      WriteBinary(key.h, name.c_str(), std::string(reinterpret_cast<const char*>(&stored), sizeof stored)));
}

// The plain fields are set through r at once, since r is valid only until the next record is
// added. The name goes in by field offset, and Emit turns it into a pointer.
void FillForm(InfoWriter& w, const Form& f) {
  auto* r = w.New<FORM_INFO_1W>();
  r->Flags = f.flags;
  r->Size = f.size;
  r->ImageableArea = f.area;
  w.Str(offsetof(FORM_INFO_1W, pName), f.name);
}

// The checks AddFormW and SetFormW share: handle and rights, level, the new form itself.
DWORD CheckNewForm(HANDLE hPrinter, DWORD level, LPBYTE pForm, const FORM_INFO_1W** form) {
  PrinterHandle* h = nullptr;
  DWORD rc = CheckFormChange(hPrinter, &h);
  if (rc != ERROR_SUCCESS) return rc;
  if (level != 1) return ERROR_INVALID_LEVEL;
  *form = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  return ValidateForm(*form);
}

}  // namespace

ZPLAT_API BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  const FORM_INFO_1W* f = nullptr;
  DWORD rc = CheckNewForm(hPrinter, Level, pForm, &f);
  if (rc != ERROR_SUCCESS) return Result(rc);
  // Built-in forms are in the list too, so "letter" is refused just like a user form of the same
  // name.
  if (Find(AllForms(), U16(f->pName))) return Result(ERROR_FILE_EXISTS);
  return Result(StoreForm(U16(f->pName), f));
}

ZPLAT_API BOOL WINAPI SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  const FORM_INFO_1W* f = nullptr;
  DWORD rc = CheckNewForm(hPrinter, Level, pForm, &f);
  if (rc != ERROR_SUCCESS) return Result(rc);
  auto forms = AllForms();
  const Form* existing = Find(forms, U16(pFormName));
  if (!existing) return Result(ERROR_INVALID_FORM_NAME);
  if (existing->flags & FORM_BUILTIN) return Result(ERROR_INVALID_PARAMETER);
  if (!U16IEqual(U16(f->pName), existing->name)) return Result(ERROR_INVALID_PARAMETER);  // no renaming
  // Stores under the name already in the list, so the spelling given when the form was added is
  // kept even if the caller's differs in case.
  return Result(StoreForm(existing->name, f));
}

ZPLAT_API BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = nullptr;
  DWORD rc = CheckFormChange(hPrinter, &h);
  if (rc != ERROR_SUCCESS) return Result(rc);
  auto forms = AllForms();
  const Form* existing = Find(forms, U16(pFormName));
  if (!existing) return Result(ERROR_INVALID_FORM_NAME);
  if (existing->flags & FORM_BUILTIN) return Result(ERROR_INVALID_PARAMETER);
  RegKey key;
  // Opened without creating: if the key has gone, the error is returned instead of an empty key
  // being made.
  if ((rc = DWORD(OpenMachineKey(kFormsKey, false, &key))) != ERROR_SUCCESS) return Result(rc);
  SystemRegistryScope system;
  return Result(DWORD(RegDeleteValueW(key.h, existing->name.c_str())));
}

ZPLAT_API BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                               LPDWORD pcbNeeded) {
  // The buffer arguments are checked before the set-up and the handle, so a null pcbNeeded is
  // reported even when the handle is bad too.
  DWORD rc = CheckOutBuffer(pForm, cbBuf, pcbNeeded);
  if (rc != ERROR_SUCCESS) return Result(rc);
  EnsureSetUp();
  Guard guard(SpoolLock());
  // LookUpHandle has already set the last error, so FALSE is returned directly. Server and printer
  // handles are both accepted, and no access right is asked for.
  if (!LookUpHandle(hPrinter, false)) return FALSE;
  if (Level != 1) return Result(ERROR_INVALID_LEVEL);
  auto forms = AllForms();
  const Form* f = Find(forms, U16(pFormName));
  if (!f) return Result(ERROR_INVALID_FORM_NAME);
  InfoWriter w(sizeof(FORM_INFO_1W));
  FillForm(w, *f);
  return Result(w.Emit(pForm, cbBuf, pcbNeeded));
}

ZPLAT_API BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                 LPDWORD pcReturned) {
  DWORD rc = CheckOutBuffer(pForm, cbBuf, pcbNeeded);
  if (rc == ERROR_SUCCESS && !pcReturned) rc = RPC_X_NULL_REF_POINTER;
  if (rc != ERROR_SUCCESS) return Result(rc);
  *pcReturned = 0;
  EnsureSetUp();
  Guard guard(SpoolLock());
  if (!LookUpHandle(hPrinter, false)) return FALSE;
  if (Level != 1) return Result(ERROR_INVALID_LEVEL);
  InfoWriter w(sizeof(FORM_INFO_1W));
  for (const auto& f : AllForms()) FillForm(w, f);
  // The forms are delivered together or not at all: with too small a buffer the needed size covers
  // the whole list, and the count returned stays 0.
  rc = w.Emit(pForm, cbBuf, pcbNeeded);
  if (rc == ERROR_SUCCESS) *pcReturned = DWORD(w.Count());
  return Result(rc);
}

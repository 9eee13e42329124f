// libFuzzer target: a stored record stream read into a list, and order texts parsed and applied to
// it, over arbitrary bytes.
#include <cstdint>
#include <cstring>

#include "easyset/easysetlist.h"
#include "easyset/easysetstore.h"

// The icon strip is not read here; the list code only needs the symbol.
HINSTANCE GetImgResInstance() {
  return nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000) return 0;
  EasySetList* list = CreateEasySetList();
  if (!list) return 0;
  // The first byte picks the kind; the rest is the stream.
  LONG kind = size ? data[0] & 1 : 0;
  const BYTE* stream = size ? data + 1 : data;
  DWORD cbStream = size ? DWORD(size - 1) : 0;
  AppendEasySetRecords(stream, cbStream, list, kind);
  for (EasySetEntry* p = GetFirstEasySet(list); p; p = GetNextEasySet(p)) {
    EasySetEntry* copy = CopyEasySet(p);
    if (copy) GlobalFree(copy);
  }
  // The same bytes as order texts of 96 characters each.
  EasySetOrderTable table = {};
  const size_t cchAll = cbStream / sizeof(WCHAR);
  for (size_t off = 0; off < cchAll && table.count < EASYSET_ORDER_ROWS; off += 96) {
    WCHAR text[96];
    size_t cch = cchAll - off < 96 ? cchAll - off : 96;
    std::memcpy(text, stream + off * sizeof(WCHAR), cch * sizeof(WCHAR));
    ParseEasySetOrderText(text, DWORD(cch), &table.rows[table.count++]);
  }
  ApplyEasySetOrder(&table, list);
  SelectEasySetAt(list, LONG(table.count) - 1);
  FindEasySet(list, table.rows[0].name, table.rows[0].kind);
  DestroyEasySetList(list);
  return 0;
}

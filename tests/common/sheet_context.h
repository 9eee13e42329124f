// The sheet context of a headless property page, as the printer-interface module would build it
// for the code under test: zero-filled, with its self pointers, size and working object in place,
// and the page whose lParam names it.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstdlib>
#include <memory>

#include "sheetcontext/sheetcontext.h"

namespace sheettest {

struct FreeSheetContext {
  void operator()(SheetContext* p) const { std::free(reinterpret_cast<BYTE*>(p) - SHEET_CONTEXT_PLACEMENT); }
};
using SheetContextPtr = std::unique_ptr<SheetContext, FreeSheetContext>;

inline SheetContextPtr NewSheetContext() {
  SheetContextPtr context(PlaceSheetContext(std::calloc(1, sizeof(SheetContext) + SHEET_CONTEXT_PLACEMENT)));
  context->pSelf = context->pSelfTrailer = context.get();
  context->cbSize = sizeof(SheetContext);
  context->pWorking = &context->Working;
  return context;
}

inline PROPSHEETPAGEW SheetPageOf(SheetContext* context) {
  PROPSHEETPAGEW page = {};
  page.dwSize = sizeof page;
  page.lParam = reinterpret_cast<LPARAM>(context);
  return page;
}

}  // namespace sheettest

// The feature groups that the My Tab page can offer: per document page its id, then its groups
// (each a list of control ids closed by MYTAB_GROUP_END, the first id being the group's id), then
// MYTAB_PAGE_END; a 0 after the last page closes the table.
#pragma once

#include <windows.h>

#define MYTAB_GROUP_END (-1)
#define MYTAB_PAGE_END (-2)
#define MYTAB_CATALOG_SIZE 314  // entries, the closing 0 included

extern const LONG MyTabCatalog[MYTAB_CATALOG_SIZE];

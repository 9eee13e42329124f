// The uniqueness check of the edited colour-profile entry.
#include "colour/profilecheck.h"

#include "framework/listviewcheck.h"

BOOL IsUniqueProfileEntry(HWND hPage) {
  return IsUniqueListViewEntry(hPage, IDC_PROFILE_DRIVER_LIST, IDC_PROFILE_AVAILABLE_LIST,
                               IDC_PROFILE_FILE_NAME, PROFILE_FILE_NAME_LIMIT);
}

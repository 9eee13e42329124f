// Checks of the colour-profile management pages on the entry being edited: a driver profile is
// told apart by its file name and its location, so no two rows of the page may share both.
#pragma once

#include <windows.h>

// Controls of the profile management pages that the checks read.
#define IDC_PROFILE_AVAILABLE_LIST 1533  // profiles the printer reports (one page variant only)
#define IDC_PROFILE_DRIVER_LIST 1538     // the driver's profile list
#define IDC_PROFILE_FILE_NAME 1543       // file name of the selected driver row
#define PROFILE_FILE_NAME_LIMIT 40       // characters of a profile's file and profile names

// Columns of the rows of both lists.
#define PROFILE_COLUMN_FILE_NAME 0
#define PROFILE_COLUMN_PROFILE_NAME 1
#define PROFILE_COLUMN_LOCATION 2

// TRUE when no driver row is selected, or when no other driver row and no row of the available
// list (where the page has one) has the edited file name together with the selected row's
// location text (both compared without regard to case).
BOOL IsUniqueProfileEntry(HWND hPage);

// Ids of the sample resource module (shared by its resource script and the tests).
#pragma once

#define IDS_GREETING 1
#define IDS_ACCENTED 17
#define IDS_LONG 18
#define IDB_STRIPES 410
#define IDI_SAMPLE 920
#define IDD_SAMPLE 110
#define IDD_BROKEN 111
#define IDM_SAMPLE 900
#define IDR_BLOB 300
#define IDC_NAME 1001
#define IDC_ENABLE 1002
#define IDC_ICON 1003
#define IDM_OPEN 901
#define IDM_CLOSE 902

// The control binding table: for every control of the pages and dialogs that shows a feature, the
// dialogs that carry it, its id and kind, the feature and option keywords, its information icon and
// the controls that go with it. The feature control table is built from it at attach.
#pragma once

#include "modeldata/capability.h"

#include <windows.h>

#define BINDING_IDS 10
#define CONTROL_BINDING_ROWS 358

enum : LONG {
  CONTROL_KIND_COMBO = 1,
  CONTROL_KIND_LIST = 2,
  CONTROL_KIND_RADIO = 3,
  CONTROL_KIND_EDIT = 4,
  CONTROL_KIND_CHECK = 5,
  CONTROL_KIND_BUTTON = 6,
};

struct ControlBindingEntry {
  LONG alDialogIds[BINDING_IDS];  // empty slots 0
  LONG lControlId;
  LONG lKind;
  CHAR szFeature[32];
  CHAR szOption[32];
  LONG lInfoIconId;
  LONG alCompanionIds[BINDING_IDS];
  LONG bFromDeviceLibrary;
};

// CONTROL_BINDING_ROWS rows and the end row (empty feature). Writable: the feature of the
// binding-edge row (control 1046) carries the binding-edge name chosen last.
extern ControlBindingEntry ControlBindingTable[CONTROL_BINDING_ROWS + 1];

// Index of the first row with the control id, 0 when none.
LONG FindBindingRowByControl(LONG lControlId);

// The feature option map: a feature keyword and the built-in option table whose built-in rows
// start with the keyword given (null: the feature's options come from the capability record).
struct FeatureOptionMapRow {
  const char* pszFeature;
  const char* pszFirstKeyword;
};
extern FeatureOptionMapRow FeatureOptionTableMap[];
// Points the cover-mode rows at the tables of covers the driver makes (printed or blank sheets, one-
// or two-sided) when the model's switch says so, else at the tables of covers the device inserts.
void SelectCoverModeTables(const CMNDCDATA* pCmn);

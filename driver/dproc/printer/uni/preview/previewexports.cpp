// Two entry points of ZEDQ_PRC that the hosts may bind but that do nothing in this driver.
#include <windows.h>

#include "zedq/export.h"

namespace prc_exports {

// The fax destination dialog does not exist: always the result of a cancelled dialog.
ZEDQ_EXPORT INT WINAPI Popup_FaxSendToDlg(void*) {
  return IDCANCEL;
}

// The abbreviated-dial request has nothing to ask: always 0.
ZEDQ_EXPORT INT WINAPI FPB_Request_Abbr(void*, void*, void*, void*) {
  return 0;
}

}  // namespace prc_exports

// The print-time authentication dialog under its export name: the UI core finds it by name and
// hands over the job's settings, device options, the address of its printer handle and its device
// cache.
#include <windows.h>

#include "authdlg/authdialogs.h"
#include "zedq/export.h"

namespace prc_auth_exports {

ZEDQ_EXPORT INT WINAPI Popup_UserAuthenticDlg(void** pRecord) {
  if (!pRecord) return 2;
  const UserAuthenticDlgParams params = {static_cast<OEMDEV*>(pRecord[0]),
                                         static_cast<DEVOPTION*>(pRecord[1]),
                                         static_cast<HANDLE*>(pRecord[2]), static_cast<DLNKCom*>(pRecord[3])};
  return PopupUserAuthenticDlg(&params);
}

}  // namespace prc_auth_exports

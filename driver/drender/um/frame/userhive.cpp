// The acting user's hive: the driver's one implementation (settings/userstore) under the
// rendering core's calling form.
#include "frame/userhive.h"

#include "settings/userstore.h"

LONG OpenUserHive(LPCWSTR, BOOL create, LPCWSTR subKey, HKEY* key) {
  return OpenUserHive(create, subKey, key);
}

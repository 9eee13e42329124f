// The host state folder (see zplat/host.h).
#include <windows.h>
#include <zplat/host.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

std::mutex gRootLock;
std::string gRoot;
std::string gRootSource;  // the value of ZEDQ_HOST_ROOT the root was derived from

void MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty()) mkdir(partial.c_str(), 0755);
    }
    if (i < path.size()) partial += path[i];
  }
}

}  // namespace

// The root is derived again whenever ZEDQ_HOST_ROOT changes, so that a test can give each test
// case a fresh root by setting the variable.
ZPLAT_API const char* ZPlatHostRoot(void) {
  std::lock_guard<std::mutex> lock(gRootLock);
  const char* env = std::getenv("ZEDQ_HOST_ROOT");
  std::string source = env ? env : "";
  if (gRoot.empty() || source != gRootSource) {
    std::string root;
    if (!source.empty()) {
      root = source;
    } else {
      const char* home = std::getenv("HOME");
      root = std::string(home && *home ? home : "/tmp") + "/.zedq-host";
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    for (const char* sub : {"", "/temp", "/windows", "/windows/system32", "/spool"}) MakeDirs(root + sub);
    gRoot = root;
    gRootSource = source;
  }
  return gRoot.c_str();
}

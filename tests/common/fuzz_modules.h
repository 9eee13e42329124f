// The driver folder's modules held loaded for a fuzzer's whole run, as a print host keeps a driver's
// modules loaded. The driver loads and frees its sibling modules as it needs them; with a
// reference held here those loads only count references. Otherwise a module's start-up would run
// again for every input, and a module freed again would take with it the coverage counters libFuzzer
// has registered for it (libFuzzer then fails on its next input).
#pragma once

#include <stdlib.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzzsupport {

// The modules and partner stand-ins of the driver folder, each after those it loads itself (a
// module that loads a sibling at its start-up would else load and free it before it is held).
inline const char* const kDriverModules[] = {"ZEDQ_DEV.DLL", "ZEDQ_OAP.DLL", "ZEDQ_BDC.DLL", "ZEDQ_DLG.DLL",
                                             "ZEDQ_IMG.DLL", "ZEDQ_FNT.DLL", "ZEDQ_JPG.DLL", "ZEDQ_EXP.DLL",
                                             "ZEDQ_PRC.DLL", "ZEDQ_UIC.DLL", "ZEDQ_RND.DLL"};

// Loads every module of the driver folder, and of each further model's folder inside it (the host
// state installs a printer for each, whose set-up loads its modules), but those of the driver
// folder named in except (modules whose code the fuzzer has linked in itself), and never frees
// them; stops the run when one cannot be loaded. Call it from LLVMFuzzerInitialize once the host
// state folder and the driver folder are set.
inline void KeepDriverModulesLoaded(std::initializer_list<const char*> except = {}) {
  std::vector<std::string> folders = {ZEDQ_BIN_DIR};
  for (const auto& e : std::filesystem::directory_iterator(ZEDQ_BIN_DIR))
    if (e.is_directory() && std::filesystem::exists(e.path() / "ZEDQ_DEV.VDF")) folders.push_back(e.path().string());
  for (const std::string& folder : folders)
    for (const char* name : kDriverModules) {
      bool skip = false;
      if (folder == folders.front())  // a further model's folder has copies of its own
        for (const char* other : except) skip = skip || std::strcmp(name, other) == 0;
      if (skip) continue;
      std::u16string path = u"Z:";
      for (char c : folder + "/" + name) path += c == '/' ? u'\\' : char16_t(c);
      if (!LoadLibraryW(path.c_str())) abort();  // the driver folder is not in place
    }
}

}  // namespace fuzzsupport

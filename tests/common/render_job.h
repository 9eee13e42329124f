// Playing a job description through the rendering core on the engine host, the way the tests of
// the rendering areas do: the default printer's spooler port, ZEDQ_RND.DLL from the build's driver
// folder (or a test's own hook table), and the bytes the printer would receive.
#pragma once

#include <windows.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>

#include <string>

namespace rendertest {

// A file of the build's driver folder as the driver sees it (drive Z: is the Linux root).
inline std::u16string DriverBinPath(const std::u16string& file) {
  std::u16string path = u"Z:";
  for (char c : std::string(ZEDQ_BIN_DIR)) path += c == '/' ? u'\\' : char16_t(c);
  return path + u"\\" + file;
}

struct RenderedJob {
  zplat::engine::PlayResult result;  // errors of the parse, the port or the module land here too
  std::string bytes;                 // the spooler job of the last document
};

// Plays the job text on the printer "QN450-3" through ZEDQ_RND.DLL, or through the hook table when
// one is given; the device mode is the job's base when given.
inline RenderedJob PlayRenderJob(const std::string& text, const std::string& baseDir = ".",
                                 const DEVMODEW* devmode = nullptr, const DRVFN* hooks = nullptr,
                                 ULONG hookCount = 0) {
  RenderedJob out;
  zplat::engine::JobError error;
  auto job = zplat::engine::ParseJob(text, "job.txt", baseDir, &error);
  if (!job) {
    out.result.errors.push_back(error.ToString());
    return out;
  }
  std::string err;
  auto port = zplat::engine::OpenSpoolerPort(u"QN450-3", &err);
  if (!port) {
    out.result.errors.push_back(err);
    return out;
  }
  zplat::engine::HostOptions options;
  options.printer = port.get();
  options.deviceName = u"QN450-3";
  zplat::engine::DriverHost host(options);
  const bool loaded = hooks ? host.UseTable(hooks, hookCount) : host.LoadModule(DriverBinPath(u"ZEDQ_RND.DLL"));
  if (!loaded) {
    out.result.errors.push_back(hooks ? "hook table refused" : "ZEDQ_RND.DLL not loaded");
    return out;
  }
  zplat::engine::PlayOptions play;
  play.devmode = devmode;
  out.result = zplat::engine::PlayJob(host, *job, play);
  host.Disable();
  out.bytes = zplat::test::JobBytes(zplat::engine::LastSpoolerJob(port.get()));
  return out;
}

}  // namespace rendertest

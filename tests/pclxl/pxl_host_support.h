// Vector jobs played through ZEDQ_RND.DLL by the engine host into the spooler, and read back with
// the PCL XL reader.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <zplat/engine_host.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <string>

inline std::u16string RndBinPath(const std::u16string& file) {
  std::string bin = ZEDQ_BIN_DIR;
  std::u16string out = u"Z:";
  for (char c : bin) out += c == '/' ? u'\\' : char16_t(c);
  return out + u"\\" + file;
}

struct PlayedJob {
  std::string bytes;
  zplat::engine::PlayResult result;
};

// Plays the job text on the default printer and returns what the printer would receive.
inline PlayedJob PlayVectorJob(const std::string& text, const std::string& baseDir = ".") {
  PlayedJob out;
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
  if (!host.LoadModule(RndBinPath(u"ZEDQ_RND.DLL"))) {
    out.result.errors.push_back("ZEDQ_RND.DLL not loaded");
    return out;
  }
  out.result = zplat::engine::PlayJob(host, *job);
  host.Disable();
  out.bytes = zplat::test::JobBytes(zplat::engine::LastSpoolerJob(port.get()));
  return out;
}

/*
 * Keeps one space-separated string of events behind a mutex; taking the string leaves an empty
 * one.
 */
#include "log.h"

#include <mutex>

namespace {
std::mutex gLock;
std::string gLog;
}  // namespace

extern "C" void KioLog(const char* event) {
  std::lock_guard<std::mutex> lock(gLock);
  if (!gLog.empty()) gLog += ' ';
  gLog += event;
}

std::string KioTakeLog() {
  std::lock_guard<std::mutex> lock(gLock);
  std::string log;
  log.swap(gLog);
  return log;
}

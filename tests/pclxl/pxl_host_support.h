// Vector jobs played through ZEDQ_RND.DLL by the engine host into the spooler, and read back with
// the PCL XL reader.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <zplat/engine_host.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <string>

#include "common/render_job.h"

struct PlayedJob {
  std::string bytes;
  zplat::engine::PlayResult result;
};

// Plays the job text on the default printer and returns what the printer would receive.
inline PlayedJob PlayVectorJob(const std::string& text, const std::string& baseDir = ".") {
  rendertest::RenderedJob played = rendertest::PlayRenderJob(text, baseDir);
  return {std::move(played.bytes), std::move(played.result)};
}

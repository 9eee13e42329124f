// Helpers of the text tests: a device context of the core library with an output buffer that
// collects what the writers send, the job settings of the default printer, text jobs played
// through ZEDQ_RND.DLL by the engine host, and a reader of soft-font headers.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/rndpdev.h"
#include "pxldump/pxl.h"
#include "settings/oemdev.h"


// The default printer's job settings (a whole device-mode object) with `edit` applied to the
// private settings; the checksum is made valid again.
std::vector<BYTE> JobDevMode(HANDLE printer, const std::function<void(OEMDEV*)>& edit);

// Fills the font substitution table: Arial by family 5, Courier New by family 11 and the Shift-JIS
// name of MS Gothic by family 29, each with the byte sum of its name; substitution switched on
// and all 128 resident fonts offered.
void SetFontSubstitutes(OEMDEV* oem);

struct TextJob {
  std::string bytes;
  pxl::Document doc;
  zplat::engine::PlayResult result;
};
// Plays the job text on the default printer with the given device mode (none: the printer's).
TextJob PlayTextJob(const std::string& text, const std::vector<BYTE>& devmode = {});

// A soft-font header as the printer reads it: the joined ReadFontHeader data of one font.
struct FontHeader {
  std::string name;
  std::vector<uint8_t> data;
};
std::vector<FontHeader> FontHeaders(const pxl::Document& doc);
// The segments after the 8-byte descriptor: id ("BR", "GT", "GC", "\xFF\xFF") and data.
std::vector<std::pair<std::string, std::vector<uint8_t>>> HeaderSegments(const std::vector<uint8_t>& header);

// A character as downloaded: its font, code and the data after the embedded length.
struct DownloadedChar {
  std::string font;
  int64_t code = 0;
  std::vector<uint8_t> data;
};
std::vector<DownloadedChar> DownloadedChars(const pxl::Document& doc);

// The core library's own device context, writing into a spooler job.
class TextCoreTest : public zplat::test::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  RenderPdev* EnablePdev(const DEVMODEW* dm = nullptr);
  void DisablePdev();
  // The bytes the context wrote since the last call (its output is flushed first).
  std::string TakeOutput();
  HANDLE printer_ = nullptr;
  HMODULE fontModule_ = nullptr;
  RenderPdev* pdev_ = nullptr;
  DWORD job_ = 0;
  size_t taken_ = 0;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
};

// Jobs played through the engine host on a hook table of the linked rendering core (its page, document
// and drawing hooks and its escape dispatch), so that a test
// can switch the model's capabilities, and the decoded output arranged as printed sides.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/rndpdev.h"
#include "pxldump/pxl.h"
#include "rnd_test_support.h"
#include "settings/oemdev.h"

struct CMNDCDATA;

// One printed side: its BeginPage, the marks of the pages drawn on it (in drawing order, with
// named streams it executes expanded) and the EndPage copy count.
struct PrintedSide {
  const pxl::Operator* beginPage = nullptr;
  std::vector<int> marks;
  int64_t copies = 0;
  std::vector<std::string> ops;  // operator names between BeginPage and EndPage, streams expanded
};

struct PlayedJob {
  bool ok = false;
  std::vector<std::string> errors;
  std::string bytes;
  pxl::Document doc;
  std::vector<PrintedSide> sides;
};

class JobControlTest : public RndFrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The printer's default document device mode with its private settings.
  std::vector<BYTE> BaseDevMode();
  static OEMDEV* Oem(std::vector<BYTE>& dm);
  static DEVMODEW* Public(std::vector<BYTE>& dm);
  // Makes the private settings valid again after a test changed them.
  static void Seal(std::vector<BYTE>& dm);
  // Plays `pages` pages, page k drawing the mark k (a small rectangle at x = 1000 + k) after the
  // statements extra[k] (when given) and before extraAfter[k].
  PlayedJob Play(const std::vector<BYTE>& dm, int pages, const std::vector<std::string>& extra = {},
                 const std::vector<std::string>& extraAfter = {});
  // Plays pages that draw nothing through the host's own calls; `beforeEnd` sees the device
  // context before DrvEndDoc, whose result goes to *endDoc.
  PlayedJob PlayEmptyPages(const std::vector<BYTE>& dm, int pages, const std::function<void(RenderPdev*)>& beforeEnd,
                           bool* endDoc);
  // Decodes the job's bytes and arranges them as printed sides.
  static void Arrange(PlayedJob* job);
  // The marks of every side, e.g. {{7, 0}, {1, 6}}.
  static std::vector<std::vector<int>> Marks(const PlayedJob& job);
  // Jobs played by Play: on a banding surface of this many bands (0: the model's own surface),
  // and with this look at the device context just before DrvEndDoc.
  LONG bands_ = 0;
  std::function<void(RenderPdev*)> beforeEndDoc_;
  CMNDCDATA* cap_ = nullptr;
  std::vector<BYTE> savedCap_;
};

// As the extra statements of a page: the page draws nothing.
inline const std::string kBlankPage = "# blank\n";
// Extra statements that begin with this line make the whole page: it draws no mark of its own.
inline const std::string kOwnMarksOnly = "# own marks only\n";

// "escape 0x... <hex>" with a 32-bit little-endian value, or a zero-terminated name.
std::string EscapeValue(unsigned code, unsigned value);
std::string EscapeName(unsigned code, const std::string& name);

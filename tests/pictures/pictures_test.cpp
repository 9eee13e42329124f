// The pictures of the sheets' pages and dialogs against their reviewed references: one case for
// each reference picture (reference/MODEL/NAME.png), drawn by zedq-gallery (once for every case under CTest), fails
// when its size differs or more than a small share of its pixels differ beyond a small step (font
// smoothing may move a little between machines; a moved, missing or changed control does not pass).
// Beside them, the gallery's whole run: every picture it draws has a reference and every reference
// a picture, and its index names them all.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_program.h"

namespace {

namespace fs = std::filesystem;

// A pixel differs when one of its channels moves by more than this.
constexpr int kChannelStep = 32;
// A picture passes with at most this share of its pixels differing.
constexpr double kPixelShare = 0.0001;

const char kRefresh[] = "scripts/refresh-reference-pictures.sh";

// The reference pictures, by name (MODEL/NAME), sorted.
std::vector<std::string> References() {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(ZEDQ_REFERENCE_DIR, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->path().extension() == ".png")
      out.push_back(fs::relative(it->path(), ZEDQ_REFERENCE_DIR).replace_extension().generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

struct Image {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPng(const fs::path& path, Image* image, std::string* why) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *why = path.string() + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  image->width = png.width;
  image->height = png.height;
  image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr)) {
    *why = path.string() + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool WritePng(const fs::path& path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

// A folder of the test's own, removed at the end unless the test failed.
class Scratch {
 public:
  explicit Scratch(const std::string& what) {
    std::string name = what;
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    path_ = fs::temp_directory_path() / ("zedq-pictures-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    if (!::testing::Test::HasFailure()) fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::pair<int, std::string> Gallery(std::vector<std::string> args, const fs::path& folder) {
  args.insert(args.begin(), ZEDQ_GALLERY_TOOL);
  return runprogram::Run(args, (folder / "stderr.txt").string());
}

// How two pictures differ: an empty text when they match within the tolerance; else what differs,
// with a picture of the differing pixels (red on the reference, faded) written to `diffPath`.
std::string Compare(const Image& want, const Image& got, const fs::path& diffPath) {
  if (want.width != got.width || want.height != got.height) {
    std::ostringstream s;
    s << "the picture is " << got.width << "x" << got.height << ", the reference " << want.width << "x"
      << want.height;
    return s.str();
  }
  Image diff = want;
  size_t differing = 0;
  for (size_t p = 0; p < size_t(want.width) * want.height; ++p) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) differs |= std::abs(int(want.rgb[3 * p + c]) - int(got.rgb[3 * p + c])) > kChannelStep;
    for (int c = 0; c < 3; ++c) diff.rgb[3 * p + c] = (differs ? (c == 0 ? 255 : 0) : 192 + want.rgb[3 * p + c] / 4);
    differing += differs;
  }
  if (differing <= kPixelShare * want.width * want.height) return "";
  WritePng(diffPath, diff);
  std::ostringstream s;
  s << differing << " of " << size_t(want.width) * want.height << " pixels differ (at most "
    << size_t(kPixelShare * want.width * want.height) << " may); the differing pixels in red: " << diffPath.string();
  return s.str();
}

class ReferencePicture : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferencePicture, MatchesTheReviewedReference) {
  const std::string name = GetParam();
  Scratch scratch(name);
  // Under CTest the pictures were drawn once for every case (ZEDQ_DRAWN_PICTURES); run alone, the
  // case draws its own.
  fs::path drawn;
  if (const char* all = getenv("ZEDQ_DRAWN_PICTURES"); all && *all) {
    drawn = fs::path(all) / (name + ".png");
    ASSERT_TRUE(fs::exists(drawn)) << "zedq-gallery drew no picture " << name
                                   << " (a page or dialog that is gone: run " << kRefresh << " after review)";
  } else {
    const auto [status, err] = Gallery({"--only", name, "-o", scratch.path().string()}, scratch.path());
    ASSERT_EQ(status, 0) << "zedq-gallery draws no picture " << name << ":\n"
                         << err << "(a page or dialog that is gone: run " << kRefresh << " after review)";
    drawn = scratch.path() / (name + ".png");
  }
  Image want, got;
  std::string why;
  ASSERT_TRUE(ReadPng(fs::path(ZEDQ_REFERENCE_DIR) / (name + ".png"), &want, &why)) << why;
  ASSERT_TRUE(ReadPng(drawn, &got, &why)) << why;
  const std::string difference = Compare(want, got, scratch.path() / "difference.png");
  EXPECT_EQ(difference, "") << name << ": the picture drawn now (" << drawn.string()
                            << ") differs from its reference; when the change is meant, review it and run "
                            << kRefresh;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string out = info.param;
  for (char& c : out)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return out;
}

INSTANTIATE_TEST_SUITE_P(Gallery, ReferencePicture, ::testing::ValuesIn(References()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferencePicture);

// What a person reads in a pictured dialog's title bar, on both shipped models and at every depth
// (the copy-protect dialog the production model opens only once its box is checked among them): no
// title is the internal name a template carries until the model's text replaces it.
TEST(Gallery, NoDialogIsTitledWithAnInternalName) {
  Scratch scratch("titles");
  fs::path folder;
  if (const char* all = getenv("ZEDQ_DRAWN_PICTURES"); all && *all) {
    folder = all;
  } else {
    const auto [status, err] = Gallery({"-o", scratch.path().string()}, scratch.path());
    ASSERT_EQ(status, 0) << err;
    folder = scratch.path();
  }
  std::ifstream in(folder / "index.html");
  ASSERT_TRUE(in) << (folder / "index.html").string();
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A dialog's picture: "MODEL &middot; ... &middot; dialog TITLE (BUTTON)[ &gt; TITLE (BUTTON)]...<br>".
  const std::string mark = " &middot; dialog ";
  std::set<std::string> models;
  for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
    const size_t end = html.find("<br>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string titles = html.substr(at + mark.size(), end - at - mark.size());
    const size_t figure = html.rfind("<figcaption>", at) + std::string("<figcaption>").size();
    models.insert(html.substr(figure, html.find(" &middot;", figure) - figure));
    EXPECT_EQ(titles.find('_'), std::string::npos) << "a dialog titled with its template's name: " << titles;
  }
  EXPECT_EQ(models, (std::set<std::string>{"QN450-3", "QN650-3"}));
}

// The whole gallery: the pictures it draws are those of the references, one for each page of both
// sheets of both shipped models among them, and index.html shows each with its names.
TEST(Gallery, DrawsEveryReferencedPictureAndAnIndexOfThem) {
  Scratch scratch("whole");
  const auto [status, err] = Gallery({"-o", scratch.path().string()}, scratch.path());
  ASSERT_EQ(status, 0) << err;
  std::vector<std::string> drawn;
  for (const auto& model : fs::directory_iterator(scratch.path()))
    if (model.is_directory())
      for (const auto& file : fs::directory_iterator(model.path()))
        drawn.push_back(model.path().filename().string() + "/" + file.path().stem().string());
  std::sort(drawn.begin(), drawn.end());
  const std::vector<std::string> references = References();
  std::vector<std::string> unreferenced, undrawn;
  std::set_difference(drawn.begin(), drawn.end(), references.begin(), references.end(),
                      std::back_inserter(unreferenced));
  std::set_difference(references.begin(), references.end(), drawn.begin(), drawn.end(),
                      std::back_inserter(undrawn));
  EXPECT_TRUE(unreferenced.empty()) << "pictures without a reference (review them, then run " << kRefresh
                                    << "): " << ::testing::PrintToString(unreferenced);
  EXPECT_TRUE(undrawn.empty()) << "references the gallery no longer draws: " << ::testing::PrintToString(undrawn);

  // Both shipped models, each with the pages of both sheets.
  for (const char* page : {"QN450-3/preferences-02-basic", "QN450-3/printer-01-configure",
                           "QN650-3/preferences-02-basic", "QN650-3/printer-01-configure"})
    EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), std::string(page))) << page;

  // Dialogs opened from dialogs, every tab of a tabbed dialog, the dialogs of buttons greyed or
  // hidden until a setting enables them (Save... once a setting differs from the Easy Set, Perfect
  // Binding Setting... once its box is checked), and the Color Adjust dialog, which no page button
  // opens.
  for (const char* picture : {"QN450-3/preferences-06-watermarks-forms--2115-date-time-setting--2060-date-edit",
                              "QN450-3/preferences-01-my-tab--811-edit--tab-quality",
                              "QN450-3/preferences-02-basic--1133-save",
                              "QN650-3/preferences-04-finishing--2305-perfect-binding-setting",
                              "QN650-3/preferences-07-quality--color-adjust",
                              "QN650-3/preferences-07-quality--color-adjust--tab-others",
                              // shown or enabled by a choice or check box of their page: Booklet
                              // Setting... by the Booklet layout, the ICM Setting... by ICM colour
                              // matching, the Watermark Setting dialog by the Watermark check box
                              "QN650-3/preferences-03-layout--1128-booklet-setting",
                              "QN450-3/preferences-07-quality--1007-setting",
                              "QN450-3/preferences-06-watermarks-forms--1255-edit-new"})
    EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), std::string(picture))) << picture;
  // The sign-in dialog a job opens at print time, on both models (the printer set to authenticate
  // its users and to ask at print time).
  for (const char* picture : {"QN450-3/print-time-user-authentication", "QN650-3/print-time-user-authentication"})
    EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), std::string(picture))) << picture;

  std::ifstream in(scratch.path() / "index.html");
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& name : drawn)
    EXPECT_NE(html.find("<img src=\"" + name + ".png\""), std::string::npos) << name << " is not in index.html";
  EXPECT_NE(html.find("QN650-3 &middot; printer properties &middot; page Settings &middot; dialog "),
            std::string::npos)
      << "a dialog's caption names model, sheet, page and dialog";
  EXPECT_NE(html.find("QN450-3 &middot; at print time &middot; dialog "), std::string::npos)
      << "a print-time dialog's caption names model and dialog";

  // The same pictures on a second run: nothing in them depends on the run.
  Scratch again("again");
  ASSERT_EQ(Gallery({"-o", again.path().string()}, again.path()).first, 0);
  for (const std::string& name : drawn) {
    std::ifstream a(scratch.path() / (name + ".png"), std::ios::binary), b(again.path() / (name + ".png"), std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(first == second) << name << " differs between two runs";
  }
}

}  // namespace

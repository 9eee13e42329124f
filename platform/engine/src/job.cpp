// Job descriptions (JOBS.md): the parser, the PPM and BMP image readers, and the player that turns
// every operation into the DDI call and the engine objects GDI would make for it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winbase.h>
#include <zplat/engine_host.h>
#include <zplat/readfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine_internal.h"

namespace zplat::engine {

namespace {

// ---------------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------------
struct Image {
  LONG w = 0, h = 0;
  ULONG format = BMF_24BPP;
  // Bytes from one row to the next, rounded up to a multiple of four. Both loaders compute it as
  // ((w * bits + 31) / 32) * 4: a 24-bit image 10 pixels wide has 240 bits per row, (240 + 31) /
  // 32 = 8 words, so 32 bytes.
  LONG stride = 0;
  std::vector<uint8_t> bits;  // top-down rows
  // For 1, 4 and 8 bits per pixel the mode is PAL_INDEXED with the file's colour table; for 24 and
  // 32 bits it is PAL_BGR and the colour list stays empty.
  zeng::Palette pal;
  // Stored bottom row first (a BMP of positive height): drawn from a bottom-up surface, as GDI
  // hands such a DIB to the driver.
  bool bottomUp = false;
};

// Keeps the row arithmetic inside 32 bits: 30000 * 32 = 960000 bits. The size of a whole image can
// still pass 32 bits (120000 bytes * 30000 rows), which is why stride times height is computed as
// size_t.
constexpr LONG kMaxImageSide = 30000;
// Whole numbers and coordinates of a job are within +-2^24, so that sums and 28.4 values never
// overflow 32 bits.
constexpr long long kMaxNumber = 1 << 24;

// The largest job description and image file read. Only regular files are read, so that a
// directory, a device without end (/dev/zero) or a named pipe with no writer is refused at once
// instead of failing inside the stream or blocking.
constexpr size_t kMaxJobFileBytes = 64u << 20;
constexpr size_t kMaxImageFileBytes = 512u << 20;
constexpr size_t kMaxJobImageBytes = size_t(2) << 30;  // the decoded images of one job

// Reads a whole regular file of at most `limit` bytes; on a fault *why says what is wrong.
bool ReadFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, std::string* why) {
  return zplat::ReadRegularFile(path, limit, out, why);
}

bool LoadPpm(const std::vector<uint8_t>& d, Image* img, std::string* err) {
  // LoadImage has already matched the two bytes "P6", so parsing starts right behind them.
  size_t pos = 2;
  // Skips white space and '#' comments, then reads decimal digits; false when there is no digit.
  // Reading stops once the value has reached 1000000, so a long run of digits cannot overflow, and
  // a value that large fails the size and maximum-value checks anyway.
  auto token = [&](long* v) -> bool {
    while (pos < d.size()) {
      if (d[pos] == '#') {
        while (pos < d.size() && d[pos] != '\n') ++pos;
      } else if (std::isspace(d[pos])) {
        ++pos;
      } else {
        break;
      }
    }
    long n = 0;
    size_t start = pos;
    while (pos < d.size() && std::isdigit(d[pos]) && n < 1000000) n = n * 10 + (d[pos++] - '0');
    *v = n;
    return pos > start;
  };
  long w, h, maxv;
  // The order matters: || stops at the first token that cannot be read, so h and maxv are compared
  // only after they were set.
  if (!token(&w) || !token(&h) || !token(&maxv) || w <= 0 || h <= 0 || w > kMaxImageSide ||
      h > kMaxImageSide || maxv != 255) {
    *err = "not a supported PPM image (binary P6, maximum value 255)";
    return false;
  }
  ++pos;  // the single white-space character before the pixels
  // When the header ends at the end of the data, pos is now one past it. The first comparison
  // catches that before the unsigned subtraction could wrap to a huge number.
  if (d.size() < pos || d.size() - pos < (size_t)w * h * 3) {
    *err = "the PPM image is cut short";
    return false;
  }
  img->w = w;
  img->h = h;
  img->format = BMF_24BPP;
  img->stride = ((w * 24 + 31) / 32) * 4;
  img->bits.assign((size_t)img->stride * h, 0);
  img->pal.mode = PAL_BGR;
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      // PPM stores red, green, blue; the 24-bit surface format wants blue first, so the outer two
      // bytes change places. The padding at the end of a row keeps the zeros from assign.
      const uint8_t* p = &d[pos + ((size_t)y * w + x) * 3];
      uint8_t* q = &img->bits[(size_t)y * img->stride + x * 3];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  return true;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t o) {
  // The top byte is widened to uint32_t first, because shifting an int by 24 could run into its
  // sign bit. The caller must make sure that o + 3 lies inside d.
  return d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | ((uint32_t)d[o + 3] << 24);
}
uint16_t Le16(const std::vector<uint8_t>& d, size_t o) {
  return (uint16_t)(d[o] | (d[o + 1] << 8));
}

bool LoadBmp(const std::vector<uint8_t>& d, Image* img, std::string* err) {
  // 54 is the 14-byte file header plus the 40-byte info header. The fixed-offset reads below end
  // at byte 49, so this one check covers them.
  if (d.size() < 54) {
    *err = "the BMP file is cut short";
    return false;
  }
  uint32_t offBits = Le32(d, 10), hdr = Le32(d, 14);
  int32_t w = (int32_t)Le32(d, 18), h = (int32_t)Le32(d, 22);
  uint16_t bpp = Le16(d, 28);
  uint32_t comp = Le32(d, 30), clrUsed = Le32(d, 46);
  bool topDown = h < 0;
  // A negative height means rows stored top first. It is negated only within the limit: the lowest
  // 32-bit value has no positive counterpart, and a height left negative is refused by the h <= 0
  // test below.
  if (h < 0 && h >= -kMaxImageSide) h = -h;
  if (hdr < 40 || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || comp != 0 ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
    *err = "not a supported BMP image (uncompressed 1, 4, 8, 24 or 32 bits per pixel)";
    return false;
  }
  // A count of 0 in the header stands for the full table of the depth: 2, 16 or 256 entries for 1,
  // 4 or 8 bits. 24 and 32 bits take no table, whatever the header says.
  ULONG nColors = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
  if (nColors > 256 || 14 + hdr + (size_t)nColors * 4 > d.size()) {
    *err = "the BMP colour table is damaged";
    return false;
  }
  LONG stride = ((w * bpp + 31) / 32) * 4;
  // offBits is compared with the size first so that the subtraction cannot wrap.
  if (offBits > d.size() || d.size() - offBits < (size_t)stride * h) {
    *err = "the BMP pixels are cut short";
    return false;
  }
  img->w = w;
  img->h = h;
  img->format = bpp == 1    ? BMF_1BPP
                : bpp == 4  ? BMF_4BPP
                : bpp == 8  ? BMF_8BPP
                : bpp == 24 ? BMF_24BPP
                            : BMF_32BPP;
  img->stride = stride;
  img->bottomUp = !topDown;
  img->bits.assign((size_t)stride * h, 0);
  for (LONG y = 0; y < h; ++y) {
    // The rows in bits run top first for both kinds of file. With a positive height of 3, y = 0
    // copies source row 2 and y = 2 copies row 0; bottomUp only remembers how the file had them.
    LONG srcRow = topDown ? y : (h - 1 - y);
    std::memcpy(&img->bits[(size_t)y * stride], &d[offBits + (size_t)srcRow * stride], (size_t)stride);
  }
  if (nColors) {
    img->pal.mode = PAL_INDEXED;
    for (ULONG i = 0; i < nColors; ++i) {
      // Table entries are four bytes, blue first, and become a COLORREF with red in the low byte:
      // the bytes FF 80 00 give 0xFF8000, that is blue 255, green 128, red 0.
      size_t o = 14 + hdr + (size_t)i * 4;
      img->pal.colors.push_back(d[o + 2] | (d[o + 1] << 8) | (d[o] << 16));
    }
  } else {
    img->pal.mode = PAL_BGR;
  }
  return true;
}

std::shared_ptr<Image> LoadImage(const std::string& path, std::string* err) {
  std::vector<uint8_t> d;
  std::string why;
  if (!ReadFile(path, kMaxImageFileBytes, &d, &why)) {
    std::string shown;  // a NUL byte would cut the message where it is shown
    for (char c : path) shown += c ? std::string(1, c) : std::string("\\0");
    *err = "cannot read the image file \"" + shown + "\": " + why;
    return nullptr;
  }
  auto img = std::make_shared<Image>();
  bool ok = false;
  // The first two bytes of the content choose the reader; the extension of the file name plays no
  // part.
  if (d.size() >= 2 && d[0] == 'P' && d[1] == '6')
    ok = LoadPpm(d, img.get(), err);
  else if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M')
    ok = LoadBmp(d, img.get(), err);
  else
    *err = "\"" + path + "\" is neither a PPM nor a BMP image";
  return ok ? img : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Job model
// ---------------------------------------------------------------------------------------------
enum class OpKind {
  Clip,
  Brush,
  Pen,
  Mix,
  Font,
  TextColor,
  Rect,
  Frame,
  Box,
  Line,
  Polyline,
  Bezier,
  Path,
  Paint,
  Image,
  Gradient,
  Text,
  Escape
};

struct PathCmd {
  char kind;  // 'm' move, 'l' line, 'b' bezier, 'c' close
  std::vector<POINTFIX> pts;
};

// Settings from "devmode" lines. 0 means "not given": the accepted values start at 1, so ApplyDev
// can leave the device mode's own value alone for a 0. The codes for orientation, color and duplex
// are the ones DEVMODE uses, for example 1 portrait and 2 landscape, and are copied over
// unchanged.
struct DevSettings {
  int orientation = 0, copies = 0, paper = 0, color = 0, duplex = 0, resolution = 0;
  bool any() const { return orientation || copies || paper || color || duplex || resolution; }
};

// One parsed operation; which members are filled depends on kind. Parser::ParseOp checks counts
// and ranges, and Player reads the members without checking again, so a new kind or a looser check
// in the parser has to be matched in the player.
struct Op {
  OpKind kind;
  // Line in the job file, used in messages and by the player as the key for escapes it has already
  // reported.
  int line = 0;
  std::string word;     // sub-kind: clip kind, brush kind, hatch name, path mode ...
  // Layout by kind: rect, frame and box hold x y width height; line holds two points; mix holds
  // foreground and background; pen holds the width; font holds size, angle, bold, italic; escape
  // holds the code and the output size; path holds the fill mode.
  std::vector<LONG> n;  // integer arguments
  std::vector<COLORREF> colors;
  std::vector<PathCmd> path;  // path and clip path
  std::vector<RECTL> rects;   // clip rectangles
  std::shared_ptr<Image> image, mask;
  // The face name for a font, the string for a text.
  std::u16string text;
  std::vector<uint8_t> data;
  // The key=value options as written. "rop" is the exception: CheckRop rewrites it and adds it
  // when missing, so rect and image operations have it in every case.
  std::map<std::string, std::string> opt;
};

}  // namespace

// The images a job names, read once and shared by its pages.
struct JobImages {
  // The key is the path after joining it with the job's base directory, as Parser::Img builds it.
  std::map<std::string, std::shared_ptr<Image>> byPath;
  size_t bytes = 0;
};

// A parsed job keeps what it needs before each page (its line, device-mode settings and where its
// text lies); the drawing operations of a page are read again when it is played, so that a job of
// many pages takes no more memory than one of few.
struct Job {
  std::string file;
  std::string path;  // the job file, read again page by page (empty: the text below)
  std::string text;  // the job's text when it was not read from a file
  std::string baseDir;
  std::u16string document = u"Document";
  DevSettings base;
  struct Page {
    // The line of the word "page" itself; PageOps counts on from here, so that messages while
    // playing name the same lines as the first check.
    int line = 0;
    DevSettings dev;
    size_t offset = 0, length = 0;  // the lines between "page" and "end"
    uint64_t hash = 0;              // of those bytes, as they were checked
  };
  std::vector<Page> pages;
  // Held by pointer so that the parser LoadPage makes for a page shares the images found during
  // the check, although the job itself is const by then.
  std::shared_ptr<JobImages> images = std::make_shared<JobImages>();
};

namespace {

// ---------------------------------------------------------------------------------------------
// Parser
// ---------------------------------------------------------------------------------------------
struct Token {
  std::string s;
  // Font and text insist on a quoted token. It also keeps a quoted file name such as "a=b.ppm"
  // from being taken for an option.
  bool quoted = false;
};

// Splits a line into words. White space, ':' and ',' all separate, so "rect 10,20 30:40" gives the
// same five tokens as "rect 10 20 30 40". A line that is blank or only a comment gives an empty
// list and succeeds.
bool Tokenize(const std::string& line, std::vector<Token>* out, std::string* err) {
  out->clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A '#' where a token would begin starts a comment unless a hexadecimal digit follows, since
    // colours are written the same way: "# note" is a comment, "#ff0000" a token, and so is
    // "#draft", because d is such a digit. Inside a word, as in color=#ff0000, this test is not
    // reached.
    if (c == '#' && (i + 1 >= line.size() || !std::isxdigit((unsigned char)line[i + 1]))) break;
    if (std::isspace((unsigned char)c) || c == ':' || c == ',') {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          t.s += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.s += line[i++];
        }
      }
      if (!closed) {
        *err = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace((unsigned char)line[i]) && line[i] != ':' && line[i] != ',') {
        // The quotes of key="value" are dropped and the token stays unquoted, so Options still
        // sees an option while the value may hold blanks, ':' and ','. A backslash has no special
        // meaning here. The token ends with the closing quote.
        if (line[i] == '"' && !t.s.empty() && t.s.back() == '=') {  // key="quoted value"
          ++i;
          while (i < line.size() && line[i] != '"') t.s += line[i++];
          if (i >= line.size()) {
            *err = "a quoted text is not closed";
            return false;
          }
          ++i;
          break;
        }
        t.s += line[i++];
      }
    }
    out->push_back(t);
  }
  return true;
}

// On a malformed sequence *ok becomes false and the text converted so far is returned, so callers
// must look at ok before they use the result.
std::u16string Utf8To16(const std::string& s, bool* ok) {
  std::u16string out;
  *ok = true;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    uint32_t cp;
    int len;
    // The leading bits of the first byte give the length: 110 two bytes, 1110 three, 11110 four. A
    // continuation byte (10xxxxxx) in this place matches none of them and fails.
    if (c < 0x80)
      cp = c, len = 1;
    else if ((c >> 5) == 6)
      cp = c & 0x1F, len = 2;
    else if ((c >> 4) == 14)
      cp = c & 0x0F, len = 3;
    else if ((c >> 3) == 30)
      cp = c & 0x07, len = 4;
    else {
      *ok = false;
      return out;
    }
    // Checked before the loop below reads the continuation bytes, so a sequence cut off by the end
    // of the text is not read past it.
    if (i + len > s.size()) {
      *ok = false;
      return out;
    }
    for (int k = 1; k < len; ++k) {
      if (((unsigned char)s[i + k] >> 6) != 2) {
        *ok = false;
        return out;
      }
      cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
    }
    i += len;
    // Code points above 0xFFFF become a surrogate pair. U+1F600: minus 0x10000 is 0xF600, the
    // upper ten bits are 0x3D and the lower ten 0x200, which gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += (char16_t)(0xD800 + (cp >> 10));
      out += (char16_t)(0xDC00 + (cp & 0x3FF));
    } else {
      out += (char16_t)cp;
    }
  }
  return out;
}

// FNV-1a of a page's bytes, taken line by line.
uint64_t TextHash(std::string_view text, uint64_t h = 14695981039346656037ull) {
  // The hash of a text equals the hash of its second half started from the hash of its first half.
  // Run relies on this to hash a page line by line, while LoadPage hashes the same bytes in one
  // go.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Used in two passes that share ParseOp. Run checks the whole job once and records where each page
// lies; PageOps later parses the lines of one page again and keeps the operations. Both must count
// lines and skip blank ones alike, or a job that passed the check could fail, or name other lines,
// when it is played.
class Parser {
 public:
  Parser(std::string file, std::string baseDir, std::shared_ptr<JobImages> images)
      : file_(std::move(file)), base_(std::move(baseDir)), images_(std::move(images)) {}

  // Checks the whole job, given line by line (each with its newline, when it has one); keeps of
  // each page where it lies, not its operations.
  std::shared_ptr<Job> Run(const std::function<bool(std::string* raw)>& nextLine, JobError* error) {
    auto job = std::make_shared<Job>();
    job->file = file_;
    job->baseDir = base_;
    job->images = images_;
    Job::Page* page = nullptr;
    size_t pageOps = 0;
    size_t pos = 0;
    uint64_t pageHash = 0;
    std::string raw;
    while (nextLine(&raw)) {
      const size_t lineStart = pos;
      // Counts raw bytes including the line ends, so that offsets taken from pos can be used to
      // seek in the file or to cut the kept text.
      pos += raw.size();
      std::string line = raw;
      if (!line.empty() && line.back() == '\n') line.pop_back();
      ++lineNo_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string_view rawLine = raw;
      std::vector<Token> t;
      std::string err;
      if (!Tokenize(line, &t, &err)) return Fail(error, err);
      if (t.empty()) {
        // Blank and comment lines inside a page lie within its recorded length, so they have to go
        // into the hash too.
        if (page) pageHash = TextHash(rawLine, pageHash);
        continue;
      }
      const std::string& w = t[0].s;
      if (w == "document") {
        if (t.size() != 2) return Fail(error, "document needs one quoted name");
        bool ok;
        job->document = Utf8To16(t[1].s, &ok);
        if (!ok) return Fail(error, "the document name is not UTF-8");
      } else if (w == "devmode") {
        // Before the first page and between pages the settings go to the whole job, inside a page
        // to that page alone.
        DevSettings* ds = page ? &page->dev : &job->base;
        // A page's settings are applied before the page is started, so they cannot take effect
        // after a drawing operation.
        if (page && pageOps) return Fail(error, "devmode must come before the page's drawing");
        if (!ParseDev(t, ds, &err)) return Fail(error, err);
      } else if (w == "page") {
        if (page) return Fail(error, "a page is already open (missing \"end\")");
        if (t.size() != 1) return Fail(error, "page takes no arguments");
        job->pages.push_back({});
        // The pointer stays valid while the page is open, because a second "page" is refused above
        // before the vector could grow and move its elements.
        page = &job->pages.back();
        page->line = lineNo_;
        // pos is already behind the "page" line here, so the recorded range starts with the line
        // after it.
        page->offset = pos;
        pageOps = 0;
      } else if (w == "end") {
        if (!page) return Fail(error, "\"end\" without a page");
        // The range stops at the start of the "end" line. Leaving the loop early for "end" keeps
        // that line out of the hash as well, so length and hash cover the same bytes.
        page->length = lineStart - page->offset;
        page->hash = pageHash;
        page = nullptr;
        continue;
      } else {
        if (!page) return Fail(error, "\"" + w + "\" outside a page");
        // The operation is parsed only to be checked and is then dropped. The images it names stay
        // in images_, so the second pass finds them there.
        Op op{};
        op.line = lineNo_;
        if (!ParseOp(t, &op, &err)) return Fail(error, err);
        ++pageOps;
      }
      // The "page" line is not part of the range; it only sets the hash to its starting value,
      // which is also the hash of a page without lines.
      if (page && w != "page") pageHash = TextHash(rawLine, pageHash);
      if (w == "page") pageHash = TextHash({});
    }
    if (page) {
      // The error is put on the line that opened the page instead of the last line of the job.
      lineNo_ = page->line;
      return Fail(error, "the page is not ended with \"end\"");
    }
    if (job->pages.empty()) return Fail(error, "the job has no page");
    return job;
  }

  // The operations of one page's lines (already checked by Run; its device-mode lines are
  // taken from the page).
  bool PageOps(std::string_view text, int line, std::vector<Op>* ops, JobError* error) {
    // The line of "page"; the counter is raised before each line is parsed, so the first line of
    // the text gets the number after it.
    lineNo_ = line;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t eol = text.find('\n', pos);
      if (eol == std::string_view::npos) eol = text.size();
      std::string l(text.substr(pos, eol - pos));
      pos = eol < text.size() ? eol + 1 : eol;
      ++lineNo_;
      if (!l.empty() && l.back() == '\r') l.pop_back();
      std::vector<Token> t;
      std::string err;
      // Fail returns a null pointer, so the comparison gives the false this function needs.
      if (!Tokenize(l, &t, &err)) return Fail(error, err) != nullptr;
      if (t.empty() || t[0].s == "devmode" || t[0].s == "document") continue;
      Op op{};
      op.line = lineNo_;
      if (!ParseOp(t, &op, &err)) return Fail(error, err) != nullptr;
      ops->push_back(std::move(op));
    }
    return true;
  }

 private:
  std::string file_, base_;
  std::shared_ptr<JobImages> images_;  // by path, as read
  int lineNo_ = 0;

  // Records the error at the current line. It returns a null job so that Run can return it
  // directly.
  std::shared_ptr<Job> Fail(JobError* e, const std::string& reason) {
    if (e) {
      e->file = file_;
      e->line = lineNo_;
      e->reason = reason;
    }
    return nullptr;
  }

  // Base 0 lets strtoll accept 0x5A as 90, but it also reads a leading zero as octal: 010 is 8.
  // The whole token has to be used up, so "12pt" fails.
  static bool Int(const std::string& s, LONG* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    long long x = std::strtoll(s.c_str(), &end, 0);
    if (*end || x < -kMaxNumber || x > kMaxNumber) return false;
    *v = (LONG)x;
    return true;
  }
  // Reads a decimal coordinate and rounds it to 28.4 fixed point: 1.5 becomes 24, that is 1 * 16 +
  // 8. At the limit 2^24 the result is 2^28, which fits 32 bits.
  static bool Fix(const std::string& s, FIX* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    double x = std::strtod(s.c_str(), &end);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (*end || !(x >= -kMaxNumber && x <= kMaxNumber)) return false;
    *v = (FIX)std::lround(x * 16);
    return true;
  }
  // Takes exactly #rrggbb. #ff8000 gives red 255, green 128, blue 0; RGB puts red into the low
  // byte, the reverse of the written order.
  static bool Color(const std::string& s, COLORREF* c) {
    if (s.size() != 7 || s[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
      if (!std::isxdigit((unsigned char)s[i])) return false;
    unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
    *c = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
  }

  // Splits key=value options off the end of a token list.
  static bool Options(std::vector<Token>& t, size_t from, Op* op, std::string* err,
                      std::initializer_list<const char*> allowed) {
    // Only unquoted tokens from index `from` on that hold a '=' are options; the others are kept
    // in order. After the call t holds the plain arguments alone, so callers check counts and
    // positions after it. If a key is given twice, the later value wins.
    std::vector<Token> keep;
    for (size_t i = 0; i < t.size(); ++i) {
      size_t eq = t[i].s.find('=');
      if (i >= from && !t[i].quoted && eq != std::string::npos) {
        std::string k = t[i].s.substr(0, eq);
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }) ==
            allowed.end()) {
          *err = "unknown option \"" + k + "\"";
          return false;
        }
        op->opt[k] = t[i].s.substr(eq + 1);
      } else {
        keep.push_back(t[i]);
      }
    }
    t = keep;
    return true;
  }

  bool Ints(const std::vector<Token>& t, size_t from, size_t count, Op* op, std::string* err) {
    // The count must match exactly, so callers with options have to strip them first.
    if (t.size() != from + count) {
      *err = "\"" + t[0].s + "\" needs " + std::to_string(count) + " numbers";
      return false;
    }
    for (size_t i = from; i < t.size(); ++i) {
      LONG v;
      if (!Int(t[i].s, &v)) {
        *err = "\"" + t[i].s + "\" is not a whole number";
        return false;
      }
      op->n.push_back(v);
    }
    return true;
  }

  bool ParseDev(const std::vector<Token>& t, DevSettings* ds, std::string* err) {
    for (size_t i = 1; i < t.size(); ++i) {
      size_t eq = t[i].s.find('=');
      // Without a '=' the whole word becomes the key and the value is empty, which fits none of
      // the settings below and ends in the error.
      std::string k = t[i].s.substr(0, eq), v = eq == std::string::npos ? "" : t[i].s.substr(eq + 1);
      LONG n = 0;
      if (k == "orientation" && (v == "portrait" || v == "landscape"))
        ds->orientation = v == "portrait" ? 1 : 2;
      else if (k == "color" && (v == "mono" || v == "color"))
        ds->color = v == "mono" ? 1 : 2;
      else if (k == "duplex" && (v == "simplex" || v == "long" || v == "short"))
        ds->duplex = v == "simplex" ? 1 : v == "long" ? 2 : 3;
      else if (k == "copies" && Int(v, &n) && n >= 1 && n <= 9999)
        ds->copies = n;
      else if (k == "paper" && Int(v, &n) && n >= 1 && n <= 32767)
        ds->paper = n;
      else if (k == "resolution" && Int(v, &n) && n >= 72 && n <= 4800)
        ds->resolution = n;
      else {
        *err = "bad devmode setting \"" + t[i].s + "\"";
        return false;
      }
    }
    if (t.size() < 2) {
      *err = "devmode needs at least one setting";
      return false;
    }
    return true;
  }

  bool ParsePath(const std::vector<Token>& t, size_t from, std::vector<PathCmd>* out, std::string* err) {
    size_t i = from;
    bool started = false;
    while (i < t.size()) {
      const std::string& w = t[i].s;
      size_t need;
      char k;
      if (w == "move")
        k = 'm', need = 2;
      else if (w == "line")
        k = 'l', need = 2;
      else if (w == "bezier")
        k = 'b', need = 6;
      else if (w == "close")
        k = 'c', need = 0;
      else {
        *err = "unknown path step \"" + w + "\" (move, line, bezier, close)";
        return false;
      }
      if (k != 'm' && !started) {
        *err = "a path starts with \"move\"";
        return false;
      }
      started = true;
      ++i;
      PathCmd c{k, {}};
      std::vector<FIX> nums;
      while (i < t.size()) {
        FIX v;
        // Not an error here: the outer loop judges this token as the name of a step.
        if (!Fix(t[i].s, &v)) break;
        nums.push_back(v);
        ++i;
      }
      // "close" is tested apart because its need is 0 and must not reach the modulo. "line" and
      // "bezier" may repeat their groups (12 numbers after "bezier" are two curves), while "move"
      // takes one point only.
      if (k == 'c' ? !nums.empty()
                   : (nums.empty() || nums.size() % need != 0 || (k == 'm' && nums.size() != 2))) {
        *err = "\"" + w + "\" has a wrong number of coordinates";
        return false;
      }
      for (size_t j = 0; j + 1 < nums.size(); j += 2) c.pts.push_back({nums[j], nums[j + 1]});
      out->push_back(c);
    }
    if (out->empty()) {
      *err = "the path is empty";
      return false;
    }
    return true;
  }

  // An image named again is the image read before; the images of a job take at most
  // kMaxJobImageBytes, so that the job's memory stays bounded however often they are used.
  std::shared_ptr<Image> Img(const std::string& name, std::string* err) {
    // Absolute names stay as they are; relative ones are taken from the job's base directory when
    // there is one.
    std::string path = (!name.empty() && name[0] == '/') || base_.empty() ? name : base_ + "/" + name;
    auto known = images_->byPath.find(path);
    if (known != images_->byPath.end()) return known->second;
    std::shared_ptr<Image> img = LoadImage(path, err);
    if (!img) return nullptr;
    // Counted once per path, since a known path returns above. What counts is the decoded size, so
    // a small file with a large picture is charged for the memory it takes.
    images_->bytes += img->bits.size();
    if (images_->bytes > kMaxJobImageBytes) {
      *err = "the job's images take more than " + std::to_string(kMaxJobImageBytes >> 20) + " MB";
      return nullptr;
    }
    images_->byPath[path] = img;
    return img;
  }

  // The tokens are taken by value because Options removes the key=value tokens from the list.
  bool ParseOp(std::vector<Token> t, Op* op, std::string* err) {
    const std::string w = t[0].s;
    static const std::map<std::string, OpKind> kinds = {
        {"clip", OpKind::Clip},         {"brush", OpKind::Brush},       {"pen", OpKind::Pen},
        {"mix", OpKind::Mix},           {"font", OpKind::Font},         {"textcolor", OpKind::TextColor},
        {"rect", OpKind::Rect},         {"frame", OpKind::Frame},       {"box", OpKind::Box},
        {"line", OpKind::Line},         {"polyline", OpKind::Polyline}, {"bezier", OpKind::Bezier},
        {"path", OpKind::Path},         {"paint", OpKind::Paint},       {"image", OpKind::Image},
        {"gradient", OpKind::Gradient}, {"text", OpKind::Text},         {"escape", OpKind::Escape}};
    auto it = kinds.find(w);
    if (it == kinds.end()) {
      *err = "unknown operation \"" + w + "\"";
      return false;
    }
    op->kind = it->second;
    // A case returns once it has parsed its arguments or set a message of its own; one that breaks
    // out ends in the general "bad arguments" message below the switch.
    switch (op->kind) {
      case OpKind::Clip: {
        if (t.size() < 2) break;
        op->word = t[1].s;
        if (op->word == "none" && t.size() == 2) return true;
        if (op->word == "rect") {
          // After "clip rect" the numbers come in fours: two rectangles make 2 + 8 = 10 tokens,
          // and (10 - 2) % 4 is 0.
          if (t.size() < 6 || (t.size() - 2) % 4 != 0) {
            *err = "clip rect needs groups of x y width height";
            return false;
          }
          for (size_t i = 2; i < t.size(); i += 4) {
            LONG v[4];
            for (int k = 0; k < 4; ++k)
              if (!Int(t[i + k].s, &v[k])) {
                *err = "\"" + t[i + k].s + "\" is not a whole number";
                return false;
              }
            if (v[2] <= 0 || v[3] <= 0) {
              *err = "a clip rectangle needs a positive width and height";
              return false;
            }
            // Stored as edges instead of sizes: 10 20 30 40 becomes left 10, top 20, right 40,
            // bottom 60, with right and bottom exclusive.
            op->rects.push_back({v[0], v[1], v[0] + v[2], v[1] + v[3]});
          }
          return true;
        }
        if (op->word == "path") return ParsePath(t, 2, &op->path, err);
        break;
      }
      case OpKind::Brush: {
        if (t.size() < 2) break;
        op->word = t[1].s;
        COLORREF c;
        if (op->word == "none" && t.size() == 2) return true;
        if (op->word == "solid" && t.size() == 3 && Color(t[2].s, &c)) {
          op->colors.push_back(c);
          return true;
        }
        if (op->word == "hatch" && (t.size() == 4 || t.size() == 5)) {
          static const char* names[] = {"horizontal", "vertical", "fdiagonal",
                                        "bdiagonal",  "cross",    "diagcross"};
          LONG idx = -1;
          // The position in names is what is stored and later indexes kHatch, so the order of the
          // names must match the order of that table.
          for (LONG i = 0; i < 6; ++i)
            if (t[2].s == names[i]) idx = i;
          if (idx < 0) {
            *err = "unknown hatch style \"" + t[2].s + "\"";
            return false;
          }
          op->n.push_back(idx);
          for (size_t i = 3; i < t.size(); ++i) {
            if (!Color(t[i].s, &c)) {
              *err = "\"" + t[i].s + "\" is not a colour (#rrggbb)";
              return false;
            }
            op->colors.push_back(c);
          }
          // White stands in for a background colour that was not given; the player reads colors[1]
          // of a hatch brush without asking whether it is there.
          if (op->colors.size() == 1) op->colors.push_back(RGB(255, 255, 255));
          return true;
        }
        if (op->word == "pattern" && t.size() == 3) {
          op->image = Img(t[2].s, err);
          return op->image != nullptr;
        }
        *err = "brush needs: none | solid #rrggbb | hatch <style> #fore [#back] | pattern <image>";
        return false;
      }
      case OpKind::Pen: {
        if (t.size() == 2 && t[1].s == "none") {
          op->word = "none";
          return true;
        }
        if (!Options(t, 1, op, err, {"width", "color", "style", "join", "cap"})) return false;
        // Everything a pen takes apart from "none" is an option, so only the word "pen" may be
        // left now.
        if (t.size() != 1) break;
        LONG width = 0;
        COLORREF c = 0;
        if (op->opt.count("width") && (!Int(op->opt["width"], &width) || width < 0 || width > 10000)) {
          *err = "pen width must be a whole number from 0 to 10000";
          return false;
        }
        if (op->opt.count("color") && !Color(op->opt["color"], &c)) {
          *err = "pen color must be #rrggbb";
          return false;
        }
        static const std::map<std::string, std::vector<std::string>> allowed = {
            {"style", {"solid", "dash", "dot", "dashdot"}},
            {"join", {"round", "bevel", "miter"}},
            {"cap", {"round", "square", "flat"}}};
        for (auto& [k, vals] : allowed)
          if (op->opt.count(k) && std::find(vals.begin(), vals.end(), op->opt[k]) == vals.end()) {
            *err = "bad pen " + k + " \"" + op->opt[k] + "\"";
            return false;
          }
        // Width 0 and colour 0 (black) apply when the option is missing. style, join and cap stay
        // in opt, where SetPen supplies the defaults.
        op->n = {width};
        op->colors = {c};
        return true;
      }
      case OpKind::Mix: {
        static const std::map<std::string, LONG> mixes = {{"black", R2_BLACK},
                                                          {"notmergepen", R2_NOTMERGEPEN},
                                                          {"masknotpen", R2_MASKNOTPEN},
                                                          {"notcopypen", R2_NOTCOPYPEN},
                                                          {"maskpennot", R2_MASKPENNOT},
                                                          {"not", R2_NOT},
                                                          {"xorpen", R2_XORPEN},
                                                          {"notmaskpen", R2_NOTMASKPEN},
                                                          {"maskpen", R2_MASKPEN},
                                                          {"notxorpen", R2_NOTXORPEN},
                                                          {"nop", R2_NOP},
                                                          {"mergenotpen", R2_MERGENOTPEN},
                                                          {"copypen", R2_COPYPEN},
                                                          {"mergepennot", R2_MERGEPENNOT},
                                                          {"mergepen", R2_MERGEPEN},
                                                          {"white", R2_WHITE}};
        // A single name is used for foreground and background alike; the player packs the two into
        // one MIX.
        if (t.size() == 2 && mixes.count(t[1].s)) {
          op->n = {mixes.at(t[1].s), mixes.at(t[1].s)};
          return true;
        }
        if (t.size() == 3 && mixes.count(t[1].s) && mixes.count(t[2].s)) {  // foreground, background
          op->n = {mixes.at(t[1].s), mixes.at(t[2].s)};
          return true;
        }
        *err = "mix needs a mix name (copypen, xorpen, maskpen, ...)";
        return false;
      }
      case OpKind::Font: {
        // Options start at index 2, so the face name at index 1 is left alone.
        if (!Options(t, 2, op, err, {"size", "angle"})) return false;
        bool bold = false, italic = false;
        for (size_t i = 2; i < t.size(); ++i) {
          if (t[i].s == "bold")
            bold = true;
          else if (t[i].s == "italic")
            italic = true;
          else {
            *err = "unknown font word \"" + t[i].s + "\"";
            return false;
          }
        }
        if (t.size() < 2 || !t[1].quoted) {
          *err = "font needs a quoted face name";
          return false;
        }
        bool ok;
        op->text = Utf8To16(t[1].s, &ok);
        if (!ok) {
          *err = "the face name is not UTF-8";
          return false;
        }
        LONG size = 12, angle = 0;
        if ((op->opt.count("size") && (!Int(op->opt["size"], &size) || size < 1 || size > 1000)) ||
            (op->opt.count("angle") && (!Int(op->opt["angle"], &angle) || angle < -3600 || angle > 3600))) {
          *err = "font size is 1 to 1000 points and angle -3600 to 3600 degrees";
          return false;
        }
        // The size is in points and the angle in whole degrees; PlayText turns the size into
        // pixels when it knows the device's resolution.
        op->n = {size, angle, bold, italic};
        return true;
      }
      case OpKind::TextColor: {
        COLORREF c;
        if (t.size() == 2 && Color(t[1].s, &c)) {
          op->colors = {c};
          return true;
        }
        *err = "textcolor needs #rrggbb";
        return false;
      }
      case OpKind::Rect:
        // Options are taken only behind the four numbers, as in "rect 0 0 100 50 rop=0x5A".
        if (!Options(t, 5, op, err, {"rop"})) return false;
        if (!Ints(t, 1, 4, op, err)) return false;
        return CheckRop(op, err, 0xF0);
      case OpKind::Frame:
      case OpKind::Box:
        return Ints(t, 1, 4, op, err);
      case OpKind::Line:
        return Ints(t, 1, 4, op, err);
      case OpKind::Polyline:
      case OpKind::Bezier: {
        // A polyline needs two or more pairs, so at least 4 numbers. A curve needs a start point
        // and three points for each segment: 2 + 6 = 8 numbers for one, 14 for two.
        size_t n = t.size() - 1;
        bool okCount = op->kind == OpKind::Polyline ? (n >= 4 && n % 2 == 0) : (n >= 8 && (n - 2) % 6 == 0);
        if (!okCount) {
          *err = op->kind == OpKind::Polyline ? "polyline needs at least two points"
                                              : "bezier needs a start point and groups of three points";
          return false;
        }
        return Ints(t, 1, n, op, err);
      }
      case OpKind::Path: {
        if (t.size() < 2 || (t[1].s != "fill" && t[1].s != "stroke" && t[1].s != "both")) {
          *err = "path needs fill, stroke or both";
          return false;
        }
        op->word = t[1].s;
        size_t from = 2;
        // The alternate fill mode applies unless "winding" is written after the first word. The
        // mode is stored for "stroke" too, although stroking does not use it.
        op->n = {(LONG)FP_ALTERNATEMODE};
        if (t.size() > 2 && (t[2].s == "winding" || t[2].s == "alternate")) {
          op->n = {(LONG)(t[2].s == "winding" ? FP_WINDINGMODE : FP_ALTERNATEMODE)};
          from = 3;
        }
        return ParsePath(t, from, &op->path, err);
      }
      case OpKind::Paint:
        if (t.size() == 1) return true;
        *err = "paint takes no arguments";
        return false;
      case OpKind::Image: {
        if (!Options(t, 2, op, err, {"mode", "mask", "rop"})) return false;
        // Four tokens are word, file, x and y; six add width and height. n then holds two or four
        // numbers, and PlayImage tells the two forms apart by that count.
        if (t.size() != 4 && t.size() != 6) {
          *err = "image needs a file, x y and optionally width height";
          return false;
        }
        for (size_t i = 2; i < t.size(); ++i) {
          LONG v;
          if (!Int(t[i].s, &v)) {
            *err = "\"" + t[i].s + "\" is not a whole number";
            return false;
          }
          op->n.push_back(v);
        }
        // Negative sizes are let through: they mirror the image. Zero would leave nothing to draw.
        if (op->n.size() == 4 && (op->n[2] == 0 || op->n[3] == 0)) {
          *err = "an image needs a non-zero width and height";
          return false;
        }
        if (op->opt.count("mode") && op->opt["mode"] != "coloroncolor" && op->opt["mode"] != "halftone" &&
            op->opt["mode"] != "blackonwhite" && op->opt["mode"] != "whiteonblack") {
          *err = "image mode is coloroncolor, halftone, blackonwhite or whiteonblack";
          return false;
        }
        // The image is loaded, or found among those already read, while parsing, so a missing or
        // damaged file is reported with its line before anything is printed.
        op->image = Img(t[1].s, err);
        if (!op->image) return false;
        if (op->opt.count("mask")) {
          op->mask = Img(op->opt["mask"], err);
          if (!op->mask) return false;
          // The mask picks pixels by single bits, so only a 1-bit image will do. A PPM is loaded
          // as 24-bit and is therefore refused here.
          if (op->mask->format != BMF_1BPP) {
            *err = "an image mask must be a 1-bit BMP";
            return false;
          }
        }
        return CheckRop(op, err, 0xCC);
      }
      case OpKind::Gradient: {
        if (t.size() < 2) break;
        op->word = t[1].s;
        // 0 marks an unknown shape. Each point takes three tokens (x, y, colour), so a rectangle
        // has 2 + 2 * 3 = 8 tokens and a triangle 11.
        size_t verts = op->word == "triangle" ? 3 : (op->word == "hrect" || op->word == "vrect") ? 2 : 0;
        if (!verts || t.size() != 2 + verts * 3) {
          *err = "gradient needs hrect|vrect x y #colour x y #colour, or triangle with three such points";
          return false;
        }
        for (size_t i = 0; i < verts; ++i) {
          LONG x, y;
          COLORREF c;
          if (!Int(t[2 + i * 3].s, &x) || !Int(t[3 + i * 3].s, &y) || !Color(t[4 + i * 3].s, &c)) {
            *err = "a gradient point is x y #rrggbb";
            return false;
          }
          op->n.push_back(x);
          op->n.push_back(y);
          op->colors.push_back(c);
        }
        return true;
      }
      case OpKind::Text: {
        // Runs before the count is checked, which is harmless: with fewer than five tokens the
        // loop body is not entered.
        for (size_t i = 4; i < t.size(); ++i) {
          if (t[i].s != "opaque" && t[i].s != "glyphindex") {
            *err = "unknown text word \"" + t[i].s + "\" (opaque, glyphindex)";
            return false;
          }
          op->opt[t[i].s] = "1";
        }
        if (t.size() < 4 || !t[3].quoted) {
          *err = "text needs x y \"string\"";
          return false;
        }
        LONG x, y;
        if (!Int(t[1].s, &x) || !Int(t[2].s, &y)) {
          *err = "text position must be whole numbers";
          return false;
        }
        bool ok;
        op->text = Utf8To16(t[3].s, &ok);
        if (!ok || op->text.empty()) {
          *err = "the text must be non-empty UTF-8";
          return false;
        }
        op->n = {x, y};
        return true;
      }
      case OpKind::Escape: {
        if (!Options(t, 2, op, err, {"out"})) return false;
        LONG code, out = 0;
        if (t.size() < 2 || !Int(t[1].s, &code)) {
          *err = "escape needs a code";
          return false;
        }
        // Bounds the buffer that PlayEscape allocates for the answer to 1 MB.
        if (op->opt.count("out") && (!Int(op->opt["out"], &out) || out < 0 || out > 1 << 20)) {
          *err = "escape out= is a byte count";
          return false;
        }
        // The bytes may be written together or in groups: "0102ff" and "01 02 ff" give the same
        // three bytes. The even count is asked of each token, so a byte cannot be split across a
        // blank.
        for (size_t i = 2; i < t.size(); ++i) {
          const std::string& h = t[i].s;
          if (h.size() % 2) {
            *err = "escape data are pairs of hexadecimal digits";
            return false;
          }
          for (size_t k = 0; k < h.size(); k += 2) {
            if (!std::isxdigit((unsigned char)h[k]) || !std::isxdigit((unsigned char)h[k + 1])) {
              *err = "escape data are pairs of hexadecimal digits";
              return false;
            }
            op->data.push_back((uint8_t)std::stoul(h.substr(k, 2), nullptr, 16));
          }
        }
        op->n = {code, out};
        return true;
      }
    }
    *err = "bad arguments for \"" + w + "\"";
    return false;
  }

  // Settles the raster operation of a rect or image. `def` is used when the job gives none: 0xF0
  // paints the brush, 0xCC copies the source.
  static bool CheckRop(Op* op, std::string* err, LONG def) {
    LONG rop = def;
    if (op->opt.count("rop") && (!Int(op->opt["rop"], &rop) || rop < 0 || rop > 0xFFFF)) {
      *err = "rop is a ROP3 (0x00 to 0xFF) or ROP4 (0x0000 to 0xFFFF)";
      return false;
    }
    // A ROP3 is doubled into both halves of a ROP4: 0xCC becomes 0xCCCC. It goes back into opt as
    // a decimal string ("52428"), and the player reads it with stol, which assumes base 10.
    if (rop <= 0xFF) rop = rop | (rop << 8);
    op->opt["rop"] = std::to_string(rop);
    return true;
  }
};

// ---------------------------------------------------------------------------------------------
// Player
// ---------------------------------------------------------------------------------------------
using zeng::kHatch;

// Plays the operations of a page against the host. The graphics state is kept as pointers into the
// caller's list of operations, so that list must not change or move during RunPage. Brush and pen
// objects last until the next brush or pen operation or the end of the run; the font is kept
// across bands and pages until another one is needed or Release is called.
class Player {
 public:
  Player(DriverHost& host, const Job& job) : host_(host), job_(job) {}
  ~Player() { Release(); }

  // A new page's operations are new objects: a font realised for an operation of an earlier page
  // is realised again on the page's first text, unless it is the default font.
  void NewPage() {
    // Fonts are told apart by the address of their operation, and the list is refilled for every
    // page, so a new operation may sit where an old one was. Pointing at a member that is in no
    // list makes the comparison in PlayText fail.
    if (realisedFontOp_ && !realisedDefault_) realisedFontOp_ = &earlierPageFont_;
  }

  void RunPage(const std::vector<Op>& ops, LONG bx, LONG by) {
    bx_ = bx;
    by_ = by;
    // A banded page runs the same operations once for every band, and each run must start from the
    // same state, whatever the one before left behind.
    ResetState();
    for (const Op& op : ops) Run(op);
    // The state points into ops, which the caller refills for the next page, so the pointers must
    // not outlive this call.
    Clear();
  }
  // Drops everything realised for the current device context (before a reset or at the end).
  void Release() {
    Clear();
    if (font_) {
      // The driver is told first, while the font object still exists.
      host_.FontDestroyed(zeng::FontObject(font_));
      zeng::DeleteFont(font_);
      font_ = nullptr;
    }
  }

 private:
  DriverHost& host_;
  const Job& job_;
  // Page position of the surface's upper left corner: 0, 0 for a whole page, the band's origin
  // otherwise. X, Y and P subtract it.
  LONG bx_ = 0, by_ = 0;
  // Graphics state of the page.
  const Op* clipOp_ = nullptr;
  const Op* brushOp_ = nullptr;
  const Op* penOp_ = nullptr;
  const Op* fontOp_ = nullptr;
  // The operation font_ was made for; it has a meaning only while font_ is set.
  const Op* realisedFontOp_ = nullptr;
  bool realisedDefault_ = false;
  const Op earlierPageFont_{};  // stands for a font operation of a page played before
  MIX mix_ = R2_COPYPEN | (R2_COPYPEN << 8);
  COLORREF textColor_ = 0;
  zeng::Brush* brush_ = nullptr;
  zeng::Brush* pen_ = nullptr;
  zeng::Font* font_ = nullptr;
  // The dash lengths la_.pstyle points at. Changing this vector without setting la_ again would
  // leave that pointer dangling.
  std::vector<FLOAT_LONG> style_;
  LINEATTRS la_{};

  // Frees the page's brush and pen objects.
  void Clear() {
    zeng::FreeBrush(brush_);
    zeng::FreeBrush(pen_);
    brush_ = pen_ = nullptr;
    brushOp_ = penOp_ = nullptr;
    clipOp_ = nullptr;
  }

  void ResetState() {
    clipOp_ = nullptr;
    // A page starts without a brush, so rect and paint draw nothing until the job sets one. The
    // pen differs: null gives a solid black pen one pixel wide.
    SetBrush(nullptr);
    SetPen(nullptr);
    fontOp_ = nullptr;
    mix_ = R2_COPYPEN | (R2_COPYPEN << 8);
    textColor_ = 0;
  }

  SURFOBJ* so() const { return host_.surface(); }
  const zeng::Palette* DevPal() const { return zeng::SurfacePalette(so()); }
  ULONG DevColor(COLORREF c) const { return zeng::RgbToRaw(DevPal(), so()->iBitmapFormat, c); }
  LONG X(LONG x) const { return x - bx_; }
  LONG Y(LONG y) const { return y - by_; }
  // For points in 28.4 fixed point, so the origin is scaled by 16 before it is subtracted.
  POINTFIX P(POINTFIX p) const { return {p.x - LTOFX(bx_), p.y - LTOFX(by_)}; }

  // The clip object GDI hands with a drawing whose bounds are 'b' (device coordinates).
  zeng::Clip* MakeClip(RECTL b) {
    RECTL surf = zeng::SurfaceRect(so());
    const RECTL drawn = b;
    // With a surface of 100 x 100, a drawing from x 90 to 120 is cut to 90..100. It then differs
    // from `drawn`, so it does not count as lying on the surface.
    b = {std::max(b.left, surf.left), std::max(b.top, surf.top), std::min(b.right, surf.right),
         std::min(b.bottom, surf.bottom)};
    // A drawing wholly outside would leave edges in reverse order; it gets one plain empty
    // rectangle instead.
    if (b.left >= b.right || b.top >= b.bottom) b = {0, 0, 0, 0};
    // GDI gives a trivial clip only to a drawing that lies wholly on the surface; one that reaches
    // past its edge is clipped to the surface, so that the driver does not draw beyond it.
    const bool onSurface = std::memcmp(&b, &drawn, sizeof(RECTL)) == 0;
    if (!clipOp_) {
      if (onSurface) return zeng::NewClip(nullptr, b);
      zeng::Region surface(surf);
      return zeng::NewClip(&surface, b);
    }
    zeng::Region r;
    if (clipOp_->word == "rect") {
      std::vector<RECTL> rs;
      // The job gives clip rectangles in page coordinates; they are moved to the band here, each
      // time a clip is made.
      for (RECTL q : clipOp_->rects) rs.push_back({X(q.left), Y(q.top), X(q.right), Y(q.bottom)});
      r = zeng::Region::FromRects(rs);
    } else {
      // The clip path is built anew for each drawing and freed once its flattened figures have
      // been taken.
      zeng::Path* p = BuildPath(clipOp_->path);
      std::vector<std::vector<zeng::PointD>> figs;
      std::vector<bool> closed;
      zeng::FlattenPath(&p->po, &figs, &closed);
      EngDeletePath(&p->po);
      r = zeng::PolygonRegion(figs, true, 0, so()->sizlBitmap.cy);
    }
    zeng::Region inside = zeng::Region(b).Intersect(r);
    // A drawing entirely inside the clip gets a trivial clip object, as GDI gives it.
    if (onSurface && inside.RectCount() == 1 && std::memcmp(&b, &inside.Rects()[0], sizeof(RECTL)) == 0)
      return zeng::NewClip(nullptr, b);
    // The caller owns the clip and gives it back with DeleteClip after the host call, as every
    // drawing below does.
    return zeng::NewClip(&r, b);
  }

  // Turns the steps into an engine path in surface coordinates. The caller frees it with
  // EngDeletePath.
  zeng::Path* BuildPath(const std::vector<PathCmd>& cmds) {
    zeng::Path* p = zeng::NewPath();
    for (const PathCmd& c : cmds) {
      switch (c.kind) {
        case 'm':
          p->MoveTo(P(c.pts[0]));
          break;
        case 'l':
          for (POINTFIX q : c.pts) p->LineTo(P(q));
          break;
        case 'b':
          for (size_t i = 0; i + 2 < c.pts.size(); i += 3)
            p->BezierTo(P(c.pts[i]), P(c.pts[i + 1]), P(c.pts[i + 2]));
          break;
        case 'c':
          p->Close();
          break;
      }
    }
    p->Finish();
    return p;
  }

  // Pixel rectangle around a path, with right and bottom exclusive. x from 2.25 to 10.5 gives left
  // 2 and right 11 + 1 = 12. `grow` widens every side for the pen: with 1 the result is 1 to 13.
  static RECTL Bounds(zeng::Path* p, LONG grow) {
    RECTFX r;
    PATHOBJ_vGetBounds(&p->po, &r);
    return {FXTOLFLOOR(r.xLeft) - grow, FXTOLFLOOR(r.yTop) - grow, FXTOLCEILING(r.xRight) + 1 + grow,
            FXTOLCEILING(r.yBottom) + 1 + grow};
  }

  zeng::Brush* NewBrushFor(const Op* op) {
    zeng::Brush* b = zeng::NewBrush();
    b->device = zeng::DeviceFromHandle(host_.hdev());
    b->target = so();
    if (!op || op->word == "solid") {
      b->kind = zeng::BrushKind::Solid;
      b->fore = op ? op->colors[0] : 0;
      b->bo.iSolidColor = DevColor(b->fore);
      return b;
    }
    // This value tells the driver that the brush is not a solid colour and has to be realised from
    // its pattern.
    b->bo.iSolidColor = 0xFFFFFFFF;
    if (op->word == "hatch") {
      b->kind = zeng::BrushKind::Hatch;
      b->hatch = (ULONG)op->n[0];
      b->fore = op->colors[0];
      b->back = op->colors[1];
      b->pattern = zeng::NewBitmap(8, 8, BMF_1BPP, true);
      // Rows of a 1-bit bitmap start at multiples of four bytes, so the single byte of an 8-pixel
      // row sits at y * 4.
      for (int y = 0; y < 8; ++y) static_cast<uint8_t*>(b->pattern->so.pvScan0)[y * 4] = kHatch[b->hatch][y];
      zeng::Palette mono;
      mono.mode = PAL_INDEXED;
      // Pixel value 0 maps to the foreground colour and 1 to the background.
      mono.colors = {b->fore, b->back};
      b->patternXlate = zeng::NewXlate(&mono, BMF_1BPP, DevPal(), so()->iBitmapFormat);
    } else {
      b->kind = zeng::BrushKind::Pattern;
      b->pattern = ImageBitmap(*op->image);
      b->patternXlate = zeng::NewXlate(&op->image->pal, op->image->format, DevPal(), so()->iBitmapFormat);
    }
    return b;
  }

  void SetBrush(const Op* op) {
    zeng::FreeBrush(brush_);
    // Cleared before the new brush is made: "none" or a missing surface leaves it null, and the
    // drawing operations test for that.
    brush_ = nullptr;
    brushOp_ = op;
    if (op && op->word != "none" && so()) brush_ = NewBrushFor(op);
  }

  // Makes the pen's brush and line attributes. Width, style, join and cap end up in la_, the
  // colour in pen_; null stands for the default pen and "none" for no pen at all.
  void SetPen(const Op* op) {
    zeng::FreeBrush(pen_);
    pen_ = nullptr;
    penOp_ = op;
    // The dashes and the attributes that point at them are dropped together, so la_ does not keep
    // a pointer to an earlier pen's style.
    style_.clear();
    la_ = LINEATTRS{};
    if ((op && op->word == "none") || !so()) return;
    zeng::Brush* b = zeng::NewBrush();
    b->device = zeng::DeviceFromHandle(host_.hdev());
    b->target = so();
    b->fore = op ? op->colors[0] : 0;
    b->bo.iSolidColor = DevColor(b->fore);
    pen_ = b;
    LONG width = op ? op->n[0] : 0;
    std::string style = op && op->opt.count("style") ? op->opt.at("style") : "solid";
    std::vector<int> dashes;
    // In pen widths for wide pens: the gaps leave room for the caps of each dash.
    if (style == "dash")
      dashes = {3, 2};
    else if (style == "dot")
      dashes = {1, 2};
    else if (style == "dashdot")
      dashes = {3, 2, 1, 2};
    // Widths 0 and 1 make a cosmetic line one pixel wide, for which join and cap are not looked
    // at. op cannot be null inside this branch, since the default pen has width 0.
    if (width > 1) {
      la_.fl = LA_GEOMETRIC;
      la_.elWidth.e = (FLOATL)width;
      std::string join = op->opt.count("join") ? op->opt.at("join") : "round";
      std::string cap = op->opt.count("cap") ? op->opt.at("cap") : "round";
      la_.iJoin = join == "bevel" ? JOIN_BEVEL : join == "miter" ? JOIN_MITER : JOIN_ROUND;
      la_.iEndCap = cap == "square" ? ENDCAP_SQUARE : cap == "flat" ? ENDCAP_BUTT : ENDCAP_ROUND;
      la_.eMiterLimit = 10.0f;
      // A geometric pen's dashes scale with its width, as GDI makes them: world units.
      for (int d : dashes) style_.push_back(FLOAT_LONG{(FLOATL)(d * width)});
    } else {
      // Cosmetic widths and styles use the integer member of FLOAT_LONG, geometric ones the float
      // member. "dash" gives 3 * 8 = 24 on and 16 off here; a geometric pen of width 5 gets 15 and
      // 10.
      la_.elWidth.l = 1;
      for (int d : dashes) {
        FLOAT_LONG fl;
        fl.l = d * 8;  // cosmetic styles in pixels
        style_.push_back(fl);
      }
    }
    if (!style_.empty()) {
      la_.fl |= LA_STYLED;
      la_.cstyle = (ULONG)style_.size();
      // Taken only now that style_ is complete, because push_back could still have moved its
      // storage.
      la_.pstyle = style_.data();
    }
  }

  // True for a plain thin line, the only kind drawn with LineTo: that call takes no line
  // attributes and so could not pass on a width or dashes.
  bool Cosmetic() const { return !(la_.fl & (LA_GEOMETRIC | LA_STYLED)); }

  zeng::Surface* ImageBitmap(const Image& img, bool keepOrientation = false) {
    // Top-down unless the caller asks to keep the file's order and the image was stored bottom row
    // first. Only the source of an image operation asks; masks and patterns are top-down.
    zeng::Surface* s = zeng::NewBitmap(img.w, img.h, img.format, !(keepOrientation && img.bottomUp));
    if (!s) return nullptr;
    // Goes by lDelta, which is negative on a bottom-up surface, with pvScan0 at the top row. The
    // same loop therefore serves both orders, reading img.bits top first.
    for (LONG y = 0; y < img.h; ++y)
      std::memcpy(static_cast<uint8_t*>(s->so.pvScan0) + (ptrdiff_t)y * s->so.lDelta,
                  &img.bits[(size_t)y * img.stride], (size_t)img.stride);
    return s;
  }

  void Stroke(zeng::Path* p) {
    if (!pen_) return;
    // Grown by the full pen width for a geometric pen and by one pixel otherwise, so the clip
    // bounds leave room for the line around the path.
    zeng::Clip* c = MakeClip(Bounds(p, (LONG)std::ceil(la_.fl & LA_GEOMETRIC ? la_.elWidth.e : 1)));
    zeng::Xform xo;
    POINTL org{0, 0};
    host_.StrokePath(&p->po, &c->co, &xo.xo, &pen_->bo, &org, &la_, mix_);
    zeng::DeleteClip(c);
  }

  void Run(const Op& op) {
    // Brush origin in surface coordinates. For a band that starts at page row 256 it is -256, so
    // hatches and patterns continue from band to band as if the page were drawn whole.
    POINTL org{-bx_, -by_};
    switch (op.kind) {
      case OpKind::Clip:
        clipOp_ = op.word == "none" ? nullptr : &op;
        break;
      case OpKind::Brush:
        SetBrush(&op);
        break;
      case OpKind::Pen:
        SetPen(&op);
        break;
      case OpKind::Mix:
        // Foreground mix in the low byte, background mix in the next.
        mix_ = (MIX)op.n[0] | ((MIX)op.n[1] << 8);
        break;
      case OpKind::Font:
        fontOp_ = &op;
        break;
      case OpKind::TextColor:
        textColor_ = op.colors[0];
        break;
      case OpKind::Rect: {
        if (!brush_) break;
        RECTL r{X(op.n[0]), Y(op.n[1]), X(op.n[0] + op.n[2]), Y(op.n[1] + op.n[3])};
        // Negative sizes are allowed: x 100 with width -20 gives 100 to 80 and is turned into 80
        // to 100.
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        zeng::Clip* c = MakeClip(r);
        host_.BitBlt(nullptr, nullptr, &c->co, nullptr, &r, nullptr, nullptr, &brush_->bo, &org,
                     (ROP4)std::stol(op.opt.at("rop")));
        zeng::DeleteClip(c);
        break;
      }
      case OpKind::Frame:
      case OpKind::Box: {
        zeng::Path* p = zeng::NewPath();
        LONG x = op.n[0], y = op.n[1], w = op.n[2], h = op.n[3];
        p->MoveTo(P({LTOFX(x), LTOFX(y)}));
        p->LineTo(P({LTOFX(x + w), LTOFX(y)}));
        p->LineTo(P({LTOFX(x + w), LTOFX(y + h)}));
        p->LineTo(P({LTOFX(x), LTOFX(y + h)}));
        p->Close();
        // A frame is only stroked, whatever brush is set. A box uses what there is: pen and brush
        // in one call, the brush alone to fill, the pen alone to stroke, and with neither nothing
        // is drawn.
        if (op.kind == OpKind::Frame) {
          Stroke(p);
        } else if (pen_ && brush_) {
          zeng::Clip* c = MakeClip(Bounds(p, (LONG)std::ceil(la_.fl & LA_GEOMETRIC ? la_.elWidth.e : 1)));
          zeng::Xform xo;
          host_.StrokeAndFillPath(&p->po, &c->co, &xo.xo, &pen_->bo, &la_, &brush_->bo, &org, mix_,
                                  FP_ALTERNATEMODE);
          zeng::DeleteClip(c);
        } else if (brush_) {
          zeng::Clip* c = MakeClip(Bounds(p, 0));
          host_.FillPath(&p->po, &c->co, &brush_->bo, &org, mix_, FP_ALTERNATEMODE);
          zeng::DeleteClip(c);
        } else {
          Stroke(p);
        }
        EngDeletePath(&p->po);
        break;
      }
      case OpKind::Line: {
        if (!pen_) break;
        if (Cosmetic()) {
          LONG x1 = X(op.n[0]), y1 = Y(op.n[1]), x2 = X(op.n[2]), y2 = Y(op.n[3]);
          // The end points belong to the line while right and bottom are exclusive, hence the + 1:
          // a line from (10, 5) to (4, 5) has the bounds 4, 5, 11, 6.
          RECTL b{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
          zeng::Clip* c = MakeClip(b);
          host_.LineTo(&c->co, &pen_->bo, x1, y1, x2, y2, &b, mix_);
          zeng::DeleteClip(c);
          break;
        }
        // Wide and dashed lines go through a path, because StrokePath takes the attributes in la_.
        zeng::Path* p = zeng::NewPath();
        p->MoveTo(P({LTOFX(op.n[0]), LTOFX(op.n[1])}));
        p->LineTo(P({LTOFX(op.n[2]), LTOFX(op.n[3])}));
        p->Finish();
        Stroke(p);
        EngDeletePath(&p->po);
        break;
      }
      case OpKind::Polyline:
      case OpKind::Bezier: {
        zeng::Path* p = zeng::NewPath();
        p->MoveTo(P({LTOFX(op.n[0]), LTOFX(op.n[1])}));
        if (op.kind == OpKind::Polyline) {
          for (size_t i = 2; i + 1 < op.n.size(); i += 2) p->LineTo(P({LTOFX(op.n[i]), LTOFX(op.n[i + 1])}));
        } else {
          for (size_t i = 2; i + 5 < op.n.size(); i += 6)
            p->BezierTo(P({LTOFX(op.n[i]), LTOFX(op.n[i + 1])}), P({LTOFX(op.n[i + 2]), LTOFX(op.n[i + 3])}),
                        P({LTOFX(op.n[i + 4]), LTOFX(op.n[i + 5])}));
        }
        p->Finish();
        Stroke(p);
        EngDeletePath(&p->po);
        break;
      }
      case OpKind::Path: {
        zeng::Path* p = BuildPath(op.path);
        FLONG mode = (FLONG)op.n[0];
        // "both" falls back to what is possible: without a pen it fills, without a brush it
        // strokes. "fill" without a brush draws nothing.
        if (op.word == "fill" || (op.word == "both" && !pen_)) {
          if (brush_) {
            zeng::Clip* c = MakeClip(Bounds(p, 0));
            host_.FillPath(&p->po, &c->co, &brush_->bo, &org, mix_, mode);
            zeng::DeleteClip(c);
          }
        } else if (op.word == "stroke" || !brush_) {
          Stroke(p);
        } else {
          zeng::Clip* c = MakeClip(Bounds(p, (LONG)std::ceil(la_.fl & LA_GEOMETRIC ? la_.elWidth.e : 1)));
          zeng::Xform xo;
          host_.StrokeAndFillPath(&p->po, &c->co, &xo.xo, &pen_->bo, &la_, &brush_->bo, &org, mix_, mode);
          zeng::DeleteClip(c);
        }
        EngDeletePath(&p->po);
        break;
      }
      case OpKind::Paint: {
        if (!brush_) break;
        // Paint has no shape of its own: the clip decides what is covered, which is the whole
        // surface when the job set no clip.
        zeng::Clip* c = MakeClip(zeng::SurfaceRect(so()));
        host_.Paint(&c->co, &brush_->bo, &org, mix_);
        zeng::DeleteClip(c);
        break;
      }
      case OpKind::Image:
        PlayImage(op, org);
        break;
      case OpKind::Gradient: {
        std::vector<TRIVERTEX> v;
        for (size_t i = 0; i < op.colors.size(); ++i) {
          COLORREF c = op.colors[i];
          // Vertex colours have 16 bits per channel with the value in the high byte: 255 becomes
          // 0xFF00.
          v.push_back({X(op.n[i * 2]), Y(op.n[i * 2 + 1]), (COLOR16)(GetRValue(c) << 8),
                       (COLOR16)(GetGValue(c) << 8), (COLOR16)(GetBValue(c) << 8), 0});
        }
        // The smallest rectangle around the vertices, which may be given in any order.
        RECTL ext{v[0].x, v[0].y, v[0].x, v[0].y};
        for (const TRIVERTEX& t : v)
          ext = {std::min(ext.left, t.x), std::min(ext.top, t.y), std::max(ext.right, t.x),
                 std::max(ext.bottom, t.y)};
        // The driver computes the blended colours as RGB; this translation takes them to the
        // surface's own format.
        zeng::Palette rgb;
        rgb.mode = PAL_RGB;
        zeng::Xlate* xl = zeng::NewXlate(&rgb, BMF_24BPP, DevPal(), so()->iBitmapFormat);
        zeng::Clip* c = MakeClip(ext);
        if (op.word == "triangle") {
          GRADIENT_TRIANGLE tri{0, 1, 2};
          host_.GradientFill(&c->co, &xl->xo, v.data(), 3, &tri, 1, &ext, GRADIENT_FILL_TRIANGLE);
        } else {
          GRADIENT_RECT gr{0, 1};
          host_.GradientFill(&c->co, &xl->xo, v.data(), 2, &gr, 1, &ext,
                             op.word == "hrect" ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
        }
        zeng::DeleteClip(c);
        zeng::DeleteXlate(xl);
        break;
      }
      case OpKind::Text:
        PlayText(op, org);
        break;
      case OpKind::Escape:
        PlayEscape(op);
        break;
    }
  }

  // An escape the driver does not carry out (it answers 0 or less) fails the job, as it would stop
  // an application; a support query (QUERYESCSUPPORT) only asks, its "no" is no failure. The
  // installer escapes 10000 to 10003 answer 1 and leave their own result code in the first four
  // output bytes: a code other than 0 fails the job too, with the text escape 10004 gives for it.
  // On a banding surface the page's escapes run once per band; each is reported once.
  void PlayEscape(const Op& op) {
    const ULONG code = (ULONG)op.n[0];
    std::vector<uint8_t> in = op.data, out((size_t)op.n[1]);
    ULONG answer = host_.Escape(code, (ULONG)in.size(), in.empty() ? nullptr : in.data(), (ULONG)out.size(),
                                out.empty() ? nullptr : out.data());
    if (code == QUERYESCSUPPORT || escapeReported_.count(op.line)) return;
    std::string what = "line " + std::to_string(op.line) + ": escape " + std::to_string(code);
    if (answer == 0 || (LONG)answer < 0) {
      escapeReported_.insert(op.line);
      errors_.push_back(what + " failed: the driver did not carry it out (it answered " +
                        std::to_string((LONG)answer) + ")");
      return;
    }
    // The result code can be read only when the job asked for at least four output bytes, with
    // out=4 or more.
    if (code < 10000 || code > 10003 || out.size() < 4) return;
    DWORD result;
    std::memcpy(&result, out.data(), 4);
    if (result == 0) return;
    escapeReported_.insert(op.line);
    char text[512] = {};
    std::string why;
    // If the driver has no text for the code, the message ends with the number. strnlen stops at
    // the buffer's end should the text fill it without a closing zero.
    if (host_.Escape(10004, 4, &result, sizeof text, text) > 0) why = std::string(text, strnlen(text, sizeof text));
    errors_.push_back(what + " failed with result code " + std::to_string(result) +
                      (why.empty() ? std::string() : ": " + why));
  }

  void PlayImage(const Op& op, POINTL org) {
    const Image& img = *op.image;
    zeng::Surface* src = ImageBitmap(img, true);
    zeng::Surface* mask = op.mask ? ImageBitmap(*op.mask) : nullptr;
    // Either bitmap may have failed; whichever one was made is released before the image is
    // skipped.
    if (!src || (op.mask && !mask)) {
      if (src) EngDeleteSurface(src->so.hsurf);
      if (mask) EngDeleteSurface(mask->so.hsurf);
      return;
    }
    zeng::Xlate* xl = zeng::NewXlate(&img.pal, img.format, DevPal(), so()->iBitmapFormat);
    LONG x = X(op.n[0]), y = Y(op.n[1]);
    LONG w = op.n.size() == 4 ? op.n[2] : img.w, h = op.n.size() == 4 ? op.n[3] : img.h;
    // With a negative width or height the edges stay in reverse order here, which asks the stretch
    // calls for a mirrored image; only `bounds`, used for the clip, is put in order. x 100 with
    // width -50 gives dst 100 to 50 and bounds 50 to 100.
    RECTL dst{x, y, x + w, y + h};
    RECTL bounds{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom), std::max(dst.left, dst.right),
                 std::max(dst.top, dst.bottom)};
    zeng::Clip* c = MakeClip(bounds);
    ROP4 rop = (ROP4)std::stol(op.opt.at("rop"));
    // The low byte applies where the mask bit is 1 and the high byte where it is 0. 0xAA leaves
    // the destination alone, so a plain copy 0xCCCC becomes 0xAACC.
    if (mask) rop = (rop & 0xFF) | 0xAA00;  // the mask picks the source, elsewhere the page stays
    std::string m = op.opt.count("mode") ? op.opt.at("mode") : "coloroncolor";
    ULONG mode = m == "halftone"       ? HALFTONE
                 : m == "blackonwhite" ? BLACKONWHITE
                 : m == "whiteonblack" ? WHITEONBLACK
                                       : COLORONCOLOR;
    POINTL zero{0, 0};
    BRUSHOBJ* pbo = brush_ ? &brush_->bo : nullptr;
    // A mirrored image also counts as stretched, as its negative size differs from the image's.
    bool stretch = w != img.w || h != img.h;
    if (!stretch) {
      // CopyBits takes neither a mask nor a raster operation, so it serves the plain copy only. A
      // masked image cannot get here, since its high byte is 0xAA.
      if (rop == 0xCCCC)
        host_.CopyBits(&src->so, &c->co, &xl->xo, &dst, &zero);
      else
        host_.BitBlt(&src->so, mask ? &mask->so : nullptr, &c->co, &xl->xo, &dst, &zero,
                     mask ? &zero : nullptr, pbo, &org, rop);
    } else {
      RECTL rs{0, 0, img.w, img.h};
      // StretchBlt has no parameter for a raster operation, so it takes the copies, masked ones
      // included; the others go to StretchBltROP together with the brush.
      if ((rop & 0xFF) == 0xCC && (!mask || rop == 0xAACC))
        host_.StretchBlt(&src->so, mask ? &mask->so : nullptr, &c->co, &xl->xo, &dst, &rs,
                         mask ? &zero : nullptr, mode);
      else
        host_.StretchBltROP(&src->so, mask ? &mask->so : nullptr, &c->co, &xl->xo, &dst, &rs,
                            mask ? &zero : nullptr, mode, pbo, rop);
    }
    zeng::DeleteClip(c);
    zeng::DeleteXlate(xl);
    EngDeleteSurface(src->so.hsurf);
    if (mask) EngDeleteSurface(mask->so.hsurf);
  }

  void PlayText(const Op& op, POINTL org) {
    // A static object keeps one address for the whole run, so the default font is recognised on
    // later pages and not realised again.
    static const Op kDefaultFont = [] {
      Op o{};
      o.kind = OpKind::Font;
      o.text = u"Arial";
      o.n = {12, 0, 0, 0};
      return o;
    }();
    const Op* f = fontOp_ ? fontOp_ : &kDefaultFont;
    // The font is made at the first text that needs it, not at the font operation, so a font that
    // is set but not used costs nothing. Further texts and bands with the same operation reuse it.
    if (!font_ || realisedFontOp_ != f) {
      if (font_) {
        host_.FontDestroyed(zeng::FontObject(font_));
        zeng::DeleteFont(font_);
        font_ = nullptr;
      }
      // Points become pixels at the device's vertical resolution: 12 points at 600 dpi are 12 *
      // 600 / 72 = 100 pixels. A resolution below 72 is raised to 72.
      LONG dpi = (LONG)std::max<ULONG>(host_.gdiInfo().ulLogPixelsY, 72);
      std::string err;
      font_ = zeng::NewFont(f->text, (LONG)std::lround(f->n[0] * dpi / 72.0), f->n[1] * 10, f->n[2], f->n[3],
                            dpi, &err);
      // font_ stays null, so the next text tries again instead of drawing with the font before.
      if (!font_) {
        errors_.push_back("line " + std::to_string(op.line) + ": " + err);
        return;
      }
      realisedFontOp_ = f;
      realisedDefault_ = f == &kDefaultFont;
      host_.FontCreated(zeng::FontObject(font_));
    }
    zeng::TextRun* run =
        zeng::NewTextRun(font_, op.text, X(op.n[0]), Y(op.n[1]), op.opt.count("glyphindex") != 0);
    if (!run) return;
    // The local name hides the member function so() for the rest of this method: here it is the
    // string object, not the surface.
    STROBJ* so = zeng::TextRunObject(run);
    zeng::Clip* c = MakeClip(so->rclBkGround);
    zeng::Brush* fore = zeng::NewBrush();
    fore->fore = textColor_;
    fore->bo.iSolidColor = DevColor(textColor_);
    zeng::Brush* back = zeng::NewBrush();
    back->fore = RGB(255, 255, 255);
    back->bo.iSolidColor = DevColor(back->fore);
    // An opaque run gets its background rectangle painted with the background brush first.
    RECTL opaque = so->rclBkGround;
    // The mix is fixed to copypen, so the job's mix operation has no effect on text. The opaque
    // rectangle is passed only when the text has the word "opaque".
    host_.TextOut(so, zeng::FontObject(font_), &c->co, nullptr, op.opt.count("opaque") ? &opaque : nullptr,
                  &fore->bo, &back->bo, &org, R2_COPYPEN | (R2_COPYPEN << 8));
    zeng::FreeBrush(fore);
    zeng::FreeBrush(back);
    zeng::DeleteClip(c);
    zeng::DeleteTextRun(run);
  }

 public:
  // Faults found while playing that do not stop the page. PlayJob reads them at the end and then
  // counts the job as failed.
  std::vector<std::string> errors_;
  std::set<int> escapeReported_;  // lines of escapes already reported as failed
};

constexpr int kMaxBands = 100000;  // a driver that never ends its bands stops the job

// Writes the given settings over a device mode and marks each in dmFields, so that the driver
// knows the member counts. A setting of 0 leaves both the member and its flag as they were.
void ApplyDev(const DevSettings& s, DEVMODEW* dm) {
  if (s.orientation) dm->dmOrientation = (SHORT)s.orientation, dm->dmFields |= DM_ORIENTATION;
  if (s.copies) dm->dmCopies = (SHORT)s.copies, dm->dmFields |= DM_COPIES;
  if (s.paper) dm->dmPaperSize = (SHORT)s.paper, dm->dmFields |= DM_PAPERSIZE;
  if (s.color) dm->dmColor = (SHORT)s.color, dm->dmFields |= DM_COLOR;
  if (s.duplex) dm->dmDuplex = (SHORT)s.duplex, dm->dmFields |= DM_DUPLEX;
  if (s.resolution) {
    // One number sets both directions, so the horizontal and vertical resolutions stay equal.
    dm->dmPrintQuality = dm->dmYResolution = (SHORT)s.resolution;
    dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  }
}

}  // namespace

std::shared_ptr<const Job> ParseJob(const std::string& text, const std::string& fileName,
                                    const std::string& baseDir, JobError* error) {
  Parser p(fileName, baseDir, std::make_shared<JobImages>());
  size_t pos = 0;
  std::shared_ptr<Job> job = p.Run(
      [&](std::string* raw) {
        if (pos >= text.size()) return false;
        size_t eol = text.find('\n', pos);
        // The newline is handed out with its line, since Run adds up the raw lengths to find the
        // page offsets. The last line may lack one.
        size_t end = eol == std::string::npos ? text.size() : eol + 1;
        raw->assign(text, pos, end - pos);
        pos = end;
        return true;
      },
      error);
  // Needed for playing: the page offsets refer to this text, and an empty path tells LoadPage to
  // use it.
  if (job) job->text = text;
  return job;
}

// The job file is checked as it is read, line by line, and read again page by page when it is
// played: however long the job, only a page of it is in memory.
std::shared_ptr<const Job> ParseJobFile(const std::string& path, JobError* error) {
  std::string why;
  int fd = zplat::OpenRegularFile(path, kMaxJobFileBytes, &why);
  if (fd < 0) {
    if (error) *error = JobError{path, 0, "cannot read the job file: " + why};
    return nullptr;
  }
  size_t slash = path.rfind('/');
  // Image names in the job are relative to the directory of the job file; a bare file name means
  // the current directory.
  Parser p(path, slash == std::string::npos ? "." : path.substr(0, slash), std::make_shared<JobImages>());
  std::string buffer;  // read ahead, not yet handed out
  size_t used = 0, total = 0;
  bool atEnd = false;
  // Hands out one line per call and reads the file in blocks of 64 KB when no whole line is left
  // in the buffer.
  auto nextLine = [&](std::string* raw) {
    for (;;) {
      size_t eol = buffer.find('\n', used);
      // At the end of the file the rest without a newline still counts as a line.
      if (eol != std::string::npos || (atEnd && used < buffer.size())) {
        size_t end = eol == std::string::npos ? buffer.size() : eol + 1;
        raw->assign(buffer, used, end - used);
        used = end;
        return true;
      }
      // A non-empty `why` marks a read error, after which no more lines come.
      if (atEnd || !why.empty()) return false;
      // Lines already handed out are dropped before more is read, so the buffer holds no more than
      // the unfinished line plus one block.
      buffer.erase(0, used);
      used = 0;
      char chunk[65536];
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        return false;
      }
      total += size_t(n);
      if (total > kMaxJobFileBytes) {
        why = zplat::LargerThan(kMaxJobFileBytes);  // the file grew while it was read
        return false;
      }
      if (n == 0) atEnd = true;
      buffer.append(chunk, size_t(n));
    }
  };
  std::shared_ptr<Job> job = p.Run(nextLine, error);
  close(fd);
  // To Run a read error looks like the end of the file, so it may have accepted a shortened job or
  // complained about a missing "end". The read error replaces either outcome.
  if (!why.empty()) {
    if (error) *error = JobError{path, 0, "cannot read the job file: " + why};
    return nullptr;
  }
  if (job) job->path = path;
  return job;
}

namespace {

// The operations of one page: its lines read again (from the file, or the kept text) and parsed.
// A file changed since it was checked is refused rather than printed half old, half new.
bool LoadPage(const Job& job, const Job::Page& page, std::ifstream* file, std::vector<Op>* ops,
              std::string* error) {
  std::string fromFile;
  std::string_view text;
  if (job.path.empty()) {
    text = std::string_view(job.text).substr(page.offset, page.length);
  } else {
    // Opened once and kept by the caller for the following pages.
    if (!file->is_open()) file->open(job.path, std::ios::binary);
    fromFile.resize(page.length);
    // Clears the state a previous read may have left; on a failed stream the seek would do
    // nothing.
    file->clear();
    file->seekg(std::streamoff(page.offset));
    // A short read leaves an empty text, which then fails the length test below.
    if (!file->read(fromFile.data(), std::streamsize(page.length))) fromFile.clear();
    text = fromFile;
  }
  // The hash covers the same bytes as in the first check, so an edit that keeps the length is
  // noticed as well.
  if (text.size() != page.length || TextHash(text) != page.hash) {
    *error = job.file + ":" + std::to_string(page.line) + ": the job file changed while it was printed";
    return false;
  }
  // A fresh parser, but with the job's set of images: pictures read during the check are found
  // there and are not opened again.
  Parser p(job.file, job.baseDir, job.images);
  JobError e;
  if (!p.PageOps(text, page.line, ops, &e)) {
    *error = e.file + ":" + std::to_string(e.line) + ": " + e.reason;
    return false;
  }
  return true;
}

}  // namespace

PlayResult PlayJob(DriverHost& host, const Job& job, const PlayOptions& options) {
  PlayResult res;
  // The host may carry errors from earlier work; only those added from here on belong to this job.
  size_t errBase = host.errors().size();
  // The device mode: the caller's (public part and driver part) or a plain one.
  std::vector<uint8_t> dmBytes;
  if (options.devmode) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(options.devmode);
    // Public part and driver part lie one behind the other, so both are copied in one piece.
    dmBytes.assign(p, p + options.devmode->dmSize + options.devmode->dmDriverExtra);
  } else {
    DEVMODEW dm{};
    const char16_t name[] = u"ZEDQ";
    std::memcpy(dm.dmDeviceName, name, sizeof(name));
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = 9;
    dm.dmCopies = 1;
    dm.dmColor = DMCOLOR_COLOR;
    dmBytes.assign(reinterpret_cast<uint8_t*>(&dm), reinterpret_cast<uint8_t*>(&dm) + sizeof(dm));
  }
  auto* dm = reinterpret_cast<DEVMODEW*>(dmBytes.data());
  ApplyDev(job.base, dm);
  // dmBytes stays the job's own mode, while `current` follows what the device was last given.
  std::vector<uint8_t> current = dmBytes;
  // Adds the host's new errors to the result. The job counts as good only if the caller says so
  // and no error was recorded.
  auto finish = [&](bool ok) {
    for (size_t i = errBase; i < host.errors().size(); ++i) res.errors.push_back(host.errors()[i]);
    res.ok = ok && res.errors.empty();
    return res;
  };
  if (!host.enabled()) {
    if (!host.Enable(reinterpret_cast<DEVMODEW*>(current.data()))) return finish(false);
  } else if (job.base.any() && !host.Reset(reinterpret_cast<DEVMODEW*>(current.data()))) {
    // A host enabled by the caller takes the job's own device-mode settings before the document.
    return finish(false);
  }
  // A name given by the caller takes precedence over the one in the job.
  std::u16string name = options.documentName.empty() ? job.document : options.documentName;
  if (!host.StartDoc(name)) {
    host.Disable();
    return finish(false);
  }
  auto player = std::make_unique<Player>(host, job);
  bool ok = true;
  std::ifstream file;
  std::vector<Op> ops;
  for (const Job::Page& page : job.pages) {
    ops.clear();
    std::string loadError;
    if (!LoadPage(job, page, &file, &ops, &loadError)) {
      res.errors.push_back(loadError);
      ok = false;
      break;
    }
    player->NewPage();
    if (page.dev.any()) {
      // A page's settings are laid over the job's mode, not over those of the page before, so they
      // do not add up from page to page.
      std::vector<uint8_t> next = dmBytes;
      ApplyDev(page.dev, reinterpret_cast<DEVMODEW*>(next.data()));
      // The device is reset only if the mode really differs, so a page that repeats the current
      // settings keeps its font.
      if (next != current) {
        // Brushes and the font were made for the device as it is now and have to go before the
        // reset replaces it.
        player->Release();
        if (!host.Reset(reinterpret_cast<DEVMODEW*>(next.data()))) {
          ok = false;
          break;
        }
        current = next;
      }
    }
    if (!host.StartPage()) {
      ok = false;
      break;
    }
    if (host.banding()) {
      // The application's EndPage comes before the bands are drawn: what the ENDPAGE event draws
      // is kept with the page and drawn in every band.
      if (!host.EndPage()) {
        ok = false;
        break;
      }
      POINTL origin{0, 0};
      if (!host.StartBanding(&origin)) {
        ok = false;
        break;
      }
      bool done = false;
      // The whole page is played for each band with the band's origin; the driver answers with the
      // next origin, and (-1, -1) means the last band is done.
      for (int band = 0; band < kMaxBands && ok && !done; ++band) {
        player->RunPage(ops, origin.x, origin.y);
        host.DrawDcInBand(origin);
        if (!host.NextBand(&origin)) ok = false;
        done = origin.x == -1 && origin.y == -1;
      }
      if (ok && !done) {
        // res.pages counts finished pages, so the page at hand is one more.
        res.errors.push_back("the driver's bands of page " + std::to_string(res.pages + 1) + " never ended");
        ok = false;
      }
      if (!ok) break;
    } else {
      player->RunPage(ops, 0, 0);
      if (!host.EndPage()) {
        ok = false;
        break;
      }
    }
    // The page ends with DrvSendPage; a banding driver has already ended it at its last band.
    if (!host.SendPage()) {
      ok = false;
      break;
    }
    ++res.pages;
  }
  // Must happen while the device is still enabled, because the driver is told about the font's
  // end.
  player->Release();
  // Copied out before the player is destroyed in the next line.
  std::vector<std::string> playErrors = player->errors_;
  player.reset();
  // The argument is true when a page failed. An error at the end of the document still makes the
  // job fail.
  if (!host.EndDoc(!ok)) ok = false;
  host.Disable();
  // The host's errors are collected last, so those from EndDoc and Disable are included; the
  // player's own follow them.
  res = finish(ok);
  res.errors.insert(res.errors.end(), playErrors.begin(), playErrors.end());
  if (!playErrors.empty()) res.ok = false;
  return res;
}

}  // namespace zplat::engine

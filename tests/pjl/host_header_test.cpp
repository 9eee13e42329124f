// The PJL job header of whole jobs played through ZEDQ_RND.DLL by the engine host into the spooler:
// the settings of a document device mode (as the printer-interface module gives it, with job
// settings changed) select the variants of the start-job entries, read back from the printer file
// with pxldump. Golden header texts for three contrasting jobs (tests/pjl/golden/).
#include <gtest/gtest.h>

#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstddef>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/render_job.h"
#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "entry_cases.h"
#include "modeldata/modelfile.h"
#include "pxldump/pxl.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

using zplat::engine::DriverHost;
using zplat::engine::HostOptions;
using zplat::engine::PrinterPort;

constexpr size_t kDocDevModeSize = DOCDMODE_SIZE;
constexpr size_t kOemDevOffset = 224;

// The spooler port of the default printer and the spooler job of its last document.
struct RecordingPort {
  std::unique_ptr<PrinterPort> port = zplat::engine::OpenSpoolerPort(u"QN450-3", nullptr);
  bool ok() const { return port != nullptr; }
  DWORD job() const { return zplat::engine::LastSpoolerJob(port.get()); }
};

using Settings = std::function<void(OEMDEV& o)>;

// A document device mode whose private settings stand as they are: its public fields are not
// merged again (dmFields 0), and the settings carry their checksum.
void SealDevMode(std::vector<BYTE>& dm) {
  reinterpret_cast<DEVMODEW*>(dm.data())->dmFields = 0;
  SetOemDevChecksum(reinterpret_cast<OEMDEV*>(dm.data() + kOemDevOffset));
}

class HostHeader : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::test::SetUser(u"Ana", false);
  }

  // The printer's document device mode with the job settings changed.
  std::vector<BYTE> DevMode(const Settings& change) {
    std::vector<BYTE> dm(kDocDevModeSize, 0);
    LONG rc = DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"QN450-3"), reinterpret_cast<DEVMODEW*>(dm.data()),
                                  nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(rc, IDOK);
    OEMDEV* o = reinterpret_cast<OEMDEV*>(dm.data() + kOemDevOffset);
    if (change) change(*o);
    SealDevMode(dm);
    return dm;
  }

  // Stores the printer's default settings with a device record whose device options report a hard
  // disk (option 6 of the shipped model, "OpHDD", value 1 "EnaOpHDD"), user authentication by the
  // device (option 7, "DevUserAuthentication", value 1 "DevUserAuthentic_Engin") and account track
  // (option 8, "DevAccountTrack", value 1 "DevAccountTrack_Ena"): the device then keeps jobs and
  // takes authenticated users and departments.
  void InstallHardDisk() {
    zplat::test::SetUser(u"Ana", true);  // printer settings need an administrator
    std::vector<BYTE> dm(kDocDevModeSize, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"QN450-3"), reinterpret_cast<DEVMODEW*>(dm.data()),
                                  nullptr, DM_OUT_BUFFER),
              IDOK);
    zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
    PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(dm.data())};
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info), 0));
    std::vector<BYTE> record(DEVDMODE_SIZE, 0);
    DEVOPTION& options = reinterpret_cast<DEVDMODE*>(record.data())->DevOption;
    options.anOptionValue[6] = options.anOptionValue[7] = options.anOptionValue[8] = 1;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode01"), REG_BINARY, record.data(), 1024), ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode02"), REG_BINARY, record.data() + 1024,
                              DEVDMODE_SIZE - 1024),
              ERROR_SUCCESS);
    zplat::test::SetUser(u"Ana", false);
  }

  // Plays a one-page document and answers everything the printer received.
  std::string Play(const Settings& change) {
    std::vector<BYTE> dm = DevMode(change);
    RecordingPort port;
    EXPECT_TRUE(port.ok());
    if (!port.ok()) return {};
    HostOptions options;
    options.printer = port.port.get();
    options.deviceName = u"QN450-3";
    DriverHost host(options);
    EXPECT_TRUE(host.LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
    EXPECT_TRUE(host.Enable(reinterpret_cast<const DEVMODEW*>(dm.data())));
    EXPECT_TRUE(host.StartDoc(u"Report"));
    EXPECT_TRUE(host.StartPage());
    EXPECT_TRUE(host.SendPage());
    EXPECT_TRUE(host.EndDoc(false));
    host.Disable();
    EXPECT_TRUE(host.errors().empty());
    return zplat::test::JobBytes(port.job());
  }

  // The decoded PJL header of a job (and a check that the whole file reads).
  pxl::Document Header(const Settings& change, std::string* text = nullptr) {
    std::string bytes = Play(change);
    pxl::Document doc = pxl::decode(bytes);
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    size_t stream = bytes.find(") HP-PCL XL");
    EXPECT_NE(stream, std::string::npos);
    if (text) *text = bytes.substr(0, stream);
    return doc;
  }
};

// The header's text in a form a person can review: ESC written as <ESC>, CR LF as a line end and
// the date of the day as YYYYMMDD.
std::string Reviewable(std::string header) {
  std::string out;
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == '\x1b') out += "<ESC>";
    else if (header.compare(i, 2, "\r\n") == 0) out += '\n', ++i;
    else out += header[i];
  }
  size_t date = out.find("@PJL SET DATE=\"");
  if (date != std::string::npos) out.replace(date + 15, 8, "YYYYMMDD");
  return out;
}

// Compares with tests/pjl/golden/<name>.pjl; with ZEDQ_UPDATE_GOLDEN set, writes the file instead
// (review the difference before committing it).
void ExpectGolden(const std::string& name, const std::string& text) {
  std::string path = std::string(ZEDQ_SOURCE_DIR) + "/tests/pjl/golden/" + name + ".pjl";
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "golden " << name;
}

// What one job's header must say: "KEY" -> the value of its last SET, "" -> no SET of it at all.
using Expected = std::map<std::string, std::string>;

void ExpectSets(const pxl::Document& doc, const Expected& expected, const std::string& what) {
  for (const auto& [key, value] : expected) {
    std::optional<std::string> got = doc.pjlSet(key);
    if (value.empty()) EXPECT_FALSE(got.has_value()) << what << ": " << key << "=" << got.value_or("");
    else EXPECT_EQ(got.value_or("<none>"), value) << what << ": " << key;
  }
}

struct HostCase {
  const char* what;
  Settings settings;
  Expected expected;
};

TEST_F(HostHeader, ColourAndQualityEntries) {
  const HostCase cases[] = {
      {"colour, photo matching",
       [](OEMDEV& o) {
         o.nColorMode = 0;
         o.nColorMatch = 2;
         o.bTonerSave = 0;
         o.bDraftPrint = 0;
         o.bEdgeType = 0;
         o.nMonoDensity = 0;
       },
       {{"RENDERMODE", "COLOR"}, {"COLORMODE", "AUTO"}, {"TWOCOLOR", ""}, {"COLORSETTING", "PHOTO"},
        {"COLORMATCH", "ON"}, {"ECONOMODE", "OFF"}, {"EDGETYPE", "A"}, {"GLOSSY", "OFF"}, {"LOWDENSITY", "6"},
        // no colour map for the mode: only the edge entries send
        {"IMAGESCREEN", ""}, {"IMAGEEDGE", "OFF"}, {"TEXTEDGE", "OFF"}, {"GRAPHICSEDGE", "OFF"}}},
      {"two colours, custom colour",
       [](OEMDEV& o) {
         o.nColorMode = 2;
         o.nSelectTwoColors = 3;
         o.nColorMatch = 8;
         o.ColorImage.nScreen = 2;
         o.ColorImage.nColorChg = 0;
         o.ColorChar.nMkBlack = 1;
         o.nColorGraphics = 1;
         o.nCommonRGBColor = 1;
         o.nImageRGBColor = 0;
         o.bImageEdgeEnhance = 1;
         o.bCharEdgeEnhance = 0;
         o.byResolution = 1;
         o.nResoH = o.nResoV = o.nResoHV = 1200;
       },
       {{"RENDERMODE", "TWOCOLOR"}, {"COLORMODE", "TWOCOLOR"}, {"TWOCOLOR", "CYAN"}, {"COLORSETTING", "CUSTOM"},
        {"IMAGESCREEN", "SMOOTH"}, {"IMAGEMATCH", "VIVID"}, {"IMAGESOURCE", "DEVICERGB"}, {"TEXTGRAY", "BLACKANDGRAY"},
        {"GRAPHICSMATCHAS", "IMAGE"}, {"RGBPROFILE", "SRGB"}, {"IMAGEEDGE", "ON"}, {"TEXTEDGE", "OFF"}, {"RESOLUTION", "1200"}}},
      {"gray, quality switches on",
       [](OEMDEV& o) {
         o.nColorMode = 1;
         o.nColorMatch = 9;
         o.bTonerSave = 1;
         o.bPoint4Char = 1;
         o.bDiminBarcode = 1;
         o.bColorSeparation = 1;
         o.bEdgeType = 1;
         o.nEdgeType = 2;
         o.nMonoDensity = -3;
         o.bSmoothing = 1;
         o.nSmoothing = 2;
         o.bRectOutMode = 1;
       },
       {{"RENDERMODE", "GRAYSCALE"}, {"COLORMODE", "BLACK"}, {"COLORSETTING", "OFF"}, {"COLORMATCH", "OFF"},
        {"ECONOMODE", "ON"}, {"SMALLTEXT", "ON"}, {"BARCODE", "ON"}, {"COLORSEPARATION", "ON"}, {"EDGETYPE", "D"},
        {"LOWDENSITY", "3"}, {"SMOOTHING", "2"}, {"RECTOUT", "ON"},
        // toner save turns the text and graphics edges on when no colour map speaks for them
        {"TEXTEDGE", "ON"}, {"GRAPHICSEDGE", "ON"}, {"IMAGEEDGE", "OFF"}}},
      {"draft print, forced full colour",
       [](OEMDEV& o) {
         o.nColorMode = 3;
         o.bTonerSave = 0;
         o.bDraftPrint = 1;
         o.bSmoothing = 0;
         o.nSmoothing = 2;
         o.nMonoDensity = 1;
         o.bPoint4Char = 0;
         o.bRectOutMode = 0;
       },
       {{"RENDERMODE", "COLOR"}, {"COLORMODE", "FULLCOLOR"}, {"ECONOMODE", "DRAFT"}, {"SMOOTHING", "OFF"},
        {"LOWDENSITY", "7"}, {"SMALLTEXT", "OFF"}, {"RECTOUT", "OFF"}}},
  };
  for (const HostCase& c : cases) ExpectSets(Header(c.settings), c.expected, c.what);
}

TEST_F(HostHeader, PaperLayoutAndFinishingEntries) {
  const HostCase cases[] = {
      {"landscape A3 from tray 1, stapled, punched and folded",
       [](OEMDEV& o) {
         o.nOrientation = 2;
         o.nPaperSize = 8;
         o.nOutPaperSize = 357;
         o.nDefaultSource = 257;
         o.nMediaType = 3;
         o.PTInfoEach[0].nValue = 257;  // the paper of tray 1 (the shipped model sets it per tray)
         o.PTInfoEach[0].nPaperType2 = 3;
         o.bPaperOption1 = 1;
         o.bStaple = 1;
         o.nStapleMode = 3;
         o.bPunch = 1;
         o.nPunchNum = 2;
         o.bFolding = 1;
         o.nFoldingMode = 5;
         o.bTrim = 1;
         o.bPileMode = 1;
         o.bJobOffset = 1;
         o.nOutputMode = 2;
         o.bCenterErase = 1;
         o.bTandem = 1;
         o.bTABImageShift = 1;
         o.bFrontCover = 1;
         o.nFrontCoverMode = 4;
         o.bOHP = 1;
         o.nOHPMode = 2;
         o.CoverPrinter.bSeparator = 1;
         o.CoverPrinter.nSeparatorMode = 1;
       },
       {{"ORIENTATION", "LANDSCAPE"},
        {"CUSTOMUNIT", ""},
        {"TRAYCHAIN", "OFF"},
        {"TRAYMAPPING", "OFF"},
        {"PAPEROPTION1", "ON"},
        {"PAPERTYPE", "THICK2"},
        {"PREPUNCHED", "OFF"},
        {"PRINTPOSITION", ""},
        {"STAPLE", "LEFTTOP"},
        {"FINISH", "LEFT1POINT"},
        {"PUNCH", "3"},
        {"FOLD", "LETTERFOLDIN"},
        {"TRIM", "ON"},
        {"PILEMODE", "ON"},
        {"JOBOFFSET", "ON"},
        {"OUTPUTORDER", "FACEUPN1"},
        {"CENTERERASE", "ON"},
        {"TANDEM", "ON"},
        {"TABSHIFT", "ON"},
        // the shipped model makes its covers itself
        {"FRONTCOVER", "OFF"},
        {"BACKCOVER", "OFF"},
        {"PIFRONTCOVER", "OFF"},
        {"PIBACKCOVER", "OFF"},
        {"OHPINTERLEAVE", "DUPLICATE"},
        {"BANNERPAGE", "ON"},
        {"IMAGESHIFT", ""}}},
      {"portrait A4 from the automatic tray, nothing finished",
       [](OEMDEV& o) {
         o.nOrientation = 1;
         o.nPaperSize = 9;
         o.nOutPaperSize = 357;
         o.nDefaultSource = 7;
         o.nMediaType = 1;
         o.bPaperOption1 = 0;
         o.bStaple = 0;
         o.bPunch = 0;
         o.bFolding = 0;
         o.bCenterStapleFold = 0;
         o.nOutputMode = 0;
         o.bOHP = 0;
         o.CoverPrinter.bSeparator = 0;
       },
       {{"ORIENTATION", "PORTRAIT"},
        {"TRAYCHAIN", "ON"},
        {"PAPEROPTION1", "OFF"},
        {"PAPERTYPE", "PLAIN"},
        {"STAPLE", "NONE"},
        {"FINISH", "NONE"},
        {"PUNCH", "OFF"},
        {"FOLD", "OFF"},
        {"OUTPUTORDER", "FACEDOWN1N"},
        {"OHPINTERLEAVE", "OFF"},
        {"BANNERPAGE", "OFF"}}},
      {"three holes on the right edge",
       [](OEMDEV& o) {
         o.bPunch = 1;
         o.nPunchNum = 8;
       },
       {{"PUNCH", "3"}, {"PUNCHHOLES", "3"}}},
      {"user size in inches",
       [](OEMDEV& o) {
         o.nPaperSize = 256;
         o.sizPaper = {2000, 2500};
         o.nOutPaperSize = 357;
         o.byUnitInUserDefPaper = 1;
       },
       {{"PAPER", "CUSTOM"}, {"CUSTOMUNIT", "INCH"}}},
      {"user size in millimetres",
       [](OEMDEV& o) {
         o.nPaperSize = 256;
         o.sizPaper = {2000, 2500};
         o.nOutPaperSize = 357;
         o.byUnitInUserDefPaper = 0;
       },
       {{"PAPER", "CUSTOM"}, {"CUSTOMUNIT", "MM"}}},
      {"duplex bound on the right, four pages a sheet, repeated layout",
       [](OEMDEV& o) {
         o.nDuplex = 2;
         o.nBinding = 16;
         o.bNup = 1;
         o.nNup = 2;
         o.bLayout = 1;
         o.nLayoutMode = 3;
         o.bPerfectBinding = 1;
         o.nCoverMode = 1;
       },
       {{"DUPLEX", "ON"},
        {"BINDING", "RIGHT"},
        {"NUP", "4"},
        {"LAYOUT", "REPEATRIGHT"},
        {"PERFECTBINDNUP", "OFF"}}},
      {"a booklet the device makes",
       [](OEMDEV& o) {
         o.nDuplex = 3;
         o.nBinding = 15;
         o.bNup = 0;
         o.bLayout = 0;
         o.bMusenToji = 0;
         o.bPerfectBinding = 0;
       },
       {{"DUPLEX", "OFF"}, {"LAYOUT", "BOOKLET"}, {"NUP", ""}, {"PERFECTBIND", "OFF"}}},
      {"simplex, no chapters",
       [](OEMDEV& o) {
         o.nDuplex = 1;
         o.nBinding = 17;
         o.bChapterMode = 1;
         o.szChapterPage[0] = 0;
         o.bMusenToji = 1;
       },
       {{"DUPLEX", "OFF"}, {"BINDING", "TOP"}, {"LAYOUT", "ADHESIVE"}, {"CHAPTERPAGES", "OFF"}}},
  };
  for (const HostCase& c : cases) ExpectSets(Header(c.settings), c.expected, c.what);
}

TEST_F(HostHeader, StampHeaderFooterAndCopyProtectEntries) {
  const HostCase cases[] = {
      {"date, time and page numbers, header and footer",
       [](OEMDEV& o) {
         o.DateTimePageNo.bDateTime = 1;
         o.DateTimePageNo.nDT_PagetoPrint = 2;
         o.DateTimePageNo.nDT_Position = 5;
         o.DateTimePageNo.nDT_Color = 3;
         o.DateTimePageNo.bPageNo = 1;
         o.DateTimePageNo.bPN_PrintCoverCK = 1;
         o.DateTimePageNo.nPN_PrintCover = 2;
         o.DateTimePageNo.nPN_PrintNumPos = 9;
         o.DateTimePageNo.nPN_PrintNumColor = 6;
         o.bNumbering = 1;
         o.bHeadFooter = 1;
         o.bHFE_PrintHeader = 1;
         o.bHFE_PrintFooter = 0;
         o.bHFE_Digit = 1;
         o.nHFE_PagetoPrint = 1;
         o.nHFE_TextColor = 4;
         o.nHFE_HeaderPos = 3;
         o.nHFE_FooterPos = 2;
         o.bPageStamp = 1;
         o.nPageStampMode = 2;
       },
       {// the shipped model's marks go with the header and footer: with it on, the date stamp and the
        // numbering are sent
        {"DATESTAMP", "FRONTCOVER"}, {"NUMBERING", "ALLPAGES"},
        {"DPEDATETIME", "ON"}, {"DPEDATEPAGES", "FIRST"}, {"DPEDATEPOSITION", "CENTER"}, {"DPEDATECOLOR", "GREEN"},
        {"DPEPAGENUMBER", "BACKCOVER"}, {"DPEPAGEPOSITION", "BOTTOMRIGHT"}, {"DPEPAGECOLOR", "MAGENTA"},
        // dialog type 4 (numbering, date and page numbers) and page-number type 1: no skip or format
        // commands; the numbering is switched off
        {"DPEPAGESKIP", ""}, {"DPEPAGEFORMAT", ""}, {"DPENUMBERING", "OFF"}, {"DPENUMBERINGSIZE", ""},
        {"HEADERFOOTER", "ON"}, {"HEADERNUMBER", "NUMBERONLY"}, {"FOOTERNUMBER", "OFF"}, {"HFPAGES", "FIRST"},
        {"HFCOLOR", "BLUE"}, {"HEADERPOSITION", "RIGHT"}, {"FOOTERPOSITION", "CENTER"}, {"PAGESTAMP", "NOCOVERS"},
        {"HFDEVSETTING", ""}}},
      {"no marks",
       [](OEMDEV& o) {
         o.DateTimePageNo.bDateTime = 0;
         o.DateTimePageNo.bPageNo = 0;
         o.DateTimePageNo.nDT_Position = 5;
         o.bHeadFooter = 0;
         o.bHFE_PrintHeader = 1;
         o.bCopyProtect = 0;
         o.bStamp = 1;
       },
       {{"DPEDATETIME", "OFF"}, {"DPEDATEPOSITION", ""}, {"DPEDATEPAGES", ""}, {"DPEPAGENUMBER", "OFF"},
        {"DPEPAGEPOSITION", ""}, {"HEADERFOOTER", "OFF"}, {"HEADERNUMBER", ""}, {"HFCOLOR", ""},
        {"COPYPROTECT", "OFF"}, {"CPDATETIME", "OFF"}, {"CPSTAMPTEXT", "OFF"}, {"CPMODE", ""}}},
      {"copy protection with stamp and date",
       [](OEMDEV& o) {
         o.bCopyProtect = 1;
         o.bStamp = 1;
         o.bTimeDate = 1;
         o.nCSE_CopyProtectOp = 3;
       },
       {{"COPYPROTECT", "ON"}, {"CPDATETIME", "ON"}, {"CPSTAMPTEXT", "ON"}, {"CPMODE", "COPYPROTECT"},
        {"CPPASSWORD", ""}, {"CPCOMPOSITE", ""}, {"CPFIRSTNUMBER", ""}, {"CPBACKPATTERN", ""}}},
      {"copy protection by password, serial number only",
       [](OEMDEV& o) {
         o.bCopyProtect = 1;
         o.bStamp = 0;
         o.bTimeDate = 0;
         o.bSerialNo = 1;
         o.nCSE_CopyProtectOp = 2;
       },
       {{"COPYPROTECT", "ON"}, {"CPDATETIME", "OFF"}, {"CPMODE", "PASSWORD"}}},
  };
  for (const HostCase& c : cases) ExpectSets(Header(c.settings), c.expected, c.what);
}

// The stored forms of the passwords, as the printer-interface module keeps them: the model file's
// cipher selection and keys, loaded as every module's start-up loads them.
class StoredPasswords {
 public:
  StoredPasswords() {
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
    const std::string path = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
    const std::u16string wide(path.begin(), path.end());
    ModelDataFile* file = OpenModelFile(wide.c_str());
    EXPECT_NE(file, nullptr) << path;
    if (!file) return;
    LoadUIEncryptionSetting(file);
    EXPECT_TRUE(LoadDriverCipherKeys(file));
    CloseModelFile(file);
  }
  ~StoredPasswords() {
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
  }
  // Enciphers text into a field of fieldSize bytes and gives the stored length.
  static INT Store(BYTE* field, size_t fieldSize, const std::string& text) {
    std::vector<CHAR> work(fieldSize, 0);
    std::memcpy(work.data(), text.data(), text.size());
    INT n = EncryptDriverText(nullptr, work.data(), static_cast<INT>(fieldSize));
    EXPECT_GT(n, 0) << text;
    std::memcpy(field, work.data(), fieldSize);
    return n;
  }
};

// The longest password a stored field of fieldSize bytes holds with the shipped cipher (AES: the
// padded length must leave the zero byte), made of the given letter and the digits.
std::string LongestPassword(size_t fieldSize, char letter) {
  std::string text;
  while (AES_PASSWORD_CIPHER_SIZE(static_cast<INT>(text.size()) + 1) < static_cast<INT>(fieldSize))
    text += text.size() % 2 ? char('0' + text.size() % 10) : letter;
  return text;
}

// A header value as the device deciphers it: hexadecimal text to bytes, AES with the command
// file's key ids (the shipped machine types name no others).
std::string DeviceDeciphers(const std::optional<std::string>& hex) {
  if (!hex || hex->empty() || hex->size() % 32 != 0)
    return "<not a whole cipher text: " + hex.value_or("none") + ">";
  std::vector<CHAR> buffer(hex->size() / 2 + 1, 0);
  for (size_t i = 0; i < hex->size() / 2; ++i)
    buffer[i] = static_cast<CHAR>(std::stoi(hex->substr(2 * i, 2), nullptr, 16));
  INT n = AesDecryptPassword(buffer.data(), static_cast<INT>(hex->size() / 2),
                             static_cast<INT>(buffer.size()), nullptr, 1, 0);
  return std::string(buffer.data(), n > 0 ? n : 0);
}

// Three contrasting jobs and a copy-protected one, whole headers. The password values are
// deciphered back to the stored passwords, each as long as its field allows.
TEST_F(HostHeader, GoldenHeaders) {
  std::string text;
  Header(nullptr, &text);
  ExpectGolden("default", Reviewable(text));

  Header(
      [](OEMDEV& o) {
        o.nDuplex = 2;
        o.nBinding = 15;
        o.nColorMode = 0;
        o.nColorMatch = 2;
        o.nCopies = 3;
        o.bCollate = 1;
      },
      &text);
  ExpectGolden("duplex_colour_copies", Reviewable(text));

  StoredPasswords keys;
  const std::string secure = LongestPassword(sizeof(OEMDEV::abySecurePrintPass), 'S');
  const std::string user = LongestPassword(sizeof(OEMDEV::abyUserPass), 'U');
  const std::string department = LongestPassword(sizeof(OEMDEV::abyDepartmentPass), 'D');
  const std::string copy = LongestPassword(sizeof(OEMDEV::szCSE_Password), 'C');
  ASSERT_EQ(secure.size(), 63u);
  ASSERT_EQ(user.size(), 79u);

  // A printer with a hard disk: the device keeps the secure job and takes the user and department.
  InstallHardDisk();
  pxl::Document doc = Header(
      [&](OEMDEV& o) {
        o.nColorMode = 1;
        o.bStaple = 1;
        o.nStapleMode = 3;
        o.bPunch = 1;
        o.nPunchNum = 4;
        o.nOutputMethod = 3;
        o.nUserType = 1;
        std::memcpy(o.szUserName, u"ana", 8);
        std::memcpy(o.szDepartmentName, u"Sales", 12);
        o.bEmailNotify = 1;
        std::memcpy(o.szEmailAddress, u"ana@example.org", 32);
        o.nSecurePrintPassLen = static_cast<SHORT>(
            StoredPasswords::Store(o.abySecurePrintPass, sizeof o.abySecurePrintPass, secure));
        o.nUserPassLen =
            static_cast<SHORT>(StoredPasswords::Store(o.abyUserPass, sizeof o.abyUserPass, user));
        o.nDepartmentPassLen = static_cast<SHORT>(
            StoredPasswords::Store(o.abyDepartmentPass, sizeof o.abyDepartmentPass, department));
      },
      &text);
  ExpectGolden("mono_staple_secure", Reviewable(text));
  EXPECT_EQ(DeviceDeciphers(doc.pjlSet("HOLDPASSWORD")), secure);
  EXPECT_EQ(DeviceDeciphers(doc.pjlSet("AUTHPASSWORD")), user);
  EXPECT_EQ(DeviceDeciphers(doc.pjlSet("ACCOUNTPASSWORD")), department);
  EXPECT_EQ(DeviceDeciphers(doc.pjlSet("EXPENSEPASSWORD")), "");

  // Copies protected by a password.
  doc = Header(
      [&](OEMDEV& o) {
        o.bCopyProtect = 1;
        o.bStamp = 1;
        o.nCSE_CopyProtectOp = 2;
        o.wCSE_PasswordLen = static_cast<WORD>(
            StoredPasswords::Store(o.szCSE_Password, sizeof o.szCSE_Password, copy));
      },
      &text);
  ExpectGolden("copy_protect_password", Reviewable(text));
  EXPECT_EQ(DeviceDeciphers(doc.pjlSet("CPPASSWORD")), copy);
}

// Collated copies are what the job asks for (the collate switch of its settings or of its public
// device mode), whatever the copy count.
TEST_F(HostHeader, CollateAsTheJobAsksForIt) {
  pxl::Document doc = Header([](OEMDEV& o) {
    o.bCollate = 1;
    o.nCopies = 1;
  });
  EXPECT_EQ(doc.pjlSet("QTY").value_or("<none>"), "1");
  EXPECT_FALSE(doc.pjlSet("COPIES").has_value());
  doc = Header([](OEMDEV& o) {
    o.bCollate = 0;
    o.nCopies = 2;
  });
  EXPECT_EQ(doc.pjlSet("COPIES").value_or("<none>"), "2");
}

// Each output tray of the shipped model carries its output-bin command, the automatic tray (id 0,
// the list's first row) as much as the others.
TEST_F(HostHeader, EveryOutputTrayCarriesItsOutputBin) {
  const struct {
    SHORT id;
    const char* bin;
  } trays[] = {{0, "AUTO"}, {1, "INNERTRAY"}, {2, "FINISHERTRAY1"}, {3, "FINISHERTRAY2"}};
  for (const auto& t : trays) {
    pxl::Document doc = Header([&](OEMDEV& o) { o.nOutBin = t.id; });
    EXPECT_EQ(doc.pjlSet("OUTBIN").value_or("<none>"), t.bin) << t.id;
  }
}

// ---- Every entry case through the engine host ----

// One variant of the shipped command file as the header shows it: its first command line, or the
// part of it before its first placeholder.
struct ShippedVariant {
  std::string line;
  bool prefix = false;  // the line holds a value: only its start is known
  bool omit = false;    // the command is dropped when its value is empty
};
using ShippedEntries = std::map<std::string, std::map<std::string, ShippedVariant>>;

ShippedEntries ReadShippedStartCommands() {
  std::ifstream in(ZEDQ_SOURCE_DIR "/model/QN450-3/ZEDQ_CMD.vdfsrc");
  ShippedEntries entries;
  std::string line, section, entry;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, name;
    words >> word;
    if (word == "section") {
      words >> section;
    } else if (word == "entry") {
      words >> entry;
    } else if (word == "variant" && section == "PJL_StartCommand") {
      words >> name;
      size_t open = line.find("pjl=\"");
      size_t close = line.rfind('"');
      if (open == std::string::npos || close <= open + 5) continue;
      std::string text = line.substr(open + 5, close - open - 5), out;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
          out += text[i];
          continue;
        }
        char e = text[++i];
        if (e == 'r' || e == 'n') break;  // the end of the first command line
        if (e == 'x') {
          out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          out += e;
        }
      }
      ShippedVariant v;
      size_t value = out.find("%s{");
      v.prefix = value != std::string::npos;
      v.line = v.prefix ? out.substr(0, value) : out;
      v.omit = line.compare(close + 1, std::string::npos, " omit") == 0;
      entries[entry][name] = v;
    }
  }
  return entries;
}

// The job settings the entries read, as the walk's own tests start them: all clear, one-sided,
// the automatic tray. Paper and resolution stay the printer's.
void ClearEntrySettings(OEMDEV& o) {
  const OEMDEV keep = o;
  std::memset(&o.nColorMode, 0, 2);  // nColorMode, nColorMatch
  o.nMonoDensity = 0;
  o.nSelectTwoColors = 0;
  std::memset(&o.bGlossyMode, 0, offsetof(OEMDEV, ColorImage) - offsetof(OEMDEV, bGlossyMode));
  std::memset(&o.ColorImage, 0, offsetof(OEMDEV, nSimProfileMode) - offsetof(OEMDEV, ColorImage));
  o.nCommonRGBColor = o.nImageRGBColor = o.nCharRGBColor = o.nGraphicsRGBColor = 0;
  o.bImageEdgeEnhance = o.bCharEdgeEnhance = o.bGraphEdgeEnhance = 0;
  o.bRectOutMode = 0;
  o.nMediaType = 0;
  o.nDefaultSource = 7;
  o.nPrintPosition = 0;
  o.bPaperOption1 = 0;
  o.bJobOffset = 0;
  o.byUnitInUserDefPaper = 0;
  o.bNup = 0;
  o.nNup = 0;
  o.bChapterMode = 0;
  o.szChapterPage[0] = 0;
  o.nDuplex = 1;
  o.bMusenToji = 0;
  o.nBinding = 0;
  // Finishing, covers and marks: every field from the staple switch to the date-and-time group.
  std::memset(&o.bStaple, 0, offsetof(OEMDEV, bWmk) - offsetof(OEMDEV, bStaple));
  std::memset(&o.bHeadFooter, 0, offsetof(OEMDEV, CP_DateTime) - offsetof(OEMDEV, bHeadFooter));
  o.nOutBin = keep.nOutBin;
  o.CoverPrinter.nSeparatorTray = keep.CoverPrinter.nSeparatorTray;
  o.nFrontCoverTray = keep.nFrontCoverTray;
  o.nBackCoverTray = keep.nBackCoverTray;
  o.nOHPTray = keep.nOHPTray;
}

bool ChangesTheModel(const CaseSetup& setup) {
  std::vector<BYTE> before(sizeof(CMNDCDATA), 0xA5), after(before);
  OEMDEV o{};
  setup(o, *reinterpret_cast<CMNDCDATA*>(after.data()));
  return before != after;
}

std::vector<std::string> Variants(const char* sent) {
  std::vector<std::string> out;
  std::string v;
  for (const char* p = sent; *p; ++p) {
    if (*p == ';') out.push_back(v), v.clear();
    else v += *p;
  }
  return out;
}

// Each case that keeps the shipped model (one case for each choice of variants of an entry) is
// checked on the decoded header of a job played through one loaded driver: the entry's chosen
// variants are in it, its other variants are not. The families read disjoint settings, so one job
// plays a case of each family at once.
TEST_F(HostHeader, EveryEntryCaseThroughTheEngineHost) {
  const ShippedEntries shipped = ReadShippedStartCommands();
  ASSERT_FALSE(shipped.empty());
  std::vector<std::vector<EntryCase>> families;
  std::set<std::string> outcomes;
  auto add = [&](std::vector<std::vector<EntryCase>> tables) {
    std::vector<EntryCase>& family = families.emplace_back();
    for (const auto& table : tables)
      for (const EntryCase& c : table)
        if (!(c.setup && ChangesTheModel(c.setup)) && outcomes.insert(std::string(c.entry) + ":" + c.sent).second)
          family.push_back(c);
  };
  add({ColourModeAndQualityCases(), CustomColourCases(), CopyProtectColourCases()});
  add({PaperAndSourceCases(), LayoutSidesAndBindingCases()});
  add({FinishingCases()});
  add({DateTimeNumberingCases(), HeaderAndFooterCases()});
  add({CopyProtectionCases()});
  size_t jobs = 0;
  for (const auto& family : families) jobs = std::max(jobs, family.size());

  std::vector<BYTE> base(kDocDevModeSize, 0);
  ASSERT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"QN450-3"), reinterpret_cast<DEVMODEW*>(base.data()),
                                nullptr, DM_OUT_BUFFER),
            IDOK);
  RecordingPort port;
  ASSERT_TRUE(port.ok());
  HostOptions options;
  options.printer = port.port.get();
  options.deviceName = u"QN450-3";
  DriverHost host(options);
  ASSERT_TRUE(host.LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
  for (size_t k = 0; k < jobs; ++k) {
    std::vector<const EntryCase*> played;
    std::vector<BYTE> dm = base;
    OEMDEV* o = reinterpret_cast<OEMDEV*>(dm.data() + kOemDevOffset);
    ClearEntrySettings(*o);
    CMNDCDATA unused{};
    for (const auto& family : families) {
      if (k >= family.size()) continue;
      played.push_back(&family[k]);
      if (family[k].setup) family[k].setup(*o, unused);
    }
    SealDevMode(dm);
    ASSERT_TRUE(host.Enable(reinterpret_cast<const DEVMODEW*>(dm.data())));
    ASSERT_TRUE(host.StartDoc(u"Report"));
    ASSERT_TRUE(host.StartPage());
    ASSERT_TRUE(host.SendPage());
    ASSERT_TRUE(host.EndDoc(false));
    host.Disable();
    std::vector<std::string> lines = pxl::decode(zplat::test::JobBytes(port.job())).pjlLines();
    auto shows = [&lines](const ShippedVariant& v) {
      for (const std::string& l : lines)
        if (v.prefix ? l.rfind(v.line, 0) == 0 : l == v.line) return true;
      return false;
    };
    for (const EntryCase* c : played) {
      auto entry = shipped.find(c->entry);
      ASSERT_NE(entry, shipped.end()) << c->entry;
      std::vector<std::string> chosen = Variants(c->sent);
      std::string what = "job " + std::to_string(k) + ": " + c->entry + " sending \"" + c->sent + "\"";
      for (const std::string& v : chosen) {
        auto variant = entry->second.find(v);
        ASSERT_NE(variant, entry->second.end()) << what << ": no variant " << v;
        // A command whose value the job does not have (no such media list row, no stored password)
        // is dropped after its variant was chosen.
        if (variant->second.prefix && variant->second.omit && !shows(variant->second)) continue;
        EXPECT_TRUE(shows(variant->second)) << what << ": no line " << variant->second.line;
      }
      for (const auto& [name, variant] : entry->second) {
        bool sharesAChosenLine = false;
        for (const std::string& v : chosen)
          sharesAChosenLine |= entry->second.at(v).line.rfind(variant.line, 0) == 0;
        if (!sharesAChosenLine) {
          EXPECT_FALSE(shows(variant)) << what << ": variant " << name << " sent";
        }
      }
    }
  }
  EXPECT_GT(outcomes.size(), 200u);
}

}  // namespace

namespace {

// The trace of one job with every category on: the header's lines with the secure-print password
// and the user-authentication password masked, nothing of either in any form.
TEST_F(HostHeader, TraceShowsTheHeaderAndNoSecret) {
  StoredPasswords keys;
  const std::string secure = "Kq7Zx4Vw2Hj";
  const std::string user = "Jm4Yp9Rt8Lc";
  InstallHardDisk();
  const Settings secureJob = [&](OEMDEV& o) {
    o.nOutputMethod = 3;
    o.nUserType = 1;
    std::memcpy(o.szUserName, u"ana", 8);
    o.nSecurePrintPassLen =
        static_cast<SHORT>(StoredPasswords::Store(o.abySecurePrintPass, sizeof o.abySecurePrintPass, secure));
    o.nUserPassLen = static_cast<SHORT>(StoredPasswords::Store(o.abyUserPass, sizeof o.abyUserPass, user));
  };

  struct TraceOn {
    TraceOn() { setenv("ZEDQ_DEBUG", "pjl,rules,sheet", 1); }
    ~TraceOn() { unsetenv("ZEDQ_DEBUG"); }
  };
  std::string trace;
  pxl::Document doc;
  {
    TraceOn on;
    const size_t from = zplat::DebugOutputLog().size();
    doc = Header(secureJob);
    const auto& log = zplat::DebugOutputLog();
    for (size_t i = from; i < log.size(); ++i) trace.append(log[i].begin(), log[i].end());
  }
  // Both passwords went to the printer, enciphered.
  const std::string sentHold = doc.pjlSet("HOLDPASSWORD").value_or("");
  const std::string sentAuth = doc.pjlSet("AUTHPASSWORD").value_or("");
  ASSERT_EQ(DeviceDeciphers(sentHold), secure);
  ASSERT_EQ(DeviceDeciphers(sentAuth), user);

  // The trace has the header's lines, the secrets' values masked.
  EXPECT_NE(trace.find("zedq pjl: @PJL SET HOLDPASSWORD=\"***\"\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("zedq pjl: @PJL SET AUTHPASSWORD=\"***\"\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("zedq pjl: @PJL SET USERNAME=\"Ana\"\n"), std::string::npos) << trace;
  // No part of either password, plain or as sent: no run of four of its characters.
  for (const std::string& secret : {secure, user, sentHold, sentAuth}) {
    for (size_t i = 0; i + 4 <= secret.size(); ++i)
      EXPECT_EQ(trace.find(secret.substr(i, 4)), std::string::npos) << secret.substr(i, 4) << " in\n"
                                                                    << trace;
  }

  // Without ZEDQ_DEBUG nothing is traced.
  const size_t from = zplat::DebugOutputLog().size();
  Header(secureJob);
  for (size_t i = from; i < zplat::DebugOutputLog().size(); ++i)
    EXPECT_NE(zplat::DebugOutputLog()[i].substr(0, 5), u"zedq ") << "traced without ZEDQ_DEBUG";
}

}  // namespace

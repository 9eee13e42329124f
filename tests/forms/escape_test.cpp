// The escapes through the engine host's ExtEscape path into ZEDQ_RND.DLL's DrvEscape: every code
// with its exact, a short and an oversized buffer, the records it refuses, and what the copy of the
// device context gives away.
#include <gtest/gtest.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "common/render_job.h"
#include "devicelink/userauthstore.h"
#include "forms_support.h"
#include "settings/oemdevcore.h"

namespace {

// Escapes are driven here from both sides of the module boundary. The first fixture hosts the
// driver through HostedDriver and takes its valid inputs from the live context: Image() fetches
// the 0x10001 copy and InputFor() cuts the settings and option records out of it. The case table
// then runs inside one open page, so state left by one code is there for the next. The refusal
// tests spoil such records and read the settings back to see that they stayed as they were. The
// last two tests go round the host, one calling the DLL's entry point with a made-up context, the
// other calling RenderEscape in the linked core.
const ULONG kPdevSize = 36464;

// Both sizes are tight limits: the table test also calls with one byte less and expects 0. A size
// of 0 skips the refusal checks for that side.
struct EscapeCase {
  ULONG code;
  ULONG in;   // the smallest input (0: none)
  ULONG out;  // the smallest output (0: none)
  // Expected from the exact and the oversized call alike; 0 marks a code that is turned down even
  // with good buffers.
  ULONG answer;
};

class Escapes : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    driver_ = std::make_unique<HostedDriver>();
    ASSERT_TRUE(driver_->ok());
  }
  // The driver goes first because its destructor disables the device context, which has to happen
  // while the host state still exists.
  void TearDown() override {
    driver_.reset();
    HostTest::TearDown();
  }
  std::vector<BYTE> Image() {
    std::vector<BYTE> image(kPdevSize);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; on a failure the
    // caller gets an image of zeros.
    EXPECT_EQ(driver_->Escape(0x10001, nullptr, 0, image.data(), kPdevSize), 1u);
    return image;
  }
  // Input of `size` bytes that the code accepts, followed by `extra` zero bytes.
  std::vector<BYTE> InputFor(ULONG code, ULONG size) {
    // The 64 spare bytes back the oversized call, and keep data() usable when size is 0.
    std::vector<BYTE> in(size + 64, 0);
    std::vector<BYTE> image = Image();
    switch (code) {
      case 0x2000A: {
        DWORD one = 1;  // one page entry follows the list record
        // The list record takes 82 bytes and an entry 578, so one entry gives the 660 bytes in the
        // table.
        std::memcpy(in.data() + 34, &one, 4);
        break;
      }
      case 0x30004:
      case 0x30005:
        // One character and the zero after it: the shortest name that is accepted, 2 bytes.
        in[0] = 'X';
        break;
      case 0x30007:
        // All 27 bytes are text; the terminator is not part of the size.
        std::memcpy(in.data(), "JOB-IDENT-0123456789ABCDEFG", 27);
        break;
      case 0x30011:
        // Eight digits and the terminator make the 9 bytes.
        std::memcpy(in.data(), "20261216", 9);
        break;
      case 0x30015:
      case 0x40004:
      case 0x40010: {
        OEMDEV oem;
        // The DEVMODE starts 8 bytes into the copy, and the driver's own record follows 224 bytes
        // into the DEVMODE.
        std::memcpy(&oem, image.data() + 8 + 224, sizeof oem);
        // 0x40004 and 0x30015 refuse a record whose checksum does not match, so it is stamped
        // before use.
        SetOemDevChecksum(&oem);
        std::memcpy(in.data(), &oem, sizeof oem);
        break;
      }
      case 0x40020:
        // The option record lies behind the settings record, which ends at 224 + 7664 = 7888
        // within the DEVMODE.
        std::memcpy(in.data(), image.data() + 8 + 7904 + 132, 1504);
        break;
      default:
        break;
    }
    return in;
  }
  std::unique_ptr<HostedDriver> driver_;
};

// Every code of the protocol, in an order in which each finds what it needs (streams begun before
// they end, a feature block kept before it is applied, the discard switches last).
const EscapeCase kCases[] = {
    {0x10001, 0, 36464, 1}, {0x10004, 0, 1, 1},    {0x10005, 0, 36464, 1}, {0x20001, 4, 0, 1},
    {0x20002, 4, 0, 1},     {0x20004, 4, 0, 1},    {0x20009, 4, 0, 1},     {0x2000A, 660, 0, 1},
    {0x2000D, 5, 0, 1},     {0x2000E, 0, 0, 0},    {0x2000F, 904, 0, 1},   {0x20010, 0, 4, 1},
    {0x20011, 4, 0, 1},     {0x20012, 4, 0, 1},    {0x20013, 4, 0, 1},     {0x20014, 4, 0, 1},
    {0x20015, 903, 0, 1},   {0x20016, 4, 0, 1},    {0x30002, 0, 0, 1},     {0x30003, 0, 0, 1},
    {0x30004, 2, 0, 1},     {0x30005, 2, 0, 1},    {0x30006, 0, 0, 1},     {0x30007, 27, 0, 1},
    {0x30008, 0, 0, 1},     {0x30009, 0, 0, 1},    {0x3000A, 0, 0, 1},     {0x3000B, 0, 0, 1},
    {0x3000C, 0, 0, 1},     {0x3000D, 0, 0, 1},    {0x3000E, 0, 0, 1},     {0x3000F, 0, 0, 1},
    {0x30010, 0, 0, 1},     {0x30011, 9, 0, 1},    {0x30012, 0, 0, 1},     {0x30013, 0, 0, 1},
    {0x30014, 0, 0, 1},     {0x30015, 7664, 0, 1}, {0x30018, 451, 451, 1}, {0x30019, 4, 0, 1},
    {0x3001A, 9204, 0, 1},  {0x3001C, 0, 0, 1},    {0x3001B, 0, 0, 1},     {0x40003, 0, 4, 1},
    {0x40012, 0, 4, 1},     {0x40017, 0, 4, 1},    {0x40031, 0, 4, 1},     {0x40033, 0, 4, 1},
    {0x40004, 7664, 0, 1},  {0x40010, 7664, 0, 1}, {0x40005, 4472, 0, 1},  {0x40020, 1504, 0, 1},
    {0x60002, 0, 0, 1},     {0x60003, 0, 0, 1},    {0x60004, 0, 0, 1},     {0x70001, 4, 0, 1},
    {0x12345, 0, 0, 0},     {0x40002, 0, 0, 1},    {0x40011, 0, 0, 1},     {0x40016, 0, 0, 1},
    {0x40030, 0, 0, 1},     {0x40032, 0, 0, 1},
};

// The refused calls come before the accepted ones for each code. An accepted code runs twice,
// exact and oversized, so it has to bear being repeated with the state its first call left.
TEST_F(Escapes, EveryCodeWithExactShortAndOversizedBuffers) {
  auto& host = driver_->host();
  ASSERT_TRUE(host.StartDoc(u"escapes"));
  ASSERT_TRUE(host.StartPage());
  for (const EscapeCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << "escape 0x" << c.code);
    std::vector<BYTE> out(c.out + 64, 0);
    if (c.in) {
      std::vector<BYTE> in = InputFor(c.code, c.in);
      // The output is given in full here, so that the input alone can be the reason for the
      // refusal.
      EXPECT_EQ(driver_->Escape(c.code, in.data(), c.in - 1, c.out ? out.data() : nullptr, c.out), 0u)
          << "short input";
      // A null pointer with a full byte count must be caught as well as a short count.
      EXPECT_EQ(driver_->Escape(c.code, nullptr, c.in, c.out ? out.data() : nullptr, c.out), 0u)
          << "no input";
    }
    if (c.out) {
      std::vector<BYTE> in = InputFor(c.code, c.in);
      // The marker shows whether the driver touched the buffer before it refused. For the 1-byte
      // output of 0x10004 the short size is 0.
      std::fill(out.begin(), out.end(), 0xEE);
      EXPECT_EQ(driver_->Escape(c.code, c.in ? in.data() : nullptr, c.in, out.data(), c.out - 1), 0u)
          << "short output";
      EXPECT_EQ(out[0], 0xEE) << "nothing is written on a refusal";
    }
    // Built anew, because InputFor reads the context again and the record should match what
    // earlier codes have made of it.
    std::vector<BYTE> in = InputFor(c.code, c.in);
    EXPECT_EQ(driver_->Escape(c.code, c.in ? in.data() : nullptr, c.in, c.out ? out.data() : nullptr, c.out),
              c.answer)
        << "exact";
    in = InputFor(c.code, c.in);
    // Both pointers are set here even for codes without data, which therefore have to put up with
    // 64 bytes they did not ask for.
    EXPECT_EQ(driver_->Escape(c.code, in.data(), c.in + 64, out.data(), c.out + 64), c.answer) << "oversized";
  }
  ASSERT_TRUE(host.SendPage());
  ASSERT_TRUE(host.EndDoc(false));
}

TEST_F(Escapes, SupportQueriesAndInstallerCodes) {
  // Hands over the asked code as a 4-byte input and answers the driver's yes (1) or no (0).
  auto query = [&](DWORD asked) { return driver_->Escape(QUERYESCSUPPORT, &asked, 4); };
  EXPECT_EQ(query(QUERYESCSUPPORT), 1u);
  EXPECT_EQ(query(SETCOPYCOUNT), 1u);
  EXPECT_EQ(query(0x30007), 0u);  // cut to 16 bits: 7, no entry
  EXPECT_EQ(query(19), 0u);
  EXPECT_EQ(query(20), 0u);
  for (DWORD installer = 10000; installer <= 10004; ++installer) EXPECT_EQ(query(installer), 1u);
  EXPECT_EQ(driver_->Escape(QUERYESCSUPPORT, nullptr, 0), 0u);
  // Starts at 0 so that the 1 read below must have been written by the driver.
  LONG count = 0;
  EXPECT_EQ(driver_->Escape(SETCOPYCOUNT, nullptr, 0, &count, 4), 1u);
  EXPECT_EQ(count, 1);  // the support query did not change it

  // 10004: a code in, the message out, cut to the output and always terminated.
  DWORD code = 1;
  char text[256];
  // Filled with a non-zero character, so a terminator found later was put there by the escape.
  std::memset(text, 'x', sizeof text);
  // One byte of room holds the terminator and no text.
  EXPECT_EQ(driver_->Escape(10004, &code, 4, text, 1), 1u);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(driver_->Escape(10004, &code, 3, text, sizeof text), 0u);
  EXPECT_EQ(driver_->Escape(10004, &code, 4, nullptr, 0), 0u);
  std::memset(text, 'x', sizeof text);
  // Eight bytes leave room for seven characters, which is why seven are compared below.
  EXPECT_EQ(driver_->Escape(10004, &code, 4, text, 8), 1u);
  HMODULE prc = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_PRC.DLL").c_str());
  ASSERT_NE(prc, nullptr);
  typedef LPCSTR(WINAPI * GetErrorMsg)(DWORD);
  // The expected text comes from the module's own export, so the test need not repeat its wording.
  auto message = reinterpret_cast<GetErrorMsg>(GetProcAddress(prc, "SPRINST_GetErrorMsg"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(std::string(text), std::string(message(1)).substr(0, 7));
  FreeLibrary(prc);

  // 10000 to 10003 take two terminated names of at most 4095 characters and a 32-bit result.
  std::vector<char> names(8192, 0);
  std::strcpy(names.data(), "Z:\\tmp\\settings.dat");
  std::strcpy(names.data() + 4096, "No such printer");
  DWORD result = 0;
  for (ULONG c = 10000; c <= 10003; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(driver_->Escape(c, names.data(), 8191, &result, 4), 0u);
    EXPECT_EQ(driver_->Escape(c, names.data(), 8192, &result, 3), 0u);
    // The answer 1 says that the request was carried through; whether the operation worked is told
    // by the result.
    EXPECT_EQ(driver_->Escape(c, names.data(), 8192, &result, 4), 1u);
    EXPECT_EQ(result, 1u);  // the printer cannot be opened
  }
  // The printer name follows directly, so a length search that ignored the field's end would run
  // on into it.
  std::memset(names.data(), 'A', 4096);  // a file name without its terminator
  EXPECT_EQ(driver_->Escape(10000, names.data(), 8192, &result, 4), 0u);
}

// Each call spoils a record that is otherwise sound or empty, so the refusal can be traced to one
// rule. The settings are compared whole at the end, which covers all the calls between.
TEST_F(Escapes, RecordsThatDoNotHoldTogetherAreRefusedWithNothingChanged) {
  OEMDEV before = driver_->ReadOem();
  ASSERT_EQ(before.dwSize, 7664u);

  OEMDEV changed = before;
  changed.nCopies = 7;
  SetOemDevChecksum(&changed);
  // Flipped after stamping, so nothing but the checksum is wrong.
  changed.dwCheckSum ^= 1;  // a wrong checksum
  EXPECT_EQ(driver_->Escape(0x40004, &changed, sizeof changed), 0u);
  EXPECT_EQ(driver_->Escape(0x30015, &changed, sizeof changed), 0u);
  changed = before;
  changed.nCopies = 7;
  std::memcpy(changed.szModelName, "OTHER", 6);  // another model's record
  // Stamped after the name was changed, so the checksum is right and the model name has to be what
  // is refused.
  SetOemDevChecksum(&changed);
  EXPECT_EQ(driver_->Escape(0x40004, &changed, sizeof changed), 0u);
  EXPECT_EQ(driver_->ReadOem().nCopies, before.nCopies);

  std::vector<BYTE> image(kPdevSize);
  ASSERT_EQ(driver_->Escape(0x10001, nullptr, 0, image.data(), kPdevSize), 1u);
  DEVOPTION option;
  std::memcpy(&option, image.data() + 8 + 7904 + 132, sizeof option);
  // Each attempt starts again from the good record, so an earlier fault cannot hide whether the
  // next one is noticed.
  DEVOPTION bad = option;
  bad.nOptionCount = 65;
  EXPECT_EQ(driver_->Escape(0x40020, &bad, sizeof bad), 0u);
  bad = option;
  bad.nEncryptionPassLen = 74;
  EXPECT_EQ(driver_->Escape(0x40020, &bad, sizeof bad), 0u);
  bad = option;
  // Fills the whole array and leaves no room for a terminator.
  for (WCHAR& c : bad.szIPAddress) c = u'1';
  EXPECT_EQ(driver_->Escape(0x40020, &bad, sizeof bad), 0u);

  std::vector<BYTE> interim(4472, 0);
  interim[36] = 11;  // more controls than the record holds
  EXPECT_EQ(driver_->Escape(0x40005, interim.data(), 4472), 0u);
  interim[36] = 1;
  interim[40 + 32] = 1;     // a string control ...
  interim[40 + 438] = 200;  // ... whose stored length is beyond its 401-byte field
  // The high byte of the length: 200 + 1 * 256 = 456, more than 401.
  interim[40 + 439] = 1;
  EXPECT_EQ(driver_->Escape(0x40005, interim.data(), 4472), 0u);

  USERAUTHINFO info{};
  for (WCHAR& c : info.szUserName) c = u'u';
  EXPECT_EQ(driver_->Escape(0x2000F, &info, sizeof info), 0u);
  // Clears the unterminated name, so that the length is the one thing wrong.
  std::memset(&info, 0, sizeof info);
  info.nUserPassLen = 82;
  EXPECT_EQ(driver_->Escape(0x2000F, &info, sizeof info), 0u);

  std::vector<BYTE> userAuth(903, 0);
  userAuth[244] = 82;  // the user password length
  EXPECT_EQ(driver_->Escape(0x20015, userAuth.data(), 903), 0u);

  std::vector<BYTE> list(82 + 578, 0);
  DWORD pages = 2;  // two entries announced, one handed over
  std::memcpy(list.data() + 34, &pages, 4);
  EXPECT_EQ(driver_->Escape(0x2000A, list.data(), (ULONG)list.size()), 0u);
  // 268435455 entries of 578 bytes come to about 155 billion bytes; a wrapped product would pass
  // for a far smaller list.
  pages = 0x0FFFFFFF;  // a count whose size would not fit in 32 bits
  std::memcpy(list.data() + 34, &pages, 4);
  EXPECT_EQ(driver_->Escape(0x2000A, list.data(), (ULONG)list.size()), 0u);
  // Any value but 0 will do: the 0 expected below must come from the driver and shows that neither
  // list was kept.
  DWORD held = 5;
  EXPECT_EQ(driver_->Escape(0x20010, nullptr, 0, &held, 4), 1u);
  EXPECT_EQ(held, 0u);

  std::vector<BYTE> wm(451, 0);
  std::memset(wm.data() + 2, 'k', 32);  // a watermark key without its terminator
  EXPECT_EQ(driver_->Escape(0x30018, wm.data(), 451), 0u);

  char name[40];
  std::memset(name, 'N', sizeof name);  // a stream name that does not end
  EXPECT_EQ(driver_->Escape(0x30004, name, sizeof name), 0u);
  // A lone terminator is well formed but an empty name, which is refused too.
  EXPECT_EQ(driver_->Escape(0x30004, "", 1), 0u);
  OEMDEV after = driver_->ReadOem();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(Escapes, TheDeviceContextCopyCarriesSettingsAndCountersButNoPointersHandlesOrServerSecrets) {
  std::vector<BYTE> interim(4472, 0);
  // Marks planted in the context first; without them the zeros checked in the copy would prove
  // nothing.
  std::memcpy(interim.data() + 4440, "SCREEN", 7);
  interim[100] = 0x5A;
  ASSERT_EQ(driver_->Escape(0x40005, interim.data(), 4472), 1u);
  ASSERT_EQ(driver_->Escape(0x30007, "0123456789ABCDEFGHIJKLMNOPQ", 27), 1u);
  std::vector<BYTE> image(kPdevSize);
  ASSERT_EQ(driver_->Escape(0x10001, nullptr, 0, image.data(), kPdevSize), 1u);
  const RenderPdev* copy = reinterpret_cast<const RenderPdev*>(image.data());
  EXPECT_EQ(copy->signature, 0x8940);
  EXPECT_EQ(copy->signature2, 0x8940);
  EXPECT_EQ(copy->size, kPdevSize);
  EXPECT_EQ(copy->pDevMode, nullptr);
  EXPECT_EQ(copy->hPrinter, nullptr);
  EXPECT_EQ(copy->hdev, nullptr);
  EXPECT_EQ(copy->hpal, nullptr);
  EXPECT_EQ(copy->hsurf, nullptr);
  EXPECT_EQ(copy->hFontModule, nullptr);
  EXPECT_EQ(copy->self, nullptr);
  EXPECT_EQ(copy->pool, nullptr);
  EXPECT_EQ(copy->poolSlots[10], nullptr);
  EXPECT_EQ(copy->commandLists[0], nullptr);
  EXPECT_EQ(copy->job.recordStore, nullptr);
  EXPECT_EQ(copy->job.spoolStore, nullptr);
  // An absent file handle is INVALID_HANDLE_VALUE here, unlike the null handles above.
  EXPECT_EQ(copy->job.formFileHandle, INVALID_HANDLE_VALUE);
  for (BYTE b : std::vector<BYTE>(copy->interimUiEntries, copy->interimUiEntries + 4472)) ASSERT_EQ(b, 0);
  EXPECT_STREQ(copy->job.jobIdText, "0123456789ABCDEFGHIJKLMNOP");  // 26 of the 27 characters
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(copy->devModeObject)->dmSize, 220);
  EXPECT_TRUE(IsValidOemDev(reinterpret_cast<const OEMDEV*>(copy->devModeObject + 224)));

  // 0x10005 differs from 0x10001 in the DEVMODE pointer, which it aims into the caller's own
  // buffer at offset 8.
  ASSERT_EQ(driver_->Escape(0x10005, nullptr, 0, image.data(), kPdevSize), 1u);
  EXPECT_EQ(reinterpret_cast<const RenderPdev*>(image.data())->pDevMode, image.data() + 8);
}

TEST_F(Escapes, WatermarkSwapTextsAndCopyCount) {
  // A 2-byte list position and 449 bytes of watermark make the 451 bytes, in both directions.
  std::vector<BYTE> swap(451, 0);
  WORD position = 3;
  std::memcpy(swap.data(), &position, 2);
  std::memcpy(swap.data() + 2, "KEY", 4);
  std::vector<BYTE> out(451, 0xEE);
  OEMDEV before = driver_->ReadOem();
  // With no room to hand the old watermark out, the new one must not be taken in either.
  EXPECT_EQ(driver_->Escape(0x30018, swap.data(), 451, out.data(), 100), 0u);
  EXPECT_EQ(driver_->ReadOem().wWmkListPos, before.wWmkListPos);
  EXPECT_EQ(driver_->Escape(0x30018, swap.data(), 451, out.data(), 451), 1u);
  EXPECT_EQ(std::memcmp(out.data() + 2, &before.WmkInfo, 449), 0);  // the old one handed out first
  OEMDEV after = driver_->ReadOem();
  EXPECT_EQ(after.wWmkListPos, 3);
  EXPECT_STREQ(after.WmkInfo.szKey, "KEY");
  EXPECT_TRUE(IsValidOemDev(&after));  // the record stays whole for the round trip

  std::vector<BYTE> image(kPdevSize);
  // Ten characters in 20 bytes, of which the first seven are looked for in the copy.
  ASSERT_EQ(driver_->Escape(0x70001, u"ABCDEFGHIJ", 20), 1u);
  // Ten digits without a terminator: the driver keeps eight and ends the text itself.
  ASSERT_EQ(driver_->Escape(0x30011, "2026121699", 10), 1u);
  ASSERT_EQ(driver_->Escape(0x10001, nullptr, 0, image.data(), kPdevSize), 1u);
  const RenderPdev* copy = reinterpret_cast<const RenderPdev*>(image.data());
  EXPECT_EQ(std::u16string(copy->job.auxJobText, 7), u"ABCDEFG");
  EXPECT_STREQ(copy->job.dateText, "20261216");
}

TEST_F(Escapes, AContextThatIsNotTheDriversAnswersZero) {
  HMODULE rnd = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_RND.DLL").c_str());
  ASSERT_NE(rnd, nullptr);
  typedef ULONG(WINAPI * Query)(DRVFN*, ULONG);
  auto query = reinterpret_cast<Query>(GetProcAddress(rnd, "QueryFunctionTblPtr"));
  DRVFN table[32];
  ASSERT_EQ(query(table, 32), 32u);
  PFN_DrvEscape escape = nullptr;
  for (const DRVFN& f : table)
    if (f.iFunc == INDEX_DrvEscape) escape = reinterpret_cast<PFN_DrvEscape>(f.pfn);
  ASSERT_NE(escape, nullptr);
  // All zeros, so the 0x8940 signatures of a real context are missing.
  std::vector<BYTE> fake(kPdevSize, 0);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(fake.data());
  DWORD asked = SETCOPYCOUNT;
  // Cleared so that an error left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  // With a real context the same question is answered with 1, so the 0 comes from the context.
  EXPECT_EQ(escape(&so, QUERYESCSUPPORT, 4, &asked, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(escape(&so, 0x40002, 0, nullptr, 0, nullptr), 0u);
  FreeLibrary(rnd);
}
}  // namespace

#include "frame/escapes.h"

namespace {
class EscapeInputs : public CoreTest {};

// Whatever a program hands in, the escapes that take data read only what they were given and
// refuse what does not hold together (run under the sanitizers in CI).
TEST_F(EscapeInputs, ArbitraryBytesOfEverySizeAreHandledSafely) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  const ULONG codes[] = {0x10004, 0x20001, 0x20002, 0x20004, 0x2000A, 0x2000D, 0x2000F,
                         0x20010, 0x20011, 0x20015, 0x20016, 0x30004, 0x30005, 0x30007,
                         0x30011, 0x30015, 0x30018, 0x30019, 0x3001A, 0x40003, 0x40004,
                         0x40005, 0x40020, 0x60001, 0x70001, 8,       17,      10004};
  // Mostly the exact sizes of the records, some with a neighbour one byte below, and 9300 to go
  // past the largest.
  const ULONG sizes[] = {0,  1,   2,   3,   4,   5,    8,    9,    26,   27,
                         82, 451, 660, 903, 904, 1504, 4472, 7664, 9204, 9300};
  // A fixed seed gives the same bytes in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after short periods.
    return (BYTE)(seed >> 24);
  };
  for (ULONG code : codes) {
    for (ULONG size : sizes) {
      // Sized exactly to the count passed, so that a sanitizer can report an access one byte
      // beyond.
      std::vector<BYTE> in(size), out(size);
      for (BYTE& b : in) b = next();
      // Small counts and lengths now and then, so that the deeper checks are reached too.
      if (size > 40 && (next() & 1)) std::memset(in.data() + 34, 0, 6);
      // The answer is ignored, since random bytes may be refused or accepted; one context takes
      // all the calls, so their effects add up.
      RenderEscape(pdev, code, size, size ? in.data() : nullptr, size, size ? out.data() : nullptr);
    }
  }
  EXPECT_TRUE(IsValidPdev(pdev));
  DisablePdev(pdev);
}
}  // namespace

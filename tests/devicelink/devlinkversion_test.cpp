// The DevLink version of the configured machine: the machine and phase options of a small model
// built here, the version lists of its machine rows, the versions a device reports, the driver
// user password switch and the stored driver user password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "devicelink/devlinkversion.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/oemdevcore.h"
#include "startpass.h"
#include "vdfc/builder.h"
#include "zplat/testkit.h"

namespace fs = std::filesystem;
using zplat::test::OpenedPrinter;

namespace {

using MachineItems = std::vector<std::pair<std::string, std::string>>;
using Machines = std::vector<std::pair<std::string, MachineItems>>;

// Machine rows: {machine[32], item count, absolute offset of the items} followed by the row's own
// 160-byte {key[32], value[128]} items.
void AddMachineInfo(vdfc::ModelBuilder& b, const Machines& machines) {
  // All records of the section share one size, so it is set by the machine with the longest item
  // list, with room for at least one item. Two items at most give 40 + 160 * 2 = 360 bytes. The
  // second item's key then starts at 200 and its value at 232. Names and keys must fit their 32
  // bytes, as nothing checks their length here.
  size_t slots = 1;
  for (const auto& m : machines) slots = std::max(slots, m.second.size());
  auto section = b.section("MachineInfo", "raw:" + std::to_string(40 + 160 * slots));
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  for (const auto& [machine, items] : machines) {
    auto e = section.entry(machine);
    e.bytesAt(0, bytes(machine));
    e.i32At(32, static_cast<int32_t>(items.size()));
    for (size_t k = 0; k < items.size(); ++k) {
      e.bytesAt(static_cast<uint32_t>(40 + 160 * k), bytes(items[k].first));
      e.bytesAt(static_cast<uint32_t>(40 + 160 * k + 32), bytes(items[k].second));
    }
  }
}

// The item offsets count from the start of the image and are known only once the builder has laid
// it out, so they are patched in afterwards. A record at 1000 has its items at 1040, and that
// number is written at 1036. memcpy is used because the target is a plain byte array with no
// promise of alignment.
std::vector<uint8_t> WithItemOffsets(const vdfc::ModelBuilder& b) {
  vdfc::model::Image image = b.image();
  for (uint32_t record : image.section("MachineInfo").records) {
    uint32_t items = record + 40;
    std::memcpy(&image.bytes[record + 36], &items, 4);
  }
  return image.bytes;
}

// A model on disk with its capability record and device-option table, for the life of the object.
class Model {
 public:
  // The process id keeps test programs running side by side apart, and the counter does the same
  // for several models within one process.
  explicit Model(const std::vector<uint8_t>& bytes) {
    static int counter = 0;
    path_ = (fs::temp_directory_path() /
             ("devlinkversion_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".vdf"))
                .string();
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before Open reads it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Open(path_);
  }
  // Leaves path_ empty, so the destructor closes the model but does not delete a file that the
  // object did not create.
  explicit Model(const std::string& existing) { Open(existing); }
  // Releases in the reverse order of Open: first the table, which was loaded with the help of the
  // record and the file, then the record, then the file. The temporary file is deleted last, once
  // it is closed.
  ~Model() {
    FreeDevOptionTableRows(table);
    Delete_CmnDevCap(cmn);
    if (file) CloseModelFile(file);
    if (!path_.empty()) fs::remove(path_);
  }
  // The object owns raw pointers and a file on disk, so a copy would release them a second time.
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  ModelDataFile* file = nullptr;
  CMNDCDATA* cmn = nullptr;
  DevOptionEntry* table = nullptr;
  DEVOPTION defaults;

 private:
  // Widening byte by byte is right only for ASCII paths. The options get their built-in values
  // before LoadDeviceOptions receives them, and afterwards they hold the model's default choices.
  // A failed load is not reported here; the tests check cmn and table for null.
  void Open(const std::string& path) {
    std::u16string wide(path.begin(), path.end());
    file = OpenModelFile(wide.c_str());
    cmn = Load_CmnDevCap(file);
    InitBuiltInDevOption(&defaults);
    table = LoadDeviceOptions(file, cmn, &defaults);
  }
  std::string path_;
};

// Goes with kTokenVersions index by index, so a token added to one needs its number at the same
// place in the other. The numbers are not in rising order: 51.1 stands between 4.0 and 4.2. The
// first token maps to 0, the same answer as for a machine without a version.
const char* const kTokens[] = {"VERSION_INVALIDATE", "VERSION_3_0",  "VERSION_3_1", "VERSION_3_3",
                               "VERSION_4_0",        "VERSION_51_1", "VERSION_4_2", "VERSION_5_0",
                               "VERSION_5_21",       "VERSION_5_211"};
const double kTokenVersions[] = {0, 3.0, 3.1, 3.3, 4.0, 51.1, 4.2, 5.0, 5.21, 5.211};

// Machines with a two-phase list (spaces around the comma), a single version, a lower-case token,
// a shortened token, no list at all, and one machine per token of the version table ("T0".."T9").
// OpMachine names them all and one machine the model does not describe; OpMachinePhase has three
// phases and comes before OpMachine in the table.
std::vector<uint8_t> VersionModel() {
  vdfc::ModelBuilder b;
  Machines machines = {
      {"M-TWO", {{"PrintRatePPM", "45"}, {"DLNKVersion", "VERSION_5_0 , VERSION_5_21"}}},
      {"M-ONE", {{"DLNKVersion", "VERSION_4_2"}}},
      {"M-LOWER", {{"dlnkversion", "version_3_1"}}},
      {"M-PREFIX", {{"DLNKVersion", "VERSION_3"}}},
      {"M-NOLIST", {{"PrintRatePPM", "30"}}},
  };
  // The spaces around each token check that the lookup trims both ends. These machines are not
  // among the OpMachine values, so they can be asked for by name but not selected as an option.
  for (size_t i = 0; i < std::size(kTokens); ++i)
    machines.push_back({"T" + std::to_string(i), {{"DLNKVersion", std::string("  ") + kTokens[i] + " "}}});
  // A second row of an already named machine is never reached.
  machines.push_back({"M-ONE", {{"DLNKVersion", "VERSION_3_0"}}});
  AddMachineInfo(b, machines);
  // The order of these two entries fixes the table rows: phase is row 0 and machine is row 1,
  // which the tests rely on when they set anOptionValue directly.
  b.section("DeviceOption").entry("OpMachinePhase", u"Phase").section().entry("OpMachine", u"Model");
  auto machine = b.section("OpMachine", "item16");
  machine.defaultKey("M-TWO");
  // The order here is the value index, from M-TWO at 0 to M-GHOST at 5. M-GHOST has no machine
  // row, which gives a machine that can be selected but has no version.
  for (const char* m : {"M-TWO", "M-ONE", "M-LOWER", "M-PREFIX", "M-NOLIST", "M-GHOST"}) {
    std::string key(m);
    machine.entry(key, std::u16string(key.begin(), key.end()) + u" model");
  }
  b.section("OpMachinePhase", "item16")
      .defaultKey("Phase1")
      .entry("Phase1", u"First")
      .section()
      .entry("Phase2", u"Second")
      .section()
      .entry("Phase3", u"Third");
  return WithItemOffsets(b);
}

// One model serves the whole suite, so a test must not change it; tests that need other option
// values work on a copy of its defaults.
class DevLinkVersionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { model_ = new Model(VersionModel()); }
  static void TearDownTestSuite() {
    delete model_;
    model_ = nullptr;
  }
  // A failed assertion in SetUp keeps the test body from running, so the tests can use both
  // pointers without checking them again.
  void SetUp() override {
    ASSERT_NE(nullptr, model_->cmn);
    ASSERT_NE(nullptr, model_->table);
  }
  static Model* model_;
};
Model* DevLinkVersionTest::model_ = nullptr;

// The phase's place in the option table picks the version from the machine's list. For M-TWO,
// Phase2 has index 1 and gives 5.21, and Phase3 has index 2, past the two versions, and gives 0.
// Phase9 is in no table, so it counts as no phase and the first version answers. Machine and phase
// names are compared whole and without regard to case.
TEST_F(DevLinkVersionTest, MachineVersionByListAndPhase) {
  struct Case {
    const char* machine;
    const char* phase;
    double version;
  };
  const Case cases[] = {
      // Two versions: the phase picks one, no phase (or an unknown phase) takes the first.
      {"M-TWO", nullptr, 5.0},
      {"M-TWO", "Phase1", 5.0},
      {"M-TWO", "Phase2", 5.21},
      {"M-TWO", "Phase3", 0},
      {"M-TWO", "Phase9", 5.0},
      {"m-two", "PHASE2", 5.21},
      // One version answers for every phase.
      {"M-ONE", nullptr, 4.2},
      {"M-ONE", "Phase1", 4.2},
      {"M-ONE", "Phase2", 4.2},
      {"M-ONE", "Phase3", 4.2},
      {"M-LOWER", nullptr, 3.1},
      {"M-PREFIX", nullptr, 0},  // "VERSION_3" is no prefix of a known token
      {"M-NOLIST", nullptr, 0},
      {"M-GHOST", nullptr, 0},  // an option value the machine list does not describe
      {"M-TW", nullptr, 0},     // a prefix of a machine name names no machine
      {"M-TWO-X", nullptr, 0},
      {"", nullptr, 0},
      {nullptr, "Phase2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine ? c.machine : "(null)") + " / " + (c.phase ? c.phase : "(null)"));
    // The doubles are compared exactly, so the function has to return the same value as the
    // literal, not one that is merely close.
    EXPECT_EQ(c.version, GetMachineDLNKVersion(model_->cmn, model_->table, c.machine, c.phase));
  }
  EXPECT_EQ(0, GetMachineDLNKVersion(nullptr, model_->table, "M-ONE", nullptr));
  // Without a table no phase is known, so the first version answers.
  EXPECT_EQ(5.0, GetMachineDLNKVersion(model_->cmn, nullptr, "M-TWO", "Phase2"));
}

// Each machine has a single token, so asking for Phase3, which lies beyond a list of one, must
// give the same version as asking for no phase.
TEST_F(DevLinkVersionTest, EveryTokenOfTheTableMapsToItsVersion) {
  for (size_t i = 0; i < std::size(kTokens); ++i) {
    std::string machine = "T" + std::to_string(i);
    SCOPED_TRACE(kTokens[i]);
    EXPECT_EQ(kTokenVersions[i], GetMachineDLNKVersion(model_->cmn, model_->table, machine.c_str(), nullptr));
    EXPECT_EQ(kTokenVersions[i],
              GetMachineDLNKVersion(model_->cmn, model_->table, machine.c_str(), "Phase3"));
  }
}

TEST_F(DevLinkVersionTest, VersionListsAndTheirTokens) {
  // The list comes back just as the model stores it, with the inner spaces; splitting and trimming
  // are left to its users. The item key is matched in any case, as M-LOWER shows with
  // "dlnkversion".
  EXPECT_STREQ("VERSION_5_0 , VERSION_5_21", FindDLNKVersionList(model_->cmn, "M-TWO"));
  EXPECT_STREQ("VERSION_4_2", FindDLNKVersionList(model_->cmn, "m-one"));  // the first row of the name
  EXPECT_STREQ("version_3_1", FindDLNKVersionList(model_->cmn, "M-LOWER"));
  EXPECT_EQ(nullptr, FindDLNKVersionList(model_->cmn, "M-NOLIST"));
  EXPECT_EQ(nullptr, FindDLNKVersionList(model_->cmn, "M-GHOST"));
  EXPECT_EQ(nullptr, FindDLNKVersionList(model_->cmn, nullptr));
  EXPECT_EQ(nullptr, FindDLNKVersionList(nullptr, "M-TWO"));

  struct Case {
    const char* list;
    BOOL multiple;
  };
  // What counts is the number of entries that are not blank, not the number of commas: "A, ," has
  // two commas but one entry, while "A, ,B" has two entries. The entries need not be known
  // versions.
  const Case cases[] = {
      {"VERSION_5_0", FALSE},
      {"VERSION_5_0 , VERSION_5_21", TRUE},
      {"A,B,C", TRUE},
      {"  A  ", FALSE},
      {"A,", FALSE},
      {",A", FALSE},
      {"A, ,", FALSE},
      {"A, ,B", TRUE},
      {"", FALSE},
      {nullptr, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(null)");
    EXPECT_EQ(c.multiple, HasMultipleDLNKVersions(c.list));
  }
}

TEST_F(DevLinkVersionTest, MachineAndPhaseValuesOfTheOptionTable) {
  const DevOptionEntry* t = model_->table;
  EXPECT_EQ(6, GetOpMachineCount(t));
  EXPECT_STREQ("M-TWO", GetOpMachineName(t, 0));
  // M-GHOST is counted and named like the others, because these functions read the option table
  // alone and never look at the machine rows.
  EXPECT_STREQ("M-GHOST", GetOpMachineName(t, 5));
  // Both sides become strings because EXPECT_EQ on two char16_t pointers would compare addresses,
  // not text.
  EXPECT_EQ(std::u16string(u"M-LOWER model"), std::u16string(GetOpMachineDispName(t, 2)));
  EXPECT_EQ(3, GetOpMachinePhaseCount(t));
  EXPECT_STREQ("Phase3", GetOpMachinePhaseName(t, 2));
  EXPECT_EQ(std::u16string(u"Second"), std::u16string(GetOpMachinePhaseDispName(t, 1)));
  // Past the list, before it, or without a table: nothing.
  EXPECT_EQ(nullptr, GetOpMachineName(t, 6));
  EXPECT_EQ(nullptr, GetOpMachineDispName(t, -1));
  EXPECT_EQ(nullptr, GetOpMachinePhaseName(t, 3));
  EXPECT_EQ(0, GetOpMachineCount(nullptr));
  EXPECT_EQ(0, GetOpMachinePhaseCount(nullptr));
  EXPECT_EQ(nullptr, GetOpMachineName(nullptr, 0));
  EXPECT_EQ(nullptr, GetOpMachinePhaseDispName(nullptr, 0));

  struct Case {
    const char* phase;
    LONG index;
  };
  // Names match whole and in any case: "phase2" is found, but neither the shorter "Phase" nor the
  // longer "Phase10" is. The answer -1 keeps an unknown phase distinct from index 0, the first
  // phase.
  const Case cases[] = {{"Phase1", 0}, {"phase2", 1},   {"Phase3", 2},
                        {"Phase", -1}, {"Phase10", -1}, {nullptr, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase ? c.phase : "(null)");
    EXPECT_EQ(c.index, GetOpMachinePhaseIndex(t, c.phase));
  }
  EXPECT_EQ(-1, GetOpMachinePhaseIndex(nullptr, "Phase1"));
}

// An index outside a row's values selects nothing, but the two rows differ in what follows.
// Machine 6 is past the six machines, so there is no name and the version is 0. Phase 7 is past
// the three phases, so the machine is asked without a phase and M-TWO answers with its first
// version, 5.0.
TEST_F(DevLinkVersionTest, DeviceVersionFollowsTheSelectedOptions) {
  // OpMachinePhase is row 0 of the table, OpMachine row 1.
  struct Case {
    LONG machine;
    LONG phase;
    const char* machineKey;
    const char* phaseKey;
    double version;
  };
  const Case cases[] = {
      {0, 0, "M-TWO", "Phase1", 5.0}, {0, 1, "M-TWO", "Phase2", 5.21}, {0, 2, "M-TWO", "Phase3", 0},
      {1, 2, "M-ONE", "Phase3", 4.2}, {5, 0, "M-GHOST", "Phase1", 0},  {6, 0, nullptr, "Phase1", 0},
      {0, 7, "M-TWO", nullptr, 5.0},  {-1, 0, nullptr, "Phase1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine << "/" << c.phase);
    // A copy, so that the shared model keeps its defaults for the check after the loop and for
    // other tests.
    DEVOPTION d = model_->defaults;
    d.anOptionValue[1] = c.machine;
    d.anOptionValue[0] = c.phase;
    LPCSTR machine = GetSelectedOpMachine(&d, model_->table);
    LPCSTR phase = GetSelectedOpMachinePhase(&d, model_->table);
    if (c.machineKey)
      EXPECT_STREQ(c.machineKey, machine);
    else
      EXPECT_EQ(nullptr, machine);
    if (c.phaseKey)
      EXPECT_STREQ(c.phaseKey, phase);
    else
      EXPECT_EQ(nullptr, phase);
    EXPECT_EQ(c.version, GetDeviceDLNKVersion(model_->cmn, &d, model_->table));
  }
  // The model's defaults: M-TWO in its first phase.
  EXPECT_EQ(5.0, GetDeviceDLNKVersion(model_->cmn, &model_->defaults, model_->table));
  EXPECT_EQ(nullptr, GetSelectedOpMachine(nullptr, model_->table));
  EXPECT_EQ(nullptr, GetSelectedOpMachine(&model_->defaults, nullptr));
  EXPECT_EQ(0, GetDeviceDLNKVersion(model_->cmn, nullptr, model_->table));
  EXPECT_EQ(0, GetDeviceDLNKVersion(nullptr, &model_->defaults, model_->table));
}

// Zeroes the row and copies at most the size of each field. A shorter text is thus terminated,
// while one that fills its field has no terminator, just the kind of row the reader must cope
// with.
OptionRequestRow Row(const std::string& name, const std::string& value) {
  OptionRequestRow r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.szName, name.data(), std::min(name.size(), sizeof r.szName));
  std::memcpy(r.szValue, value.data(), std::min(value.size(), sizeof r.szValue));
  return r;
}

// Rows may come in any order and unrelated names are skipped. The expected numbers tell which row
// was used: in "first rows win" M-ONE gives 4.2, where M-TWO in Phase1 would give 5.0, and in
// "first phase wins" Phase2 gives 5.21, where Phase1 would give 5.0. A longer name such as
// OpMachineX is not taken for OpMachine.
TEST_F(DevLinkVersionTest, ReportedMachineVersion) {
  struct Case {
    const char* what;
    std::vector<OptionRequestRow> rows;
    double version;
  };
  const std::string longName(32, 'X');  // fills the name field without a terminator
  const Case cases[] = {
      {"machine and phase",
       {Row("OpHDD", "EnaOpHDD"), Row("OpMachine", "M-TWO"), Row("OpMachinePhase", "Phase2")},
       5.21},
      {"phase first, names in any case", {Row("OPMACHINEPHASE", "phase2"), Row("opmachine", "m-two")}, 5.21},
      {"machine only", {Row("OpMachine", "M-TWO")}, 5.0},
      {"first rows win",
       {Row("OpMachine", "M-ONE"), Row("OpMachine", "M-TWO"), Row("OpMachinePhase", "Phase1")},
       4.2},
      {"first phase wins",
       {Row("OpMachinePhase", "Phase2"), Row("OpMachinePhase", "Phase1"), Row("OpMachine", "M-TWO")},
       5.21},
      {"no machine row", {Row("OpMachinePhase", "Phase2"), Row("OpMachineX", "M-TWO")}, 0},
      {"unknown machine", {Row("OpMachine", "M-GHOST")}, 0},
      {"unterminated fields", {Row(longName, "M-ONE"), Row("OpMachine", std::string(32, 'M'))}, 0},
      {"no rows", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.version, GetReportedDLNKVersionFrom(model_->cmn, model_->table,
                                                    static_cast<LONG>(c.rows.size()), c.rows.data()));
  }
  // The row itself is good and would give 4.2, so the 0 comes from the zero count in the first
  // call and from the null pointer in the second.
  OptionRequestRow row = Row("OpMachine", "M-ONE");
  EXPECT_EQ(0, GetReportedDLNKVersionFrom(model_->cmn, model_->table, 0, &row));
  EXPECT_EQ(0, GetReportedDLNKVersionFrom(model_->cmn, model_->table, 1, nullptr));
}

// The process-wide form reads the record and table that the start-up pass keeps.
TEST_F(DevLinkVersionTest, ReportedVersionUsesTheProcessModel) {
  OptionRequestRow rows[] = {Row("OpMachine", "M-TWO"), Row("OpMachinePhase", "Phase2")};
  CMNDCDATA* saved = g_pCmnDevCap;
  // The global record is set before the start-up pass runs, so that the pass builds the
  // process-wide table with this model's record in place. An EXPECT below does not end the test,
  // so the lines that free the table and restore the pointer run even when a check fails.
  g_pCmnDevCap = model_->cmn;
  SetDefaultDevOptionValues(model_->file, nullptr);
  EXPECT_EQ(5.21, GetReportedDLNKVersion(2, rows));
  FreeDevOptionTable();
  g_pCmnDevCap = nullptr;
  EXPECT_EQ(0, GetReportedDLNKVersion(2, rows));
  g_pCmnDevCap = saved;
}

// The answer does not follow a threshold: 1.0, 3.05 and even -1 are allowed, while 3.0, 3.1, 3.3,
// 4.0 and 51.1 are refused. Among these cases only 0 and those five known versions are turned
// down, and a number outside the version table is accepted.
TEST(DevLinkVersion, DriverUserPasswordByVersion) {
  const struct {
    double version;
    BOOL allowed;
  } cases[] = {{0, FALSE},    {3.0, FALSE}, {3.1, FALSE}, {3.3, FALSE}, {4.0, FALSE},
               {51.1, FALSE}, {4.2, TRUE},  {5.0, TRUE},  {5.21, TRUE}, {5.211, TRUE},
               {5.1, TRUE},   {1.0, TRUE},  {3.05, TRUE}, {-1, TRUE}};
  for (const auto& c : cases) EXPECT_EQ(c.allowed, AllowsDrvUserPass(c.version)) << c.version;
}

// The shipped model: its machines all speak a DevLink version that the table knows.
TEST(DevLinkVersion, ShippedModelMachinesHaveKnownVersions) {
  Model model(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
  ASSERT_NE(nullptr, model.cmn);
  ASSERT_NE(nullptr, model.table);
  LONG count = GetOpMachineCount(model.table);
  // Without this check a model with no machines would pass, since the loop below would have
  // nothing to test.
  ASSERT_GT(count, 0);
  for (LONG i = 0; i < count; ++i) {
    LPCSTR machine = GetOpMachineName(model.table, i);
    SCOPED_TRACE(machine);
    ASSERT_NE(nullptr, FindDLNKVersionList(model.cmn, machine));
    // Passing no phase checks only the first version in each machine's list.
    EXPECT_NE(0, GetMachineDLNKVersion(model.cmn, model.table, machine, nullptr));
  }
  EXPECT_EQ(5.0, GetDeviceDLNKVersion(model.cmn, &model.defaults, model.table));
}

// --- The stored driver user password -------------------------------------------------------------

class DrvUserPassTest : public zplat::test::HostTest {};

// Reads the value back twice: raw through the spooler, which shows the name, type and size under
// which it is stored, and then through the matching read function. The raw buffer is larger than
// the record, so a value that came out too long would show up in the size.
TEST_F(DrvUserPassTest, WrittenValueReadsBack) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  BYTE written[DEVLINK_DRV_USER_PASS_SIZE];
  // Neighbouring bytes differ, so shifted or swapped data cannot compare equal. The two bytes at
  // the length offset are then set to the number 16, low byte first, in place of the pattern.
  for (int i = 0; i < DEVLINK_DRV_USER_PASS_SIZE; ++i) written[i] = static_cast<BYTE>(0xA0 + i);
  written[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET] = 16;
  written[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET + 1] = 0;
  ASSERT_TRUE(WriteDevLinkDrvUserPass(printer, written));

  DWORD type = 0, needed = 0;
  BYTE raw[128];
  ASSERT_EQ(
      static_cast<DWORD>(ERROR_SUCCESS),
      GetPrinterDataW(printer, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), &type, raw, sizeof raw, &needed));
  EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
  EXPECT_EQ(static_cast<DWORD>(DEVLINK_DRV_USER_PASS_SIZE), needed);

  BYTE read[DEVLINK_DRV_USER_PASS_SIZE];
  // Filled with another pattern so that the comparison succeeds only if the read wrote the whole
  // buffer.
  std::memset(read, 0x55, sizeof read);
  ASSERT_TRUE(ReadDevLinkDrvUserPass(printer, read));
  EXPECT_EQ(0, std::memcmp(written, read, sizeof read));
}

TEST_F(DrvUserPassTest, ValuesThatAreNotRead) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  BYTE buffer[DEVLINK_DRV_USER_PASS_SIZE] = {};
  EXPECT_FALSE(ReadDevLinkDrvUserPass(printer, buffer));  // nothing stored yet
  EXPECT_FALSE(ReadDevLinkDrvUserPass(nullptr, buffer));
  EXPECT_FALSE(ReadDevLinkDrvUserPass(printer, nullptr));
  EXPECT_FALSE(WriteDevLinkDrvUserPass(nullptr, buffer));
  EXPECT_FALSE(WriteDevLinkDrvUserPass(printer, nullptr));

  // A value of 80 bytes does not fit the record and is refused.
  BYTE big[80];
  std::memset(big, 0x11, sizeof big);
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
            SetPrinterDataW(printer, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), REG_BINARY, big, sizeof big));
  EXPECT_FALSE(ReadDevLinkDrvUserPass(printer, buffer));

  // A shorter value of another type is read; the bytes behind it are zero, not left over.
  BYTE small[4] = {1, 2, 3, 4};
  ASSERT_EQ(
      static_cast<DWORD>(ERROR_SUCCESS),
      SetPrinterDataW(printer, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), REG_DWORD, small, sizeof small));
  // The buffer is full of 0x77 before the call, so the zeros checked at the length offset and in
  // the last byte must have been put there by the read. The stored value has only four bytes, and
  // its REG_DWORD type is no reason to refuse it.
  std::memset(buffer, 0x77, sizeof buffer);
  ASSERT_TRUE(ReadDevLinkDrvUserPass(printer, buffer));
  EXPECT_EQ(0, std::memcmp(buffer, small, sizeof small));
  EXPECT_EQ(0, buffer[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET]);
  EXPECT_EQ(0, buffer[DEVLINK_DRV_USER_PASS_SIZE - 1]);
}

}  // namespace

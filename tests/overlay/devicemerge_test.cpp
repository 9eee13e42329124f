// Merging what the device reports into the device form list, through the device-information
// library's stand-in and the printer's stored address.
#include <memory>
#include <string>
#include <vector>

#include "devicelib.h"
#include "overlay/deviceformlist.h"
#include "overlay_fixture.h"
#include "partners/partner_module.h"

namespace overlaytest {
namespace {

using zplat::test::OpenedPrinter;

// Checks how forms reported by a device are merged into a list in memory. The path runs from the
// printer's stored address through the model check to the overlay request, and the tests count the
// calls to show that a failed step stops the later ones. The fixture owns the list and the loaded
// device module. The library must be bound before a merge and unbound before the module is
// released.
class DeviceMergeTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    dev_ = std::make_unique<partnertest::PartnerModule>("ZEDQ_DEV.DLL", "ZedqDevStub");
    ASSERT_NE(dev_->Handle(), nullptr);
    dev_->Reset();
    // The stand-in's own path names the library to bind.
    BindDeviceLibrary(dev_->Handle());
    ASSERT_NE(GetDeviceLibrary(), nullptr);
    // The zeroed block is an empty list that was not loaded from the registry, so each test starts
    // without entries.
    list_ = static_cast<DeviceFormList*>(LocalAlloc(LPTR, sizeof(DeviceFormList)));
  }
  void TearDown() override {
    FreeDeviceFormList(list_);
    UnbindDeviceLibrary();
    dev_.reset();
    OverlayTest::TearDown();
  }
  static void StoreAddress(const char16_t* address) {
    OpenedPrinter opened(PRINTER_ALL_ACCESS);
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(opened, const_cast<LPWSTR>(u"IPAddress"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(address)),
                              DWORD(std::char_traits<char16_t>::length(address) + 1) * 2));
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (DeviceFormEntry* e = GetDeviceFormListHead(list_); e; e = e->pNext)
      out.push_back(std::string(e->szName) + "/" + e->szFormName + "/" + std::to_string(e->lLocation) + "/r" +
                    std::to_string(e->bRegistered) + "d" + std::to_string(e->bOnDevice));
    return out;
  }
  std::unique_ptr<partnertest::PartnerModule> dev_;
  DeviceFormList* list_ = nullptr;
};

TEST_F(DeviceMergeTest, ReportedFormsJoinTheListAndRegisteredOnesKeepTheirNames) {
  StoreAddress(u"127.0.0.1");
  dev_->Set("network", "1");
  // Records are separated by semicolons, and each holds form name, entry name and location. The
  // 60-character entry name is cut to 40 in the list.
  const std::string answer = "Device Invoice|FORM01|HDD;Letter|LETTER|HDD;x|" + std::string(60, 'N') + "|HDD";
  dev_->Set("overlays", answer.c_str());
  DeviceFormEntry* reg = AddDeviceFormEntry(list_, "form01", 0);
  ASSERT_TRUE(reg);
  reg->bRegistered = 1;
  lstrcpynA(reg->szFormName, "My Invoice", 64);
  MergeDeviceOverlays(list_, u"QN450-3");
  // The reported FORM01 matches form01 without regard to case: the entry keeps its spelling and
  // its form name and only gains the device flag. HDD becomes location 0.
  EXPECT_EQ((std::vector<std::string>{"form01/My Invoice/0/r1d1", "LETTER/Letter/0/r0d1",
                                      std::string(40, 'N') + "/x/0/r0d1"}),
            Rows());
  EXPECT_EQ(0, dev_->Open()) << "the answer is given back";
  EXPECT_EQ(1, dev_->Calls("MIB_FreeOverlayInfo"));
  // Merging again adds nothing.
  MergeDeviceOverlays(list_, u"QN450-3");
  EXPECT_EQ(3u, Rows().size());
  PruneDeviceFormList(list_);
  // The two entries known only from the device go, and the registered one stays although it is
  // also on the device.
  EXPECT_EQ((std::vector<std::string>{"form01/My Invoice/0/r1d1"}), Rows());
}

TEST_F(DeviceMergeTest, NoAddressUnsupportedModelOrNoAnswerLeaveTheListAlone) {
  dev_->Set("network", "1");
  dev_->Set("overlays", "Invoice|FORM01|HDD");
  MergeDeviceOverlays(list_, u"No such printer");  // no address
  EXPECT_TRUE(Rows().empty());
  // Without an address the library is not even asked about the model.
  EXPECT_EQ(0, dev_->Calls("MIB_IsModelOK"));
  StoreAddress(u"127.0.0.1");
  dev_->Set("supported", "0");
  MergeDeviceOverlays(list_, u"QN450-3");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(0, dev_->Calls("MIB_OverlayRequest"));
  dev_->Set("supported", "1");
  dev_->Set("overlays", nullptr);
  MergeDeviceOverlays(list_, u"QN450-3");
  EXPECT_TRUE(Rows().empty());
  // The count is 1 after three merges, so only the last one got as far as the request.
  EXPECT_EQ(1, dev_->Calls("MIB_OverlayRequest"));
}

}  // namespace
}  // namespace overlaytest

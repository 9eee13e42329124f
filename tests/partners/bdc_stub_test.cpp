// ZEDQ_BDC.DLL stand-in: BdcSetNotifyPrint bound by name, its default answer, the recorded job
// identifier and printer name, and a configured answer.
#include <windows.h>

#include "partner_module.h"
#include "zedq_partners/bdc.h"

using partnertest::PartnerModule;

TEST(BdcStub, RecordsEachJobNotification) {
  PartnerModule bdc("ZEDQ_BDC.DLL", "ZedqBdcStub");
  ASSERT_NE(bdc.Handle(), nullptr) << GetLastError();
  // The exact log and the count of 3 below hold only if nothing is recorded before the first call.
  bdc.Reset();
  auto notify = bdc.Bind<PFN_BdcSetNotifyPrint>("BdcSetNotifyPrint");
  ASSERT_NE(notify, nullptr);
  EXPECT_EQ(notify("20261216195500123456789012", "QN450-3"), 1);
  bdc.Set("result.BdcSetNotifyPrint", "0");
  EXPECT_EQ(notify("20261216195501123456789012", "\\\\server\\QN450-3"), 0);
  // The 0 comes from the answer set above, which still applies, so it says nothing about how null
  // arguments are judged.
  EXPECT_EQ(notify(nullptr, nullptr), 0);
  // Calls answered with 0 are logged too, in call order, with null strings written as (null).
  EXPECT_EQ(bdc.Log(),
            "BdcSetNotifyPrint(20261216195500123456789012, QN450-3)\n"
            "BdcSetNotifyPrint(20261216195501123456789012, \\\\server\\QN450-3)\n"
            "BdcSetNotifyPrint((null), (null))\n");
  EXPECT_EQ(bdc.Calls("BdcSetNotifyPrint"), 3);
  EXPECT_EQ(bdc.Query("result.BdcSetNotifyPrint"), "0");
  EXPECT_EQ(GetProcAddress(bdc.Handle(), "Configure"), nullptr);
}

// The Overlay page's form positions: a position counts the shared overlay folder's forms first
// and then the user's own forms; what a position beyond the list shows depends on whether the model
// has the shared folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/testkit.h>

#include <string>
#include <vector>

#include "modeldata/capability.h"
#include "overlay/formlist.h"
#include "pages/overlaypage.h"
#include "overlay_fixture.h"

namespace {

using overlaytest::OverlayTest;

// Looks up forms by position in a list holding three own and two shared forms, each backed by a
// written file. Both tests start from this same list and differ only in the Overlay_Shared flag.
class OverlayFormPositionTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    saved_ = g_pCmnDevCap;
    cmn_ = CMNDCDATA{};
    cmn_.Overlay_DlgType = 1;
    // The global points into the fixture object, so TearDown must put the old pointer back before
    // the object goes away.
    g_pCmnDevCap = &cmn_;
    list_ = LoadFormList(overlaytest::kVendor, overlaytest::kPrinter, overlaytest::kDriver);
    ASSERT_NE(list_, nullptr);
    // Own forms go in before the shared ones, so a shared-first result cannot come from insertion
    // order.
    for (const char16_t* name : {u"own1", u"own2", u"own3"}) {
      const std::u16string path = std::u16string(u"C:\\forms\\") + name + u".qfm";
      WriteForm(path);
      ASSERT_NE(AddFormListEntry(list_, path.c_str()), nullptr);
    }
    for (const char16_t* name : {u"shared1", u"shared2"}) {
      const std::u16string path = std::u16string(u"C:\\shared\\") + name + u".qfm";
      WriteForm(path);
      ASSERT_NE(AddSharedFormEntry(list_, path.c_str()), nullptr);
    }
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the list may still be null.
    if (list_) FreeFormList(list_);
    g_pCmnDevCap = saved_;
    OverlayTest::TearDown();
  }
  // An empty string stands for no entry, which is what position -1 expects.
  std::u16string At(LONG position) {
    const FormListEntry* e = FormAtPosition(list_, position);
    if (!e) return u"";
    const std::u16string path = e->pszPath;
    return path.substr(path.rfind(u'\\') + 1);
  }
  CMNDCDATA cmn_;
  CMNDCDATA* saved_ = nullptr;
  FormList* list_ = nullptr;
};

TEST_F(OverlayFormPositionTest, PositionsCountTheSharedFormsFirstWhenTheModelHasTheSharedFolder) {
  cmn_.Overlay_Shared = 1;
  const struct {
    LONG position;
    const char16_t* form;
  } cases[] = {{0, u"shared1.qfm"},  {1, u"shared2.qfm"},
               {2, u"own1.qfm"},     {3, u"own2.qfm"},
               {4, u"own3.qfm"},     {5, u"shared1.qfm"},  // beyond both: the first shared
               {40, u"shared1.qfm"}, {-1, u""}};
  for (const auto& c : cases) EXPECT_EQ(At(c.position), c.form) << c.position;
}

TEST_F(OverlayFormPositionTest, WithoutTheSharedFolderAPositionBeyondTheOwnFormsIsTheLastOwnForm) {
  // The shared forms are still in the list but not counted, so 0 gives own1 and 3 falls back to
  // own3.
  cmn_.Overlay_Shared = 0;
  const struct {
    LONG position;
    const char16_t* form;
  } cases[] = {{0, u"own1.qfm"}, {2, u"own3.qfm"}, {3, u"own3.qfm"}, {40, u"own3.qfm"}, {-1, u""}};
  for (const auto& c : cases) EXPECT_EQ(At(c.position), c.form) << c.position;
  EXPECT_EQ(FormAtPosition(nullptr, 0), nullptr);
}

}  // namespace

// The font-face list and the display names of the storage locations.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "overlay/deviceformlist.h"
#include "overlay/facenames.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// Checks two lookups used for display: a linked list that collects font faces, and a table that
// turns a location id into its name. The face tests go through the life of a list, from
// initialising and adding to clearing and deleting, both on the heap and on the stack. The
// location tests swap a zeroed capability block into the global g_pCmnDevCap and point its
// location field at rows built by the test.
std::vector<std::u16string> Faces(const FaceNameList* l) {
  std::vector<std::u16string> out;
  for (FaceNameNode* n = l->pHead; n; n = n->pNext) out.push_back(n->szFace);
  return out;
}

TEST(FaceNameListTest, KeepsEachExactFaceOnceWithItsLogFont) {
  auto* l = static_cast<FaceNameList*>(LocalAlloc(LPTR, sizeof(FaceNameList)));
  ASSERT_NE(l, nullptr);
  InitFaceNameList(l);
  ASSERT_NE(l->pVtbl, nullptr);
  EXPECT_EQ(nullptr, l->pHead);
  LOGFONTW lf = {};
  lf.lfHeight = -13;
  lf.lfCharSet = 128;
  AddFaceName(l, u"Arial", &lf);
  lf.lfHeight = -20;
  AddFaceName(l, u"Arial", &lf);  // ignored: the first one stays
  AddFaceName(l, u"arial", &lf);  // another face: letter case matters
  const std::u16string longFace(70, u'F');
  AddFaceName(l, longFace.c_str(), &lf);
  AddFaceName(l, (longFace.substr(0, 64) + u"G").c_str(), &lf);  // the same 64 characters, yet another face
  AddFaceName(l, nullptr, &lf);
  EXPECT_EQ((std::vector<std::u16string>{u"Arial", u"arial", longFace.substr(0, 64), longFace.substr(0, 64)}),
            Faces(l));
  EXPECT_EQ(-13, l->pHead->lf.lfHeight);
  EXPECT_EQ(128, l->pHead->lf.lfCharSet);
  ClearFaceNameList(l);
  EXPECT_EQ(nullptr, l->pHead);
  AddFaceName(l, u"Courier New", &lf);
  // The deleting destructor of the virtual table frees the nodes and, with bit 0, the object.
  l->pVtbl->pfnDelete(l, 1);

  FaceNameList onStack;
  InitFaceNameList(&onStack);
  AddFaceName(&onStack, u"Times New Roman", &lf);
  // Flag 0 frees the nodes but not the list itself, which is required here because the list is on
  // the stack.
  DeleteFaceNameList(&onStack, 0);
  EXPECT_EQ(nullptr, onStack.pHead);
}

class LocationNameTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    // The old pointer is restored in TearDown, since the block dies with the fixture and the
    // global would otherwise point to freed memory.
    saved_ = g_pCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    std::memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    g_pCmnDevCap = cmn_.get();
  }
  void TearDown() override {
    g_pCmnDevCap = saved_;
    OverlayTest::TearDown();
  }
  void Rows(std::vector<OptionLongTextEntry>& rows) {
    const BYTE* p = reinterpret_cast<const BYTE*>(rows.data());
    // Only the pointer is copied into the block, not the rows. The caller's vector must therefore
    // stay alive and must not grow while names are looked up.
    std::memcpy(reinterpret_cast<BYTE*>(cmn_.get()) + offsetof(CMNDCDATA, pOvlFormLocation), &p, sizeof p);
  }
  static OptionLongTextEntry Row(const char* keyword, LONG id, const std::u16string& name) {
    OptionLongTextEntry e;
    std::memset(&e, 0, sizeof e);
    lstrcpynA(e.head.szKeyword, keyword, OPTION_KEYWORD_SIZE);
    e.head.nValue = id;
    // The copy has no terminating zero of its own; the memset above provides it.
    std::memcpy(e.head.szName, name.c_str(), name.size() * 2);
    return e;
  }
  CMNDCDATA* saved_ = nullptr;
  std::unique_ptr<CMNDCDATA> cmn_;
};

TEST_F(LocationNameTest, FindsTheRowById) {
  WCHAR out[64];
  EXPECT_FALSE(GetOvlLocationName(0, out, 64)) << "no list";
  // A row with an empty keyword ends the table, so id 7 behind it is not found.
  std::vector<OptionLongTextEntry> rows = {Row("HDD", 0, u"Hard disk"), Row("RAM", 5, u"Memory"),
                                           Row("", 7, u"after the end")};
  Rows(rows);
  EXPECT_TRUE(GetOvlLocationName(5, out, 64));
  EXPECT_EQ(u"Memory", std::u16string(out));
  // A size of 4 includes the terminating zero, so three characters are left and the call still
  // succeeds.
  EXPECT_TRUE(GetOvlLocationName(0, out, 4));
  EXPECT_EQ(u"Har", std::u16string(out));
  EXPECT_FALSE(GetOvlLocationName(7, out, 64));
  // A failed lookup empties the buffer, which still held Har from the call before.
  EXPECT_EQ(u"", std::u16string(out));
  EXPECT_FALSE(GetOvlLocationName(5, nullptr, 64));
}

}  // namespace
}  // namespace overlaytest

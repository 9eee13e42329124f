// Page stores in memory and in temporary files.
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/pagestore.h"
#include "rnd_test_support.h"

namespace {
std::vector<BYTE> Pattern(size_t n, unsigned seed) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = BYTE((i * 131 + seed * 7 + (i >> 16)) & 0xFF);
  return v;
}

std::string Narrow(const WCHAR* w) {
  std::string s;
  for (; *w; ++w) s += char(*w);
  return s;
}

class PageStores : public RndFrameTest, public ::testing::WithParamInterface<DWORD> {};

// Both kinds behave the same towards callers: large writes across 64 KB blocks read back exactly.
TEST_P(PageStores, LargeWritesAcrossBlocksRoundTrip) {
  PageStore* s = CreatePageStore(5, GetParam());
  ASSERT_NE(s, nullptr);
  std::vector<BYTE> data = Pattern(200000, 1);
  ASSERT_TRUE(WritePageStore(s, 60000, data.data(), (DWORD)data.size()));
  EXPECT_EQ(GetPageStoreSize(s), 260000u);
  if (GetParam() == PAGESTORE_MEMORY) {
    EXPECT_EQ(s->blockCount, 4);
  }
  std::vector<BYTE> back(200000);
  DWORD got = 0;
  ASSERT_TRUE(ReadPageStore(s, 60000, back.data(), (DWORD)back.size(), &got));
  EXPECT_EQ(got, 200000u);
  EXPECT_EQ(back, data);
  // Reading at the size fails; near the end only what is there comes back.
  EXPECT_FALSE(ReadPageStore(s, 260000, back.data(), 10, &got));
  ASSERT_TRUE(ReadPageStore(s, 259990, back.data(), 100, &got));
  EXPECT_EQ(got, 10u);
  // Appends continue at the size; a copy to another store moves the exact bytes.
  std::vector<BYTE> tail = Pattern(70000, 2);
  ASSERT_TRUE(AppendPageStore(s, tail.data(), (DWORD)tail.size()));
  PageStore* other = CreatePageStore(6, GetParam() == PAGESTORE_FILE ? PAGESTORE_MEMORY : PAGESTORE_FILE);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(CopyPageStoreRange(s, 260000, other, 0, 70000));
  std::vector<BYTE> copied(70000);
  ASSERT_TRUE(ReadPageStore(other, 0, copied.data(), 70000, &got));
  EXPECT_EQ(copied, tail);
  // Reset with keep empties the store and leaves it usable.
  ResetPageStore(s, TRUE);
  EXPECT_EQ(GetPageStoreSize(s), 0u);
  ASSERT_TRUE(AppendPageStore(s, tail.data(), 5));
  EXPECT_EQ(GetPageStoreSize(s), 5u);
  FreePageStore(other);
  FreePageStore(s);
}

TEST_P(PageStores, InvalidArgumentsFailWithoutChangingTheStore) {
  PageStore* s = CreatePageStore(7, GetParam());
  ASSERT_NE(s, nullptr);
  BYTE b = 1;
  DWORD got = 99;
  EXPECT_FALSE(WritePageStore(s, 0, nullptr, 1));
  EXPECT_FALSE(WritePageStore(s, 0, &b, 0));
  EXPECT_FALSE(WritePageStore(nullptr, 0, &b, 1));
  EXPECT_FALSE(ReadPageStore(s, 0, &b, 1, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(WritePageStore(s, 0xFFFFFFF0u, &b, 0x20));  // the end would pass 32 bits
  if (GetParam() == PAGESTORE_FILE) {
    EXPECT_FALSE(WritePageStore(s, 0x80000000u, &b, 1));
  }
  EXPECT_EQ(GetPageStoreSize(s), 0u);
  FreePageStore(s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageStores,
                         ::testing::Values(DWORD(PAGESTORE_MEMORY), DWORD(PAGESTORE_FILE)));

class FileStores : public RndFrameTest {};

TEST_F(FileStores, TheTemporaryFileIsNamedAfterTheJobAndDeletedAtTheEnd) {
  WCHAR path[260];
  ASSERT_TRUE(MakeSpoolTempName(0x12345678, path, 260));
  std::string name = Narrow(path);
  EXPECT_EQ(name.substr(name.size() - 12), "vp345678.tmp");
  ASSERT_TRUE(MakeSpoolTempName(5, path, 260));
  name = Narrow(path);
  EXPECT_EQ(name.substr(name.size() - 12), "vp000005.tmp");
  EXPECT_FALSE(MakeSpoolTempName(5, path, 10));

  std::filesystem::path file = std::filesystem::path(HostRoot()) / "temp" / "vp000005.tmp";
  PageStore* s = CreatePageStore(5, PAGESTORE_FILE);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(std::filesystem::exists(file));
  ResetPageStore(s, FALSE);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(s->file, nullptr);
  ResetPageStore(s, FALSE);  // a second reset closes nothing twice
  FreePageStore(s);
}

// A file that already has the store's name is never opened, truncated or deleted.
TEST_F(FileStores, AnExistingFileOfTheNameIsLeftAlone) {
  std::filesystem::path dir = std::filesystem::path(HostRoot()) / "temp";
  std::filesystem::create_directories(dir);
  std::filesystem::path planted = dir / "vp000009.tmp";
  { std::ofstream(planted) << "someone else's data"; }
  PageStore* s = CreatePageStore(9, PAGESTORE_FILE);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(Narrow(s->path).substr(Narrow(s->path).size() - 12), "vp000009.tmp");
  BYTE b[3] = {1, 2, 3};
  ASSERT_TRUE(AppendPageStore(s, b, 3));
  FreePageStore(s);
  std::ifstream in(planted);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "someone else's data");
}

TEST_F(FileStores, NoTemporaryFolderMeansNoFileStore) {
  std::filesystem::path dir = std::filesystem::path(HostRoot()) / "temp";
  std::filesystem::remove_all(dir);
  { std::ofstream(dir) << "not a folder"; }
  EXPECT_EQ(CreatePageStore(3, PAGESTORE_FILE), nullptr);
  PageStore* mem = CreatePageStore(3, PAGESTORE_MEMORY);
  EXPECT_NE(mem, nullptr);
  FreePageStore(mem);
}

TEST_F(FileStores, SegmentsCloneAndAppendIntoATargetStore) {
  PageStore* mem = CreatePageStore(1, PAGESTORE_MEMORY);
  PageStore* file = CreatePageStore(1, PAGESTORE_FILE);
  ASSERT_TRUE(mem && file);
  std::vector<BYTE> page1 = Pattern(65537, 3), page2 = Pattern(100, 4);
  PageSegment seg;
  ASSERT_TRUE(AppendPageStore(mem, page1.data(), (DWORD)page1.size()));
  InitWholePageSegment(&seg, 1, mem, nullptr);
  PageSegment* list = AppendPageSegment(nullptr, 0, &seg, file, 1);
  ASSERT_NE(list, nullptr);
  ResetPageStore(mem, TRUE);
  ASSERT_TRUE(AppendPageStore(mem, page2.data(), (DWORD)page2.size()));
  InitWholePageSegment(&seg, 2, mem, nullptr);
  EXPECT_EQ(AppendPageSegment(nullptr, 1, &seg, file, 2), nullptr);
  EXPECT_EQ(AppendPageSegment(list, 0, &seg, file, 2), nullptr);
  list = AppendPageSegment(list, 1, &seg, file, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0].store, file);
  EXPECT_EQ(list[0].offset, 0u);
  EXPECT_EQ(list[0].length, 65537u);
  EXPECT_EQ(list[1].offset, 65537u);
  EXPECT_EQ(list[1].pageOrdinal, 2);
  std::vector<BYTE> back(100);
  DWORD got = 0;
  ASSERT_TRUE(ReadPageStore(file, list[1].offset, back.data(), 100, &got));
  EXPECT_EQ(back, page2);
  GlobalFreeMem(list);
  FreePageStore(mem);
  FreePageStore(file);
}
}  // namespace

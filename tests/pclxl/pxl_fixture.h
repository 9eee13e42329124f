// A device context of the rendering core built in memory, whose byte sink records into a memory
// page store, so that the PCL XL writers can be read back byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "pclxl/pxlpath.h"
#include "pxldump/pxl.h"

class PxlWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storage_.assign(sizeof(RenderPdev) + 16, 0);
    pdev_ = reinterpret_cast<RenderPdev*>(storage_.data());
    pdev_->signature = PDEV_SIGNATURE;
    pdev_->signature2 = PDEV_SIGNATURE;
    pdev_->size = PDEV_SIZE;
    pdev_->pDevMode = pdev_->devModeObject;
    pdev_->metrics.nResoH = pdev_->metrics.nResoV = 600;
    pdev_->resoH = pdev_->resoV = 600;
    pdev_->metrics.hookCapabilities[2] = 0x73FF3;
    pdev_->bands[0].flags = 1;
    pdev_->surfaceGeometry[0].printWidthDots = 4760;
    pdev_->surfaceGeometry[0].printHeightDots = 6812;
    store_ = CreatePageStore(1, PAGESTORE_MEMORY);
    ASSERT_NE(store_, nullptr);
    pdev_->job.recordPages = 1;
    pdev_->job.recordStore = store_;
    surface_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  }
  void TearDown() override {
    FreePxlState(pdev_);
    FreePageStore(store_);
  }

  BYTE* Oem() { return GetOemDev(pdev_->devModeObject); }

  // The bytes written since the last call.
  std::vector<uint8_t> Take() {
    DWORD size = GetPageStoreSize(store_);
    std::vector<uint8_t> out(size - taken_);
    DWORD read = 0;
    if (!out.empty()) ReadPageStore(store_, taken_, out.data(), (DWORD)out.size(), &read);
    taken_ = size;
    return out;
  }
  // The bytes since the last call decoded as a stream fragment, which must be well formed.
  pxl::Document Decode() {
    pxl::Document doc = pxl::decodeFragment(Take());
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    return doc;
  }

  RenderPdev* pdev_ = nullptr;
  PageStore* store_ = nullptr;
  SURFOBJ surface_{};
  DWORD taken_ = 0;
  std::vector<BYTE> storage_;
};

using Bytes = std::vector<uint8_t>;

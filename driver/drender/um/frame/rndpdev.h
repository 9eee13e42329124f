// The rendering core's device context: one fixed-layout record per device context, handed whole to
// the printer-interface module by private escapes, so every offset below is part of an interface.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <cstddef>

#include "settings/oemdev.h"

#define PDEV_SIGNATURE 0x8940
#define PDEV_SIZE 36464
#define DEVMODE_OBJECT_SIZE 9688
#define OEMDEV_OFFSET_IN_OBJECT 224  // the OEMDEV inside a DevModeObject
#define OUTPUT_CAPACITY 512
#define BAND_ROWS 129
#define POOL_SLOTS 11
#define WORK_BUFFERS 5

// PdevFlags bits.
#define PDEVF_JOB_STARTED 0x01
#define PDEVF_PAGE_OPEN 0x02
#define PDEVF_OUTPUT_WRITTEN 0x04
#define PDEVF_WRITE_FAILED 0x08
#define PDEVF_PAGE_ENDED 0x10

#pragma pack(push, 1)

// Paper and printable size of a page in 0.1 mm and in dots, and the printable-area offsets.
struct SurfaceGeometry {
  LONG paperWidthMm;  // 0.1 mm
  LONG paperHeightMm;
  LONG printWidthMm;
  LONG printHeightMm;
  LONG paperWidthDots;
  LONG paperHeightDots;
  LONG printWidthDots;
  LONG printHeightDots;
  LONG leftOffset;
  LONG topOffset;
};
static_assert(sizeof(SurfaceGeometry) == 40);
typedef SurfaceGeometry PageGeometry;

// The page settings of one page (520 bytes); the coverage ratio sits in its last four bytes.
struct JobTicket {
  BYTE settings[514];
  BYTE sessionStarted;  // 514
  BYTE marker;          // 515: 0xFF once taken
  float coverageRatio;  // 516
};
static_assert(sizeof(JobTicket) == 520);
static_assert(offsetof(JobTicket, sessionStarted) == 514);
static_assert(offsetof(JobTicket, coverageRatio) == 516);

struct PageStore;

// One stretch of a page store with the page settings that belong to it.
struct PageSegment {
  LONG kind;         // 1 job head, 2 job tail, n + 1 the n-th recorded page, 0 blank page
  LONG pageOrdinal;  // 4
  PageStore* store;  // 8
  DWORD offset;      // 16
  DWORD length;      // 20
  JobTicket ticket;  // 24
};
static_assert(sizeof(PageSegment) == 544);
static_assert(offsetof(PageSegment, pageOrdinal) == 4 && offsetof(PageSegment, store) == 8 &&
              offsetof(PageSegment, offset) == 16 && offsetof(PageSegment, length) == 20 &&
              offsetof(PageSegment, ticket) == 24);

// The fixed device description built from the job settings at enable.
struct DeviceMetrics {
  LONG nOrientation;
  LONG nResoH;   // 4
  LONG nResoV;   // 8
  LONG nResoHV;  // 12
  BYTE reserved16[2984];
  LONG nCopies;               // 3000
  LONG outputCapacity;        // 3004
  LONG surfaceKind;           // 3008: 1 engine bitmap, 2 device-managed surface
  LONG surfaceFormat;         // 3012: 2 RGB palette, else BGR
  DWORD hookCapabilities[3];  // 3016
  DWORD reserved3028;
  DWORD workBufferSizes[WORK_BUFFERS];  // 3032
  BYTE reserved3052[104];
};
static_assert(sizeof(DeviceMetrics) == 3156);
static_assert(offsetof(DeviceMetrics, nResoH) == 4 && offsetof(DeviceMetrics, nResoHV) == 12 &&
              offsetof(DeviceMetrics, nCopies) == 3000 && offsetof(DeviceMetrics, outputCapacity) == 3004 &&
              offsetof(DeviceMetrics, surfaceKind) == 3008 &&
              offsetof(DeviceMetrics, surfaceFormat) == 3012 &&
              offsetof(DeviceMetrics, hookCapabilities) == 3016 &&
              offsetof(DeviceMetrics, workBufferSizes) == 3032);

// Banding preferences.
struct BandSetup {
  LONG firstBandCount;
  LONG lastBandCount;
  LONG widthUnit;
  LONG heightUnit;
  LONG direction;  // bit 0: horizontal stripes; 17 / 18 ascending
  LONG flags;      // bit 0: mark as banding surface even with one band
  BYTE reserved[16];
};
static_assert(sizeof(BandSetup) == 40);

struct BandRecord {
  LONG x, y;
  LONG bandWidth, bandHeight;
  LONG printWidth, printHeight;
  LONG rowLength;
  LONG flags;  // bit 0 output band, bit 1 whole-page band
  LONG reserved[4];
};
static_assert(sizeof(BandRecord) == 48);

// Per-job state of a device context.
struct JobBlock {
  BYTE reserved0[8];
  SHORT nResoH;  // 8
  SHORT nResoV;  // 10
  BYTE reserved12[60];
  DWORD lastSolidColors[2];  // 72
  BYTE reserved80[268];
  JobTicket currentTicket;  // 348
  DWORD pageHasMarks;       // 868
  BYTE reserved872[24];
  DWORD watermarkDrawing;  // 896
  DWORD tabPageOpen;       // 900
  DWORD drawingStarted;    // 904
  DWORD fontMemoryUsed;    // 908
  DWORD fontMemoryBudget;  // 912
  BYTE reserved916[20];
  LONG printableWidthDots;   // 936: for the blank-page check
  LONG printableHeightDots;  // 940
  BYTE reserved944[8];
  WORD sheetPageCounter;  // 952
  WORD reserved954;
  DWORD sheetOpen;          // 956
  LONG cellOrigins[16][2];  // 960
  BYTE reserved1088[40];
  LONG compressionMethod;  // 1128
  LONG jpegSampling;       // 1132
  LONG jpegRatio;          // 1136
  DWORD reserved1140;
  HMODULE jpegModule;        // 1144
  DWORD recordPages;         // 1152
  DWORD selfContainedPages;  // 1156
  PageStore* recordStore;    // 1160
  PageStore* spoolStore;     // 1168
  PageSegment* jobSegments;  // 1176
  DWORD jobSegmentCount;     // 1184
  DWORD tabStreamsDefined;   // 1188: TAB_STREAM_* of the named streams defined in the session
  PageSegment* pageSegments;  // 1192
  DWORD pageSegmentCount;     // 1200
  BYTE lastBeginPage[12];     // 1204
  DWORD faceCount;            // 1216
  DWORD sideCount;            // 1220
  SHORT pageOriginX;          // 1224
  SHORT pageOriginY;          // 1226
  BYTE keptOrientation;       // 1228
  BYTE keptRotate180;         // 1229
  BYTE sessionStarted;        // 1230
  BYTE jobHeadRecorded;       // 1231
  BYTE keptBinding;           // 1232
  BYTE bindingSnapshot[19];   // 1233
  DWORD nextPageDiffers;      // 1252
  DWORD lastJobId;            // 1256
  WORD orientationInUse;      // 1260
  BYTE keptSheetOrientation;  // 1262
  BYTE reserved1263[5];
  DWORD reservedJobValue;  // 1268
  BYTE reserved1272[8];
  void* pageListTable;  // 1280
  BYTE tabState[36];    // 1288
  SHORT collateCopies;  // 1324
  CHAR jobIdText[27];   // 1326
  BYTE reserved1353[3];
  DWORD overlayStreamDefined;  // 1356
  DWORD discardOutput;         // 1360
  DWORD reserved1364;
  HANDLE formFileHandle;  // 1368
  CHAR dateText[9];       // 1376
  BYTE reserved1385[47];
  BYTE customPaperData[1002];  // 1432
  BYTE reserved2434[6];
  DWORD skipStoredReplay;  // 2440
  BYTE reserved2444[352];
  DWORD driverSheetInProgress;  // 2796
  BYTE copyProtectPage[8];      // 2800
  WCHAR auxJobText[7];          // 2808
  BYTE reserved2822[2];
  void* jobFeatureBlock;  // 2824
};
static_assert(sizeof(JobBlock) == 2832);
static_assert(offsetof(JobBlock, nResoH) == 8 && offsetof(JobBlock, lastSolidColors) == 72 &&
              offsetof(JobBlock, currentTicket) == 348 && offsetof(JobBlock, pageHasMarks) == 868 &&
              offsetof(JobBlock, watermarkDrawing) == 896 && offsetof(JobBlock, tabPageOpen) == 900 &&
              offsetof(JobBlock, drawingStarted) == 904 && offsetof(JobBlock, fontMemoryUsed) == 908 &&
              offsetof(JobBlock, fontMemoryBudget) == 912 && offsetof(JobBlock, sheetPageCounter) == 952 &&
              offsetof(JobBlock, sheetOpen) == 956 && offsetof(JobBlock, cellOrigins) == 960 &&
              offsetof(JobBlock, compressionMethod) == 1128 && offsetof(JobBlock, jpegSampling) == 1132 &&
              offsetof(JobBlock, jpegRatio) == 1136 && offsetof(JobBlock, jpegModule) == 1144 &&
              offsetof(JobBlock, recordPages) == 1152 && offsetof(JobBlock, selfContainedPages) == 1156 &&
              offsetof(JobBlock, recordStore) == 1160 && offsetof(JobBlock, spoolStore) == 1168 &&
              offsetof(JobBlock, jobSegments) == 1176 && offsetof(JobBlock, pageSegmentCount) == 1200 &&
              offsetof(JobBlock, lastBeginPage) == 1204 && offsetof(JobBlock, faceCount) == 1216 &&
              offsetof(JobBlock, sideCount) == 1220 && offsetof(JobBlock, pageOriginX) == 1224 &&
              offsetof(JobBlock, pageOriginY) == 1226 && offsetof(JobBlock, keptOrientation) == 1228 &&
              offsetof(JobBlock, keptRotate180) == 1229 && offsetof(JobBlock, sessionStarted) == 1230 &&
              offsetof(JobBlock, jobHeadRecorded) == 1231 && offsetof(JobBlock, keptBinding) == 1232 &&
              offsetof(JobBlock, nextPageDiffers) == 1252 && offsetof(JobBlock, lastJobId) == 1256 &&
              offsetof(JobBlock, orientationInUse) == 1260 &&
              offsetof(JobBlock, keptSheetOrientation) == 1262 &&
              offsetof(JobBlock, reservedJobValue) == 1268 && offsetof(JobBlock, pageListTable) == 1280 &&
              offsetof(JobBlock, tabState) == 1288 && offsetof(JobBlock, collateCopies) == 1324 &&
              offsetof(JobBlock, jobIdText) == 1326 && offsetof(JobBlock, overlayStreamDefined) == 1356 &&
              offsetof(JobBlock, discardOutput) == 1360 && offsetof(JobBlock, formFileHandle) == 1368 &&
              offsetof(JobBlock, dateText) == 1376 && offsetof(JobBlock, customPaperData) == 1432 &&
              offsetof(JobBlock, skipStoredReplay) == 2440 &&
              offsetof(JobBlock, driverSheetInProgress) == 2796 &&
              offsetof(JobBlock, copyProtectPage) == 2800 && offsetof(JobBlock, auxJobText) == 2808 &&
              offsetof(JobBlock, jobFeatureBlock) == 2824);

struct RenderPdev {
  WORD signature;  // 0
  WORD reserved2;
  DWORD size;                               // 4
  BYTE devModeObject[DEVMODE_OBJECT_SIZE];  // 8
  BYTE* pDevMode;                           // 9696
  DeviceMetrics metrics;                    // 9704
  DWORD reserved12860;
  WCHAR printerName[260];   // 12864
  WCHAR portName[260];      // 13384
  WCHAR documentName[260];  // 13904
  BYTE reserved14424[520];
  DWORD jobId;                         // 14944
  SurfaceGeometry surfaceGeometry[3];  // 14948
  BYTE surfaceMargins[16];             // 15068
  BandSetup bandSetup;                 // 15084
  LOGFONTW defaultFonts[3];            // 15124
  DWORD deviceFontSummary[3];          // 15400
  DWORD reserved15412;
  void* fontNodeFirst;  // 15416
  void* fontNodeLast;   // 15424
  DWORD nodeMemory;     // 15432
  DWORD reserved15436;
  HANDLE hPrinter;     // 15440
  HDEV hdev;           // 15448
  HPALETTE hpal;       // 15456
  HSURF hsurf;         // 15464
  HANDLE hFontModule;  // 15472
  BYTE reserved15480[8];
  RenderPdev* self;         // 15488
  DWORD paletteColorCount;  // 15496
  BYTE reserved15500[1024];
  DWORD orientation;     // 16524
  DWORD pagesStarted;    // 16528
  DWORD pageOrdinal;     // 16532
  DWORD pagesInContext;  // 16536
  // band table
  LONG bandWidth;               // 16540
  LONG bandHeight;              // 16544
  LONG bandRowLength;           // 16548
  RECTL bandErase;              // 16552
  BandRecord wholePageBand;     // 16568
  BandRecord bands[BAND_ROWS];  // 16616
  DWORD bandCount;              // 22808
  DWORD currentBand;            // 22812
  POINTL bandOrigin;            // 22816
  BYTE reserved22824[8];
  DWORD banding;   // 22832
  LONG resoH;      // 22836
  LONG resoV;      // 22840
  LONG resoHV;     // 22844
  LONG copyCount;  // 22848
  DWORD reserved22852;
  BYTE* pool;                       // 22856
  BYTE* poolSlots[POOL_SLOTS];      // 22864
  DWORD poolSlotSizes[POOL_SLOTS];  // 22952
  DWORD outputCapacity;             // 22996
  DWORD outputHeld;                 // 23000
  DWORD flags;                      // 23004: PdevFlags
  BYTE reserved23008[16];
  BYTE* workBuffers[WORK_BUFFERS];      // 23024
  DWORD workBufferSizes[WORK_BUFFERS];  // 23064
  DWORD reserved23084;
  DWORD surfaceFormat;  // 23088
  DWORD reserved23092;
  void* surfaceBits;      // 23096
  LONG surfaceWidth;      // 23104
  LONG surfaceHeight;     // 23108
  LONG surfaceRowLength;  // 23112
  LONG surfaceHeight2;    // 23116
  BYTE reserved23120[1036];
  DWORD halftoneKind;               // 24156
  BYTE thresholdMatrix[1024];       // 24160
  DEVHTINFO devHtInfo;              // 25184
  COLORADJUSTMENT colorAdjustment;  // 25316
  BYTE reserved25340[1812];
  JobBlock job;                // 27152
  BYTE deviceFontBlock[1016];  // 29984
  WORD signature2;             // 31000
  BYTE reserved31002[6];
  void* commandLists[3];       // 31008
  void* colorSettingCommands;  // 31032
  BYTE reserved31040[8];
  BYTE pjlValueState[940];      // 31048
  BYTE interimUiEntries[INTERIM_UI_RECORD_SIZE];  // 31988
  DWORD reserved36460;
};
static_assert(sizeof(RenderPdev) == PDEV_SIZE);
static_assert(
    offsetof(RenderPdev, size) == 4 && offsetof(RenderPdev, devModeObject) == 8 &&
    offsetof(RenderPdev, pDevMode) == 9696 && offsetof(RenderPdev, metrics) == 9704 &&
    offsetof(RenderPdev, printerName) == 12864 && offsetof(RenderPdev, portName) == 13384 &&
    offsetof(RenderPdev, documentName) == 13904 && offsetof(RenderPdev, jobId) == 14944 &&
    offsetof(RenderPdev, surfaceGeometry) == 14948 && offsetof(RenderPdev, surfaceMargins) == 15068 &&
    offsetof(RenderPdev, bandSetup) == 15084 && offsetof(RenderPdev, defaultFonts) == 15124 &&
    offsetof(RenderPdev, deviceFontSummary) == 15400 && offsetof(RenderPdev, fontNodeFirst) == 15416 &&
    offsetof(RenderPdev, fontNodeLast) == 15424 && offsetof(RenderPdev, nodeMemory) == 15432 &&
    offsetof(RenderPdev, hPrinter) == 15440 && offsetof(RenderPdev, hdev) == 15448 &&
    offsetof(RenderPdev, hpal) == 15456 && offsetof(RenderPdev, hsurf) == 15464 &&
    offsetof(RenderPdev, hFontModule) == 15472 && offsetof(RenderPdev, self) == 15488 &&
    offsetof(RenderPdev, paletteColorCount) == 15496 && offsetof(RenderPdev, orientation) == 16524 &&
    offsetof(RenderPdev, pagesStarted) == 16528 && offsetof(RenderPdev, pageOrdinal) == 16532 &&
    offsetof(RenderPdev, pagesInContext) == 16536 && offsetof(RenderPdev, bandWidth) == 16540 &&
    offsetof(RenderPdev, bandOrigin) + sizeof(POINTL) <= 22832 && offsetof(RenderPdev, banding) == 22832 &&
    offsetof(RenderPdev, resoH) == 22836 && offsetof(RenderPdev, resoV) == 22840 &&
    offsetof(RenderPdev, resoHV) == 22844 && offsetof(RenderPdev, pool) == 22856 &&
    offsetof(RenderPdev, outputHeld) + 4 == 23004 && offsetof(RenderPdev, flags) == 23004 &&
    offsetof(RenderPdev, workBuffers) == 23024 && offsetof(RenderPdev, surfaceFormat) == 23088 &&
    offsetof(RenderPdev, surfaceHeight2) + 4 == 23120 && offsetof(RenderPdev, halftoneKind) == 24156 &&
    offsetof(RenderPdev, thresholdMatrix) == 24160 && offsetof(RenderPdev, devHtInfo) == 25184 &&
    offsetof(RenderPdev, colorAdjustment) == 25316 && offsetof(RenderPdev, job) == 27152 &&
    offsetof(RenderPdev, deviceFontBlock) == 29984 && offsetof(RenderPdev, signature2) == 31000 &&
    offsetof(RenderPdev, commandLists) == 31008 && offsetof(RenderPdev, colorSettingCommands) == 31032 &&
    offsetof(RenderPdev, pjlValueState) == 31048 && offsetof(RenderPdev, interimUiEntries) == 31988);

#pragma pack(pop)

// ---- device context basics ----
BOOL IsValidPdev(const void* pdev);
BYTE* GetPdevDevMode(RenderPdev* pdev);
JobBlock* GetJobBlock(RenderPdev* pdev);
DeviceMetrics* GetDeviceMetrics(RenderPdev* pdev);
WCHAR* GetDeviceInfo(RenderPdev* pdev);
DWORD GetPdevJobId(RenderPdev* pdev);
RenderPdev* GetSurfacePdev(SURFOBJ* pso);

// The OEMDEV (job settings) of a device-mode object.
inline BYTE* GetOemDev(BYTE* devModeObject) {
  return devModeObject + OEMDEV_OFFSET_IN_OBJECT;
}

// Memory: always zeroed; the pool tag is only documentation.
void* GlobalAllocZero(size_t bytes, DWORD tag);
void GlobalFreeMem(void* p);

// Integer helpers. A zero divisor answers 0 rather than faulting.
DWORD MulDivU32(DWORD a, DWORD b, DWORD c);
DWORD MulDivCeilU32(DWORD a, DWORD b, DWORD c);
LONG MulDivS32(LONG a, LONG b, LONG c);
LONG MulDivRoundS32(LONG a, LONG b, LONG c);
ULONGLONG MulDivRoundU64(ULONGLONG a, ULONGLONG b, ULONGLONG c);
DWORD DivRoundUp(DWORD a, DWORD b);
LONG RoundUpMultiple(LONG a, LONG b, LONG c);
DWORD RgbToGray(RenderPdev* pdev, DWORD r, DWORD g, DWORD b);

#define POOL_TAG(a, b, c, d) ((DWORD)(a) | ((DWORD)(b) << 8) | ((DWORD)(c) << 16) | ((DWORD)(d) << 24))

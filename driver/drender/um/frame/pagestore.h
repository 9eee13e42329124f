// Page stores: growable byte stores addressed by offset, in memory (64 KB blocks) or in a
// temporary file, and the segments that name a stretch of a store with its page settings.
#pragma once

#include "frame/rndpdev.h"

#define PAGESTORE_MEMORY 1
#define PAGESTORE_FILE 2
#define PAGESTORE_BLOCK 65536u
#define PAGESTORE_MAX_BLOCKS 65535u

struct PageStore {
  WORD kind;
  WCHAR path[260];
  HANDLE file;
  BYTE** blocks;
  WORD blockCount;
  DWORD capacity;
  DWORD size;
};

// The temporary folder followed by "vp%06x.tmp" (job id & 0xFFFFFF). `attempt` > 0 adds a
// distinguishing suffix for when that name is already taken.
BOOL MakeSpoolTempName(DWORD jobId, WCHAR* path, DWORD capacity, DWORD attempt = 0);
PageStore* CreatePageStore(DWORD jobId, DWORD kind);
void ResetPageStore(PageStore* store, BOOL keep);
void FreePageStore(PageStore* store);
BOOL GrowPageStore(PageStore* store, DWORD needed);
BOOL WritePageStore(PageStore* store, DWORD offset, const void* data, DWORD length);
BOOL AppendPageStore(PageStore* store, const void* data, DWORD length);
BOOL ReadPageStore(PageStore* store, DWORD offset, void* buffer, DWORD length, DWORD* read);
BOOL CopyPageStoreRange(PageStore* source, DWORD sourceOffset, PageStore* target, DWORD targetOffset,
                        DWORD length);
DWORD GetPageStoreSize(const PageStore* store);

void InitPageSegment(PageSegment* seg, LONG kind, PageStore* store, DWORD offset, DWORD length,
                     const JobTicket* ticket);
void InitWholePageSegment(PageSegment* seg, LONG kind, PageStore* store, const JobTicket* ticket);
PageSegment* ClonePageSegment(const PageSegment* seg, PageStore* target, LONG pageOrdinal);
PageSegment* AppendPageSegment(PageSegment* array, DWORD count, const PageSegment* seg, PageStore* target,
                               LONG pageOrdinal);

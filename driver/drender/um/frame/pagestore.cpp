// Page stores in memory and in temporary files.
#include "frame/pagestore.h"

#include <cstring>

namespace {
const DWORD kStoreTag = POOL_TAG('D', 'p', 's', '0');

BOOL SeekFile(HANDLE file, DWORD offset) {
  if (offset >= 0x80000000u) return FALSE;  // the file position is a signed 32-bit distance
  // INVALID_SET_FILE_POINTER is 0xFFFFFFFF, which no offset below 0x80000000 can equal, so the
  // return value alone tells failure.
  return SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}
}  // namespace

BOOL MakeSpoolTempName(DWORD jobId, WCHAR* path, DWORD capacity, DWORD attempt) {
  if (!path || capacity == 0) return FALSE;
  path[0] = 0;
  WCHAR folder[261] = {};
  DWORD n = GetTempPathW(260, folder);
  // The name takes 12 characters, or 21 with the attempt suffix, and the 14 covers it with its
  // terminator and one spare. A folder of 20 characters thus needs a capacity of 34. GetTempPathW
  // returns more than 260 when the folder did not fit, in which case the buffer holds no usable
  // path.
  if (n == 0 || n > 260 || capacity < 14 || n > capacity - 14 - (attempt ? 9 : 0)) {
    path[capacity - 1] = 0;
    return FALSE;
  }
  if (attempt == 0) {
    // The mask holds the id to six digits, which the length check relies on. Jobs that differ only
    // above the low 24 bits get the same name here.
    wsprintfW(path, u"%svp%06x.tmp", folder, jobId & 0xFFFFFF);
  } else {
    wsprintfW(path, u"%svp%06x-%08x.tmp", folder, jobId & 0xFFFFFF, attempt);
  }
  path[capacity - 1] = 0;
  return TRUE;
}

// Any kind other than PAGESTORE_FILE gives a memory store. On failure everything allocated so far
// is released and null is returned.
PageStore* CreatePageStore(DWORD jobId, DWORD kind) {
  PageStore* store = static_cast<PageStore*>(GlobalAllocZero(sizeof(PageStore), kStoreTag));
  if (!store) return nullptr;
  if (kind == PAGESTORE_FILE) {
    store->kind = PAGESTORE_FILE;
    // The file is created exclusively: an existing file of the name (another job, or something
    // planted there) is never opened or truncated; a taken name moves on to a distinct one.
    DWORD seed = GetTickCount() ^ (DWORD)(ULONG_PTR)store;
    for (DWORD attempt = 0; attempt < 64; ++attempt) {
      // Attempt 0 tries the plain name. Setting the lowest bit keeps later suffixes from being 0,
      // which MakeSpoolTempName would take as the plain name again.
      DWORD suffix = attempt == 0 ? 0 : ((seed + attempt * 2654435761u) | 1u);
      if (!MakeSpoolTempName(jobId, store->path, 260, suffix)) break;
      HANDLE file = CreateFileW(store->path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        store->file = file;
        return store;
      }
      // Only a taken name is worth another try; an error such as a missing folder would come back
      // for each name.
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    GlobalFreeMem(store);
    return nullptr;
  }
  store->kind = PAGESTORE_MEMORY;
  store->blocks = static_cast<BYTE**>(GlobalAllocZero(sizeof(BYTE*), kStoreTag));
  if (!store->blocks) {
    GlobalFreeMem(store);
    return nullptr;
  }
  // A memory store starts with one block, so blockCount and capacity agree from the start while
  // size stays 0.
  store->blocks[0] = static_cast<BYTE*>(GlobalAllocZero(PAGESTORE_BLOCK, kStoreTag));
  if (!store->blocks[0]) {
    GlobalFreeMem(store->blocks);
    GlobalFreeMem(store);
    return nullptr;
  }
  store->blockCount = 1;
  store->capacity = PAGESTORE_BLOCK;
  return store;
}

// With keep the store is emptied but stays ready for writing; without it the blocks or the
// temporary file go and only the PageStore itself remains. Kept memory blocks retain their old
// bytes, and only size marks them as no longer part of the store.
void ResetPageStore(PageStore* store, BOOL keep) {
  if (!store) return;
  store->size = 0;
  if (store->kind == PAGESTORE_FILE) {
    if (!store->file) return;
    if (keep) {
      // SetEndOfFile cuts the file at the current position, so the move to the start has to come
      // first.
      SetFilePointer(store->file, 0, nullptr, FILE_BEGIN);
      SetEndOfFile(store->file);
    } else {
      // The file was opened without delete sharing, so the handle is closed before the file is
      // deleted.
      CloseHandle(store->file);
      store->file = nullptr;  // never closed twice
      DeleteFileW(store->path);
    }
    return;
  }
  if (!keep) {
    for (DWORD i = 0; i < store->blockCount; ++i) GlobalFreeMem(store->blocks[i]);
    GlobalFreeMem(store->blocks);
    store->blocks = nullptr;
    store->blockCount = 0;
    store->capacity = 0;
  }
}

void FreePageStore(PageStore* store) {
  if (!store) return;
  // Closes and deletes the temporary file, or frees the blocks, while the store that names them
  // still exists. Segments pointing at this store must not be used afterwards.
  ResetPageStore(store, FALSE);
  GlobalFreeMem(store);
}

// Grows a memory store to hold at least `needed` bytes and never shrinks it. The count is rounded
// up to whole blocks: 65537 bytes need 2. A file store returns FALSE, since it has no blocks.
BOOL GrowPageStore(PageStore* store, DWORD needed) {
  if (!store || store->kind != PAGESTORE_MEMORY) return FALSE;
  ULONGLONG want = ((ULONGLONG)needed + PAGESTORE_BLOCK - 1) / PAGESTORE_BLOCK;
  if (want <= store->blockCount) return TRUE;
  // blockCount is a WORD, and 65535 blocks of 65536 bytes still fit the DWORD capacity.
  if (want > PAGESTORE_MAX_BLOCKS) return FALSE;
  // Only the array of pointers is replaced; the existing blocks keep their addresses and contents.
  BYTE** blocks = static_cast<BYTE**>(GlobalAllocZero(sizeof(BYTE*) * want, kStoreTag));
  if (!blocks) return FALSE;
  if (store->blockCount) std::memcpy(blocks, store->blocks, sizeof(BYTE*) * store->blockCount);
  GlobalFreeMem(store->blocks);
  store->blocks = blocks;
  for (DWORD i = store->blockCount; i < want; ++i) {
    blocks[i] = static_cast<BYTE*>(GlobalAllocZero(PAGESTORE_BLOCK, kStoreTag));
    if (!blocks[i]) {
      // Blocks made so far stay in the array but are not counted; free them so nothing leaks.
      for (DWORD j = store->blockCount; j < i; ++j) {
        GlobalFreeMem(blocks[j]);
        blocks[j] = nullptr;
      }
      return FALSE;
    }
  }
  // Count and capacity change only once all new blocks exist, so a failed growth leaves the store
  // at its former size and usable.
  store->blockCount = (WORD)want;
  store->capacity = (DWORD)(want * PAGESTORE_BLOCK);
  return TRUE;
}

// Writes at any offset, overwriting or extending the store. Zero length returns FALSE, so callers
// filter out empty writes, as PxlWriteBytes does.
BOOL WritePageStore(PageStore* store, DWORD offset, const void* data, DWORD length) {
  if (!store || !data || length == 0) return FALSE;
  ULONGLONG end = (ULONGLONG)offset + length;
  // Offsets and size are 32-bit; the sum is formed in 64 bits so that it cannot wrap round to a
  // small end.
  if (end > 0xFFFFFFFFull) return FALSE;
  const BYTE* src = static_cast<const BYTE*>(data);
  if (store->kind == PAGESTORE_FILE) {
    // Reads and writes share one file position, so each call seeks first.
    if (!store->file || !SeekFile(store->file, offset)) return FALSE;
    DWORD done = 0;
    while (done < length) {
      DWORD wrote = 0;
      if (!WriteFile(store->file, src + done, length - done, &wrote, nullptr) || wrote == 0) return FALSE;
      done += wrote;
    }
  } else {
    if (store->capacity < end && !GrowPageStore(store, (DWORD)end)) return FALSE;
    DWORD pos = offset;
    DWORD remaining = length;
    for (DWORD i = offset / PAGESTORE_BLOCK; i < store->blockCount && remaining; ++i) {
      // `room` is what is left of block i from pos on. Writing 10 bytes at offset 65530 puts 6 at
      // the end of block 0, then 4 at the start of block 1.
      DWORD room = (DWORD)((ULONGLONG)(i + 1) * PAGESTORE_BLOCK - pos);
      DWORD n = room >= remaining ? remaining : room;
      std::memcpy(store->blocks[i] + (PAGESTORE_BLOCK - room), src, n);
      src += n;
      pos += n;
      remaining -= n;
    }
    if (remaining) return FALSE;
  }
  // Overwriting inside the store leaves the size alone, and a failed write never gets here.
  if (end > store->size) store->size = (DWORD)end;
  return TRUE;
}

BOOL AppendPageStore(PageStore* store, const void* data, DWORD length) {
  return store ? WritePageStore(store, store->size, data, length) : FALSE;
}

// An offset at or past the end returns FALSE, while a range that only runs past the end returns
// TRUE with the shorter count in `read`.
BOOL ReadPageStore(PageStore* store, DWORD offset, void* buffer, DWORD length, DWORD* read) {
  if (read) *read = 0;
  if (!store || !buffer || offset >= store->size || length == 0) return FALSE;
  BYTE* dst = static_cast<BYTE*>(buffer);
  DWORD total = 0;
  if (store->kind == PAGESTORE_FILE) {
    if (!store->file || !SeekFile(store->file, offset)) return FALSE;
    while (total < length) {
      DWORD got = 0;
      if (!ReadFile(store->file, dst + total, length - total, &got, nullptr)) return FALSE;
      // End of file is a short read, not an error.
      if (got == 0) break;
      total += got;
    }
  } else {
    // Blocks usually extend beyond the stored data, so the length is cut to it: size 100, offset
    // 90 and length 50 give 10 bytes. The offset check above keeps the subtraction from wrapping.
    if (length > store->size - offset) length = store->size - offset;
    DWORD pos = offset;
    for (DWORD i = offset / PAGESTORE_BLOCK; i < store->blockCount && total < length; ++i) {
      DWORD room = (DWORD)((ULONGLONG)(i + 1) * PAGESTORE_BLOCK - pos);
      DWORD n = room >= length - total ? length - total : room;
      std::memcpy(dst + total, store->blocks[i] + (PAGESTORE_BLOCK - room), n);
      total += n;
      pos += n;
    }
  }
  if (read) *read = total;
  return TRUE;
}

// Copies through a buffer of one block, so either store may be of either kind. After a failure the
// chunks already written stay in the target.
BOOL CopyPageStoreRange(PageStore* source, DWORD sourceOffset, PageStore* target, DWORD targetOffset,
                        DWORD length) {
  if (!source || !target || sourceOffset >= source->size) return FALSE;
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(PAGESTORE_BLOCK, kStoreTag));
  if (!buffer) return FALSE;
  BOOL ok = TRUE;
  DWORD remaining = length;
  while (remaining) {
    DWORD want = remaining < PAGESTORE_BLOCK ? remaining : PAGESTORE_BLOCK;
    DWORD got = 0;
    if (!ReadPageStore(source, sourceOffset, buffer, want, &got) || got == 0 ||
        !WritePageStore(target, targetOffset, buffer, got)) {
      ok = FALSE;
      break;
    }
    sourceOffset += got;
    targetOffset += got;
    remaining -= got;
    if (got < want) break;  // the source ended early: what it had was copied
  }
  GlobalFreeMem(buffer);
  return ok;
}

DWORD GetPageStoreSize(const PageStore* store) {
  return store ? store->size : 0;
}

// Leaves pageOrdinal untouched. The segment only refers to the store and does not own it.
void InitPageSegment(PageSegment* seg, LONG kind, PageStore* store, DWORD offset, DWORD length,
                     const JobTicket* ticket) {
  seg->kind = kind;
  seg->store = store;
  seg->offset = offset;
  seg->length = length;
  if (ticket) {
    std::memcpy(&seg->ticket, ticket, sizeof(JobTicket));
  } else {
    std::memset(&seg->ticket, 0, sizeof(JobTicket));
  }
}

// The length is the store's size at this moment; bytes appended later are not part of the segment.
void InitWholePageSegment(PageSegment* seg, LONG kind, PageStore* store, const JobTicket* ticket) {
  InitPageSegment(seg, kind, store, 0, GetPageStoreSize(store), ticket);
}

namespace {
// Without a target the clone shares the source's store. With one, the bytes are appended to the
// target and the clone points to them there.
BOOL FillClone(PageSegment* out, const PageSegment* seg, PageStore* target, LONG pageOrdinal) {
  *out = *seg;
  out->pageOrdinal = pageOrdinal;
  if (target) {
    // Taken before the copy, because the copy itself moves the end of the target.
    DWORD at = GetPageStoreSize(target);
    // An empty segment skips the copy, which would fail if its offset lay at the end of the
    // source.
    if (seg->length && !CopyPageStoreRange(seg->store, seg->offset, target, at, seg->length)) return FALSE;
    out->store = target;
    out->offset = at;
  }
  return TRUE;
}
}  // namespace

PageSegment* ClonePageSegment(const PageSegment* seg, PageStore* target, LONG pageOrdinal) {
  if (!seg) return nullptr;
  PageSegment* copy = static_cast<PageSegment*>(GlobalAllocZero(sizeof(PageSegment), kStoreTag));
  if (!copy) return nullptr;
  if (!FillClone(copy, seg, target, pageOrdinal)) {
    GlobalFreeMem(copy);
    return nullptr;
  }
  return copy;
}

// Returns a new array of count + 1 segments and frees the old one. On null the old array is
// untouched and still belongs to the caller. A null array with a count, or an array with a count
// of 0, is refused.
PageSegment* AppendPageSegment(PageSegment* array, DWORD count, const PageSegment* seg, PageStore* target,
                               LONG pageOrdinal) {
  if (!seg) return nullptr;
  if (!array && count == 0) return ClonePageSegment(seg, target, pageOrdinal);
  if (!array || count == 0) return nullptr;
  PageSegment last;
  // Cloned before the old array is freed, so seg may point into that array.
  if (!FillClone(&last, seg, target, pageOrdinal)) return nullptr;
  PageSegment* grown =
      static_cast<PageSegment*>(GlobalAllocZero(sizeof(PageSegment) * (count + 1ull), kStoreTag));
  if (!grown) return nullptr;
  std::memcpy(grown, array, sizeof(PageSegment) * count);
  grown[count] = last;
  GlobalFreeMem(array);
  return grown;
}

// Resources. A module's compiled resources (a .res image, see RESOURCES.md) are embedded in it under
// the exported symbol zedq_resource_data; FindResourceW walks that image in place, so an HRSRC is
// the address of the resource's header and LoadResource/LockResource give the address of its data.
// Bitmaps and icons become GDI objects; menus are parsed into menu objects.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "internal.h"
#include "zplat/gdi_window.h"
#include "zplat/modules.h"
#include "winnls.h"

namespace zu {

namespace {

// Both symbols must be defined in the module itself for ImageOfHandle to accept it: one gives the
// first byte of the image, the other a 64-bit byte count.
const char kDataSymbol[] = "zedq_resource_data";
const char kSizeSymbol[] = "zedq_resource_size";

// A null data pointer means the module has no resources; callers test that, not the size.
struct Image {
  const BYTE* data = nullptr;
  size_t size = 0;
};

// dladdr reports the load address of whichever loaded object contains the address, so two
// addresses belong to the same module exactly when their bases are equal.
const void* ModuleBase(const void* address) {
  Dl_info info;
  if (!dladdr(address, &info)) return nullptr;
  return info.dli_fbase;
}

// The resource image of a dlopen handle, only when the symbol is the module's own (dlsym also
// searches the libraries a module depends on).
Image ImageOfHandle(void* handle) {
  Image img;
  if (!handle) return img;
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return img;
  // The link map's l_ld points at the module's own dynamic section, so its base identifies the
  // module behind the handle. The handle itself is not an address inside the module and could not
  // be passed to dladdr.
  const void* base = ModuleBase(map->l_ld);
  const BYTE* data = (const BYTE*)dlsym(handle, kDataSymbol);
  const uint64_t* size = (const uint64_t*)dlsym(handle, kSizeSymbol);
  // Without the base comparison, a module that has no resources but links to a library that does
  // would answer with that library's resources. Both symbols are compared, so data and size cannot
  // come from different modules.
  if (!data || !size || !base || ModuleBase(data) != base || ModuleBase(size) != base) return img;
  img.data = data;
  img.size = (size_t)*size;
  return img;
}

Image ImageOf(HINSTANCE instance) {
  return ImageOfHandle(ZPlatModuleDlHandle((HMODULE)instance));
}

// One resource of an image. header and data point into the module's memory and are valid only
// while it stays loaded; the two strings are copies. An ordinal of 0 means the type or name is
// given as text in the matching string.
struct Entry {
  const BYTE* header;
  const BYTE* data;
  DWORD size;
  WORD typeOrdinal;
  ustr typeName;
  WORD nameOrdinal;
  ustr nameText;
  WORD language;
};

// Reads a type or name field, which is either the word 0xFFFF followed by a number, or
// zero-terminated UTF-16 text. The words FFFF 0003 give ordinal 3 and use 4 bytes. The numeric
// form leaves text untouched, so the caller passes an empty string. False means the field runs
// past end.
bool ReadId(const BYTE* p, const BYTE* end, WORD* ordinal, ustr* text, const BYTE** next) {
  if (p + 2 > end) return false;
  WORD first;
  memcpy(&first, p, 2);
  if (first == 0xFFFF) {
    if (p + 4 > end) return false;
    memcpy(ordinal, p + 2, 2);
    *next = p + 4;
    return true;
  }
  *ordinal = 0;
  text->clear();
  while (p + 2 <= end) {
    WORD c;
    memcpy(&c, p, 2);
    p += 2;
    if (!c) {
      *next = p;
      return true;
    }
    text->push_back(c);
  }
  return false;
}

// Walks the entries of a .res image; stops at the first damaged one.
template <typename F>
void Walk(const Image& img, F&& f) {
  const BYTE* p = img.data;
  const BYTE* end = img.data + img.size;
  // 32 bytes is the smallest header: two sizes (8), a numeric type and name (4 each) and 16 bytes
  // of fixed fields.
  while (p && p + 32 <= end) {
    DWORD dataSize, headerSize;
    memcpy(&dataSize, p, 4);
    memcpy(&headerSize, p + 4, 4);
    // The sizes are compared with what is left of the image by subtraction, after headerSize is
    // known to fit, so a huge dataSize cannot wrap a sum and slip through.
    if (headerSize < 24 || (size_t)(end - p) < headerSize || (size_t)(end - p) - headerSize < dataSize)
      return;
    Entry e{};
    e.header = p;
    e.data = p + headerSize;
    e.size = dataSize;
    const BYTE* q = p + 8;
    if (!ReadId(q, p + headerSize, &e.typeOrdinal, &e.typeName, &q)) return;
    if (!ReadId(q, p + headerSize, &e.nameOrdinal, &e.nameText, &q)) return;
    size_t off = (size_t)(q - p);
    // The fixed fields start on a 4-byte boundary after the two names, counted from the header's
    // start: names ending at offset 18 put them at 20. The language is the word 6 bytes into them,
    // after the data version and the memory flags.
    off = (off + 3) & ~(size_t)3;
    if (off + 16 > headerSize) return;
    memcpy(&e.language, p + off + 6, 2);
    // A .res file begins with an empty entry of type 0 that only marks the format. It is stepped
    // over and not passed to the callback.
    bool empty = e.typeOrdinal == 0 && e.typeName.empty() && dataSize == 0;
    if (!empty && !f(e)) return;
    // Each entry's data is padded to 4 bytes, so 5 bytes of data take up 8. If the last entry
    // lacks its padding the walk ends here, but that entry has already been passed to the
    // callback.
    size_t next = headerSize + (((size_t)dataSize + 3) & ~(size_t)3);
    if (next > (size_t)(end - p)) return;
    p += next;
  }
}

// An id is a small integer in the pointer, a string such as "#123" meaning the number 123, or text
// compared without regard to case. A string starting with # is matched only against numbers, and
// an entry with ordinal 0 matches no number.
bool IdMatches(const WCHAR* id, WORD ordinal, const ustr& text) {
  if (IS_INTRESOURCE(id)) return ordinal && ordinal == (WORD)(ULONG_PTR)id;
  if (id[0] == u'#') {
    unsigned v = 0;
    for (const WCHAR* p = id + 1; *p; ++p) {
      if (*p < u'0' || *p > u'9') return false;
      v = v * 10 + (*p - u'0');
    }
    return ordinal && ordinal == v;
  }
  return !ordinal && EqualNoCase(text, Str(id));
}

// The ordinal a numeric type or name stands for (0 when it names none); false for a text id.
bool OrdinalOf(const WCHAR* id, WORD* ordinal) {
  if (IS_INTRESOURCE(id)) {
    *ordinal = (WORD)(ULONG_PTR)id;
    return true;
  }
  if (id[0] != u'#') return false;
  unsigned v = 0;  // read as IdMatches reads it
  for (const WCHAR* p = id + 1; *p; ++p) {
    // A string such as "#12x" counts as a number that names nothing, because IdMatches refuses it
    // for every entry. Returning true with 0 lets Find skip a scan that could not match.
    if (*p < u'0' || *p > u'9') {
      *ordinal = 0;
      return true;
    }
    v = v * 10 + (*p - u'0');
  }
  *ordinal = v > 0xFFFF ? 0 : (WORD)v;
  return true;
}

// The entries of a module's image, read once, grouped by type ordinal (in image order). Modules
// keep their images while loaded; the index is dropped whenever a module is unloaded.
struct ImageIndex {
  // Both maps hold positions in this vector, so entries may only be appended while the index is
  // being built.
  std::vector<Entry> entries;
  // Covers every entry with a numeric type, including those whose name is text; Find scans this
  // group when the name is text.
  std::map<WORD, std::vector<size_t>> byType;
  std::map<std::pair<WORD, WORD>, std::vector<size_t>> byTypeAndName;  // both numbers, image order
};

// Guards the index cache inside IndexOf. Find holds it for the whole lookup, because the index it
// is reading would be destroyed if another thread's lookup cleared the cache.
std::mutex& IndexLock() {
  static auto* lock = new std::mutex;  // never destroyed: lookups may come at exit
  return *lock;
}

// The caller must hold IndexLock, and may use the returned pointer only while holding it. The map
// keeps its nodes in place, so adding another module does not move an index. A module without an
// image gives null and is not cached, so it is asked again next time.
const ImageIndex* IndexOf(HINSTANCE instance) {
  static auto& indexes = *new std::map<HINSTANCE, ImageIndex>;
  static unsigned long unloads = 0;
  unsigned long now = ZPlatModuleUnloads();
  // Cached entries point into module memory, which goes away on unload, and a later module could
  // get the same handle. Any change in the unload count therefore drops every index, not just one.
  if (now != unloads) {
    indexes.clear();
    unloads = now;
  }
  auto it = indexes.find(instance);
  if (it != indexes.end()) return &it->second;
  Image img = ImageOf(instance);
  if (!img.data) return nullptr;
  ImageIndex index;
  Walk(img, [&](const Entry& e) {
    // The position is taken before the entry is appended, so size() is the index the entry is
    // about to get. Moving the push_back above these lines would make each position one too high.
    if (e.typeOrdinal) index.byType[e.typeOrdinal].push_back(index.entries.size());
    if (e.typeOrdinal && e.nameOrdinal)
      index.byTypeAndName[{e.typeOrdinal, e.nameOrdinal}].push_back(index.entries.size());
    index.entries.push_back(e);
    return true;
  });
  return &indexes.emplace(instance, std::move(index)).first->second;
}

// Returns the header of the best match, or null with the reason in error. A negative language
// means the automatic choice of FindResourceW; 0 or more asks for that language. error is written
// even on success, so callers should read it only when the result is null.
const BYTE* Find(HINSTANCE instance, const WCHAR* name, const WCHAR* type, int language, DWORD* error) {
  std::lock_guard<std::mutex> lock(IndexLock());
  const ImageIndex* index = IndexOf(instance);
  *error = ERROR_RESOURCE_DATA_NOT_FOUND;
  if (!index) return nullptr;
  const BYTE* exact = nullptr;
  const BYTE* primary = nullptr;
  const BYTE* neutral = nullptr;
  const BYTE* any = nullptr;
  const BYTE* english = nullptr;
  bool automatic = language < 0;
  int wanted = automatic ? (int)GetUserDefaultUILanguage() : language;
  bool typeSeen = false, nameSeen = false;
  // Records the first entry, in image order, for each level of language match; the choice between
  // the levels is made after the scan. typeSeen and nameSeen note how far any entry got, for the
  // error code.
  auto look = [&](const Entry& e) {
    if (!IdMatches(type, e.typeOrdinal, e.typeName)) return;
    typeSeen = true;
    if (!IdMatches(name, e.nameOrdinal, e.nameText)) return;
    nameSeen = true;
    if (!any) any = e.header;
    if (wanted >= 0) {
      if (e.language == wanted && !exact) exact = e.header;
      if (PRIMARYLANGID(e.language) == PRIMARYLANGID(wanted) && !primary) primary = e.header;
    }
    if (e.language == 0x0409 && !english) english = e.header;
    if (PRIMARYLANGID(e.language) == 0 && !neutral) neutral = e.header;
  };
  WORD typeOrdinal, nameOrdinal;
  // Entries with a text type are in neither map, so a text type needs a scan of the whole image.
  if (!OrdinalOf(type, &typeOrdinal)) {
    for (const Entry& e : index->entries) look(e);
  } else if (auto group = index->byType.find(typeOrdinal); typeOrdinal && group != index->byType.end()) {
    // The group exists, so the type is known to be present. typeSeen is set by hand because look
    // may run for no entry at all, and a missing name would then be reported as a missing type.
    if (OrdinalOf(name, &nameOrdinal)) {
      // A number names only entries of that number (none for 0): those of the type, in image order.
      typeSeen = true;
      if (auto named = index->byTypeAndName.find({typeOrdinal, nameOrdinal});
          nameOrdinal && named != index->byTypeAndName.end())
        for (size_t i : named->second) look(index->entries[i]);
    } else {
      for (size_t i : group->second) look(index->entries[i]);
    }
  }
  const BYTE* found;
  if (automatic) {
    // FindResourceW: a language-neutral resource, else the user interface language, else its
    // primary language, else English (United States), else the first one.
    found = neutral ? neutral : (exact ? exact : (primary ? primary : (english ? english : any)));
  } else {
    // A request for 0x0807 (Swiss German) with entries in 0x0407 and 0 picks 0x0407, since both
    // share primary language 7. Without that entry it falls back to the neutral one. English and
    // the first entry are not tried for an explicit language other than 0.
    found = exact ? exact : (primary ? primary : (neutral ? neutral : nullptr));
    if (language == 0 && !found) found = any;
  }
  // The error names the first thing that failed: type, then name, then language. The language
  // error arises only for an explicit language, since the automatic choice accepts any entry whose
  // type and name match.
  if (!found)
    *error = !typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                       : (!nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_LANG_NOT_FOUND);
  return found;
}

// Reads the two sizes at the start of a resource header; the data begins right after the header.
// Only null is refused, so header must be a pointer that Find returned, whose sizes Walk has
// already checked against the image.
bool EntryOf(const BYTE* header, const BYTE** data, DWORD* size) {
  if (!header) return false;
  DWORD ds, hs;
  memcpy(&ds, header, 4);
  memcpy(&hs, header + 4, 4);
  *data = header + hs;
  *size = ds;
  return true;
}

// ---- GDI, bound at run time (see paint.cpp) ----
template <typename T>
T GdiFn(const char* name) {
  // Looks the function up among the libraries already loaded into the process, so this code does
  // not need to link to GDI. The result is null when no such library is present, and callers must
  // test it before the call.
  return (T)dlsym(RTLD_DEFAULT, name);
}

// The number of 4-byte entries between the header and the pixels. With biClrUsed 0, a 4-bit image
// has the full 16 colours, and a BI_BITFIELDS image has three channel masks instead of a palette.
size_t DibColors(const BITMAPINFOHEADER* bih) {
  if (bih->biClrUsed) return bih->biClrUsed;
  if (bih->biBitCount <= 8) return (size_t)1 << bih->biBitCount;
  if (bih->biCompression == 3 /* BI_BITFIELDS */) return 3;
  return 0;
}

// A DIB section holding the packed DIB's pixels (height taken as given).
HBITMAP DibFromPacked(const BYTE* p, size_t size, LONG height) {
  auto createDib = GdiFn<decltype(&CreateDIBSection)>("CreateDIBSection");
  if (!createDib || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER bih;
  memcpy(&bih, p, sizeof bih);
  // The limits on width and height keep the size arithmetic below small enough not to overflow.
  if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biWidth <= 0 || bih.biWidth > 16384) return nullptr;
  size_t colors = DibColors(&bih);
  size_t header = bih.biSize + colors * 4;
  LONG absHeight = height < 0 ? -height : height;
  if (absHeight == 0 || absHeight > 16384) return nullptr;
  // DIB rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, rounded up to 256, or 32
  // bytes.
  size_t stride = (((size_t)bih.biWidth * bih.biBitCount + 31) / 32) * 4;
  size_t bytes = stride * (size_t)absHeight;
  if (header > size || bytes > size - header) return nullptr;
  // The header is rebuilt in its basic form with the colour table directly behind it. The source
  // may have a longer header, so its table is read from biSize and not from a fixed offset.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + colors * 4);
  BITMAPINFOHEADER h2 = bih;
  h2.biSize = sizeof(BITMAPINFOHEADER);
  // The caller's height replaces the one in the header. An icon passes half of biHeight, since its
  // header also counts the AND mask; a negative height keeps the rows top-down.
  h2.biHeight = height;
  h2.biSizeImage = (DWORD)bytes;
  memcpy(info.data(), &h2, sizeof h2);
  memcpy(info.data() + sizeof h2, p + bih.biSize, colors * 4);
  void* bits = nullptr;
  HBITMAP bmp = createDib(nullptr, (const BITMAPINFO*)info.data(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) memcpy(bits, p + header, bytes);
  return bmp;
}

// A monochrome bitmap resource becomes a monochrome device bitmap, as Windows makes it: top-down
// rows padded to 16 bits (so GetObjectW's bmWidthBytes and GetBitmapBits agree), bit 1 the brighter
// of the two palette colours.
HBITMAP MonoBitmapFromPacked(const BYTE* p, size_t size) {
  auto createBitmap = GdiFn<decltype(&CreateBitmap)>("CreateBitmap");
  if (!createBitmap || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER bih;
  memcpy(&bih, p, sizeof bih);
  if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biWidth <= 0 || bih.biWidth > 16384) return nullptr;
  LONG height = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
  if (height == 0 || height > 16384) return nullptr;
  size_t colors = DibColors(&bih);
  size_t header = bih.biSize + colors * 4;
  size_t stride = (((size_t)bih.biWidth + 31) / 32) * 4;
  if (header > size || stride * (size_t)height > size - header) return nullptr;
  bool invert = false;
  if (colors >= 2) {
    const BYTE* c0 = p + bih.biSize;  // RGBQUAD: blue, green, red, reserved
    const BYTE* c1 = c0 + 4;
    int bright0 = c0[0] + c0[1] + c0[2], bright1 = c1[0] + c1[1] + c1[2];
    // A set bit must mean the brighter colour, so the bits are flipped when palette entry 0 is
    // brighter than entry 1. With equal brightness, or fewer than two colours, they stay as they
    // are.
    invert = bright0 > bright1;
  }
  // Source rows are padded to 32 bits and the new rows to 16, so a width of 10 takes 4 bytes in
  // the resource and 2 here. The new row is never the longer one, so copying wordStride bytes
  // stays inside the source row.
  size_t wordStride = (((size_t)bih.biWidth + 15) / 16) * 2;
  std::vector<BYTE> rows(wordStride * (size_t)height);
  for (LONG y = 0; y < height; y++) {
    // A positive height means the resource stores its bottom row first, so row 0 of the result
    // comes from the last stored row.
    LONG srcRow = bih.biHeight < 0 ? y : height - 1 - y;
    const BYTE* src = p + header + stride * (size_t)srcRow;
    BYTE* dst = rows.data() + wordStride * (size_t)y;
    for (size_t i = 0; i < wordStride; i++) dst[i] = invert ? (BYTE)~src[i] : src[i];
  }
  return createBitmap(bih.biWidth, height, 1, 1, rows.data());
}

// An icon image (packed DIB with XOR and AND masks, height doubled) made into an icon.
HICON IconFromImage(const BYTE* p, size_t size, bool icon, DWORD hotX, DWORD hotY) {
  auto createIcon = GdiFn<decltype(&ZPlatGdiCreateIcon)>("ZPlatGdiCreateIcon");
  auto createBitmap = GdiFn<decltype(&CreateBitmap)>("CreateBitmap");
  auto deleteObject = GdiFn<decltype(&DeleteObject)>("DeleteObject");
  if (!createIcon || !createBitmap || !deleteObject || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  if (size >= 8 && p[0] == 0x89 && p[1] == 'P') return nullptr;  // PNG images are not read
  BITMAPINFOHEADER bih;
  memcpy(&bih, p, sizeof bih);
  // The header's height counts the colour rows and the AND mask rows together: a 32-pixel icon
  // says 64. A top-down image has a negative height and is refused just below.
  LONG w = bih.biWidth, h = bih.biHeight / 2;
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return nullptr;
  size_t colors = DibColors(&bih);
  size_t header = bih.biSize + colors * 4;
  size_t xorStride = (((size_t)w * bih.biBitCount + 31) / 32) * 4;
  size_t andStride = (((size_t)w + 31) / 32) * 4;
  // The colour table, the XOR rows and the AND rows follow each other, and all three must fit
  // before any of them is read.
  if (header + xorStride * h + andStride * h > size) return nullptr;
  // The size passed leaves out the AND mask, so only the colour rows are copied. A 1-bit icon gets
  // no colour bitmap; its XOR rows go into the lower half of the mask.
  HBITMAP color = bih.biBitCount == 1 ? nullptr : DibFromPacked(p, header + xorStride * h, h);
  // The AND mask: bottom-up, 32-bit rows in the image; CreateBitmap takes top-down 16-bit rows.
  size_t wordStride = (((size_t)w + 15) / 16) * 2;
  const BYTE* andBits = p + header + xorStride * h;
  HBITMAP mask;
  if (color) {
    std::vector<BYTE> m(wordStride * h, 0);
    for (LONG y = 0; y < h; ++y) memcpy(&m[y * wordStride], andBits + (h - 1 - y) * andStride, wordStride);
    mask = createBitmap(w, h, 1, 1, m.data());
  } else {
    // Monochrome: AND mask on top, XOR mask below.
    std::vector<BYTE> m(wordStride * h * 2, 0);
    const BYTE* xorBits = p + header;
    for (LONG y = 0; y < h; ++y) {
      memcpy(&m[y * wordStride], andBits + (h - 1 - y) * andStride, wordStride);
      memcpy(&m[(h + y) * wordStride], xorBits + (h - 1 - y) * xorStride, wordStride);
    }
    mask = createBitmap(w, h * 2, 1, 1, m.data());
  }
  HICON result = mask ? createIcon(mask, color, icon, hotX, hotY) : nullptr;
  // Both bitmaps are deleted whether or not an icon was made, so the icon must not rely on these
  // handles afterwards.
  if (mask) deleteObject(mask);
  if (color) deleteObject(color);
  return result;
}

// A plain system icon or cursor: an opaque square with a one-pixel frame.
HICON SystemIcon(WORD id, bool cursor) {
  static std::map<int, HICON> made;
  // The same number can name both an icon and a cursor; the extra bit keeps the two apart in the
  // cache.
  int key = id | (cursor ? 0x10000 : 0);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  auto createIcon = GdiFn<decltype(&ZPlatGdiCreateIcon)>("ZPlatGdiCreateIcon");
  auto createBitmap = GdiFn<decltype(&CreateBitmap)>("CreateBitmap");
  auto deleteObject = GdiFn<decltype(&DeleteObject)>("DeleteObject");
  HICON icon;
  if (createIcon && createBitmap && deleteObject) {
    // A row of 32 pixels takes 4 bytes. The first 32 rows are the AND mask and the next 32 the XOR
    // mask, which is why the frame is drawn from row 32 on. Pixel x = 10 is bit 0x20 of byte 1.
    std::vector<BYTE> bits(4 * 64, 0);  // AND all 0 (opaque), XOR: frame
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (x == 0 || y == 0 || x == 31 || y == 31) bits[(32 + y) * 4 + x / 8] |= (BYTE)(0x80 >> (x % 8));
    HBITMAP mask = createBitmap(32, 64, 1, 1, bits.data());
    icon = createIcon(mask, nullptr, !cursor, cursor ? 0 : 0, cursor ? 0 : 0);
    deleteObject(mask);
  } else {
    // Without GDI there is nothing to draw with, so a made-up non-zero value, distinct for each
    // key, stands in for the handle and the load still succeeds.
    icon = (HICON)(ULONG_PTR)(0x7E000000 + key);
  }
  made[key] = icon;
  return icon;
}

std::set<HICON> g_sharedIcons;  // icons of LoadIcon/LoadCursor, which are never destroyed

// ---- Menus ----
struct MenuItem {
  UINT flags;
  UINT id;
  ustr text;
  struct Menu* sub;
};
struct Menu {
  std::vector<MenuItem> items;
};
// Every live menu, submenus included. An HMENU is a plain Menu pointer, so functions look it up
// here before following it; new menus must be inserted at once, or FreeMenu ignores them.
std::set<Menu*> g_menus;

// Reads one menu level: flags, a command id unless the item is a popup, then zero-terminated text.
// p is a reference, so after a submenu the parent level carries on where the submenu stopped. True
// is returned only after an item with MF_END; running out of data is a failure.
bool ParseMenu(const BYTE*& p, const BYTE* end, Menu* menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    if (p + 2 > end) return false;
    WORD flags;
    memcpy(&flags, p, 2);
    p += 2;
    MenuItem item{(UINT)(flags & ~MF_END), 0, u"", nullptr};
    if (!(flags & MF_POPUP)) {
      if (p + 2 > end) return false;
      WORD id;
      memcpy(&id, p, 2);
      p += 2;
      item.id = id;
    }
    for (;;) {
      if (p + 2 > end) return false;
      WORD c;
      memcpy(&c, p, 2);
      p += 2;
      if (!c) break;
      item.text.push_back(c);
    }
    if (flags & MF_POPUP) {
      // The submenu is registered before it is parsed, and its item is attached even when parsing
      // fails, so that FreeMenu on the top menu reaches the partly built tree.
      item.sub = new Menu();
      g_menus.insert(item.sub);
      item.id = 0xFFFFFFFF;
      if (!ParseMenu(p, end, item.sub, depth + 1)) {
        menu->items.push_back(item);
        return false;
      }
    }
    // A separator is stored as an item with no text and id 0; the flag is added so that later code
    // can recognise it.
    if (item.text.empty() && !item.id && !(flags & MF_POPUP)) item.flags |= MF_SEPARATOR;
    menu->items.push_back(item);
    // Tests the flags as read from the resource, because item.flags no longer has MF_END.
    if (flags & MF_END) return true;
  }
}

// The menu and position holding an item: by position in this menu, or by command anywhere below it.
bool Locate(Menu* m, UINT position, UINT flags, Menu** holder, size_t* index, int depth = 0) {
  if (!g_menus.count(m) || depth > 16) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return false;
    *holder = m;
    *index = position;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    // A search by command goes depth first and returns the first match. Popup items are not
    // matched by id; the search only goes into them.
    if (!m->items[i].sub && m->items[i].id == position) {
      *holder = m;
      *index = i;
      return true;
    }
    if (m->items[i].sub && Locate(m->items[i].sub, position, flags, holder, index, depth + 1)) return true;
  }
  return false;
}

void FreeMenu(Menu* m) {
  if (!g_menus.count(m)) return;
  // The menu leaves g_menus before its submenus are visited, so a submenu reached twice, or one
  // that leads back to this menu, is not freed again.
  g_menus.erase(m);
  for (auto& it : m->items)
    if (it.sub) FreeMenu(it.sub);
  delete m;
}

}  // namespace

// Looks up a resource with the automatic language choice and returns the address of its data
// inside the module, which the caller must not free. size is set only on success; on failure the
// result is null and the last error says why.
const void* FindResourceData(HINSTANCE instance, const WCHAR* name, const WCHAR* type, DWORD* size) {
  DWORD error;
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BYTE* header = Find(instance, name, type, -1, &error);
  const BYTE* data;
  if (!header || !EntryOf(header, &data, size)) {
    SetLastError(error);
    return nullptr;
  }
  return data;
}

// The number of bytes from p to the end of the resource that holds it, or 0 when p is not inside
// resource data. For a pointer 30 bytes into a 100-byte resource the result is 70.
size_t ResourceBytesFrom(const void* p) {
  Dl_info info;
  if (!p || !dladdr(p, &info) || !info.dli_fname) return 0;
  // RTLD_NOLOAD yields a handle only for a module that is already loaded. An empty file name is
  // turned into null, which stands for the main program.
  void* handle =
      dlopen(info.dli_fname && *info.dli_fname ? info.dli_fname : nullptr, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return 0;
  Image img = ImageOfHandle(handle);
  // This gives back only the reference dlopen just took. The image can still be read, since the
  // module was loaded before the call.
  dlclose(handle);
  if (!img.data || (const BYTE*)p < img.data || (const BYTE*)p >= img.data + img.size) return 0;
  size_t result = 0;
  Walk(img, [&](const Entry& e) {
    if ((const BYTE*)p >= e.data && (const BYTE*)p < e.data + e.size) {
      result = (size_t)(e.data + e.size - (const BYTE*)p);
      return false;
    }
    return true;
  });
  return result;
}

HBITMAP LoadBitmapInternal(HINSTANCE instance, const WCHAR* name) {
  DWORD size;
  const BYTE* p = (const BYTE*)FindResourceData(instance, name, RT_BITMAP, &size);
  if (!p) return nullptr;
  if (size < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  BITMAPINFOHEADER bih;
  memcpy(&bih, p, sizeof bih);
  // Only uncompressed 1-bit images become device bitmaps; everything else becomes a DIB section
  // with the height and row order of its header.
  HBITMAP b = bih.biBitCount == 1 && bih.biCompression == BI_RGB ? MonoBitmapFromPacked(p, size)
                                                                 : DibFromPacked(p, size, bih.biHeight);
  if (!b) SetLastError(ERROR_INVALID_DATA);
  return b;
}

// Loads in two steps: the group resource lists the available images, and the best entry gives the
// id of the resource that holds the pixels. A null instance means a system icon or cursor instead.
// A size of 0 or less is replaced by the system's icon or cursor size.
HICON LoadIconInternal(HINSTANCE instance, const WCHAR* name, bool cursor, int cx, int cy) {
  if (!instance) {
    if (!IS_INTRESOURCE(name)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    WORD id = (WORD)(ULONG_PTR)name;
    bool known = cursor ? (id >= 32512 && id <= 32651) : (id >= 32512 && id <= 32518);
    if (!known) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    HICON icon = SystemIcon(id, cursor);
    g_sharedIcons.insert(icon);
    return icon;
  }
  DWORD size;
  const BYTE* dir =
      (const BYTE*)FindResourceData(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, &size);
  if (!dir) return nullptr;
  if (size < 6) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD count;
  memcpy(&count, dir + 4, 2);
  if (cx <= 0) cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  if (cy <= 0) cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  // The entry closest in size, then deepest in colour.
  int best = -1;
  long bestScore = 0;
  // The directory is a 6-byte header, with the count at offset 4, followed by 14-byte entries. The
  // loop also stops at the end of the data, so a count that is too large cannot lead outside it.
  for (WORD i = 0; i < count && 6 + (size_t)(i + 1) * 14 <= size; ++i) {
    const BYTE* e = dir + 6 + i * 14;
    int w, h, bpp;
    if (cursor) {
      WORD ww, hh, bb;
      memcpy(&ww, e, 2);
      memcpy(&hh, e + 2, 2);
      memcpy(&bb, e + 6, 2);
      w = ww;
      // A cursor entry stores its sizes as words, with the height covering both masks. An icon
      // entry stores them as bytes, where 0 stands for 256.
      h = hh / 2;
      bpp = bb;
    } else {
      w = e[0] ? e[0] : 256;
      h = e[1] ? e[1] : 256;
      WORD bb;
      memcpy(&bb, e + 6, 2);
      bpp = bb;
    }
    // The lowest score wins, and one pixel of size difference outweighs any usual colour depth.
    // For a wanted 32x32, a 32x32 image scores -32 at 32 bits and -4 at 4 bits, while 48x48 at 32
    // bits scores 31968. On a tie the earlier entry stays.
    long score = (long)std::abs(w - cx) * 1000 + std::abs(h - cy) * 1000 - bpp;
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best < 0) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD id;
  // The last word of a directory entry is the id of the RT_ICON or RT_CURSOR resource with the
  // image.
  memcpy(&id, dir + 6 + best * 14 + 12, 2);
  DWORD isize;
  const BYTE* img =
      (const BYTE*)FindResourceData(instance, MAKEINTRESOURCEW(id), cursor ? RT_CURSOR : RT_ICON, &isize);
  if (!img) return nullptr;
  DWORD hx = 0, hy = 0;
  if (cursor) {
    if (isize < 4) return nullptr;
    // A cursor resource starts with its hotspot, two words that come before the DIB and must be
    // skipped; an icon resource starts with the DIB itself.
    WORD x, y;
    memcpy(&x, img, 2);
    memcpy(&y, img + 2, 2);
    hx = x;
    hy = y;
    img += 4;
    isize -= 4;
  }
  HICON icon = IconFromImage(img, isize, !cursor, hx, hy);
  if (!icon) SetLastError(ERROR_INVALID_DATA);
  return icon;
}

}  // namespace zu

using namespace zu;

ZPLAT_API HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  DWORD error;
  if (!lpName || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BYTE* h = Find(hModule, lpName, lpType, -1, &error);
  if (!h) SetLastError(error);
  return (HRSRC)h;
}

ZPLAT_API HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  DWORD error;
  if (!lpName || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Find takes the name before the type, the reverse of this function's parameters. wLanguage is
  // unsigned, so it cannot turn into the negative value that selects the automatic choice.
  const BYTE* h = Find(hModule, lpName, lpType, wLanguage, &error);
  if (!h) SetLastError(error);
  return (HRSRC)h;
}

ZPLAT_API HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  const BYTE* data;
  DWORD size;
  if (!hResInfo || !EntryOf((const BYTE*)hResInfo, &data, &size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // Nothing is copied or allocated: the handle is the address of the data in the module, which is
  // why LockResource can return it unchanged and FreeResource has nothing to do.
  return (HGLOBAL)data;
}

ZPLAT_API LPVOID WINAPI LockResource(HGLOBAL hResData) {
  return hResData;
}

ZPLAT_API DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const BYTE* data;
  DWORD size;
  if (!hResInfo || !EntryOf((const BYTE*)hResInfo, &data, &size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return size;
}

ZPLAT_API BOOL WINAPI FreeResource(HGLOBAL hResData) {
  return FALSE;
}

ZPLAT_API int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A failed lookup leaves the caller with an empty string. With a size of 0 the buffer is left
  // alone, since it is then a place for a pointer and not for text.
  if (cchBufferMax > 0) lpBuffer[0] = 0;
  DWORD size;
  const BYTE* p =
      (const BYTE*)FindResourceData(hInstance, MAKEINTRESOURCEW((uID >> 4) + 1), RT_STRING, &size);
  if (!p) return 0;
  const BYTE* end = p + size;
  for (UINT i = 0; i < 16; ++i) {
    if (p + 2 > end) break;
    WORD len;
    memcpy(&len, p, 2);
    p += 2;
    if ((size_t)(end - p) < (size_t)len * 2) break;
    if (i == (uID & 15)) {
      // A block always has 16 positions, so an id that is not defined shows up as a string of
      // length 0 and is reported as missing.
      if (!len) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
      }
      // With a size of 0 the caller gets a pointer to the text inside the module. That text has no
      // terminating zero, so the returned length must be used.
      if (cchBufferMax == 0) {
        *(const WCHAR**)lpBuffer = (const WCHAR*)(const void*)p;
        return len;
      }
      // One place is kept for the terminating zero: a string of 10 characters in a buffer of 5
      // gives 4 characters and returns 4.
      int n = std::min<int>(len, cchBufferMax - 1);
      memcpy(lpBuffer, p, n * 2);
      lpBuffer[n] = 0;
      return n;
    }
    p += (size_t)len * 2;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return 0;
}

ZPLAT_API HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  if (!hInstance || !lpBitmapName) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadBitmapInternal(hInstance, lpBitmapName);
}

ZPLAT_API HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  HICON icon = LoadIconInternal(hInstance, lpIconName, false, 0, 0);
  // Being in g_sharedIcons makes DestroyIcon report success without destroying the icon, so
  // callers may pass it there without harm to other users of the handle.
  if (icon) g_sharedIcons.insert(icon);
  return icon;
}

ZPLAT_API HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  HICON icon = LoadIconInternal(hInstance, lpCursorName, true, 0, 0);
  if (icon) g_sharedIcons.insert(icon);
  return icon;
}

ZPLAT_API HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (fuLoad & LR_LOADFROMFILE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP:
      return hInst ? LoadBitmapInternal(hInst, name) : nullptr;
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      if (!cx && !cy && !(fuLoad & LR_DEFAULTSIZE) && hInst) {
        // Without a size and LR_DEFAULTSIZE, the image's own size (the first entry's) is used.
        cx = cy = -1;
      }
      HICON icon = LoadIconInternal(hInst, name, type == IMAGE_CURSOR, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
      // Other icons from a module belong to the caller, and DestroyIcon really destroys them.
      if (icon && ((fuLoad & LR_SHARED) || !hInst)) g_sharedIcons.insert(icon);
      return icon;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

ZPLAT_API BOOL WINAPI DestroyIcon(HICON hIcon) {
  if (!hIcon) return FALSE;
  if (g_sharedIcons.count(hIcon)) return TRUE;  // shared icons stay
  auto destroy = GdiFn<decltype(&ZPlatGdiDestroyIcon)>("ZPlatGdiDestroyIcon");
  if (!destroy || !destroy(hIcon)) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
  return DestroyIcon(hCursor);
}

ZPLAT_API HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
  auto create = GdiFn<decltype(&ZPlatGdiCreateIcon)>("ZPlatGdiCreateIcon");
  if (!piconinfo || !piconinfo->hbmMask || !create) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return create(piconinfo->hbmMask, piconinfo->hbmColor, piconinfo->fIcon, piconinfo->xHotspot,
                piconinfo->yHotspot);
}

ZPLAT_API BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  auto get = GdiFn<decltype(&ZPlatGdiGetIconBitmaps)>("ZPlatGdiGetIconBitmaps");
  if (!piconinfo || !get ||
      !get(hIcon, &piconinfo->hbmMask, &piconinfo->hbmColor, &piconinfo->fIcon, &piconinfo->xHotspot,
           &piconinfo->yHotspot)) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  return TRUE;
}

ZPLAT_API HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  DWORD size;
  const BYTE* p = (const BYTE*)FindResourceData(hInstance, lpMenuName, RT_MENU, &size);
  if (!p) return nullptr;
  const BYTE* end = p + size;
  // The starting value 0xFFFF makes a resource shorter than 4 bytes fail the version test below.
  // Only version 0, the standard menu template, is accepted; offset counts extra header bytes to
  // skip before the first item.
  WORD version = 0xFFFF, offset = 0;
  if (size >= 4) {
    memcpy(&version, p, 2);
    memcpy(&offset, p + 2, 2);
  }
  if (version != 0 || (size_t)4 + offset > size) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  p += 4 + offset;
  Menu* m = new Menu();
  // Registration has to come before parsing, since FreeMenu does nothing for a menu that is not in
  // g_menus and a failed parse relies on it.
  g_menus.insert(m);
  if (!ParseMenu(p, end, m, 0)) {
    FreeMenu(m);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return (HMENU)m;
}

ZPLAT_API HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
  Menu* m = (Menu*)hMenu;
  if (!g_menus.count(m) || nPos < 0 || nPos >= (int)m->items.size()) return nullptr;
  return (HMENU)m->items[nPos].sub;
}

ZPLAT_API int WINAPI GetMenuItemCount(HMENU hMenu) {
  Menu* m = (Menu*)hMenu;
  if (!g_menus.count(m)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return (int)m->items.size();
}

ZPLAT_API UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
  Menu* m = (Menu*)hMenu;
  if (!g_menus.count(m) || nPos < 0 || nPos >= (int)m->items.size()) return 0xFFFFFFFF;
  return m->items[nPos].id;
}

// Whether the menu, or one of its submenus, holds an enabled command item with that id.
bool zu::MenuOffersCommand(HMENU hMenu, UINT id) {
  Menu* m = (Menu*)hMenu;
  if (!g_menus.count(m)) return false;
  for (const MenuItem& item : m->items) {
    // The flags of the popup item itself are not looked at, so an enabled command below a grayed
    // popup still counts.
    if (item.sub) {
      if (MenuOffersCommand((HMENU)item.sub, id)) return true;
    } else if (item.id == id && !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) {
      return true;
    }
  }
  return false;
}

ZPLAT_API BOOL WINAPI ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                                  LPCWSTR lpNewItem) {
  Menu* holder;
  size_t i;
  if (!Locate((Menu*)hMnu, uPosition, uFlags, &holder, &i)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  MenuItem& item = holder->items[i];
  if (uFlags & MF_POPUP) {
    // The new submenu is checked before anything is changed, so a bad handle leaves the item as it
    // was.
    if (!g_menus.count((Menu*)uIDNewItem)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    // Giving an item the submenu it already has must not free it, as the item goes on using it.
    if (item.sub && item.sub != (Menu*)uIDNewItem) FreeMenu(item.sub);
    item.sub = (Menu*)uIDNewItem;
    item.id = 0xFFFFFFFF;
  } else {
    // A popup item changed without MF_POPUP becomes a command item; Windows destroys its submenu.
    if (item.sub) FreeMenu(item.sub);
    item.sub = nullptr;
    item.id = (UINT)uIDNewItem;
  }
  // These flags say which item is meant or what to do with it; they do not describe the item and
  // must not be stored with it.
  item.flags = uFlags & ~(UINT)(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  item.text = (uFlags & MF_SEPARATOR) || !lpNewItem ? ustr() : Str(lpNewItem);
  return TRUE;
}

// Takes an item out of its menu; DeleteMenu also destroys its submenu, RemoveMenu leaves that to
// whoever holds it.
static BOOL TakeMenuItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroySubmenu) {
  Menu* holder;
  size_t i;
  if (!Locate((Menu*)hMenu, uPosition, uFlags, &holder, &i)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  // The pointer is read before the erase, which destroys the item that holds it.
  Menu* sub = holder->items[i].sub;
  holder->items.erase(holder->items.begin() + i);
  if (sub && destroySubmenu) FreeMenu(sub);
  return TRUE;
}

ZPLAT_API BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  return TakeMenuItem(hMenu, uPosition, uFlags, false);
}

ZPLAT_API BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  return TakeMenuItem(hMenu, uPosition, uFlags, true);
}

ZPLAT_API int WINAPI GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  Menu* holder;
  size_t i;
  if (lpString && cchMax > 0) lpString[0] = 0;
  if (!Locate((Menu*)hMenu, uIDItem, flags, &holder, &i)) return 0;
  const ustr& text = holder->items[i].text;
  // Without a usable buffer the result is the full length of the text, so a caller can ask for the
  // size first.
  if (!lpString || cchMax <= 0) return (int)text.size();
  return CopyOut(text, lpString, cchMax);
}

ZPLAT_API BOOL WINAPI DestroyMenu(HMENU hMenu) {
  Menu* m = (Menu*)hMenu;
  if (!g_menus.count(m)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // A submenu still held by its parent is freed with it.
  for (Menu* other : g_menus)
    for (auto& it : other->items)
      if (it.sub == m) it.sub = nullptr;
  // No item points to this menu any more, so freeing a former parent later will not reach it a
  // second time.
  FreeMenu(m);
  return TRUE;
}

// ---- System menus ----
// Each window's system menu is made on first request with the standard items; a menu whose window
// is gone is freed with its window.
namespace {
// The menus handed out by GetSystemMenu, by window. A program may destroy such a menu itself, so
// an entry's menu has to be looked up in g_menus before it is returned.
std::vector<std::pair<HWND, Menu*>> g_systemMenus;

Menu* NewSystemMenu() {
  Menu* m = new Menu();
  g_menus.insert(m);
  const struct {
    UINT id;
    const char16_t* text;
  } items[] = {{SC_RESTORE, u"&Restore"},    {SC_MOVE, u"&Move"},         {SC_SIZE, u"&Size"},
               {SC_MINIMIZE, u"Mi&nimize"},  {SC_MAXIMIZE, u"Ma&ximize"}, {0, u""},
               {SC_CLOSE, u"&Close\tAlt+F4"}};
  // The row with id 0 becomes the separator above Close; the others are ordinary command items.
  for (const auto& it : items)
    m->items.push_back({it.id ? (UINT)MF_STRING : (UINT)MF_SEPARATOR, it.id, it.text, nullptr});
  return m;
}
}  // namespace

ZPLAT_API HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
  for (auto it = g_systemMenus.begin(); it != g_systemMenus.end();) {
    // Each call also clears out the menus of windows that no longer exist. With bRevert the
    // window's own menu is freed too, so its changes are lost and the next call without bRevert
    // builds a standard one.
    if (!IsWindow(it->first) || (bRevert && it->first == hWnd)) {
      FreeMenu(it->second);
      it = g_systemMenus.erase(it);
    } else {
      ++it;
    }
  }
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (bRevert) return nullptr;
  for (auto& entry : g_systemMenus)
    if (entry.first == hWnd && g_menus.count(entry.second)) return (HMENU)entry.second;
  Menu* m = NewSystemMenu();
  g_systemMenus.emplace_back(hWnd, m);
  return (HMENU)m;
}

void zu::ForgetSystemMenu(HWND hWnd) {
  for (auto it = g_systemMenus.begin(); it != g_systemMenus.end();) {
    if (it->first == hWnd) {
      FreeMenu(it->second);
      it = g_systemMenus.erase(it);
    } else {
      ++it;
    }
  }
}

ZPLAT_API BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  Menu* holder;
  size_t i;
  // uEnable serves twice: its MF_BYPOSITION bit tells Locate how to read the id, and its grayed
  // and disabled bits are the new state. A result of -1 means there is no such item.
  if (!Locate((Menu*)hMenu, uIDEnableItem, uEnable, &holder, &i)) return (BOOL)-1;
  UINT& flags = holder->items[i].flags;
  UINT previous = flags & (MF_GRAYED | MF_DISABLED);
  // Only the two state bits are replaced. Enabling a grayed item clears MF_GRAYED and returns it
  // as the previous state.
  flags = (flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return (BOOL)previous;
}

ZPLAT_API UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  Menu* holder;
  size_t i;
  if (!Locate((Menu*)hMenu, uId, uFlags, &holder, &i)) return (UINT)-1;
  return holder->items[i].flags & ~(UINT)MF_END;
}

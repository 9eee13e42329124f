// Reading a whole input file that a person names (a job, an image, a device mode, a script) for
// the platform's hosts and the tools. Internal to the platform, its tests and the tools.
//
// Only a regular file is read: a folder, a device without end (/dev/zero) or a named pipe with no
// writer is refused at once instead of failing inside a stream, growing without end or blocking.
// The size is bounded: a larger file, or one that grows past the limit while it is read, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define ZPLAT_CXX_API __attribute__((visibility("default")))

namespace zplat {

// Reads a whole regular file of at most `limit` bytes into *out. On a fault *out is empty and *why
// says what is wrong, in words a person reads after the file's name ("it is a folder", "it is not
// a regular file", "it is larger than 16 MB", or the system's text of the error).
ZPLAT_CXX_API bool ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>* out,
                                   std::string* why);

// The checks of ReadRegularFile, for a file read piece by piece: an open descriptor (to close) or
// -1 with *why. The reader keeps to the limit itself; LargerThan words a file past it.
ZPLAT_CXX_API int OpenRegularFile(const std::string& path, size_t limit, std::string* why);
ZPLAT_CXX_API std::string LargerThan(size_t limit);

}  // namespace zplat

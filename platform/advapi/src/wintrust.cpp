// WinVerifyTrust of wintrust.dll over the host's catalog folder (wintrust.h).
#include <wintrust.h>
#include <windows.h>
#include <zplat/host.h>
#include <zplat/paths.h>

#include <dirent.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// SHA-256 (FIPS 180-4).
class Sha256 {
 public:
  void Update(const unsigned char* p, size_t n) {
    length_ += n;
    while (n--) {
      block_[used_++] = *p++;
      if (used_ == 64) Compress();
    }
  }
  std::string HexDigest() {
    const uint64_t bits = length_ * 8;
    const unsigned char one = 0x80, zero = 0;
    Update(&one, 1);
    while (used_ != 56) Update(&zero, 1);
    for (int i = 7; i >= 0; --i) {
      const unsigned char b = static_cast<unsigned char>(bits >> (8 * i));
      Update(&b, 1);
    }
    std::string hex;
    static const char digits[] = "0123456789ABCDEF";
    for (uint32_t v : h_)
      for (int i = 28; i >= 0; i -= 4) hex += digits[(v >> i) & 15];
    return hex;
  }

 private:
  static uint32_t Rot(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
  void Compress() {
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(block_[4 * i]) << 24 | uint32_t(block_[4 * i + 1]) << 16 |
             uint32_t(block_[4 * i + 2]) << 8 | block_[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rot(w[i - 15], 7) ^ Rot(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rot(w[i - 2], 17) ^ Rot(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = h + (Rot(e, 6) ^ Rot(e, 11) ^ Rot(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const uint32_t t2 = (Rot(a, 2) ^ Rot(a, 13) ^ Rot(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
    used_ = 0;
  }
  uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  unsigned char block_[64] = {};
  size_t used_ = 0;
  uint64_t length_ = 0;
};

bool IsGenericVerify(const GUID* action) {
  static const GUID kGeneric = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  return action && std::memcmp(action, &kGeneric, sizeof kGeneric) == 0;
}

// Whether a catalog of the host lists the digest (upper-case hexadecimal).
bool Catalogued(const std::string& digest) {
  const std::string folder = zplat::HostPath("windows/system32/catroot");
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() < 4) continue;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = char(tolower(static_cast<unsigned char>(c)));
    if (ext != ".cat") continue;
    std::ifstream in(folder + "/" + name);
    for (std::string line; !found && std::getline(in, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      for (char& c : line) c = char(toupper(static_cast<unsigned char>(c)));
      found = line == digest;
    }
    if (found) break;
  }
  closedir(dir);
  return found;
}

}  // namespace

ZPLAT_API LONG WINAPI WinVerifyTrust(HWND, GUID* pgActionID, LPVOID pWVTData) {
  if (!IsGenericVerify(pgActionID)) return TRUST_E_PROVIDER_UNKNOWN;
  auto* data = static_cast<WINTRUST_DATA*>(pWVTData);
  if (!data || data->cbStruct < sizeof(WINTRUST_DATA) || data->dwUnionChoice != WTD_CHOICE_FILE || !data->pFile ||
      !data->pFile->pcwszFilePath)
    return ERROR_INVALID_PARAMETER;
  if (data->dwStateAction == WTD_STATEACTION_CLOSE) return ERROR_SUCCESS;
  std::string path;
  DWORD error = zplat::HostPathFromWindows(data->pFile->pcwszFilePath, &path);
  if (error != ERROR_SUCCESS) return LONG(error);
  std::ifstream in(path, std::ios::binary);
  if (!in) return LONG(ERROR_FILE_NOT_FOUND);
  Sha256 hash;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    hash.Update(reinterpret_cast<const unsigned char*>(buffer), size_t(in.gcount()));
  return Catalogued(hash.HexDigest()) ? ERROR_SUCCESS : TRUST_E_NOSIGNATURE;
}

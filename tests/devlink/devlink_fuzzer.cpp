// libFuzzer target: what the device hands back and what the ControlInfo store reads, over
// arbitrary bytes. The first byte picks the reader; the rest is the input.
//   0: a stored ControlInfo image (the size is forced to the image's, the rest zero)
//   1: a ControlInfo record as the client fills it, stored and read back through the image; both
//      records go through the middle-server item list, the answers' defaults and the dialog template
//   2: an interim record turned into a middle-server login list, and its answers read back
//   3: the two session answers (with the authentication servers' names) and a printer-encryption
//      block
#include <cstdint>
#include <cstring>
#include <vector>

#include "authdlg/servernames.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/devlinksession.h"
#include "devicelink/devlinksync.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/userauthstore.h"

namespace {

// What the middle-server dialog builds from a ControlInfo record.
void BuildMiddleServerParts(BYTE* pRecord) {
  MiddleServerItemNode* head = nullptr;
  if (!BuildItemList(pRecord, &head)) return;
  std::vector<BYTE> interim(INTERIM_UI_RECORD_SIZE);
  BuildInterimUIRecord(nullptr, head, pRecord, interim.data());
  for (MiddleServerItemNode* p = head; p; p = p->pNext) FindInterimEntry(p, interim.data());
  if (BYTE* t = BuildMiddleServerTemplate(nullptr, head)) GlobalFree(t);
  FreeItemList(head);
}

std::vector<BYTE> Sized(const uint8_t* data, size_t size, size_t want) {
  std::vector<BYTE> bytes(want);
  std::memcpy(bytes.data(), data, size < want ? size : want);
  return bytes;
}

// The records of almost a megabyte are allocated once, at exactly their size, and cleared for each
// input: a fresh allocation of that size is mapped and faulted in anew every time.
std::vector<BYTE>& Record(int which) {
  static std::vector<BYTE> records[3] = {std::vector<BYTE>(CONTROL_INFO_SIZE), std::vector<BYTE>(CONTROL_INFO_SIZE),
                                         std::vector<BYTE>(CONTROL_INFO_SIZE)};
  std::vector<BYTE>& r = records[which];
  std::memset(r.data(), 0, r.size());
  return r;
}

std::vector<BYTE>& RecordOf(const uint8_t* data, size_t size) {
  std::vector<BYTE>& r = Record(2);
  std::memcpy(r.data(), data, size < r.size() ? size : r.size());
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x200000) return 0;
  const int kind = data[0] & 3;
  SetDriverCipherKeys(nullptr, 0, nullptr, 0, (data[0] & 4) ? "Fuzz-Key-Material-01" : nullptr);
  ++data;
  --size;
  switch (kind) {
    case 0: {
      std::vector<BYTE> image = Sized(data, size, CONTROL_INFO_BLOB_SIZE);
      // Keep the tag and version valid often enough to reach the item readers.
      if (size < 16) {
        std::memcpy(image.data(), "VECI", 4);
        double version = CONTROL_INFO_FORMAT_VERSION;
        std::memcpy(&image[8], &version, sizeof version);
      }
      std::vector<BYTE>& record = Record(0);
      if (ParseControlInfoBlob(nullptr, image.data(), CONTROL_INFO_BLOB_SIZE, record.data()))
        GetControlInfoItemCount(record.data());
      break;
    }
    case 1: {
      // The input lands on the record's head and its first items.
      std::vector<BYTE>& record = RecordOf(data, size);
      std::vector<BYTE> image(CONTROL_INFO_BLOB_SIZE);
      BuildControlInfoBlob(nullptr, 1, record.data(), image.data());
      std::vector<BYTE>& back = Record(1);
      if (ParseControlInfoBlob(nullptr, image.data(), CONTROL_INFO_BLOB_SIZE, back.data()))
        BuildMiddleServerParts(back.data());
      BuildMiddleServerParts(record.data());
      break;
    }
    case 2: {
      std::vector<BYTE> interim = Sized(data, size, INTERIM_UI_RECORD_SIZE);
      DLNKLoginItemList* list = BuildLoginItemList(nullptr, interim.data());
      FreeLoginItemList(list);
      char out[80];
      FormatDateTimeValue(interim.data() + INTERIM_ITEMS, out, sizeof out);
      // The answers as the dialog reads them back.
      char text[INTERIM_E_TEXT_SIZE + 1];
      for (LONG i = 0; i < INTERIM_ENTRY_MAX; ++i) {
        const BYTE* e = InterimEntry(interim.data(), i);
        DecryptEntryField(nullptr, e, INTERIM_E_VALUE, INTERIM_E_TEXT_SIZE, INTERIM_E_TEXT_LENGTH, text,
                          sizeof text);
        DecryptEntryField(nullptr, e, INTERIM_E_VALUE, INTERIM_E_KEY_SIZE, INTERIM_E_KEY_LENGTH, text,
                          sizeof text);
        for (const auto& part : kInterimDatePart)
          DecryptEntryField(nullptr, e, part[0], INTERIM_E_SHORT_SIZE, part[1], text, sizeof text);
      }
      break;
    }
    default: {
      DevLinkSession session = {};
      std::vector<BYTE> bytes =
          Sized(data, size, sizeof session.abConfigAnswer + sizeof session.abAuthAnswer + 64);
      std::memcpy(session.abConfigAnswer, bytes.data(), sizeof session.abConfigAnswer);
      std::memcpy(session.abAuthAnswer, bytes.data() + sizeof session.abConfigAnswer,
                  sizeof session.abAuthAnswer);
      DLNK_GetAuthType(&session);
      GetAccountTrackType(&session);
      GetControlInfoRevision(&session);
      ApplyDeviceServerNames(session.abAuthAnswer, sizeof session.abAuthAnswer);
      GetDriverPasswordFlag(&session);
      const BYTE* block = bytes.data() + sizeof session.abConfigAnswer + sizeof session.abAuthAnswer;
      GetKeyTypeCode(block);
      GetEncryptionPassphraseLength(block);
      char language[DEVLINK_LANGUAGE_CODE_SIZE];
      std::vector<char> code(bytes.begin(), bytes.begin() + 40);
      code.back() = '\0';
      MapDevLinkLanguageCode(code.data(), language, sizeof language);
      break;
    }
  }
  return 0;
}

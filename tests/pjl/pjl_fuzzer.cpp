// libFuzzer target over the command-data reader and the template expander: the input is loaded as
// a command data file and every variant of its PJL lists is expanded; the same bytes are also
// expanded as one template with formatters that return parts of the input.
#include <cstring>
#include <string>

#include "pjl/pjlcmd.h"
#include "pjl/pjltemplate.h"

namespace {

std::string g_value;

INT Value(PjlJob*, INT, INT bUtf8, INT, CHAR* out, INT limit) { return CopyPjlValue(g_value.c_str(), bUtf8, out, limit, FALSE); }
INT ModelValue(PjlJob*, INT, INT bUtf8, INT, CHAR* out, INT limit) { return CopyPjlValue(g_value.c_str(), bUtf8, out, limit, TRUE); }
INT Refuse(PjlJob*, INT, INT, INT, CHAR*, INT) { return 0; }

const PjlFormatterRow kFormatters[] = {
    {"A", Value, 0}, {"M", ModelValue, PJLF_MODEL_TEXT}, {"Password", Value, PJLF_SECRET}, {"R", Refuse, 0}, {nullptr, nullptr, 0}};

void Sink(void*, const BYTE* data, DWORD length) {
  // Every command fits its work area and is never empty.
  if (length == 0 || length >= PJL_COMMAND_CAPACITY || !data) __builtin_trap();
}

void ExpandList(PjlJob* job, const CommandEntry* list) {
  if (!list) return;
  for (; list->szName[0]; ++list) {
    if (!list->pVariants) continue;
    for (const CommandVariant* v = list->pVariants; v->szName[0]; ++v) {
      if (std::memchr(v->szText, 0, sizeof v->szText) == nullptr) __builtin_trap();
      ExpandPjlTemplate(job, v->szText);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  PjlJob job{};
  job.pfnSink = Sink;
  job.pFormatters = kFormatters;
  g_value.assign(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  g_value = g_value.c_str();

  CommandLists lists{};
  LoadCommandDataImage(&lists, data, static_cast<DWORD>(size));
  ExpandList(&job, lists.pStart);
  ExpandList(&job, lists.pEnd);
  FreeCommandData(&lists);

  std::string text(reinterpret_cast<const char*>(data), size);
  ExpandPjlTemplate(&job, text.c_str());
  ResetPjlEncryptionIds();
  return 0;
}

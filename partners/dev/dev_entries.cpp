// The 29 entry points of the device-information library. Unconfigured, the stand-in answers the
// way a library that leaves every decision to the driver would: no device can be reached, no
// capability, item list or value field is supplied, the staple and punch checks let the driver's
// own tables decide (the answer the driver assumes when the library is absent) and the dialog hook
// handles nothing but the Color Setting dialog, whose OK and Cancel only the hook ends. Tests
// script a device through ZedqDevStub_Configure (partners/README.md).
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "dev_figure.h"
#include "stub_support.h"
#include "zedq/export.h"
#include "zedq_partners/dev.h"

using namespace zedq_stub;

namespace {

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The simulated device: reachable over the network ("network"), through a USB status channel
// ("usb"), a supported model ("supported", on by default once reachable).
bool NetworkReachable(const char* address) {
  return address && *address && GetFlag("network", false);
}
bool Supported() {
  return GetFlag("supported", true);
}

// A USB status handle handed out by DDProc_GetPrinterStatus_USB.
struct UsbStatus {
  uint32_t magic;
};
constexpr uint32_t kUsbStatusMagic = 0x55534253;
void ReleaseUsbStatus(void* p) {
  delete static_cast<UsbStatus*>(p);
}
bool IsUsbStatus(HANDLE status) {
  return IsTracked(status);
}

void AnswerOptions(DWORD count, OptionRequestRow* rows) {
  for (DWORD i = 0; rows && i < count; ++i) {
    std::string name(rows[i].szName, strnlen(rows[i].szName, sizeof rows[i].szName));
    std::string value;
    if (Get("option." + name, &value)) CopyText(rows[i].szValue, sizeof rows[i].szValue, value);
  }
}

void AnswerTrays(DWORD count, TrayRequestRow* rows) {
  for (DWORD i = 0; rows && i < count; ++i) {
    std::string keyword(rows[i].szTray, strnlen(rows[i].szTray, sizeof rows[i].szTray));
    std::string value;
    if (!Get("tray." + keyword, &value)) continue;
    // paper size, orientation, media type, weight, colour, pre-punched
    std::vector<std::string> parts = Split(value, ',');
    for (size_t f = 0; f < 6 && f < parts.size(); ++f)
      CopyText(rows[i].aszAnswer[f], sizeof rows[i].aszAnswer[f], parts[f]);
  }
}

void ReleaseOverlayAnswer(void* p) {
  auto* answer = static_cast<DevOverlayAnswer*>(p);
  delete[] answer->records;
  delete answer;
}

void ReleaseProfileInfo(void* p) {
  auto* info = static_cast<DevProfileInfo*>(p);
  delete[] info->rgb;
  delete[] info->simulation;
  delete[] info->destination;
  delete info;
}

// "name|file|location|class;..." into a new array; false when memory runs out.
bool BuildProfiles(const std::string& key, uint32_t* count, DevProfileEntry** entries) {
  *count = 0;
  *entries = nullptr;
  std::string value;
  if (!Get(key, &value)) return true;
  std::vector<std::string> rows = Split(value, ';');
  if (rows.empty()) return true;
  *entries = new (std::nothrow) DevProfileEntry[rows.size()]();
  if (!*entries) return false;
  for (const std::string& row : rows) {
    std::vector<std::string> f = Split(row, '|');
    DevProfileEntry& e = (*entries)[(*count)++];
    CopyText(e.name, sizeof e.name, f.size() > 0 ? f[0] : "");
    CopyText(e.fileName, sizeof e.fileName, f.size() > 1 ? f[1] : "");
    CopyText(e.location, sizeof e.location, f.size() > 2 ? f[2] : "");
    e.profileClass = static_cast<uint32_t>(ParseInt(f.size() > 3 ? f[3] : "", 0));
  }
  return true;
}

constexpr int kColorSettingHookIds[] = {123, 125, 2506, 2508, 2530, 2590, 3296};

bool IsColorSettingHook(INT id) {
  for (int known : kColorSettingHookIds)
    if (known == id) return true;
  return false;
}

}  // namespace

ZEDQ_EXPORT BOOL WINAPI DrawPrinterView(HDC hdc, const RECT* rect, const void* request) {
  int kind = request ? *static_cast<const uint8_t*>(request) : -1;
  if (rect)
    Log("DrawPrinterView",
        Fmt("rect=%d,%d,%d,%d kind=%d", rect->left, rect->top, rect->right, rect->bottom, kind));
  else
    Log("DrawPrinterView", Fmt("rect=(null) kind=%d", kind));
  // The request block as the library received it: Query("request.DrawPrinterView") gives its
  // 177 bytes in hexadecimal, and "origin.DrawPrinterView" the viewport origin of the call.
  if (request) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < kPrinterViewRequestSize; ++i) {
      const uint8_t b = static_cast<const uint8_t*>(request)[i];
      hex += kHex[b >> 4];
      hex += kHex[b & 15];
    }
    Configure("request.DrawPrinterView", hex.c_str());
  }
  POINT origin = {};
  if (hdc && GetViewportOrgEx(hdc, &origin))
    Configure("origin.DrawPrinterView", Fmt("%d,%d", int(origin.x), int(origin.y)).c_str());
  // The printer with its installed options; for a document also the trays and finishing it uses.
  if (hdc && rect) {
    const zedq_dev_figure::FigureParts parts =
        zedq_dev_figure::ReadRequest(static_cast<const uint8_t*>(request));
    zedq_dev_figure::DrawPrinterFigure(hdc, *rect, parts);
  }
  return Result("DrawPrinterView", TRUE);
}

ZEDQ_EXPORT BOOL WINAPI MIB_IsAccessOK(const char* address) {
  Log("MIB_IsAccessOK", Quote(address));
  return Result("MIB_IsAccessOK", NetworkReachable(address));
}

ZEDQ_EXPORT BOOL WINAPI MIB_IsModelOK(const char* address) {
  Log("MIB_IsModelOK", Quote(address));
  return Result("MIB_IsModelOK", NetworkReachable(address) && Supported());
}

ZEDQ_EXPORT BOOL WINAPI MIB_OptionRequest(const char* address, DWORD count, OptionRequestRow* rows) {
  Log("MIB_OptionRequest", Fmt("%s count=%u", Quote(address).c_str(), count));
  BOOL ok = Result("MIB_OptionRequest", NetworkReachable(address) && Supported());
  if (ok) AnswerOptions(count, rows);
  return ok;
}

ZEDQ_EXPORT BOOL WINAPI MIB_MrkSupRequest(const char* address, DWORD count, void* rowsRecord) {
  auto* rows = static_cast<DevConsumableRow*>(rowsRecord);
  Log("MIB_MrkSupRequest", Fmt("%s count=%u", Quote(address).c_str(), count));
  BOOL ok = Result("MIB_MrkSupRequest", NetworkReachable(address) && Supported());
  if (!ok || !rows) return ok;
  // "supplies.<n>" = "kind,level,colour" for row n (1-based); other rows stay as the caller made them.
  for (DWORD i = 0; i < count; ++i) {
    std::string value;
    if (!Get("supplies." + std::to_string(i + 1), &value)) continue;
    std::vector<std::string> f = Split(value, ',');
    rows[i].kind = ParseInt(f.size() > 0 ? f[0] : "", 0);
    rows[i].level = ParseInt(f.size() > 1 ? f[1] : "", 0);
    rows[i].colour = static_cast<uint32_t>(ParseInt(f.size() > 2 ? f[2] : "", 0));
  }
  return ok;
}

ZEDQ_EXPORT void* WINAPI MIB_OverlayRequest(const char* address, DWORD kind) {
  Log("MIB_OverlayRequest", Fmt("%s kind=%u", Quote(address).c_str(), kind));
  std::string value;
  if (!NetworkReachable(address) || !Supported() || !Get("overlays", &value)) return nullptr;
  std::vector<std::string> rows = Split(value, ';');
  auto* answer = new (std::nothrow) DevOverlayAnswer{};
  if (!answer) return nullptr;
  if (!rows.empty()) {
    answer->records = new (std::nothrow) DevOverlayRecord[rows.size()]();
    if (!answer->records) {
      delete answer;
      return nullptr;
    }
  }
  for (const std::string& row : rows) {
    std::vector<std::string> f = Split(row, '|');
    DevOverlayRecord& r = answer->records[answer->count++];
    CopyText(r.formName, sizeof r.formName, f.size() > 0 ? f[0] : "");
    CopyText(r.name, sizeof r.name, f.size() > 1 ? f[1] : "");
    CopyText(r.location, sizeof r.location, f.size() > 2 ? f[2] : "");
  }
  Track(answer, ReleaseOverlayAnswer);
  return answer;
}

ZEDQ_EXPORT void WINAPI MIB_FreeOverlayInfo(void* answerRecord) {
  auto* answer = static_cast<DevOverlayAnswer*>(answerRecord);
  bool known = Untrack(answer);
  Log("MIB_FreeOverlayInfo", answer ? (known ? "answer" : "unknown") : "(null)");
  if (known) ReleaseOverlayAnswer(answer);  // an unknown or second free is ignored
}

ZEDQ_EXPORT void* WINAPI MIB_ProfileRequest(const char* address) {
  Log("MIB_ProfileRequest", Quote(address));
  if (!NetworkReachable(address) || !Supported()) return nullptr;
  if (WithPrefix("profiles.").empty()) return nullptr;
  auto* info = new (std::nothrow) DevProfileInfo{};
  if (!info) return nullptr;
  if (!BuildProfiles("profiles.rgb", &info->rgbCount, &info->rgb) ||
      !BuildProfiles("profiles.simulation", &info->simulationCount, &info->simulation) ||
      !BuildProfiles("profiles.destination", &info->destinationCount, &info->destination)) {
    ReleaseProfileInfo(info);
    return nullptr;
  }
  Track(info, ReleaseProfileInfo);
  return info;
}

ZEDQ_EXPORT void WINAPI MIB_FreeProfileInfo(void* infoRecord) {
  auto* info = static_cast<DevProfileInfo*>(infoRecord);
  bool known = Untrack(info);
  Log("MIB_FreeProfileInfo", info ? (known ? "info" : "unknown") : "(null)");
  if (known) ReleaseProfileInfo(info);
}

ZEDQ_EXPORT const void* WINAPI GET_MrkSupItemList(void) {
  Log("GET_MrkSupItemList", "");
  // "supplyitems" = "key:indent;key:indent" (kind 1 each); the list always ends with a row of kind
  // 4, so a caller walking it stops even when nothing is configured.
  std::string value;
  Get("supplyitems", &value);
  std::vector<std::string> items = Split(value, ';');
  std::vector<uint8_t> bytes((items.size() + 1) * sizeof(DevSupplyItemRow), 0);
  auto* rows = reinterpret_cast<DevSupplyItemRow*>(bytes.data());
  for (size_t i = 0; i < items.size(); ++i) {
    std::vector<std::string> f = Split(items[i], ':');
    CopyText(rows[i].key, sizeof rows[i].key, f.size() > 0 ? f[0] : "");
    rows[i].kind = 1;
    rows[i].indent = ParseInt(f.size() > 1 ? f[1] : "", 0);
  }
  rows[items.size()].kind = 4;
  return static_cast<const DevSupplyItemRow*>(Keep(bytes));
}

// The pages' logo: small, in the bottom left corner of the page, below its controls.
ZEDQ_EXPORT BOOL WINAPI DrawLogoImage(HDC hdc, HWND window, const RECT* clientRect, WORD kind) {
  Log("DrawLogoImage", Fmt("kind=%u", kind));
  if (hdc && clientRect && clientRect->bottom - clientRect->top > 40) {
    constexpr int kHeight = 12, kMargin = 4;
    zedq_dev_figure::DrawLogo(hdc, clientRect->left + kMargin, clientRect->bottom - kMargin - kHeight, kHeight);
  }
  return Result("DrawLogoImage", TRUE);
}

// The Version page's and dialog's logo: centred at x, its top at y, as high as the room above the
// driver name (which starts at 2 y) allows.
ZEDQ_EXPORT BOOL WINAPI DrawLogoVersionTab(HDC hdc, HWND window, INT x, INT y) {
  Log("DrawLogoVersionTab", Fmt("x=%d y=%d", x, y));
  const int height = std::min(28, y - 2);
  if (hdc && height >= 8) zedq_dev_figure::DrawLogo(hdc, x - zedq_dev_figure::LogoWidth(height) / 2, y, height);
  return Result("DrawLogoVersionTab", TRUE);
}

ZEDQ_EXPORT BOOL WINAPI DDProc_DeviceCapabilities(const void* cmndcData, const void* devOptionTable,
                                                  const void* privateSettings, const void* devOption,
                                                  WORD index, void* output, INT* answer) {
  Log("DDProc_DeviceCapabilities", Fmt("index=%u", index));
  // "devcaps.<index>" = answer: the library answers that index itself (output untouched).
  std::string value;
  if (!Get("devcaps." + std::to_string(index), &value)) return FALSE;
  if (answer) *answer = ParseInt(value, -1);
  return TRUE;
}

ZEDQ_EXPORT INT WINAPI DDProc_DlgProc(INT dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      INT* handled) {
  // Counted, but only logged when a test asks for it: every message of every page passes here.
  if (GetFlag("log.DDProc_DlgProc", false))
    Log("DDProc_DlgProc", Fmt("id=%d message=0x%04x", dialogId, message));
  else
    Count("DDProc_DlgProc");
  // "dlgproc.<id>.<message>.write" = "<address in hex>:<bytes>": the hook changes the caller's
  // record (a test names the address of the field) before it answers, handled or not.
  std::string value;
  if (Get(Fmt("dlgproc.%d.%u.write", dialogId, message), &value)) {
    const size_t colon = value.find(':');
    if (colon != std::string::npos) {
      auto* target = reinterpret_cast<uint8_t*>(
          static_cast<uintptr_t>(std::strtoull(value.substr(0, colon).c_str(), nullptr, 16)));
      const std::vector<uint8_t> bytes = ParseBytes(value.substr(colon + 1));
      if (target) std::copy(bytes.begin(), bytes.end(), target);
    }
  }
  // "dlgproc.<id>.<message>" = result: the hook handles that message of that dialog.
  if (Get(Fmt("dlgproc.%d.%u", dialogId, message), &value)) {
    if (handled) *handled = 1;
    return ParseInt(value, 0);
  }
  // The Color Setting dialog leaves its initialisation, OK and Cancel to the hook: keep the page
  // context the dialog was opened with and end the dialog with 1 or 2.
  if (IsColorSettingHook(dialogId) && GetFlag("colorsetting", true)) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      if (handled) *handled = 1;
      return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      EndDialog(window, LOWORD(wParam) == IDOK ? 1 : 2);
      if (handled) *handled = 1;
      return TRUE;
    }
  }
  return 0;
}

ZEDQ_EXPORT const void* WINAPI DDProc_FeatureNameItemTable(LPCWSTR feature) {
  std::string name = Narrow(feature);
  Log("DDProc_FeatureNameItemTable", name);
  // "itemtable.<feature>" = the list's bytes; the copy lives as long as the module.
  std::string value;
  if (!feature || !Get("itemtable." + name, &value)) return nullptr;
  return Keep(ParseBytes(value));
}

ZEDQ_EXPORT void* WINAPI DDProc_FeatureNameValuePtr(LPCWSTR feature, void* oemDev, void* devOption,
                                                    DWORD* fieldType) {
  std::string name = Narrow(feature);
  Log("DDProc_FeatureNameValuePtr", name);
  // "valueptr.<feature>" = "oemdev:<offset>:<type>" or "devoption:<offset>:<type>".
  std::string value;
  if (!feature || !Get("valueptr." + name, &value)) return nullptr;
  std::vector<std::string> f = Split(value, ':');
  if (f.size() != 3) return nullptr;
  int offset = ParseInt(f[1], -1);
  void* base = f[0] == "oemdev" ? oemDev : f[0] == "devoption" ? devOption : nullptr;
  if (!base || offset < 0) return nullptr;
  if (fieldType) *fieldType = static_cast<DWORD>(ParseInt(f[2], 0));
  return static_cast<uint8_t*>(base) + offset;
}

ZEDQ_EXPORT BOOL WINAPI DDProc_GetPrinterIPAddress(LPCWSTR printerName, const void* devOption, char* buffer,
                                                   DWORD size, DWORD* length) {
  Log("DDProc_GetPrinterIPAddress", Fmt("%s size=%u", Narrow(printerName).c_str(), size));
  std::string address;
  if (!Get("address", &address) || address.empty()) return FALSE;
  // The address only counts as found when it fits with its terminating zero; the needed length is
  // reported either way.
  if (length) *length = static_cast<DWORD>(address.size() + 1);
  if (!buffer || address.size() + 1 > size) return FALSE;
  memcpy(buffer, address.c_str(), address.size() + 1);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI DDProc_IsEnableBdcLib(void) {
  Log("DDProc_IsEnableBdcLib", "");
  return Result("DDProc_IsEnableBdcLib", GetFlag("bidi", false));
}

ZEDQ_EXPORT BOOL WINAPI DDProc_GetPrinterInfo_MIB(DWORD requestKind, DWORD requestFlag, const char* address,
                                                  INT* answered, DWORD optionCount,
                                                  OptionRequestRow* options) {
  Log("DDProc_GetPrinterInfo_MIB",
      Fmt("kind=%u flag=%u %s", requestKind, requestFlag, Quote(address).c_str()));
  if (answered) *answered = 0;
  return Result("DDProc_GetPrinterInfo_MIB", FALSE);
}

ZEDQ_EXPORT BOOL WINAPI DDProc_GetPrinterInfo_MIB2(DWORD requestKind, DWORD requestFlag, const char* address,
                                                   INT* answered, DWORD optionCount,
                                                   OptionRequestRow* options, DWORD trayCount,
                                                   TrayRequestRow* trays) {
  Log("DDProc_GetPrinterInfo_MIB2", Fmt("kind=%u flag=%u %s options=%u trays=%u", requestKind, requestFlag,
                                        Quote(address).c_str(), optionCount, trayCount));
  BOOL done = Result("DDProc_GetPrinterInfo_MIB2", NetworkReachable(address));
  bool answers = done && Supported();
  if (answered) *answered = answers ? 1 : 0;
  if (answers) {
    AnswerOptions(optionCount, options);
    AnswerTrays(trayCount, trays);
  }
  return done;
}

ZEDQ_EXPORT HANDLE WINAPI DDProc_GetPrinterStatus_USB(HANDLE printer) {
  Log("DDProc_GetPrinterStatus_USB", "");
  if (!GetFlag("usb", false)) return nullptr;
  auto* status = new (std::nothrow) UsbStatus{kUsbStatusMagic};
  Track(status, ReleaseUsbStatus);
  return status;
}

ZEDQ_EXPORT void WINAPI DDProc_DeletePrinterStatus_USB(HANDLE status) {
  bool known = Untrack(status);
  Log("DDProc_DeletePrinterStatus_USB", status ? (known ? "status" : "unknown") : "(null)");
  if (known) ReleaseUsbStatus(status);
}

ZEDQ_EXPORT BOOL WINAPI DDProc_IsSupportModel_USB(HANDLE printer, HANDLE status) {
  Log("DDProc_IsSupportModel_USB", IsUsbStatus(status) ? "status" : "no status");
  return Result("DDProc_IsSupportModel_USB", IsUsbStatus(status) && Supported());
}

ZEDQ_EXPORT BOOL WINAPI DDProc_OptionRequest_USB(HANDLE printer, HANDLE status, DWORD count,
                                                 OptionRequestRow* rows) {
  Log("DDProc_OptionRequest_USB", Fmt("count=%u", count));
  BOOL ok = Result("DDProc_OptionRequest_USB", IsUsbStatus(status) && Supported());
  if (ok) AnswerOptions(count, rows);
  return ok;
}

ZEDQ_EXPORT BOOL WINAPI DDProc_InputTrayStatus_USB(HANDLE printer, HANDLE status, DWORD count,
                                                   TrayRequestRow* rows) {
  Log("DDProc_InputTrayStatus_USB", Fmt("count=%u", count));
  BOOL ok = Result("DDProc_InputTrayStatus_USB", IsUsbStatus(status) && Supported());
  if (ok) AnswerTrays(count, rows);
  return ok;
}

// The four checks answer nonzero unless configured: the driver treats an absent library the same
// way, so the built-in staple and punch tables decide and their change texts are shown.
ZEDQ_EXPORT INT WINAPI DDProc_Chk_ChangeMessage_Staple(void* page, WORD controlId, WORD paperSize,
                                                       WORD outPaperSize, INT selectedTrayRow) {
  Log("DDProc_Chk_ChangeMessage_Staple",
      Fmt("control=%u paper=%u out=%u tray=%d", controlId, paperSize, outPaperSize, selectedTrayRow));
  return Result("DDProc_Chk_ChangeMessage_Staple", 1);
}

ZEDQ_EXPORT INT WINAPI DDProc_Chk_ChangeMessage_Punch(void* page, WORD controlId, WORD paperSize,
                                                      WORD outPaperSize) {
  Log("DDProc_Chk_ChangeMessage_Punch",
      Fmt("control=%u paper=%u out=%u", controlId, paperSize, outPaperSize));
  return Result("DDProc_Chk_ChangeMessage_Punch", 1);
}

ZEDQ_EXPORT INT WINAPI DDProc_Chk_AvailablePunch(void* page, BYTE bindingEdge, WORD paperSize,
                                                 WORD outPaperSize, WORD controlId,
                                                 const void* devOptionTable) {
  Log("DDProc_Chk_AvailablePunch",
      Fmt("edge=%u paper=%u out=%u control=%u", bindingEdge, paperSize, outPaperSize, controlId));
  return Result("DDProc_Chk_AvailablePunch", 1);
}

ZEDQ_EXPORT INT WINAPI DDProc_Chk_AvailableStaple(void* page, WORD controlId, WORD paperSize,
                                                  WORD outPaperSize) {
  Log("DDProc_Chk_AvailableStaple", Fmt("control=%u paper=%u out=%u", controlId, paperSize, outPaperSize));
  return Result("DDProc_Chk_AvailableStaple", 1);
}

ZEDQ_EXPORT BOOL WINAPI ZedqDevStub_Configure(const char* key, const char* value) {
  return Configure(key, value);
}

ZEDQ_EXPORT DWORD WINAPI ZedqDevStub_Query(const char* key, char* out, DWORD size) {
  return Query(key, out, size);
}

// Every export has exactly the signature the header gives the callers.
#define ZEDQ_SAME_SIGNATURE(name) static_assert(std::is_same_v<decltype(&name), PFN_##name>, #name)
ZEDQ_SAME_SIGNATURE(DrawPrinterView);
ZEDQ_SAME_SIGNATURE(MIB_IsAccessOK);
ZEDQ_SAME_SIGNATURE(MIB_IsModelOK);
ZEDQ_SAME_SIGNATURE(MIB_OptionRequest);
ZEDQ_SAME_SIGNATURE(MIB_MrkSupRequest);
ZEDQ_SAME_SIGNATURE(MIB_OverlayRequest);
ZEDQ_SAME_SIGNATURE(MIB_FreeOverlayInfo);
ZEDQ_SAME_SIGNATURE(MIB_ProfileRequest);
ZEDQ_SAME_SIGNATURE(MIB_FreeProfileInfo);
ZEDQ_SAME_SIGNATURE(GET_MrkSupItemList);
ZEDQ_SAME_SIGNATURE(DrawLogoImage);
ZEDQ_SAME_SIGNATURE(DrawLogoVersionTab);
ZEDQ_SAME_SIGNATURE(DDProc_DeviceCapabilities);
ZEDQ_SAME_SIGNATURE(DDProc_DlgProc);
ZEDQ_SAME_SIGNATURE(DDProc_FeatureNameItemTable);
ZEDQ_SAME_SIGNATURE(DDProc_FeatureNameValuePtr);
ZEDQ_SAME_SIGNATURE(DDProc_GetPrinterIPAddress);
ZEDQ_SAME_SIGNATURE(DDProc_IsEnableBdcLib);
ZEDQ_SAME_SIGNATURE(DDProc_GetPrinterInfo_MIB);
ZEDQ_SAME_SIGNATURE(DDProc_GetPrinterInfo_MIB2);
ZEDQ_SAME_SIGNATURE(DDProc_GetPrinterStatus_USB);
ZEDQ_SAME_SIGNATURE(DDProc_DeletePrinterStatus_USB);
ZEDQ_SAME_SIGNATURE(DDProc_IsSupportModel_USB);
ZEDQ_SAME_SIGNATURE(DDProc_OptionRequest_USB);
ZEDQ_SAME_SIGNATURE(DDProc_InputTrayStatus_USB);
ZEDQ_SAME_SIGNATURE(DDProc_Chk_ChangeMessage_Staple);
ZEDQ_SAME_SIGNATURE(DDProc_Chk_ChangeMessage_Punch);
ZEDQ_SAME_SIGNATURE(DDProc_Chk_AvailablePunch);
ZEDQ_SAME_SIGNATURE(DDProc_Chk_AvailableStaple);
ZEDQ_SAME_SIGNATURE(ZedqDevStub_Configure);
ZEDQ_SAME_SIGNATURE(ZedqDevStub_Query);

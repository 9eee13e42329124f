// Value formatters of the server-defined input controls: the answers a middle server's screen
// collected at print time, kept enciphered in the device context's input-control record. The
// start-job emitter makes each control current in turn; these formatters give its values.
//
// A control's values are deciphered into work buffers of the field's size; a field whose stored
// bytes cannot be deciphered gives no value (the command is dropped). Without the record, or with
// a current control outside the record, the control's formatters give no value.
#include <cstdio>
#include <cstring>

#include "devicelink/cipher/drivercipher.h"
#include "modeldata/modelfile.h"
#include "pjl/pjlformat.h"

namespace {

#define INPUT_ONLY(job, bApi)                                \
  const PjlFormatContext* ctx = PjlContextOf(job);           \
  if ((bApi) || !ctx || !ctx->pInterimRecord) return 0

// Field offsets inside a control.
constexpr int kKind = 32;
constexpr int kString = 36, kStringSize = 401, kStringLength = 438;
constexpr int kNumber = 36, kNumberSize = 17, kNumberLength = 54;
constexpr int kSelection = 36, kSelectionSize = 33, kSelectionLength = 70;
constexpr int kDateKind = 36;
// Date and time parts: year, month, day, hour, minute, time-zone hour, time-zone minute.
constexpr int kPart[7] = {37, 56, 76, 96, 116, 136, 156};
constexpr int kPartLength[7] = {54, 74, 94, 114, 134, 154, 174};
constexpr int kPartSize = 17;

// The decimal value of a text as the page-start commands read numbers: the low four bits of each of
// its last ten characters that are 0 to 9, by place.
DWORD parseDecimal(const char* text) {
  size_t n = std::strlen(text);
  if (n > 10) n = 10;
  DWORD total = 0, place = 1;
  for (size_t p = 0; p < n; ++p) {
    BYTE low = static_cast<BYTE>(text[n - 1 - p]) & 0x0F;
    if (low <= 9) total += low * place;
    place *= 10;
  }
  return total;
}

SHORT controlCount(const BYTE* record) {
  SHORT count;
  std::memcpy(&count, record + PJL_INTERIM_COUNT_OFFSET, sizeof count);
  return count;
}

// The current control, null when there is no current control.
const BYTE* currentControl(const PjlFormatContext* ctx) {
  if (!ctx->pInterimIndex) return nullptr;
  SHORT k = *ctx->pInterimIndex;
  if (k < 0 || k >= PJL_INTERIM_MAX_CONTROLS) return nullptr;
  return ctx->pInterimRecord + PJL_INTERIM_FIRST_CONTROL + PJL_INTERIM_CONTROL_BYTES * k;
}

// One deciphered field. ok is false when stored bytes could not be deciphered.
struct Field {
  CHAR text[kStringSize + 1] = {};
  INT result = 0;
  bool ok = true;
  ~Field() { WipeSecret(text, sizeof text); }
};

void decipher(const PjlFormatContext* ctx, const BYTE* control, int at, int size, int lengthAt, int bufferSize,
              Field* f) {
  SHORT stored;
  std::memcpy(&stored, control + lengthAt, sizeof stored);
  std::memcpy(f->text, control + at, size);
  if (stored <= 0) {
    std::memset(f->text, 0, sizeof f->text);
    return;
  }
  if (stored > size) stored = static_cast<SHORT>(size);
  f->result = ctx->pfnDecryptFixedKeyText ? ctx->pfnDecryptFixedKeyText(ctx->hPrinter, f->text, stored, bufferSize) : 0;
  if (f->result <= 0 || f->result >= bufferSize) {
    std::memset(f->text, 0, sizeof f->text);
    f->ok = false;
    return;
  }
  f->text[f->result] = 0;
}

INT inpControlCount(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  SHORT count = controlCount(ctx->pInterimRecord);
  if (count < 0) count = 0;
  if (count > PJL_INTERIM_MAX_CONTROLS) count = PJL_INTERIM_MAX_CONTROLS;
  return PjlPutNumber(count, bUtf8, out, limit);
}

INT inpControlNumber(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  if (!currentControl(ctx)) return 0;
  return PjlPutNumber(*ctx->pInterimIndex + 1, bUtf8, out, limit);
}

INT inpControlId(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  const BYTE* control = currentControl(ctx);
  if (!control) return 0;
  CHAR id[33] = {};
  std::memcpy(id, control, 32);
  return PjlPutText(id, bUtf8, out, limit);
}

INT inpControlType(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  const BYTE* control = currentControl(ctx);
  if (!control) return 0;
  const char* type;
  switch (control[kKind]) {
    case 1: case 5: case 9: case 10: type = "STRING"; break;
    case 2: type = "NUMERIC"; break;
    case 3: type = "TOGGLE"; break;
    case 4:
      switch (control[kDateKind]) {
        case 1: type = "DATEANDTIME1"; break;
        case 2: type = "DATEANDTIME2"; break;
        case 3: type = "DATEANDTIME3"; break;
        case 4: type = "DATEANDTIME4"; break;
        default: return 0;
      }
      break;
    case 6: type = "STATICSELECT"; break;
    default: return 0;  // 7, 8 and unknown kinds are not sent
  }
  return PjlPutText(type, bUtf8, out, limit);
}

// The plain value field (at, size, length at) of the current control, deciphered; false when
// there is no control or the field cannot be read.
bool currentField(const PjlFormatContext* ctx, int at, int size, int lengthAt, Field* f) {
  const BYTE* control = currentControl(ctx);
  if (!control) return false;
  decipher(ctx, control, at, size, lengthAt, size, f);
  return f->ok;
}

// The values themselves go out by the value copy as they are, whatever the placeholder asks.
INT inpStringValue(PjlJob* job, INT bApi, INT, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  Field f;
  if (!currentField(ctx, kString, kStringSize, kStringLength, &f)) return 0;
  PjlPutText(f.text, 0, out, limit);
  // A line break the user typed is sent as two backslashes.
  for (INT i = 0; i + 1 < limit && out[i]; ++i)
    if (out[i] == '\r' && out[i + 1] == '\n') {
      out[i] = '\\';
      out[i + 1] = '\\';
      ++i;
    }
  return 1;
}

INT inpNumericValue(PjlJob* job, INT bApi, INT, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  Field f;
  if (!currentField(ctx, kNumber, kNumberSize, kNumberLength, &f)) return 0;
  return PjlPutNumber(StrToIntSigned(f.text), 0, out, limit);
}

INT inpToggleValue(PjlJob* job, INT bApi, INT, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  Field f;
  if (!currentField(ctx, kNumber, kNumberSize, kNumberLength, &f)) return 0;
  return PjlPutText(parseDecimal(f.text) ? "true" : "false", 0, out, limit);
}

INT inpSelectionId(PjlJob* job, INT bApi, INT, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  Field f;
  if (!currentField(ctx, kSelection, kSelectionSize, kSelectionLength, &f)) return 0;
  return PjlPutText(f.text, 0, out, limit);
}

INT interimScreenId(PjlJob* job, INT bApi, INT, INT, CHAR* out, INT limit) {
  INPUT_ONLY(job, bApi);
  CHAR id[33] = {};
  std::memcpy(id, ctx->pInterimRecord + PJL_INTERIM_SCREEN_ID, 32);
  return PjlPutText(id, 0, out, limit);
}

// --- Date and time ---------------------------------------------------------------------------------

enum Part { YEAR, MONTH, DAY, HOUR, MINUTE, TZ_HOUR, TZ_MINUTE };

// The formatted parts of the current date-and-time control. The time-zone minute takes a minus
// when the time-zone hour was written with one (and the minute is not 0); in the four-part
// composite it never does.
struct DateTime {
  CHAR part[7][24] = {};
  bool ok = true;
};

// Deciphers and formats the parts in mask (bit i for part i). The time-zone parts go through
// 33-byte buffers where wide says so (bit i of wide).
bool readDateTime(const PjlFormatContext* ctx, const BYTE* control, unsigned mask, unsigned wide, bool minuteSign,
                  DateTime* dt) {
  Field f[7];
  for (int i = 0; i < 7; ++i) {
    if (!(mask & (1u << i))) continue;
    decipher(ctx, control, kPart[i], kPartSize, kPartLength[i], (wide & (1u << i)) ? kSelectionSize : kPartSize, &f[i]);
    if (!f[i].ok) return false;
  }
  for (int i = 0; i < 7; ++i) {
    const char* t = f[i].text;
    if (!(mask & (1u << i)) || !t[0]) continue;
    DWORD v = parseDecimal(t);
    bool minus = false;
    if (i == TZ_HOUR && f[i].result != 0 && t[0] == '-' && v != 0) {
      minus = true;
      v = parseDecimal(t + 1);
    }
    if (i == TZ_MINUTE)
      minus = minuteSign && f[TZ_HOUR].result != 0 && f[TZ_HOUR].text[0] == '-' && v != 0;
    std::snprintf(dt->part[i], sizeof dt->part[i], i == YEAR ? "%04lu" : minus ? "-%02lu" : "%02lu",
                  static_cast<unsigned long>(v));
  }
  return true;
}

INT dateTimeValue(PjlJob* job, INT bApi, CHAR* out, INT limit, int which) {
  INPUT_ONLY(job, bApi);
  const BYTE* control = currentControl(ctx);
  if (!control) return 0;
  constexpr unsigned kTz = (1u << TZ_HOUR) | (1u << TZ_MINUTE);
  unsigned mask, wide = 0;
  switch (which) {
    case 11: mask = 0x1F; break;                  // year to minute
    case 12: mask = 0x07; break;                  // year, month, day
    case 13: mask = (1u << HOUR) | (1u << MINUTE); break;
    case 14: mask = 0x7F; wide = kTz; break;      // everything, time zone in wide buffers
    case TZ_MINUTE: mask = kTz; wide = 1u << TZ_MINUTE; break;  // the minute's sign follows the hour
    default: mask = 1u << which; break;
  }
  DateTime dt;
  if (!readDateTime(ctx, control, mask, wide, which != 14, &dt)) return 0;
  CHAR text[256];
  const auto& p = dt.part;
  switch (which) {
    case 11: std::snprintf(text, sizeof text, "%s,%s,%s,%s,%s,,", p[0], p[1], p[2], p[3], p[4]); break;
    case 12: std::snprintf(text, sizeof text, "%s,%s,%s,,,,", p[0], p[1], p[2]); break;
    case 13: std::snprintf(text, sizeof text, ",,,%s,%s,,", p[3], p[4]); break;
    case 14: std::snprintf(text, sizeof text, "%s,%s,%s,%s,%s,%s,%s", p[0], p[1], p[2], p[3], p[4], p[5], p[6]); break;
    default: std::snprintf(text, sizeof text, "%s", p[which]); break;
  }
  return PjlPutText(text, 0, out, limit);
}

#define DATE_FORMATTER(fn, which) \
  INT fn(PjlJob* j, INT a, INT, INT, CHAR* o, INT l) { return dateTimeValue(j, a, o, l, which); }
DATE_FORMATTER(inpYear, YEAR)
DATE_FORMATTER(inpMonth, MONTH)
DATE_FORMATTER(inpDay, DAY)
DATE_FORMATTER(inpHour, HOUR)
DATE_FORMATTER(inpMinute, MINUTE)
DATE_FORMATTER(inpTzHour, TZ_HOUR)
DATE_FORMATTER(inpTzMinute, TZ_MINUTE)
DATE_FORMATTER(inpDateTime1, 11)
DATE_FORMATTER(inpDateTime2, 12)
DATE_FORMATTER(inpDateTime3, 13)
DATE_FORMATTER(inpDateTime4, 14)

}  // namespace

// Every value here comes from the middle server or the user: none is the model's own text.
const PjlFormatterRow g_PjlInputFormatters[] = {
    {"InpControlCount", inpControlCount, 0},
    {"InpControlNumber", inpControlNumber, 0},
    {"InpControlID", inpControlId, 0},
    {"InpControlType", inpControlType, 0},
    {"InpStringValue", inpStringValue, 0},
    {"InpNumericValue", inpNumericValue, 0},
    {"InpToggleValue", inpToggleValue, 0},
    {"InpDateTimeYear", inpYear, 0},
    {"InpDateTimeMonth", inpMonth, 0},
    {"InpDateTimeDay", inpDay, 0},
    {"InpDateTimeHour", inpHour, 0},
    {"InpDateTimeMinute", inpMinute, 0},
    {"InpDateTimeTZHour", inpTzHour, 0},
    {"InpDateTimeTZMinute", inpTzMinute, 0},
    {"InpSelectionID", inpSelectionId, 0},
    {"InterimScreenID", interimScreenId, 0},
    {"InpDateTime1", inpDateTime1, 0},
    {"InpDateTime2", inpDateTime2, 0},
    {"InpDateTime3", inpDateTime3, 0},
    {"InpDateTime4", inpDateTime4, 0},
    {nullptr, nullptr, 0},
};

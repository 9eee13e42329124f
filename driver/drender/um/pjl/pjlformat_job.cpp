// Value formatters of the job's identity and accounting: user and document names, host name,
// e-mail, access number, job id, the stored passwords, secure-print and box values, the
// authenticated user, department and the middle-server accounting texts.
#include <cstring>

#include "devicelink/cipher/drivercipher.h"
#include "pjl/pjlformat.h"
#include "pjl/pjlsources.h"
#include "settings/oemdev.h"

namespace {

#define DEVDMODE_HOST_NAME_AT 1717  // 17 UTF-16 characters
#define DEVDMODE_HOST_NAME_CHARS 17
#define DEVDMODE_ACCESS_NUMBER_AT 1751  // zero-terminated text up to the end of the record
#define DEVDMODE_ACCESS_NUMBER_SIZE (DEVDMODE_SIZE - DEVDMODE_ACCESS_NUMBER_AT)

// A formatter of the job settings: only without the "API" prefix, and only with a context.
// A stored secret: deciphered in a work buffer of the field's size and written by the value copy.
// Nothing is given when the stored bytes cannot be deciphered (never the cipher bytes themselves).
// An empty secret gives an empty value. Whether a password command is sent at all is the start-job
// walk's choice (hardening security mode).
INT putStoredSecret(const PjlFormatContext* ctx, const BYTE* field, INT fieldSize, LONG stored, INT bUtf8,
                    CHAR* out, INT limit) {
  if (stored <= 0) return 1;
  if (stored > fieldSize) stored = fieldSize;
  CHAR work[96] = {};
  std::memcpy(work, field, fieldSize);
  INT length =
      ctx->pfnDecryptDriverText ? ctx->pfnDecryptDriverText(ctx->hPrinter, work, stored, fieldSize) : 0;
  if (length <= 0 || length > fieldSize) {
    WipeSecret(work, sizeof work);
    return 0;
  }
  work[length < fieldSize ? length : fieldSize - 1] = 0;
  PjlPutText(work, bUtf8, out, limit);
  WipeSecret(work, sizeof work);
  return 1;
}

INT userName(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  const PjlFormatContext* ctx = PjlContextOf(job);
  if (!bApi || !ctx) return 0;  // the user name only comes from the system
  return GetPjlUserName(ctx->hPrinter, out, limit, bUtf8 ? PJL_FORM_UTF8 : PJL_FORM_ANSI, ctx->dwJobId);
}

INT jobName(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  const PjlFormatContext* ctx = PjlContextOf(job);
  if (!bApi || !ctx) return 0;  // the spooled document's name
  return PjlPutWide(ctx->pszDocumentName, 260, bUtf8, out, limit);
}

INT jobNameCustom(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutWide(oem->szJobName, sizeof oem->szJobName / sizeof(WCHAR), bUtf8, out, limit);
}

INT hostName(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!ctx->pDevRecord) return 1;
  WCHAR host[DEVDMODE_HOST_NAME_CHARS + 1] = {};
  std::memcpy(host, reinterpret_cast<const BYTE*>(ctx->pDevRecord) + DEVDMODE_HOST_NAME_AT,
              DEVDMODE_HOST_NAME_CHARS * sizeof(WCHAR));
  if (!host[0]) return 1;
  return PjlPutWide(host, DEVDMODE_HOST_NAME_CHARS, bUtf8, out, limit);
}

INT emailAddress(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutWide(oem->szEmailAddress, sizeof oem->szEmailAddress / sizeof(WCHAR), bUtf8, out, limit);
}

INT accessNumber(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!ctx->pDevRecord) return 1;
  CHAR text[DEVDMODE_ACCESS_NUMBER_SIZE + 1] = {};
  std::memcpy(text, reinterpret_cast<const BYTE*>(ctx->pDevRecord) + DEVDMODE_ACCESS_NUMBER_AT,
              DEVDMODE_ACCESS_NUMBER_SIZE);
  return PjlPutText(text, bUtf8, out, limit);
}

INT driverJobId(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  CHAR text[28] = {};
  if (ctx->pszDriverJobId) std::memcpy(text, ctx->pszDriverJobId, 27);
  return PjlPutText(text, bUtf8, out, limit);
}

INT password(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return putStoredSecret(ctx, oem->abySecurePrintPass, sizeof oem->abySecurePrintPass,
                         oem->nSecurePrintPassLen, bUtf8, out, limit);
}

// The secure-print id, the box number and the box file name have no source: never sent.
INT noValue(PjlJob*, INT, INT, INT, CHAR*, INT) {
  return 0;
}

INT recipientUserName(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutWide(oem->szUserName, sizeof oem->szUserName / sizeof(WCHAR), bUtf8, out, limit);
}

INT recipientPassword(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return putStoredSecret(ctx, oem->abyUserPass, sizeof oem->abyUserPass, oem->nUserPassLen, bUtf8, out,
                         limit);
}

INT publicUser(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutText("Public", bUtf8, out, limit);
}

INT departmentName(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutWide(oem->szDepartmentName, sizeof oem->szDepartmentName / sizeof(WCHAR), bUtf8, out, limit);
}

INT departmentPassword(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return putStoredSecret(ctx, oem->abyDepartmentPass, sizeof oem->abyDepartmentPass, oem->nDepartmentPassLen,
                         bUtf8, out, limit);
}

INT copyProtectPassword(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return putStoredSecret(ctx, oem->szCSE_Password, sizeof oem->szCSE_Password,
                         static_cast<SHORT>(oem->wCSE_PasswordLen), bUtf8, out, limit);
}

INT serverSetting(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutNumber(oem->nServerSetting, bUtf8, out, limit);
}

INT treeDomainName(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutWide(oem->szTreeDomainName, sizeof oem->szTreeDomainName / sizeof(WCHAR), bUtf8, out, limit);
}

INT expenseCode(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutWide(oem->szExpenseCode, sizeof oem->szExpenseCode / sizeof(WCHAR), bUtf8, out, limit);
}

INT expenseCodePassword(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return putStoredSecret(ctx, oem->abyExpenseCodePass, sizeof oem->abyExpenseCodePass,
                         oem->nExpenseCodePassLen, bUtf8, out, limit);
}

}  // namespace

// Texts from outside the driver carry no PJLF_MODEL_TEXT: the expander strips their quotes and
// control bytes. Stored passwords are secrets: enciphered with the model's cipher when it has one,
// wiped after use and never logged.
const PjlFormatterRow g_PjlJobFormatters[] = {
    {"UserName", userName, 0},
    {"JobName", jobName, 0},
    {"JobNameCustom", jobNameCustom, 0},
    {"HostName", hostName, 0},
    {"EmailAddress", emailAddress, 0},
    {"AccessNumber", accessNumber, 0},
    {"DriverJobId", driverJobId, 0},
    {"DateStamp", FormatDateStamp, 0},
    {"Password", password, PJLF_SECRET},
    {"SecurePrintId", noValue, 0},
    {"BoxNum", noValue, 0},
    {"BoxFileName", noValue, 0},
    {"RecipientUserName", recipientUserName, 0},
    {"RecipientPassword", recipientPassword, PJLF_SECRET},
    {"PublicUser", publicUser, 0},
    {"DepartmentName", departmentName, 0},
    {"DepartmentPassword", departmentPassword, PJLF_SECRET},
    {"CSE_Password", copyProtectPassword, PJLF_SECRET},
    {"ServerSetting", serverSetting, 0},
    {"TreeDomainName", treeDomainName, 0},
    {"ExpenseCode", expenseCode, 0},
    {"ExpenseCodePassword", expenseCodePassword, PJLF_SECRET},
    {nullptr, nullptr, 0},
};

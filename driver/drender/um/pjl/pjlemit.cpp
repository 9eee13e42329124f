// The start-job walk over "PJL_StartCommand" and the trailer over "PJL_EndCommand".
#include "pjl/pjlemit.h"

#include <cstring>
#include <initializer_list>

#include "modeldata/cmndcdata.h"
#include "pjl/pjlentry.h"
#include "settings/oemdev.h"

void PjlSendVariant(PjlJob* pJob, const CommandEntry* pEntry, LPCSTR pszVariant) {
  if (!pEntry || !pEntry->pVariants || !pszVariant) return;  // its variants could not be loaded
  ExpandPjlTemplate(pJob, pEntry->pVariants[FindVariant(pEntry->pVariants, pszVariant)].szText);
}

namespace {

void send(PjlJob* job, const CommandEntry* e, LPCSTR variant) { PjlSendVariant(job, e, variant); }

// Embeded_1 to Embeded_10 name hooks of the walk; none of them does anything in this driver.
typedef void (*EmbededHook)(PjlJob* job, INT index);
void NoEmbededHook(PjlJob*, INT) {}
const EmbededHook kEmbededHookTable[10] = {NoEmbededHook, NoEmbededHook, NoEmbededHook, NoEmbededHook, NoEmbededHook,
                                           NoEmbededHook, NoEmbededHook, NoEmbededHook, NoEmbededHook, NoEmbededHook};

struct Walk {
  PjlJob* job;
  const CommandEntry* list;
  const PjlStartJobInputs* in;
  const OEMDEV* oem;
  bool passwordsWithheld;

  bool option(LPCSTR name, LPCSTR value) const {
    return in->pfnMatchDevOption && in->pfnMatchDevOption(in->pDevOption, in->pDevOptionTable, name, value);
  }
  bool storageOff() const {
    bool hddOff = option("OpHDD", "DisOpHDD");
    bool cardOff = !option("OpMemoryCard1", "EnaOpMemoryCard1COK");
    return hddOff && cardOff;
  }
  // Model switches read once (the capability record is packed).
  LONG collateSwitch;
  LONG userAuthenticationSwitch;
  LONG interimSwitch;
};

void embedded(const Walk& w, const CommandEntry* e, INT index) {
  const char* underscore = std::strchr(e->szName, '_');
  if (!underscore) return;
  unsigned n = 0;
  for (const char* p = underscore + 1; *p >= '0' && *p <= '9'; ++p) n = (n * 10 + unsigned(*p - '0')) & 0xFF;
  n = (n - 1) & 0xFF;
  if (n < 10) kEmbededHookTable[n](w.job, index);
}

void jobRetention(const Walk& w, const CommandEntry* e) {
  switch (w.oem->nOutputMethod) {
    case 0: send(w.job, e, "NormalPrint"); break;
    case 1: send(w.job, e, "StoreJob"); break;
    case 2: send(w.job, e, "PrintHold"); break;
    case 3: send(w.job, e, "SecurePrint"); break;
    case 17: send(w.job, e, "SecuredJob2"); break;
    case 4: send(w.job, e, "ProofPrint"); break;
    case 5: send(w.job, e, "SaveBox"); break;
    case 6: send(w.job, e, "SaveBoxAndPrint"); break;
    case 11: send(w.job, e, "TouchAndPrint"); break;
    default: break;
  }
}

void outputMethod(const Walk& w, const CommandEntry* e) {
  switch (w.oem->nOutputMethod) {
    case 0: send(w.job, e, "NormalPrint"); break;
    case 3:
      send(w.job, e, "SecurePrint");
      send(w.job, e, "SecurePrintId");
      if (!w.passwordsWithheld) send(w.job, e, "SecPassword");
      break;
    case 9: send(w.job, e, "WaitMode"); break;
    case 10: send(w.job, e, "ProofAndPrint"); break;
    case 7: send(w.job, e, "SaveBox"); break;
    case 8: send(w.job, e, "SaveBoxAndPrint"); break;
    case 11: send(w.job, e, "TouchAndPrint"); break;
    default: break;
  }
}

void collate(const Walk& w, const CommandEntry* e) {
  if (!w.collateSwitch || !w.in->bCollateRequested || w.storageOff()) {
    send(w.job, e, "CollateOFF");
    return;
  }
  if (w.in->bDriverSeparatorPage && w.oem->CoverPrinter.nSeparatorMode == 1) return;
  send(w.job, e, "CollateON");
  if (w.in->pCollateCopies) *w.in->pCollateCopies = w.oem->nCopies;
}

// The server-defined input controls, one after another; the index tells their formatters which
// control to format.
void interimControls(const Walk& w, const CommandEntry* e) {
  send(w.job, e, "Interim_SelectType_Flex");
  send(w.job, e, "Interim_ControlCount");
  SHORT* index = w.in->pInterimIndex;
  if (index) index[1] = 0;
  SHORT count = 0;
  if (w.in->pInterimRecord) std::memcpy(&count, w.in->pInterimRecord + 36, sizeof count);
  if (count < 0) count = 0;
  if (count > PJL_INTERIM_CONTROLS) count = PJL_INTERIM_CONTROLS;
  for (SHORT k = 0; k < count; ++k) {
    if (index) index[0] = k;
    const BYTE* control = w.in->pInterimRecord + 40 + PJL_INTERIM_CONTROL_SIZE * k;
    send(w.job, e, "Interim_ControlID");
    send(w.job, e, "Interim_ControlType");
    // A masked answer (a password) goes only through the model's enciphering variants; a model
    // without them does not get it at all rather than in clear.
    const bool masked = control[INTERIM_E_MASKED] == 1;
    switch (control[32]) {
      case 1: case 5: case 9: case 10: send(w.job, e, masked ? "Interim_Password" : "Interim_String"); break;
      case 2: send(w.job, e, masked ? "Interim_NumericPassword" : "Interim_Numeric"); break;
      case 3: send(w.job, e, "Interim_Toggle"); break;
      case 4:
        switch (control[36]) {
          case 1: send(w.job, e, "Interim_DateAndTime1"); break;
          case 2: send(w.job, e, "Interim_DateAndTime2"); break;
          case 3: send(w.job, e, "Interim_DateAndTime3"); break;
          case 4: send(w.job, e, "Interim_DateAndTime4"); break;
          default: break;
        }
        break;
      case 6: send(w.job, e, "Interim_Select"); break;
      default: break;  // 7, 8 and unknown kinds are not sent
    }
  }
  if (index) index[0] = count;
  send(w.job, e, "Interim_ScreenID");
}

void userAuthentication(const Walk& w, const CommandEntry* e) {
  bool authOff = w.option("DevUserAuthentication", "DevUserAuthentic_Dis");
  bool interSV = w.option("DevUserAuthentication", "DevUserAuthentic_InterSV");
  if (!authOff && interSV && !w.interimSwitch) authOff = true;
  if (w.userAuthenticationSwitch != 1 || authOff) {
    BYTE m = w.oem->nOutputMethod;
    if (m != 3 && m != 9 && m != 10) send(w.job, e, "UserAuthenticationOFF");
    return;
  }
  if (w.oem->nUserType != 1) {  // the public user
    send(w.job, e, "PublicUser");
    if (!w.passwordsWithheld) send(w.job, e, "PublicUserPassword");
    send(w.job, e, "UserAuthSVType_None");
    return;
  }
  bool engine = w.option("DevUserAuthentication", "DevUserAuthentic_Engin");
  bool generalSV = w.option("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
  send(w.job, e, "RecipientUser");
  if (!interSV && !w.storageOff()) {
    send(w.job, e, "RecipientUserName");
    if (!w.passwordsWithheld) send(w.job, e, "RecipientPassword");
  }
  if (engine) {
    send(w.job, e, "UserAuthSVType_None");
  } else if (generalSV) {
    send(w.job, e, "UserAuthSVType_Numb");
    send(w.job, e, "ServerSetting");
  } else if (interSV) {
    interimControls(w, e);
  }
}

void accountTrack(const Walk& w, const CommandEntry* e) {
  if (w.option("DevAccountTrack", "DevAccountTrack_Dis")) return;
  bool authOff = w.option("DevUserAuthentication", "DevUserAuthentic_Dis");
  if (w.storageOff() || (!authOff && w.oem->nUserType != 1)) return;
  send(w.job, e, "DepartmentName");
  if (!w.passwordsWithheld) send(w.job, e, "DepartmentPassword");
}

struct LanguageRow {
  LONG id;
  const char* variant;
};
const LanguageRow kLanguages[] = {
    {2052, "DrvLanguageChinese"}, {1033, "DrvLanguageEnglishUSA"}, {1046, "DrvLanguagePortuguese_br"},
    {1069, "DrvLanguageEuskal"}, {2057, "DrvLanguageEnglishUK"}, {2070, "DrvLanguagePortuguese_pt"},
    {1028, "DrvLanguageChinese_tw"}, {1, "DrvLanguageArabic"}, {2, "DrvLanguageBulgarian"},
    {3, "DrvLanguageCatalan"}, {5, "DrvLanguageCzech"}, {6, "DrvLanguageDanish"}, {7, "DrvLanguageGerman"},
    {8, "DrvLanguageGreek"}, {9, "DrvLanguageUSA"}, {10, "DrvLanguageSpanish"}, {11, "DrvLanguageFinnish"},
    {12, "DrvLanguageFrench"}, {13, "DrvLanguageHebrew"}, {14, "DrvLanguageHungarian"},
    {15, "DrvLanguageIcelandic"}, {16, "DrvLanguageItalian"}, {17, "DrvLanguageJapanese"},
    {18, "DrvLanguageKorean"}, {19, "DrvLanguageDutch"}, {20, "DrvLanguageNorwegian"}, {21, "DrvLanguagePolish"},
    {22, "DrvLanguagePortuguese"}, {24, "DrvLanguageRomanian"}, {25, "DrvLanguageRussian"},
    {26, "DrvLanguageCroatian"}, {27, "DrvLanguageSlovak"}, {29, "DrvLanguageSwedish"}, {30, "DrvLanguageThai"},
    {31, "DrvLanguageTurkish"}, {32, "DrvLanguageUrdu"}, {33, "DrvLanguageIndonesian"},
    {34, "DrvLanguageUkrainian"}, {35, "DrvLanguageBelarusian"}, {36, "DrvLanguageSlovenian"},
    {37, "DrvLanguageEstonian"}, {38, "DrvLanguageLatvian"}, {39, "DrvLanguageLithuanian"},
    {41, "DrvLanguagePersian"}, {42, "DrvLanguageVietnamese"}, {54, "DrvLanguageAfrikaans"},
    {57, "DrvLanguageHindi"}, {58, "DrvLanguageMaltese"}, {62, "DrvLanguageMalay"}, {80, "DrvLanguageMongolian"},
};

}  // namespace

LPCSTR PjlLanguageVariant(LONG nLanguageId) {
  for (const LanguageRow& r : kLanguages) {
    if (r.id == nLanguageId) return r.variant;
  }
  return nullptr;
}

void EmitColAdjBrightness(PjlJob* pJob, const CommandEntry* pList, INT nIndex) {
  if (pList && nIndex >= 0) send(pJob, &pList[nIndex], "ColAdj_Brightness");
}

void EmitColAdjContrast(PjlJob* pJob, const CommandEntry* pList, INT nIndex) {
  if (pList && nIndex >= 0) send(pJob, &pList[nIndex], "ColAdj_Contrast");
}

void EmitPjlEndJob(PjlJob* pJob, const CommandEntry* pList) {
  if (!pJob || !pList) return;
  for (const CommandEntry* e = pList; e->szName[0]; ++e) {
    if (std::strcmp(e->szName, "Trailer") == 0) send(pJob, e, "EndJob");
  }
}

void EmitPjlStartJob(PjlJob* pJob, const CommandEntry* pList, const PjlStartJobInputs* pIn) {
  if (!pJob || !pList || !pIn || !pIn->pOemDev) return;
  Walk w{pJob, pList, pIn, pIn->pOemDev, false, 0, 0, 0};
  if (const CMNDCDATA* caps = pIn->pCaps) {
    w.collateSwitch = caps->Collate;
    w.userAuthenticationSwitch = caps->UserAuthentication_M;
    w.interimSwitch = caps->InterimAuthenticSetting;
  }
  // Passwords are withheld while a model that knows the hardening security mode runs a device in it:
  // the model's switch and the printer's own word (not the per-user block's).
  w.passwordsWithheld =
      pIn->pCaps && pIn->pCaps->HardeningSecurityMode != 0 && pIn->nPrinterHardSecurityMode != 0;
  // The colour, paper and stamp families of entries.
  PjlEntryWalk family{pJob, pIn, w.oem, pIn->pCaps, PjlColourPairs(pIn->pColorSettings, w.oem->nColorMatch)};
  INT index = 0;
  for (const CommandEntry* e = pList; e->szName[0]; ++e, ++index) {
    const char* n = e->szName;
    auto is = [n](const char* name) { return std::strcmp(n, name) == 0; };
    if (std::strncmp(n, "Embeded", 7) == 0) {
      embedded(w, e, index);
    } else if (is("NonUI1")) {
      for (const char* v : {"StartJob", "Comment", "UserName", "VECOE", "DriverJobId", "StringCodeSet", "DateStamp"})
        send(pJob, e, v);
    } else if (is("JobName")) {
      send(pJob, e, w.oem->nJobNameMode == 1 ? "JobNameCustom" : "JobNameAuto");
    } else if (is("JobRetention")) {
      jobRetention(w, e);
    } else if (is("OutputMethod")) {
      outputMethod(w, e);
    } else if (is("BoxHold")) {
      if (w.oem->nOutputMethod == 7 || w.oem->nOutputMethod == 8) {
        send(pJob, e, "BoxNum");
        send(pJob, e, "BoxFileName");
      }
    } else if (is("HostName") || is("AccessNumber")) {
      send(pJob, e, n);
    } else if (is("EmailNotify")) {
      send(pJob, e, w.oem->bEmailNotify ? "EmailNotifyON" : "EmailNotifyOFF");
    } else if (is("Collate")) {
      collate(w, e);
    } else if (is("UserAuthentication")) {
      userAuthentication(w, e);
    } else if (is("AccountTrack")) {
      accountTrack(w, e);
    } else if (is("NonUI2")) {
      send(pJob, e, "OsType64bit");
      send(pJob, e, "DrvVersion");
      if (LPCSTR language = PjlLanguageVariant(pIn->pCaps ? pIn->pCaps->nCountry : 0)) send(pJob, e, language);
      send(pJob, e, "EnterLang");
    } else if (is("ColAdj_Brightness")) {
      EmitColAdjBrightness(pJob, pList, index);
    } else if (is("ColAdj_Contrast")) {
      EmitColAdjContrast(pJob, pList, index);
    } else if (!EmitColourEntry(family, e) && !EmitPaperEntry(family, e)) {
      EmitStampEntry(family, e);
    }
    // Any other name sends nothing.
  }
}

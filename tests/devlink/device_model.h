// A small model for the device tests: machines with their DevLink versions, four device options,
// three input trays (one automatic) and the media lists of the trays.
#pragma once

#include <cstring>

#include "modeldata/cmndcdata.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optionrows.h"
#include "settings/devoptions.h"

namespace devlinktest {

inline void Keyword(OptionEntry& row, const char* keyword, LONG value) {
  std::strcpy(row.szKeyword, keyword);
  row.nValue = value;
}

// A model: machines with their DevLink versions, four options, three input trays (one automatic)
// and the media lists of the trays.
struct Model {
  OptionEntry machines[3] = {}, hdd[3] = {}, auth[5] = {}, track[3] = {};
  DevOptionEntry table[5] = {};
  MachineInfoItem items[2][2] = {};
  MachineInfoRow machineRows[2] = {};
  InTrayEntry trays[4] = {};
  OptionEntry sizes[3] = {}, orients[3] = {}, types[2] = {}, weights[2] = {}, colours[2] = {}, holes[2] = {};
  MediaTypeIndex media = {sizes, orients, types, weights, colours, holes};
  CMNDCDATA cmn{};
  Model() {
    Keyword(machines[0], "QN450-3", 0);
    Keyword(machines[1], "QN450-3X", 1);  // a machine without a web service
    Keyword(hdd[0], "DisOpHDD", 0);
    Keyword(hdd[1], "EnaOpHDD", 1);
    Keyword(auth[0], "DevUserAuthentic_Dis", 0);
    Keyword(auth[1], "DevUserAuthentic_Engin", 1);
    Keyword(auth[2], "DevUserAuthentic_GeneralSV", 2);
    Keyword(auth[3], "DevUserAuthentic_InterSV", 3);
    Keyword(track[0], "DevAccountTrack_Dis", 0);
    Keyword(track[1], "DevAccountTrack_Ena", 1);
    const char* names[4] = {"OpMachine", "OpHDD", "DevUserAuthentication", "DevAccountTrack"};
    OptionEntry* values[4] = {machines, hdd, auth, track};
    for (int i = 0; i < 4; ++i) {
      std::strcpy(table[i].head.szKeyword, names[i]);
      table[i].pValues = values[i];
    }
    const char* versions[2] = {"VERSION_5_0", "VERSION_INVALIDATE"};
    for (int m = 0; m < 2; ++m) {
      std::strcpy(machineRows[m].szMachine, machines[m].szKeyword);
      std::strcpy(items[m][0].szKey, "DLNKVersion");
      std::strcpy(items[m][0].szValue, versions[m]);
      machineRows[m].nItemCount = 2;
      machineRows[m].pItems = items[m];
    }
    cmn.nMachineInfoCount = 2;
    cmn.pMachineInfo = machineRows;
    const char* trayNames[3] = {"InTray1", "InTrayAuto", "InTray2"};
    const LONG trayIds[3] = {1, 7, 2};
    for (int t = 0; t < 3; ++t) {
      std::strcpy(trays[t].head.szKeyword, trayNames[t]);
      trays[t].head.nValue = trayIds[t];
    }
    cmn.pInTray = trays;
    Keyword(sizes[0], "A4", 9);
    Keyword(sizes[1], "Letter", 1);
    Keyword(orients[0], "Portrait", 1);
    Keyword(orients[1], "Landscape", 2);
    Keyword(types[0], "Plain", 5);
    Keyword(weights[0], "Normal", 3);
    Keyword(colours[0], "White", 4);
    Keyword(holes[0], "Punched", 1);
    cmn.UserAuthentication = 1;
    cmn.AccountTrackSetting = 1;
    cmn.EncryptionKey = 1;
  }
};

}  // namespace devlinktest

// The names of the scalable resident fonts of PCL XL printers, as the printers list them and as a
// PCL XL interpreter selects them (SetFont FontName, 16 characters: the family's short name
// left-justified, the style suffix right-justified), with the posture and weight class each name
// stands for. The double-byte faces of the model are not in this list.
#pragma once

namespace fnttest {

enum Weight { kLight = -1, kBook = 0, kMedium = 1, kDemi = 2, kBold = 3, kExtraBold = 4 };

struct ResidentName {
  const char* name;  // exactly 16 characters
  bool italic;       // italic or oblique
  Weight weight;
};

inline const ResidentName kResidentNames[] = {
    {"Albertus      Md", false, kMedium}, {"Albertus      Xb", false, kExtraBold},
    {"AntiqOlive      ", false, kBook},   {"AntiqOlive    Bd", false, kBold},
    {"AntiqOlive    It", true, kBook},    {"Arial           ", false, kBook},
    {"Arial         Bd", false, kBold},   {"Arial         It", true, kBook},
    {"Arial       BdIt", true, kBold},    {"CG Omega        ", false, kBook},
    {"CG Omega      Bd", false, kBold},   {"CG Omega      It", true, kBook},
    {"CG Omega    BdIt", true, kBold},    {"CG Times        ", false, kBook},
    {"CG Times      Bd", false, kBold},   {"CG Times      It", true, kBook},
    {"CG Times    BdIt", true, kBold},    {"Clarendon   CdBd", false, kBold},
    {"Coronet         ", true, kBook},    {"Courier         ", false, kBook},
    {"Courier       Bd", false, kBold},   {"Courier       It", true, kBook},
    {"Courier     BdIt", true, kBold},    {"CourierPS       ", false, kBook},
    {"CourierPS     Bd", false, kBold},   {"CourierPS     Ob", true, kBook},
    {"CourierPS   BdOb", true, kBold},    {"Garamond Antiqua", false, kBook},
    {"Garamond     Hlb", false, kBold},   {"Garamond    Krsv", true, kBook},
    {"Garamond KrsvHlb", true, kBold},    {"Helvetica       ", false, kBook},
    {"Helvetica     Bd", false, kBold},   {"Helvetica     Ob", true, kBook},
    {"Helvetica   BdOb", true, kBold},    {"Helvetica     Nr", false, kBook},
    {"Helvetica   NrBd", false, kBold},   {"Helvetica   NrOb", true, kBook},
    {"Helvetica NrBdOb", true, kBold},    {"ITCAvantGard  Bk", false, kBook},
    {"ITCAvantGard  Db", false, kDemi},   {"ITCAvantGardBkOb", true, kBook},
    {"ITCAvantGardDbOb", true, kDemi},    {"ITCBookman    Lt", false, kLight},
    {"ITCBookman    Db", false, kDemi},   {"ITCBookman  LtIt", true, kLight},
    {"ITCBookman  DbIt", true, kDemi},    {"LetterGothic    ", false, kBook},
    {"LetterGothic  Bd", false, kBold},   {"LetterGothic  It", true, kBook},
    {"Marigold        ", false, kBook},   {"NwCentSchlbk Rmn", false, kBook},
    {"NwCentSchlbk  Bd", false, kBold},   {"NwCentSchlbk  It", true, kBook},
    {"NwCentSchlbkBdIt", true, kBold},    {"Palatino     Rmn", false, kBook},
    {"Palatino      Bd", false, kBold},   {"Palatino      It", true, kBook},
    {"Palatino    BdIt", true, kBold},    {"Symbol          ", false, kBook},
    {"SymbolPS        ", false, kBook},   {"Times        Rmn", false, kBook},
    {"Times         Bd", false, kBold},   {"Times         It", true, kBook},
    {"Times       BdIt", true, kBold},    {"TimesNewRmn     ", false, kBook},
    {"TimesNewRmn   Bd", false, kBold},   {"TimesNewRmn   It", true, kBook},
    {"TimesNewRmn BdIt", true, kBold},    {"Univers       Md", false, kMedium},
    {"Univers       Bd", false, kBold},   {"Univers     MdIt", true, kMedium},
    {"Univers     BdIt", true, kBold},    {"Univers     CdMd", false, kMedium},
    {"Univers     CdBd", false, kBold},   {"Univers   CdMdIt", true, kMedium},
    {"Univers   CdBdIt", true, kBold},    {"Wingdings       ", false, kBook},
    {"ZapfChanceryMdIt", true, kMedium},  {"ZapfDingbats    ", false, kBook},
};

}  // namespace fnttest

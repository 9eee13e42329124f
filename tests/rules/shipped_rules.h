// The shipped rules loaded with a feature control table of their features, each bound to a 32-bit
// value and carrying the model's option keywords with their positions as values; shared by the
// rule tests and the benchmark.
#pragma once

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "settings/featurecontrol.h"
#include "settings/optionlookup.h"
#include "vdfc/layout.h"

namespace rulestest {

struct Feature {
  const char16_t* name;
  LONG kind;
  std::vector<const char*> options;
};

const std::vector<Feature> kFeatures = {
    {u"OutputTray", 1, {"OutputTrayAuto", "OutputTrayInner", "OutputTrayFinisher1", "OutputTrayFinisher2"}},
    {u"Staple_op", 1, {"StapleOff", "OneStapleLeftTop", "OneStapleRightTop", "TwoStaplesLeft", "TwoStaplesRight", "TwoStaplesTop", "TwoStaplesCenter"}},
    {u"HolePunch_op", 1, {"HolePunchOff", "TwoHolesLeft", "ThreeHolesLeft", "FourHolesLeft"}},
    {u"Folding_op", 1, {"FoldOff", "FoldHalf", "FoldLetter"}},
    {u"DoubleSides", 1, {"DoubleSidesOff", "DoubleSidesLongEdge", "DoubleSidesShortEdge"}},
    {u"MediaType", 1, {"MediaPlain", "MediaThick1", "MediaThick2", "MediaThin", "MediaTransparency", "MediaEnvelope", "MediaRecycled", "MediaLabels", "MediaGlossy"}},
    {u"Combination_op", 1, {"CombinationOff", "CombinationOn"}},
    {u"Nup_op", 1, {"2up", "4up", "6up", "9up", "16up"}},
    {u"SelectColor", 1, {"SelectColorAuto", "SelectColorFull", "SelectColorMono", "2Color"}},
    {u"PaperSize", 1, {"A3", "A4", "A5", "B4", "B5", "Ledger", "Legal", "Letter", "Statement", "Executive"}},
    {u"Collate", 1, {"CollateOff", "CollateOn"}},
    {u"UserPaper_Width", FEATURE_KIND_EDIT, {}},
};

class ShippedRules {
 public:
  // False when the shipped rules cannot be loaded or mapped.
  bool Load() {
    std::vector<uint8_t> bytes = vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_UIC.VDF");
    if (!ParseRuleFile(bytes.data(), static_cast<DWORD>(bytes.size()), &g_RuleFileHeader)) return false;
    lists_.resize(kFeatures.size());
    table_.resize(kFeatures.size() + 1);
    values_.assign(kFeatures.size(), 0);
    for (size_t i = 0; i < kFeatures.size(); ++i) {
      const Feature& f = kFeatures[i];
      FeatureControlRow& row = table_[i];
      std::memcpy(row.szFeature, f.name, std::char_traits<char16_t>::length(f.name) * 2);
      row.lKind = f.kind;
      row.lControlId = 1000 + static_cast<LONG>(i);
      row.pBoundField = &values_[i];
      row.lFieldType = 1;
      row.lPendingValue = -1;
      if (!f.options.empty()) {
        lists_[i].assign(144 * (f.options.size() + 1), 0);
        for (size_t k = 0; k < f.options.size(); ++k) {
          BYTE* r = &lists_[i][144 * k];
          DWORD size = 144;
          LONG value = static_cast<LONG>(k);
          std::memcpy(r, &size, 4);
          std::memcpy(r + 4, f.options[k], std::strlen(f.options[k]));
          std::memcpy(r + 36, &value, 4);
        }
        row.pOptionList = lists_[i].data();
      }
      index_[f.name] = i;
    }
    saved_ = g_pFeatureControlTable;
    g_pFeatureControlTable = table_.data();
    std::vector<uint8_t> cap(sizeof(CMNDCDATA), 0);
    return BuildRuleIndexMaps(g_pConstraintRules, g_RuleFileHeader.lRuleCount, table_.data(),
                              reinterpret_cast<CMNDCDATA*>(cap.data()));
  }
  void Unload() {
    g_pFeatureControlTable = saved_;
    FreeRuleIndexMaps();
    FreeConstraintRules(&g_RuleFileHeader);
  }
  void Set(const char16_t* feature, const char* option) {
    size_t i = index_.at(feature);
    const auto& opts = kFeatures[i].options;
    for (size_t k = 0; k < opts.size(); ++k)
      if (std::strcmp(opts[k], option) == 0) values_[i] = static_cast<LONG>(k);
  }

  std::vector<std::vector<BYTE>> lists_;
  std::vector<FeatureControlRow> table_;
  std::vector<LONG> values_;
  std::map<std::u16string, size_t> index_;
  FeatureControlRow* saved_ = nullptr;
};

}  // namespace rulestest

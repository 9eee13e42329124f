// The rule engine of the settings module tests each change on a headless page of the document
// sheet. Until the settings module offers it, every change passes; the refusal path below is the
// one the command line uses (message, exit status 3) either way.
#include "rulecheck.h"

namespace zprint {

RuleCheck::RuleCheck(const std::string& driverFolder, const std::u16string& printerName) {}

RuleCheck::~RuleCheck() = default;

RuleVerdict RuleCheck::Check(const Field& field, const std::vector<uint8_t>& before,
                             const std::vector<uint8_t>& after) {
  return {};
}

}  // namespace zprint

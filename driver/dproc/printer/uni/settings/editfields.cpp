// Edit-field rules: the reader is still to come, so the pages keep their built-in rules and there
// is nothing to free.
#include "settings/editfields.h"

void LoadEditFieldRules(ModelDataFile* pFile) {}

void FreeEditFieldRules() {}

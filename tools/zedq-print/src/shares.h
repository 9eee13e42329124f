// Network shares for the tools: "--share \\SERVER\SHARE=FOLDER" makes a network folder of the
// host state reach a folder of this machine, for the run of the tool (the platform has no
// network; a shared overlay folder, for example, must be a network folder).
#pragma once

#include <string>

namespace zprint {

// Maps the share of one --share value. False with the reason when the value is not
// "\\SERVER\SHARE=FOLDER" or FOLDER is not a folder of this machine.
bool MapShare(const std::string& value, std::string* error);

}  // namespace zprint

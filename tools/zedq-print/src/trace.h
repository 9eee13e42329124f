// The driver's trace for the tools: with ZEDQ_DEBUG set, the lines the driver wrote to its debug
// output ("zedq <category>: ...") go to standard error when the tool finishes.
#pragma once

namespace zprint {

void ShowTrace();

}  // namespace zprint

// The PJL job header and trailer around the PCL XL stream. The PJL emitters fill these in; until
// then they write nothing.
#pragma once

#include "frame/rndpdev.h"

void BeginPjlJob(RenderPdev* pdev);
void EndPjlJob(RenderPdev* pdev);

// Placeholders of the PJL job header and trailer (see pjlentry.h).
#include "frame/pjlentry.h"

void BeginPjlJob(RenderPdev*) {}
void EndPjlJob(RenderPdev*) {}

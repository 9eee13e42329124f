// Placeholders of the session, page and stream operators (see pxlsession.h).
#include "pclxl/pxlsession.h"

void WriteBeginSession(RenderPdev*) {}
void WriteOpenDataSource(RenderPdev*) {}
void WriteBeginPageCurrent(RenderPdev*) {}
void WriteEndPageCurrent(RenderPdev*) {}
void WriteCloseDataSource(RenderPdev*) {}
void WriteEndSession(RenderPdev*) {}

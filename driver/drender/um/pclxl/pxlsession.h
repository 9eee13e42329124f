// Session, page and stream operators of the PCL XL stream.
#pragma once

#include "frame/rndpdev.h"

void WriteBeginSession(RenderPdev* pdev);
void WriteOpenDataSource(RenderPdev* pdev);
void WriteBeginPageCurrent(RenderPdev* pdev);
void WriteEndPageCurrent(RenderPdev* pdev);
void WriteCloseDataSource(RenderPdev* pdev);
void WriteEndSession(RenderPdev* pdev);

int WriteBeginPage(RenderPdev* pdev, const JobTicket* ticket);
// What the last BeginPage and EndPage sent: the duplex value (1 one-sided), the tray and media type
// (as sent plus one, 0 before the first page) and the EndPage copy count.
BYTE GetLastBeginPageDuplex(RenderPdev* pdev);
void SetLastBeginPageDuplex(RenderPdev* pdev, BYTE duplex);
WORD GetLastBeginPageTray(RenderPdev* pdev);
WORD GetLastBeginPageMedia(RenderPdev* pdev);
WORD GetLastEndPageCopies(RenderPdev* pdev);
// Forgets the tray, media type and duplex values sent, so the next BeginPage sends them again.
void ClearLastBeginPage(RenderPdev* pdev);
void WriteEndPage(RenderPdev* pdev, WORD copies);
BYTE GetPxlOrientation(RenderPdev* pdev, const JobTicket* ticket);

void WriteSetPageOrigin(RenderPdev* pdev);
void WriteSetPageRotation(RenderPdev* pdev, SHORT angle);
void WriteSetPageScale(RenderPdev* pdev, LONG x, LONG y);
void WriteSetPageDefaultCTM(RenderPdev* pdev);
void WritePushGS(RenderPdev* pdev);
void WritePopGS(RenderPdev* pdev);

void WriteBeginStream(RenderPdev* pdev, const char* name);
void WriteReadStream(RenderPdev* pdev, DWORD length);
void WriteStreamData(RenderPdev* pdev, const void* bytes, DWORD length);
void WriteEndStream(RenderPdev* pdev);
void WriteExecStream(RenderPdev* pdev, const char* name);
void WriteRemoveStream(RenderPdev* pdev, const char* name);

DWORD ParseDecimal(const char* text);
int IsNonNumericText(RenderPdev* pdev, const char* text);
struct BeginPageVariant;
// The variants of the "BeginPage" entry named `name` (exact), or null.
const BeginPageVariant* FindBeginPageEntry(const char* name, RenderPdev* pdev);
// The index of the variant named `name` (exact), or -1.
int FindCommandVariant(const BeginPageVariant* variants, const char* name);
int IsVduCommand(RenderPdev* pdev, const char* text);
void WriteVduCommand(RenderPdev* pdev, const char* text);

// The escapes of the rendering core: the standard ones it answers, the installer escapes it hands
// to ZEDQ_PRC, and the private protocol with which the printer-interface module passes per-job data.
//
// Any program holding a printer device context can send these, so every code checks its input and
// output sizes, every record received is checked (sizes, header, checksum, string lengths) before
// anything is replaced, and what goes out carries no pointer, handle or secret of the renderer.
#pragma once

#include "frame/rndpdev.h"

#define ESC_QUERYESCSUPPORT 8
#define ESC_SETCOPYCOUNT 17
#define ESC_INSTALLER_FIRST 10000
#define ESC_INSTALLER_LAST 10004

#define INSTALLER_ESCAPE_INPUT_SIZE 8192
#define INSTALLER_NAME_FIELD 4096
#define INTERSHEETLIST_SIZE 82
#define INTERSHEETPAGE_SIZE 578
// More page entries than any page list can hold are refused before sizes are computed.
#define INTERSHEETLIST_MAX_PAGES 9999
#define JOB_FEATURE_BLOCK_SIZE 9204
#define JOB_FEATURE_ENTRY_SIZE 708
#define JOB_FEATURE_ENTRIES 13
// Named streams are short ASCII names ("TABPROC", "P12", ...).
#define STREAM_NAME_MAX 31

// The body of DrvEscape after the device context was found valid: dispatch by code. The answer is
// the escape's 32-bit result (0 for not done).
ULONG RenderEscape(RenderPdev* pdev, ULONG iEsc, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut);

// Codes 10000 to 10004 and their support queries, forwarded to ZEDQ_PRC.
ULONG ForwardInstallerEscape(RenderPdev* pdev, ULONG iEsc, ULONG code, ULONG cjIn, const void* pvIn,
                             ULONG cjOut, void* pvOut);

// The flag of one JobFeatureBlock entry (0 for an index outside 0 to 12 or without a block).
BOOL GetJobFeatureFlag(const BYTE* block, LONG index);
// Switches off in the OEMDEV the features whose entries are flagged; 0 without a block.
BOOL ApplyJobFeatureBlock(const BYTE* block, BYTE* oem);

// Record checks used before a received record replaces the job's own.
BOOL IsAcceptableDevOption(const BYTE* record);
BOOL IsAcceptableInterimRecord(const BYTE* record);
BOOL IsAcceptableUserAuthInfo(const BYTE* record);
BOOL IsAcceptableUserAuthRecord(const BYTE* record);
BOOL IsAcceptableWatermarkRecord(const BYTE* record);

// Frees the page list and the feature block the escapes keep (when the context is disabled).
void ReleaseEscapeData(RenderPdev* pdev);

// The device-context image handed out by 0x10001 and 0x10005: the job's settings and the counters
// the printer-interface module reads; no pointer, handle or middle-server secret of the renderer.
void BuildPdevImage(RenderPdev* pdev, BYTE* out);

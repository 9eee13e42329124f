// GDI: device contexts, objects, drawing, fonts, DEVMODEW (platform/gdi).
#pragma once

#include "windef.h"
#include "winerror.h"

// ---- Device modes (shared with the spooler and the driver) ----
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_SPECVERSION 0x0401

typedef struct _devicemodeW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  union {
    struct {
      SHORT dmOrientation;
      SHORT dmPaperSize;
      SHORT dmPaperLength;
      SHORT dmPaperWidth;
      SHORT dmScale;
      SHORT dmCopies;
      SHORT dmDefaultSource;
      SHORT dmPrintQuality;
    };
    struct {
      POINTL dmPosition;
      DWORD dmDisplayOrientation;
      DWORD dmDisplayFixedOutput;
    };
  };
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmFields) == 72 && offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmColor) == 92 && offsetof(DEVMODEW, dmFormName) == 102);

// A document of StartDoc: its name, the output file (NULL: the printer), the data type and flags.
typedef struct _DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
} DOCINFOW, *LPDOCINFOW;
static_assert(sizeof(DOCINFOW) == 40);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);

#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_POSITION 0x00000020L
#define DM_NUP 0x00000040L
#define DM_DISPLAYORIENTATION 0x00000080L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_ICMMETHOD 0x00800000L
#define DM_ICMINTENT 0x01000000L
#define DM_MEDIATYPE 0x02000000L
#define DM_DITHERTYPE 0x04000000L
#define DM_PANNINGWIDTH 0x08000000L
#define DM_PANNINGHEIGHT 0x10000000L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

#define DMPAPER_LETTER 1
#define DMPAPER_LETTERSMALL 2
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_STATEMENT 6
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_FOLIO 14
#define DMPAPER_QUARTO 15
#define DMPAPER_10X14 16
#define DMPAPER_11X17 17
#define DMPAPER_NOTE 18
#define DMPAPER_ENV_9 19
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_11 21
#define DMPAPER_ENV_12 22
#define DMPAPER_ENV_14 23
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_C3 29
#define DMPAPER_ENV_C4 30
#define DMPAPER_ENV_C6 31
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_MONARCH 37
#define DMPAPER_FANFOLD_US 39
#define DMPAPER_JAPANESE_POSTCARD 43
#define DMPAPER_A4_TRANSVERSE 55
#define DMPAPER_LETTER_TRANSVERSE 54
#define DMPAPER_A_PLUS 57
#define DMPAPER_B_PLUS 58
#define DMPAPER_A5_TRANSVERSE 61
#define DMPAPER_B5_TRANSVERSE 62
#define DMPAPER_A3_EXTRA 63
#define DMPAPER_A6 70
#define DMPAPER_ENV_KAKU2 71
#define DMPAPER_ENV_CHOU3 73
#define DMPAPER_ENV_CHOU4 74
#define DMPAPER_B6_JIS 88
#define DMPAPER_12X11 90
#define DMPAPER_ENV_YOU4 91
#define DMPAPER_P16K 93
#define DMPAPER_P32K 94
#define DMPAPER_P32KBIG 95
#define DMPAPER_USER 256

#define DMBIN_FIRST 1
#define DMBIN_UPPER 1
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_LAST DMBIN_FORMSOURCE
#define DMBIN_USER 256

#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256

#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

// ======================================================================================
// GDI proper (platform/gdi): device contexts, objects, drawing and fonts.
// ======================================================================================

#define GDI_ERROR (0xFFFFFFFFL)
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)
#define CLR_INVALID 0xFFFFFFFF

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13
#define OBJ_COLORSPACE 14

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// GetDeviceCaps indices and values.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120
#define COLORMGMTCAPS 121

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// Mapping modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Graphics modes and world transforms.
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

// Background modes, fill modes, stretch modes, arc directions.
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// Binary raster operations (pen and brush mixes).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (blits).
#define SRCCOPY (DWORD)0x00CC0020
#define SRCPAINT (DWORD)0x00EE0086
#define SRCAND (DWORD)0x008800C6
#define SRCINVERT (DWORD)0x00660046
#define SRCERASE (DWORD)0x00440328
#define NOTSRCCOPY (DWORD)0x00330008
#define NOTSRCERASE (DWORD)0x001100A6
#define MERGECOPY (DWORD)0x00C000CA
#define MERGEPAINT (DWORD)0x00BB0226
#define PATCOPY (DWORD)0x00F00021
#define PATPAINT (DWORD)0x00FB0A09
#define PATINVERT (DWORD)0x005A0049
#define DSTINVERT (DWORD)0x00550009
#define BLACKNESS (DWORD)0x00000042
#define WHITENESS (DWORD)0x00FF0062
#define NOMIRRORBITMAP (DWORD)0x80000000
#define CAPTUREBLT (DWORD)0x40000000
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// Pens.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brushes.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Text alignment and ExtTextOut options.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000

// Regions and clipping.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Bitmaps and DIBs.
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04L

// Palettes.
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
#define SYSPAL_ERROR 0
#define SYSPAL_STATIC 1
#define SYSPAL_NOSTATIC 2
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))

// Fonts.
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define EASTEUROPE_CHARSET 238
#define RUSSIAN_CHARSET 204
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define BALTIC_CHARSET 186
#define MAC_CHARSET 77
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES (1 << 4)
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define NTM_REGULAR 0x00000040L
#define NTM_BOLD 0x00000020L
#define NTM_ITALIC 0x00000001L
#define NTM_TT_OPENTYPE 0x00040000L
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92 && offsetof(LOGFONTW, lfFaceName) == 28);

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
static_assert(sizeof(TEXTMETRICW) == 60);

typedef struct tagNEWTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICW, *PNEWTEXTMETRICW, *LPNEWTEXTMETRICW;
static_assert(sizeof(NEWTEXTMETRICW) == 76);

typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXW;
static_assert(sizeof(NEWTEXTMETRICEXW) == 100);

typedef struct tagENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;
static_assert(sizeof(ENUMLOGFONTW) == 284);

typedef struct tagENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXW, *LPENUMLOGFONTEXW;
static_assert(sizeof(ENUMLOGFONTEXW) == 348);

typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

typedef struct tagPANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
} PANOSE, *LPPANOSE;

typedef struct _OUTLINETEXTMETRICW {
  UINT otmSize;
  TEXTMETRICW otmTextMetrics;
  BYTE otmFiller;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection;
  UINT otmfsType;
  INT otmsCharSlopeRise;
  INT otmsCharSlopeRun;
  INT otmItalicAngle;
  UINT otmEMSquare;
  INT otmAscent;
  INT otmDescent;
  UINT otmLineGap;
  UINT otmsCapEmHeight;
  UINT otmsXHeight;
  RECT otmrcFontBox;
  INT otmMacAscent;
  INT otmMacDescent;
  UINT otmMacLineGap;
  UINT otmusMinimumPPEM;
  POINT otmptSubscriptSize;
  POINT otmptSubscriptOffset;
  POINT otmptSuperscriptSize;
  POINT otmptSuperscriptOffset;
  UINT otmsStrikeoutSize;
  INT otmsStrikeoutPosition;
  INT otmsUnderscoreSize;
  INT otmsUnderscorePosition;
  PSTR otmpFamilyName;  // offsets from the start of the record to UTF-16 strings after it
  PSTR otmpFaceName;
  PSTR otmpStyleName;
  PSTR otmpFullName;
} OUTLINETEXTMETRICW, *POUTLINETEXTMETRICW, *LPOUTLINETEXTMETRICW;
static_assert(sizeof(OUTLINETEXTMETRICW) == 232 && offsetof(OUTLINETEXTMETRICW, otmfsSelection) == 76);
static_assert(offsetof(OUTLINETEXTMETRICW, otmEMSquare) == 96 && offsetof(OUTLINETEXTMETRICW, otmpFamilyName) == 200);

typedef struct _ABC {
  INT abcA;
  UINT abcB;
  INT abcC;
} ABC, *PABC, *LPABC;

typedef struct _FIXED {
  WORD fract;
  SHORT value;
} FIXED;

typedef struct tagPOINTFX {
  FIXED x;
  FIXED y;
} POINTFX, *LPPOINTFX;

typedef struct tagTTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
} TTPOLYCURVE, *LPTTPOLYCURVE;
static_assert(sizeof(TTPOLYCURVE) == 12);

typedef struct tagTTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
} TTPOLYGONHEADER, *LPTTPOLYGONHEADER;
static_assert(sizeof(TTPOLYGONHEADER) == 16);

typedef struct _MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
} MAT2, *LPMAT2;

typedef struct _GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  SHORT gmCellIncX;
  SHORT gmCellIncY;
} GLYPHMETRICS, *LPGLYPHMETRICS;
static_assert(sizeof(GLYPHMETRICS) == 20);

// Bitmaps.
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;
static_assert(sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24);

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;
static_assert(sizeof(DIBSECTION) == 104);

// Pens, brushes, palettes, transforms.
typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;
static_assert(sizeof(EXTLOGPEN) == 32);

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;
static_assert(sizeof(LOGBRUSH) == 16);

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

typedef struct tagXFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

// ---- Device contexts ----
ZPLAT_API HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
ZPLAT_API HDC WINAPI CreateCompatibleDC(HDC hdc);
ZPLAT_API BOOL WINAPI DeleteDC(HDC hdc);
ZPLAT_API INT WINAPI SaveDC(HDC hdc);
ZPLAT_API BOOL WINAPI RestoreDC(HDC hdc, INT nSavedDC);
ZPLAT_API INT WINAPI GetDeviceCaps(HDC hdc, INT index);
ZPLAT_API DWORD WINAPI GetObjectType(HGDIOBJ h);
ZPLAT_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

// Coordinate spaces.
ZPLAT_API INT WINAPI SetMapMode(HDC hdc, INT iMode);
ZPLAT_API INT WINAPI GetMapMode(HDC hdc);
ZPLAT_API BOOL WINAPI SetViewportOrgEx(HDC hdc, INT x, INT y, LPPOINT lppt);
ZPLAT_API BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
ZPLAT_API BOOL WINAPI OffsetViewportOrgEx(HDC hdc, INT x, INT y, LPPOINT lppt);
ZPLAT_API BOOL WINAPI SetViewportExtEx(HDC hdc, INT x, INT y, LPSIZE lpsz);
ZPLAT_API BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
ZPLAT_API BOOL WINAPI SetWindowOrgEx(HDC hdc, INT x, INT y, LPPOINT lppt);
ZPLAT_API BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
ZPLAT_API BOOL WINAPI SetWindowExtEx(HDC hdc, INT x, INT y, LPSIZE lpsz);
ZPLAT_API BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
ZPLAT_API BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, INT c);
ZPLAT_API BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, INT c);
ZPLAT_API INT WINAPI SetGraphicsMode(HDC hdc, INT iMode);
ZPLAT_API INT WINAPI GetGraphicsMode(HDC hdc);
ZPLAT_API BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf);
ZPLAT_API BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf);
ZPLAT_API BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);

// Objects.
ZPLAT_API HGDIOBJ WINAPI GetStockObject(INT i);
ZPLAT_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
ZPLAT_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
ZPLAT_API INT WINAPI GetObjectW(HANDLE h, INT c, LPVOID pv);
ZPLAT_API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, INT cx, INT cy);
ZPLAT_API HBITMAP WINAPI CreateBitmap(INT nWidth, INT nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
ZPLAT_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                          DWORD offset);
ZPLAT_API HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                        const BITMAPINFO* pbmi, UINT iUsage);
ZPLAT_API LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
ZPLAT_API LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits);
ZPLAT_API INT WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                               UINT ColorUse);
ZPLAT_API INT WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                               UINT usage);
ZPLAT_API INT WINAPI StretchDIBits(HDC hdc, INT xDest, INT yDest, INT DestWidth, INT DestHeight, INT xSrc, INT ySrc,
                                   INT SrcWidth, INT SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                                   DWORD rop);
ZPLAT_API INT WINAPI SetDIBitsToDevice(HDC hdc, INT xDest, INT yDest, DWORD w, DWORD h, INT xSrc, INT ySrc,
                                       UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                       UINT ColorUse);
ZPLAT_API HPEN WINAPI CreatePen(INT iStyle, INT cWidth, COLORREF color);
ZPLAT_API HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
ZPLAT_API HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                                   const DWORD* pstyle);
ZPLAT_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
ZPLAT_API HBRUSH WINAPI CreateHatchBrush(INT iHatch, COLORREF color);
ZPLAT_API HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
ZPLAT_API HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
ZPLAT_API COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
ZPLAT_API COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
ZPLAT_API BOOL WINAPI SetBrushOrgEx(HDC hdc, INT x, INT y, LPPOINT lppt);
ZPLAT_API HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
ZPLAT_API HFONT WINAPI CreateFontW(INT cHeight, INT cWidth, INT cEscapement, INT cOrientation, INT cWeight,
                                   DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                   DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                                   LPCWSTR pszFaceName);
ZPLAT_API HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
ZPLAT_API HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
ZPLAT_API UINT WINAPI RealizePalette(HDC hdc);
ZPLAT_API UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
ZPLAT_API UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
ZPLAT_API UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color);

// Attributes.
ZPLAT_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
ZPLAT_API COLORREF WINAPI GetTextColor(HDC hdc);
ZPLAT_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
ZPLAT_API COLORREF WINAPI GetBkColor(HDC hdc);
ZPLAT_API INT WINAPI SetBkMode(HDC hdc, INT mode);
ZPLAT_API INT WINAPI GetBkMode(HDC hdc);
ZPLAT_API UINT WINAPI SetTextAlign(HDC hdc, UINT align);
ZPLAT_API UINT WINAPI GetTextAlign(HDC hdc);
ZPLAT_API INT WINAPI SetTextCharacterExtra(HDC hdc, INT extra);
ZPLAT_API INT WINAPI GetTextCharacterExtra(HDC hdc);
ZPLAT_API INT WINAPI SetROP2(HDC hdc, INT rop2);
ZPLAT_API INT WINAPI GetROP2(HDC hdc);
ZPLAT_API INT WINAPI SetPolyFillMode(HDC hdc, INT mode);
ZPLAT_API INT WINAPI GetPolyFillMode(HDC hdc);
ZPLAT_API INT WINAPI SetStretchBltMode(HDC hdc, INT mode);
ZPLAT_API INT WINAPI GetStretchBltMode(HDC hdc);

// Drawing.
ZPLAT_API COLORREF WINAPI SetPixel(HDC hdc, INT x, INT y, COLORREF color);
ZPLAT_API COLORREF WINAPI GetPixel(HDC hdc, INT x, INT y);
ZPLAT_API BOOL WINAPI MoveToEx(HDC hdc, INT x, INT y, LPPOINT lppt);
ZPLAT_API BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
ZPLAT_API BOOL WINAPI LineTo(HDC hdc, INT x, INT y);
ZPLAT_API BOOL WINAPI Polyline(HDC hdc, const POINT* apt, INT cpt);
ZPLAT_API BOOL WINAPI Polygon(HDC hdc, const POINT* apt, INT cpt);
ZPLAT_API BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, INT csz);
ZPLAT_API BOOL WINAPI Rectangle(HDC hdc, INT left, INT top, INT right, INT bottom);
ZPLAT_API BOOL WINAPI RoundRect(HDC hdc, INT left, INT top, INT right, INT bottom, INT width, INT height);
ZPLAT_API BOOL WINAPI Ellipse(HDC hdc, INT left, INT top, INT right, INT bottom);
ZPLAT_API BOOL WINAPI Arc(HDC hdc, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
ZPLAT_API BOOL WINAPI PatBlt(HDC hdc, INT x, INT y, INT w, INT h, DWORD rop);
ZPLAT_API BOOL WINAPI BitBlt(HDC hdc, INT x, INT y, INT cx, INT cy, HDC hdcSrc, INT x1, INT y1, DWORD rop);
ZPLAT_API BOOL WINAPI StretchBlt(HDC hdcDest, INT xDest, INT yDest, INT wDest, INT hDest, HDC hdcSrc, INT xSrc,
                                 INT ySrc, INT wSrc, INT hSrc, DWORD rop);
ZPLAT_API BOOL WINAPI MaskBlt(HDC hdcDest, INT xDest, INT yDest, INT width, INT height, HDC hdcSrc, INT xSrc, INT ySrc,
                              HBITMAP hbmMask, INT xMask, INT yMask, DWORD rop);

// Paths.
ZPLAT_API BOOL WINAPI BeginPath(HDC hdc);
ZPLAT_API BOOL WINAPI EndPath(HDC hdc);
ZPLAT_API BOOL WINAPI AbortPath(HDC hdc);
ZPLAT_API BOOL WINAPI CloseFigure(HDC hdc);
ZPLAT_API BOOL WINAPI StrokePath(HDC hdc);
ZPLAT_API BOOL WINAPI FillPath(HDC hdc);
ZPLAT_API BOOL WINAPI StrokeAndFillPath(HDC hdc);

// Regions and clipping.
ZPLAT_API HRGN WINAPI CreateRectRgn(INT x1, INT y1, INT x2, INT y2);
ZPLAT_API HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
ZPLAT_API INT WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, INT iMode);
ZPLAT_API INT WINAPI OffsetRgn(HRGN hrgn, INT x, INT y);
ZPLAT_API INT WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
ZPLAT_API BOOL WINAPI PtInRegion(HRGN hrgn, INT x, INT y);
ZPLAT_API BOOL WINAPI SetRectRgn(HRGN hrgn, INT left, INT top, INT right, INT bottom);
ZPLAT_API INT WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
ZPLAT_API INT WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, INT mode);
ZPLAT_API INT WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
ZPLAT_API INT WINAPI IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);
ZPLAT_API INT WINAPI ExcludeClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);
ZPLAT_API INT WINAPI GetClipBox(HDC hdc, LPRECT lprect);
ZPLAT_API BOOL WINAPI PtVisible(HDC hdc, INT x, INT y);

// Text.
ZPLAT_API BOOL WINAPI TextOutW(HDC hdc, INT x, INT y, LPCWSTR lpString, INT c);
ZPLAT_API BOOL WINAPI ExtTextOutW(HDC hdc, INT x, INT y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                                  const INT* lpDx);
ZPLAT_API BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, INT c, LPSIZE psizl);
ZPLAT_API BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR lpString, INT c, LPSIZE lpsz);
ZPLAT_API BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, INT cchString, INT nMaxExtent, LPINT lpnFit,
                                            LPINT lpnDx, LPSIZE lpSize);
ZPLAT_API BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
ZPLAT_API UINT WINAPI GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICW potm);
ZPLAT_API INT WINAPI GetTextFaceW(HDC hdc, INT c, LPWSTR lpName);
ZPLAT_API BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC);
ZPLAT_API BOOL WINAPI GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
ZPLAT_API BOOL WINAPI GetCharWidthW(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
ZPLAT_API DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, LPGLYPHMETRICS lpgm, DWORD cjBuffer,
                                        LPVOID pvBuffer, const MAT2* lpmat2);
ZPLAT_API DWORD WINAPI GetGlyphIndicesW(HDC hdc, LPCWSTR lpstr, INT c, LPWORD pgi, DWORD fl);
ZPLAT_API DWORD WINAPI GetFontData(HDC hdc, DWORD dwTable, DWORD dwOffset, PVOID pvBuffer, DWORD cjBuffer);
ZPLAT_API INT WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam,
                                         DWORD dwFlags);
ZPLAT_API INT WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam);

// ---- Escapes (to the driver of a printer DC; other DCs implement none) ----
#define QUERYESCSUPPORT 8
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20
ZPLAT_API INT WINAPI ExtEscape(HDC hdc, INT iEscape, INT cjInput, LPCSTR lpInData, INT cjOutput, LPSTR lpOutData);

// ---- Drawing helpers of the window system that draw through GDI (implemented by platform/gdi) ----
#ifndef DT_TOP
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000
#endif
#ifndef DI_NORMAL
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
#define DI_NOMIRROR 0x0010
#endif

// FillRect and FrameRect also take a system colour index plus one in place of a brush, as on Windows.
ZPLAT_API INT WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
ZPLAT_API INT WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
ZPLAT_API BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc);
ZPLAT_API BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);
ZPLAT_API INT WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, INT cchText, LPRECT lprc, UINT format);
ZPLAT_API BOOL WINAPI DrawIconEx(HDC hdc, INT xLeft, INT yTop, HICON hIcon, INT cxWidth, INT cyWidth,
                                 UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);

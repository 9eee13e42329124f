// The settings records that carry a job's settings across every boundary: the 7664-byte private
// settings record OEMDEV, its framing in the document device mode DOCDMODE, the printer's device
// record DEVDMODE and the device-option record DEVOPTION inside it. All little-endian and packed;
// every field sits at a fixed offset that applications, spool files and stored printer data rely on.
//
// One declaration for ZEDQ_PRC, ZEDQ_RND and ZEDQ_UIC.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <cstddef>

// 1915 words of 4 bytes make the 7660 checksummed bytes, and the checksum itself adds the last 4.
// Growing the record would move the checksum and the trailing signature of DOCDMODE, so a new
// setting takes over reserved bytes instead, as nFullBleed did.
#define OEMDEV_SIZE 7664
#define OEMDEV_SIGNATURE 0x584C5053u  // "SPLX" as a little-endian 32-bit value
#define OEMDEV_VERSION 1
// Counted in 32-bit words: 1915 * 4 = 7660, which is exactly the offset of dwCheckSum, so the
// checksum does not cover itself. Reserved bytes and the printer handle lie inside the range;
// after a change to any of them the stored checksum no longer matches until it is computed again.
#define OEMDEV_CHECKSUM_WORDS 1915  // the checksum covers bytes 0..7659
// 220 bytes of DEVMODEW, 4 reserved, 7664 of OEMDEV, 4 of signature and 4 reserved: 7896.
#define DOCDMODE_SIZE 7896
#define DOCDMODE_SIGNATURE 0x28116119u
// Counted from the end of the public DEVMODEW, as the DEVMODE convention counts private driver
// data, so the four reserved bytes in front of OEMDEV belong to it: 4 + 7664 + 4 + 4 = 7676.
#define DOCDMODE_DRIVER_EXTRA 7676  // reserved 4, OEMDEV, signature, reserved 4
#define DOCDMODE_FIELDS 0x02003F0Fu
// 132 bytes of DEVHTINFO, 1504 of DEVOPTION, 120 reserved and 24 of COLORADJUSTMENT. In chunks of
// 1024 bytes that is one full chunk and one of 756.
#define DEVDMODE_SIZE 1780
#define DEVOPTION_SIZE 1504
// The capacity of anOptionValue, not the number of options in use; nOptionCount holds that and may
// not exceed 64. Writing a 65th value would land on nEMFSpool and nDisplayConstMsg, which follow
// the array directly.
#define DEVOPTION_MAX_OPTIONS 64
// Equal to OEMDEV_TRAY_COUNT in number only: the trays here are 48-byte DEVOPTIONTRAY entries,
// those of the job record 45-byte TRAYINFO entries, so one array cannot be copied over the other
// as a block.
#define DEVOPTION_TRAY_COUNT 10
#define OEMDEV_TRAY_COUNT 10
// Sizes four parallel arrays of OEMDEV (two name lists, an index list and a number list). Changing
// it shifts everything behind offset 4988, where the first of them starts.
#define OEMDEV_FONT_PAIRS 27
#define DRIVER_VERSION 0x0100
#define OEMDEV_MODEL_NAME "QN450-3"
#define OEMDEV_PDL_NAME "PCLXL"
// Every enciphered password field of the records: 73 bytes of cipher text, its length kept beside.
#define PASSWORD_FIELD_SIZE 73

#pragma pack(push, 1)

// Signed 16 bits reach 32767, or 3276.7 mm; A4 is 2100 by 2970. A longer length has to be limited
// before it is narrowed to SHORT, or it turns negative.
struct SIZE16 {  // a width and length in 0.1 mm, 16 bits each
  SHORT cx;
  SHORT cy;
};
// The 32-bit counterpart of SIZE16, used for the sizes whose names end in IN. The two types differ
// in width, so values have to be moved member by member and not with a memory copy.
struct SIZE32 {
  LONG cx;
  LONG cy;
};
// Half the size of the Windows RECT, 8 bytes instead of 16, so it cannot be passed where a RECT
// pointer is expected; copy the four edges one at a time.
struct RECT16 {
  SHORT left;
  SHORT top;
  SHORT right;
  SHORT bottom;
};
// Two LONGs in the order of the Windows POINT, but under one-byte packing. Inside WMKINFO it can
// start at an address that is not a multiple of four.
struct POINT32 {
  LONG x;
  LONG y;
};

// One paper source: its keyword, id and the media loaded in it (45 bytes).
struct TRAYINFO {
  // Narrow characters: 31 and a terminator.
  CHAR szKey[32];
  LONG nValue;
  SHORT nPaperType2;
  SHORT nPaperWeight;
  // The number in the name of a reserved field is its byte offset in the enclosing record, here
  // 40. Keep that habit when reserved bytes are split or taken over, because it lets a reader
  // check the layout without adding up sizes.
  BYTE abyReserved40[2];
  SHORT nPaperColor;
  BYTE nPaperPrePunched;
};
// An odd size, so array neighbours alternate between even and odd addresses: in OEMDEV entry 0
// starts at 180 and entry 1 at 225, and their nValue fields sit at 212 and 257. Access them
// through the packed struct, not through a plain LONG or SHORT pointer that assumes alignment.
static_assert(sizeof(TRAYINFO) == 45);
static_assert(offsetof(TRAYINFO, nValue) == 32);
static_assert(offsetof(TRAYINFO, nPaperType2) == 36);
static_assert(offsetof(TRAYINFO, nPaperWeight) == 38);
static_assert(offsetof(TRAYINFO, nPaperColor) == 42);
static_assert(offsetof(TRAYINFO, nPaperPrePunched) == 44);

// A colour profile choice (172 bytes).
struct PROFILEINFO {
  // 40 characters and a terminator, 82 bytes. szDownloadName has the same capacity, so a copy
  // between the two cannot overflow as long as the source is terminated.
  WCHAR szProfileName[41];
  WCHAR szDownloadName[41];
  LONG dwSrcType;
  BYTE abyReserved168[4];
};
// 82 + 82 + 4 + 4 = 172. OEMDEV embeds eight of these records, so one byte more here would move
// later fields by up to eight bytes.
static_assert(sizeof(PROFILEINFO) == 172);
static_assert(offsetof(PROFILEINFO, szDownloadName) == 82);
static_assert(offsetof(PROFILEINFO, dwSrcType) == 164);

// The three parts of a colour-adjustment group (11 bytes together).
struct COLADJMATCH {
  BYTE nType;
  // Explicitly signed: whether a plain char is signed depends on the compiler and its switches,
  // and a negative adjustment read as unsigned would become a large positive one, -1 turning into
  // 255.
  signed char nBrightness;
  signed char nContrast;
  signed char nSaturation;
};
struct COLADJBALANCE {
  signed char nCyan;
  signed char nMagenta;
  signed char nYellow;
  signed char nBlack;
};
struct COLADJOTHERS {
  signed char nPureBlack;
  signed char nScreen;
  signed char nSmoothing;
};
// The three parts follow each other without gaps, 4 + 4 + 3 = 11 bytes. Copy whole groups by
// struct assignment, so that a part added later is not forgotten.
struct COLADJGROUP {
  COLADJMATCH Match;
  COLADJBALANCE Balance;
  COLADJOTHERS Others;
};
static_assert(sizeof(COLADJGROUP) == 11);
static_assert(offsetof(COLADJGROUP, Balance) == 4);
static_assert(offsetof(COLADJGROUP, Others) == 8);

// One set of values for the whole page and separate sets per kind of content share the record.
// They are independent storage: writing the All parts leaves the Each groups as they were.
struct COLORADJUSTMFP {
  BYTE nMatchSettings;
  BYTE nMatchType;
  // MatchAll, BalanceAll and OthersAll lie in the order and sizes of a COLADJGROUP (bytes 2 to 12)
  // but are declared one by one. Code that handles a COLADJGROUP therefore needs its own branch or
  // a copy for them.
  COLADJMATCH MatchAll;
  COLADJBALANCE BalanceAll;
  COLADJOTHERS OthersAll;
  BYTE byReserved13;
  COLADJGROUP EachText;
  BYTE byReserved25;
  COLADJGROUP EachPhoto;
  BYTE byReserved37;
  // Only two values are kept here, while text and photo have a full group each. The full group for
  // this kind is EachEtcType2 behind it, in separate bytes, so setting one does not change the
  // other.
  struct {
    signed char nMatchBalance;
    signed char nScreenSmooth;
  } EachEtc;
  COLADJGROUP EachEtcType2;
  BYTE byReserved51;
};
// 2 + 11 + 1 + 11 + 1 + 11 + 1 + 2 + 11 + 1 = 52; the single bytes after the first three groups
// are the reserved ones at 13, 25 and 37, and the last is at 51.
static_assert(sizeof(COLORADJUSTMFP) == 52);

// Four bytes, used three times in a row in OEMDEV: image at 3565, characters at 3569, graphics at
// 3573. Other fields of the record list these kinds in a different order, so do not index them
// alike.
struct COLOROBJECT {  // colour handling of one kind of object
  BYTE nColorChg;
  BYTE nScreen;
  BYTE nMkBlack;
  BYTE nDestProfile;
};

// Five bytes with the 16-bit tray at offset 2. The type has no size check of its own; the checks
// on its members inside OEMDEV guard it.
struct COVERPRINTER {
  BYTE bSeparator;
  BYTE nSeparatorMode;
  SHORT nSeparatorTray;
  BYTE nSeparatorPageSource;
};

// The same 449 bytes serve as a member of the job record and as an entry of the stored watermark
// lists, so a change of this layout would affect both.
struct WMKINFO {  // the watermark of the job (449 bytes)
  CHAR szKey[32];
  WCHAR szWmkTitle[32];
  // 128 characters and a terminator, four times the 32 of the title. Copying the text into the
  // title field needs truncation.
  WCHAR szWmkStr[129];
  WCHAR szFontName[32];
  SHORT nStyle;
  WORD wSize;
  LONG crColor;
  SHORT nAngle;
  // At offset 428 of this struct, a multiple of four; embedded at 2556 in OEMDEV it lands on 2984.
  // In a packed list of 449-byte entries the second one would start at 449 and this field at 877,
  // so alignment cannot be relied on.
  POINT32 ptWmkPos;
  POINT32 ptStrPOS;
  WORD wFrame;
  BYTE bBkGrnd;
  BYTE bFstPg;
  BYTE bMultiStamp;
};
// 32 for the key, 64 for the title, 258 for the text, 64 for the font name and 31 for the rest:
// 449.
static_assert(sizeof(WMKINFO) == 449);
// The watermark lists kept beside the job's record: the printer's shared list (at most 30), each
// user's personal list (at most 20) and each user's display order over both (at most 50 entries of
// 100 bytes: key, shared flag, title).
#define WATERMARK_RECORD_SIZE sizeof(WMKINFO)
// Unlike the two watermark lists, whose entries are whole 449-byte records, the order list holds
// only what is needed to find and name an entry; a full list takes 50 * 100 = 5000 bytes.
#define WATERMARK_ORDER_ENTRY_SIZE 100
#define MAX_SHARED_WATERMARKS 30
#define MAX_PERSONAL_WATERMARKS 20
// The sum of the two limits, 30 shared and 20 personal, so an order list has room for each
// watermark a user can see. Raise it together with either limit.
#define MAX_WATERMARK_ORDER 50

// Used once, at offset 3146 of OEMDEV. The leading BYTE puts the SHORT fields behind it on odd
// addresses, nDT_PagetoPrint at 3147 for example, which only one-byte packing allows.
struct DATETIMEPAGENO {  // date/time and page-number printing (50 bytes)
  BYTE bDateTime;
  SHORT nDT_PagetoPrint;
  SHORT nDT_Color;
  SHORT nDT_Position;
  // In this struct the numbers in reserved names are offsets in OEMDEV, not in the struct: 3146 +
  // 7 = 3153. The same goes for abyReserved3176, which is at offset 30 here.
  BYTE abyReserved3153[2];
  BYTE bPageNo;
  LONG nPN_StartPage;
  LONG nPN_StartNum;
  LONG nPN_ChapterNum;
  BYTE bPN_PageNumFormat;
  BYTE bPN_PrintCoverCK;
  SHORT nPN_PrintCover;
  SHORT nPN_PrintNumColor;
  SHORT nPN_PrintNumPos;
  BYTE abyReserved3176[13];
  BYTE bNumberingPRN;
  SHORT nNM_StartNumPRN;
  SHORT nNM_DensityPRN;
  SHORT nNM_TextSizePRN;
};
// 3146 + 50 = 3196, where the first DATETIMEFORMAT of OEMDEV begins.
static_assert(sizeof(DATETIMEPAGENO) == 50);

// Eight bytes: a LONG flag between two WORDs, which packing puts at offset 2. OEMDEV holds two
// separate copies, CP_DateTime at 3196 and DPE_DateTime at 3204.
struct DATETIMEFORMAT {
  WORD wDateFormat;
  LONG bTimeFormat;
  WORD wTimeFormat;
};

// One side of a sheet. The front and the back use the same four bytes, so code for one side can
// take a pointer to this struct and serve both.
struct DEVOVLSIDE {
  BYTE nDevOvlNo;
  BYTE nDevOvlColor;
  BYTE nDevOvlDensity;
  BYTE nDevOvlPlacement;
};
// Each side has its own on/off byte in front of its four values, so a side can be switched off
// without losing its choices. 1 + 4 + 1 + 4 + 1 + 1 = 12 bytes.
struct DEVOVLINFO {
  BYTE bDevOvlSurfacePrint;
  DEVOVLSIDE DevOvlSurface;
  BYTE bDevOvlBackPrint;
  DEVOVLSIDE DevOvlBack;
  BYTE bDevOvlSameSurface;
  BYTE nDevOvlPages;
};
static_assert(sizeof(DEVOVLINFO) == 12);

// Two bytes of the private record, independent of the ICM fields of the public DEVMODEW, so
// setting one pair does not set the other.
struct COLORICM {
  BYTE nMethod;
  BYTE nIntent;
};

// The private settings record: the master copy of every job setting.
struct OEMDEV {
  // The header carries two size fields, this one and dwOemDevSize at 12, with the signature and
  // the version between them. All four lie inside the checksummed range.
  DWORD dwSize;
  DWORD dwSignature;
  DWORD dwVersion;
  DWORD dwOemDevSize;
  // Narrow characters, 15 and a terminator. The model and PDL name constants fit; a longer name
  // would run on into the next field.
  CHAR szModelName[16];
  CHAR szPDLName[16];
  BYTE abyReserved48[4];
  LONG bPassthruOff;
  BYTE abyReserved56[8];
  // Held as 64 bits instead of a HANDLE, whose size follows the process: a 32-bit build would
  // otherwise shift each field behind it by four bytes. Since the checksum covers it, storing a
  // fresh handle changes the sum even when no setting has changed.
  ULONGLONG hPrinter;  // the printer handle of the current call; stale in a stored record
  BYTE nOrientation;
  BYTE byReserved73;
  SHORT nPaperSize;
  SIZE16 sizPaper;
  RECT16 rcMargin;
  // A user-defined size is kept in two forms, SIZE16 in one field and SIZE32 in the other, beside
  // this unit byte. Nothing in the record ties them together, so code that sets the size has to
  // bring both forms up to date.
  BYTE byUnitInUserDefPaper;
  SIZE16 sizInUserDefPaperMM;
  BYTE abyReserved93[3];
  SIZE32 sizInUserDefPaperIN;
  SHORT nOutPaperSize;
  SIZE16 sizOutPaper;
  // Repeats the unit byte and the two size forms for the output paper. The bytes are separate from
  // those of the input paper.
  BYTE byUnitOutUserDefPaper;
  SIZE16 sizOutUserDefPaperMM;
  BYTE byReserved115;
  SIZE32 sizOutUserDefPaperIN;
  BYTE bScaleAuto;
  BYTE byReserved125;
  SHORT nScale;
  SHORT nDefaultSource;
  SHORT nMediaType;
  BYTE abyReserved132[3];
  // Has the type of the per-tray entries but stands in front of the array and is not its element
  // 0. Code that goes through the trays has to handle it separately.
  TRAYINFO PTInfoAuto;
  TRAYINFO PTInfoEach[OEMDEV_TRAY_COUNT];
  WORD nCopies;
  BYTE bCollate;
  BYTE bJobOffset;
  BYTE nPrintPosition;
  BYTE nOutputMethod;
  BYTE nJobNameMode;
  BYTE byReserved637;
  // 64 characters and a terminator.
  WCHAR szJobName[65];
  BYTE bHidePassword;
  // Binary cipher text, which may contain zero bytes: use nSecurePrintPassLen for its length and
  // not a string function. The length must stay within 73.
  BYTE abySecurePrintPass[PASSWORD_FIELD_SIZE];
  SHORT nSecurePrintPassLen;
  BYTE bPaperOption1;
  BYTE bPaperOption2;
  // A different byte from bUserAuthentication at 6870, as bAccountTrack at 1114 is from
  // bAccountTrackOn at 6871. Setting one of a pair leaves the other unchanged, so check which one
  // a reader uses before changing either.
  BYTE bUserAuth;
  BYTE nBoxHoldType;
  // Narrow characters, room for 192 bytes and a terminator; szUserName further down is a wide
  // field of 80 characters. Moving a name between the two needs a code page conversion and a
  // length check, since one character may take several bytes.
  CHAR szVEUserName[193];
  CHAR szVEUserKey[73];
  BYTE bAccountTrack;
  CHAR szVESectionName[9];
  CHAR szVESectionKey[17];
  BYTE byReserved1141;
  SHORT nServerSetting;
  WCHAR szTreeDomainName[81];
  WCHAR szExpenseCode[9];
  // Cipher text too; its length is not directly behind it but after one reserved byte, at 1398.
  BYTE abyExpenseCodePass[PASSWORD_FIELD_SIZE];
  BYTE byReserved1397;
  SHORT nExpenseCodePassLen;
  BYTE abyReserved1400[3];
  // The N-up, border and booklet choices appear twice in the record: bNupBorder_ui, nNup and
  // nBookletOrder here and in the next lines, bNupBorder, byNupPages and byBookletOrder from 2441
  // on. They are separate bytes and change independently.
  BYTE bNup;
  BYTE nNup;
  BYTE nPageLayout;
  BYTE bNupBorder_ui;
  BYTE bPageBorder;
  BYTE nPosterMarginLine;
  BYTE bRotate180;
  BYTE bStopBlankPaper;
  BYTE bChapterMode;
  // The largest single field of the record, 1024 bytes: 511 characters and a terminator. A list of
  // pages typed by the user has to be cut to that length before it is copied.
  WCHAR szChapterPage[512];
  BYTE nDuplex;
  BYTE bMusenToji;
  BYTE nBookletOrder;
  BYTE bBookletBorder;
  BYTE bPrintOrder;
  BYTE byNupPages;
  BYTE byNupOrder;
  BYTE bNupBorder;
  BYTE byPosterPages;
  BYTE bPosterBorder;
  BYTE byBookletOrder;
  BYTE byReserved2447;
  WORD wBookletSheets;
  WORD wBookletMargin;
  BYTE bBinding;
  BYTE nBinding;
  BYTE bBindingSame;
  // The unit byte goes with two pairs of margins, nBindingUp and nBindingDown and the same names
  // ending in _Inch. Both pairs are stored, so a change made in one unit has to be carried over to
  // the other by the code that makes it.
  BYTE byBindingUnit;
  SHORT nBindingUp;
  SHORT nBindingDown;
  SHORT nBindingUp_Inch;
  SHORT nBindingDown_Inch;
  BYTE nBindingMode;
  BYTE bImgShift;
  // As with the binding margins, the front and back shifts exist in a plain and an _Inch form
  // behind one unit byte.
  BYTE byImageShiftUnit;
  BYTE byReserved2467;
  SHORT nFrontImgShiftX;
  SHORT nFrontImgShiftY;
  SHORT nBackImgShiftX;
  SHORT nBackImgShiftY;
  SHORT nFrontImgShiftX_Inch;
  SHORT nFrontImgShiftY_Inch;
  SHORT nBackImgShiftX_Inch;
  SHORT nBackImgShiftY_Inch;
  SHORT nFrontImgShiftGap;
  SHORT nFrontImgShiftOutOfs;
  SHORT nBackImgShiftGap;
  SHORT nBackImgShiftOutOfs;
  // Finishing options are mostly stored as an on/off byte and a separate mode byte. A mode may
  // keep its value while the option is off, so the mode alone does not tell whether the option
  // applies.
  BYTE bStaple;
  BYTE nStapleMode;
  BYTE bPunch;
  BYTE nPunchNum;
  SHORT nOutBin;
  BYTE nOutputMode;
  BYTE bCenterStapleFold;
  BYTE bCenterErase;
  BYTE bFolding;
  BYTE nFoldingMode;
  BYTE bTrim;
  BYTE bLayout;
  BYTE nLayoutMode;
  BYTE bPageLoop;
  BYTE byReserved2507;
  SHORT nPageLoopNum;
  BYTE abyReserved2510[2];
  BYTE bPileMode;
  BYTE bTandem;
  BYTE bPerfectBinding;
  BYTE bTABImageShift;
  BYTE bPaperArrangement;
  BYTE nCoverMode;
  BYTE nCoverTray;
  BYTE bCoverDuplex;
  BYTE bCoverTrim;
  BYTE byReserved2521;
  SHORT nSpinWidth_mm;
  SHORT nTABWidth_mm;
  BYTE bFrontCover;
  BYTE nFrontCoverMode;
  SHORT nFrontCoverTray;
  BYTE bBackCover;
  BYTE nBackCoverMode;
  SHORT nBackCoverTray;
  BYTE bOHP;
  BYTE nOHPMode;
  SHORT nOHPTray;
  // A nested struct at 2538. Its members are checked one by one below, because its 16-bit tray
  // field starts inside it at 2540.
  COVERPRINTER CoverPrinter;
  BYTE abyReserved2543[10];
  BYTE bWmk;
  WORD wWmkListPos;
  // A complete copy of the chosen watermark, 2556 to 3004, so the job record carries the text and
  // placement itself. wWmkListPos in front of it is only a position in a list.
  WMKINFO WmkInfo;
  BYTE bHeadFooter;
  BYTE bNumbering;
  BYTE nNumberingType;
  BYTE nNumberingDensity;
  BYTE nNumberingColor;
  BYTE nNumberingMode;
  BYTE byReserved3011;
  SHORT nNumberingStartNum;
  BYTE bDateStamp;
  BYTE nDateStampType;
  BYTE nDateStampMode;
  BYTE bPageStamp;
  BYTE nPageStampMode;
  BYTE byReserved3019;
  SHORT nPageStampStartPage;
  SHORT nPageStampStartNum;
  SHORT nHFE_DevSetting;
  BYTE bHFE_PrintHeader;
  BYTE bHFE_PrintFooter;
  LONG dwHFE_StartNumber;
  BYTE bHFE_Digit;
  BYTE nHFE_PagetoPrint;
  SHORT nHFE_TextColor;
  BYTE nHFE_HeaderPos;
  BYTE nHFE_FooterPos;
  BYTE bCopyProtect;
  BYTE nCSE_CopyProtectOp;
  // Despite its prefix this is a byte field of cipher text and not a string, so it need not be
  // terminated. Its length is wCSE_PasswordLen, a WORD, while the other password lengths of this
  // record are SHORT.
  BYTE szCSE_Password[PASSWORD_FIELD_SIZE];
  BYTE byReserved3113;
  WORD wCSE_PasswordLen;
  BYTE bStamp;
  BYTE nStampType;
  BYTE nFixedStamp;
  BYTE nRecordStamp;
  BYTE bTimeDate;
  BYTE nDateFormat;
  BYTE nTimeFormat;
  BYTE nPattern;
  BYTE nPatternSize;
  BYTE byReserved3125;
  // Not the angle of the watermark, which is WmkInfo.nAngle at 2982; the two fields share only the
  // name.
  SHORT nAngle;
  BYTE bSerialNo;
  BYTE bDistributionNumber;
  BYTE bJobNumber;
  BYTE bCompositeMethod;
  BYTE nCPE_CP_Placement;
  BYTE nCPE_SS_Placement;
  BYTE nBackPattern;
  BYTE byReserved3135;
  SHORT nCPE_CP_Color;
  SHORT nCPE_CP_Density;
  SHORT nCPE_CP_Contrast;
  SHORT nCPE_SS_Color;
  SHORT nCPE_SS_Density;
  DATETIMEPAGENO DateTimePageNo;
  DATETIMEFORMAT CP_DateTime;
  DATETIMEFORMAT DPE_DateTime;
  LONG dwStartNumber;
  LONG bDigit;
  WCHAR szCPText[32];
  WCHAR szCPFontName[32];
  BYTE bOverlay;
  BYTE byReserved3349;
  SHORT nFormListPos;
  BYTE bCreateForm;
  BYTE byReserved3353;
  WCHAR szOvlFname_PS[41];
  LONG dwOvlSrcType;
  BYTE nOverlay;
  BYTE nFormLaying;
  BYTE nOverlay_Switch_op;
  DEVOVLINFO DevOvlInfo;
  BYTE byReserved3455;
  SHORT nFormListPos2p;
  BYTE bEnable2p;
  BYTE abyReserved3459[14];
  BYTE nColorMode;
  BYTE nColorMatch;
  BYTE abyReserved3475[4];
  COLORADJUSTMFP ColorAdjustMFP;
  // Signed for the same reason as the colour adjustments: values below zero must survive being
  // read back.
  signed char nMonoDensity;
  signed char nMonoBrightness;
  signed char nMonoContrast;
  BYTE nSelectTwoColors;
  COLORICM ColorICM;
  BYTE byResolution;
  SHORT nResoH;
  SHORT nResoV;
  SHORT nResoHV;
  SHORT nBitsPixel;
  BYTE nColorPattern;
  BYTE nCompressMode;
  BYTE bGlossyMode;
  BYTE bTonerSave;
  BYTE bPoint4Char;
  BYTE bDiminBarcode;
  BYTE bColorSeparation;
  BYTE bSmoothing;
  BYTE nSmoothing;
  BYTE bDraftPrint;
  BYTE bThinning;
  BYTE nThinning;
  BYTE bPrintBlack;
  BYTE nPrintBlack;
  BYTE bEdgeType;
  BYTE nEdgeType;
  BYTE bAutoTrapping;
  BYTE bBlackOverPrint;
  BYTE nBlackOverPrint;
  // Image, characters, graphics is the order here and in the edge-enhance bytes. The RGB and
  // destination profiles further down go characters, image, graphics, and the RGB colour codes
  // start with a common value. Address these fields by name and not by a shared index.
  COLOROBJECT ColorImage;
  COLOROBJECT ColorChar;
  COLOROBJECT ColorGraphics;
  BYTE nColorGraphics;
  SHORT nSimProfileMode;
  PROFILEINFO SimProfile;
  SHORT nDestProfileMode;
  PROFILEINFO DestProfile;
  BYTE abyReserved3926[2];
  LONG dwProfSrcType;
  SHORT nCommonRGBColor;
  SHORT nImageRGBColor;
  SHORT nCharRGBColor;
  SHORT nGraphicsRGBColor;
  // Three profiles of 172 bytes one after the other, followed by three destination codes and three
  // destination profiles. Each profile is matched to its code by kind: CharDestSc belongs to
  // nCharDestColor, and so on.
  PROFILEINFO CharRGBSc;
  PROFILEINFO ImageRGBSc;
  PROFILEINFO GraphRGBSc;
  SHORT nCharDestColor;
  SHORT nImageDestColor;
  SHORT nGraphDestColor;
  PROFILEINFO CharDestSc;
  PROFILEINFO ImageDestSc;
  PROFILEINFO GraphDestSc;
  BYTE bImageEdgeEnhance;
  BYTE bCharEdgeEnhance;
  BYTE bGraphEdgeEnhance;
  BYTE bMatchPaperColor;
  SHORT nSimCMYKGray;
  BYTE nJpegCompressRatio;
  BYTE nJpegSamplingRate;
  BYTE nTTFont;
  BYTE nFontDownLoad;
  // Font substitution lies in parallel arrays: entry i here goes with entry i of
  // bySubPrnFontIndex, SubPrnFontName and SubTTFontNameNumber. Removing or sorting entries has to
  // move all four together, or names and indexes no longer match.
  CHAR SubTTFontName[OEMDEV_FONT_PAIRS][32];
  BYTE bySubPrnFontIndex[OEMDEV_FONT_PAIRS];
  CHAR SubPrnFontName[OEMDEV_FONT_PAIRS][32];
  BYTE byReserved6743;
  // The list has room for 27 pairs, so a count taken from a stored record has to be limited to
  // OEMDEV_FONT_PAIRS before it is used as a loop bound.
  WORD SubFontEntryNum;
  BYTE abyReserved6746[2];
  LONG SubTTFontNameNumber[OEMDEV_FONT_PAIRS];
  BYTE abyReserved6856[4];
  LONG bPPTRmvWhiteBkg;
  BYTE bRectOutMode;
  BYTE b2ColorGradation;
  BYTE bChkBlankRatio;
  BYTE nChkBlankRatio;
  // Full bleed, set by a page that hosts its check box (2500); no settings-file key. 1 on, 0 off;
  // records made before the field carry 0x0500 here (the reserved bytes 00 05 of their day): off.
  WORD nFullBleed;
  BYTE bUserAuthentication;
  BYTE bAccountTrackOn;
  BYTE bEmailNotify;
  BYTE byReserved6873;
  // 128 characters and a terminator, 258 bytes from 6874 to 7131.
  WCHAR szEmailAddress[129];
  BYTE nUserType;
  BYTE byReserved7133;
  WCHAR szUserName[81];
  // 81 bytes, unlike the 73 of the other password fields. PASSWORD_FIELD_SIZE must not be used as
  // its size, nor a buffer of that size to take the whole field.
  BYTE abyUserPass[81];
  BYTE byReserved7377;
  SHORT nUserPassLen;
  WCHAR szDepartmentName[13];
  BYTE abyDepartmentPass[PASSWORD_FIELD_SIZE];
  BYTE byReserved7479;
  // The length is separated from its cipher text by one reserved byte, which puts this SHORT on an
  // even offset, 7480. JOBUSERAUTH has no such byte, so the two records cannot be copied as one
  // block.
  SHORT nDepartmentPassLen;
  CHAR szAccessNumber[5];
  BYTE byReserved7487;
  BYTE nAuthType;
  // Free space of 44 bytes, still part of the checksummed range. A field placed here has to accept
  // whatever older records left in these bytes, as nFullBleed does.
  BYTE abyReserved7489[44];
  BYTE nLowDensity;
  SIZE16 sizServerPaper;
  BYTE bRotate270;
  BYTE byDevFontNum;
  BYTE nEasySetKind;
  BYTE byReserved7541;
  WCHAR szEasySetName[32];
  WCHAR szHostProgram[16];
  BYTE abyReserved7638[2];
  DWORD dwHostProgramVersion;
  BYTE byHostReserved;
  BYTE bRemotePrinter;
  BYTE abyReserved7646[2];
  DWORD dwOSMajor;
  DWORD dwOSMinor;
  DWORD dwOSPlatform;
  // Has to be the last field and to be computed last, after the other 7660 bytes have their final
  // values, the printer handle and the reserved bytes among them.
  DWORD dwCheckSum;
};
// Fails the build when the total changes. It cannot notice two changes that cancel out, such as a
// field that grows while reserved bytes beside it shrink by the wrong amount elsewhere; the offset
// checks below catch those.
static_assert(sizeof(OEMDEV) == OEMDEV_SIZE);

// Every field of the record at its place.
static_assert(offsetof(OEMDEV, dwSize) == 0);
static_assert(offsetof(OEMDEV, dwSignature) == 4);
static_assert(offsetof(OEMDEV, dwVersion) == 8);
static_assert(offsetof(OEMDEV, dwOemDevSize) == 12);
static_assert(offsetof(OEMDEV, szModelName) == 16);
static_assert(offsetof(OEMDEV, szPDLName) == 32);
static_assert(offsetof(OEMDEV, bPassthruOff) == 52);
// 56 + 8 reserved bytes = 64, a multiple of eight. Together with the start of OEMDEV at 224 in
// DOCDMODE the handle lands on 288, which is aligned as well.
static_assert(offsetof(OEMDEV, hPrinter) == 64);
static_assert(offsetof(OEMDEV, nOrientation) == 72);
static_assert(offsetof(OEMDEV, nPaperSize) == 74);
static_assert(offsetof(OEMDEV, sizPaper.cx) == 76);
static_assert(offsetof(OEMDEV, sizPaper.cy) == 78);
static_assert(offsetof(OEMDEV, rcMargin.left) == 80);
static_assert(offsetof(OEMDEV, rcMargin.top) == 82);
static_assert(offsetof(OEMDEV, rcMargin.right) == 84);
static_assert(offsetof(OEMDEV, rcMargin.bottom) == 86);
static_assert(offsetof(OEMDEV, byUnitInUserDefPaper) == 88);
static_assert(offsetof(OEMDEV, sizInUserDefPaperMM.cx) == 89);
static_assert(offsetof(OEMDEV, sizInUserDefPaperMM.cy) == 91);
static_assert(offsetof(OEMDEV, sizInUserDefPaperIN.cx) == 96);
static_assert(offsetof(OEMDEV, sizInUserDefPaperIN.cy) == 100);
static_assert(offsetof(OEMDEV, nOutPaperSize) == 104);
static_assert(offsetof(OEMDEV, sizOutPaper.cx) == 106);
static_assert(offsetof(OEMDEV, sizOutPaper.cy) == 108);
static_assert(offsetof(OEMDEV, byUnitOutUserDefPaper) == 110);
static_assert(offsetof(OEMDEV, sizOutUserDefPaperMM.cx) == 111);
static_assert(offsetof(OEMDEV, sizOutUserDefPaperMM.cy) == 113);
static_assert(offsetof(OEMDEV, sizOutUserDefPaperIN.cx) == 116);
static_assert(offsetof(OEMDEV, sizOutUserDefPaperIN.cy) == 120);
static_assert(offsetof(OEMDEV, bScaleAuto) == 124);
static_assert(offsetof(OEMDEV, nScale) == 126);
static_assert(offsetof(OEMDEV, nDefaultSource) == 128);
static_assert(offsetof(OEMDEV, nMediaType) == 130);
static_assert(offsetof(OEMDEV, PTInfoAuto) == 135);
static_assert(offsetof(OEMDEV, PTInfoEach[0]) == 180);
// 180 + 10 * 45 = 630: the tray array ends exactly where the copy count begins.
static_assert(offsetof(OEMDEV, nCopies) == 630);
static_assert(offsetof(OEMDEV, bCollate) == 632);
static_assert(offsetof(OEMDEV, bJobOffset) == 633);
static_assert(offsetof(OEMDEV, nPrintPosition) == 634);
static_assert(offsetof(OEMDEV, nOutputMethod) == 635);
static_assert(offsetof(OEMDEV, nJobNameMode) == 636);
static_assert(offsetof(OEMDEV, szJobName) == 638);
static_assert(offsetof(OEMDEV, bHidePassword) == 768);
static_assert(offsetof(OEMDEV, abySecurePrintPass) == 769);
static_assert(offsetof(OEMDEV, nSecurePrintPassLen) == 842);
static_assert(offsetof(OEMDEV, bPaperOption1) == 844);
static_assert(offsetof(OEMDEV, bPaperOption2) == 845);
static_assert(offsetof(OEMDEV, bUserAuth) == 846);
static_assert(offsetof(OEMDEV, nBoxHoldType) == 847);
static_assert(offsetof(OEMDEV, szVEUserName) == 848);
static_assert(offsetof(OEMDEV, szVEUserKey) == 1041);
static_assert(offsetof(OEMDEV, bAccountTrack) == 1114);
static_assert(offsetof(OEMDEV, szVESectionName) == 1115);
static_assert(offsetof(OEMDEV, szVESectionKey) == 1124);
static_assert(offsetof(OEMDEV, nServerSetting) == 1142);
static_assert(offsetof(OEMDEV, szTreeDomainName) == 1144);
static_assert(offsetof(OEMDEV, szExpenseCode) == 1306);
static_assert(offsetof(OEMDEV, abyExpenseCodePass) == 1324);
static_assert(offsetof(OEMDEV, nExpenseCodePassLen) == 1398);
static_assert(offsetof(OEMDEV, bNup) == 1403);
static_assert(offsetof(OEMDEV, nNup) == 1404);
static_assert(offsetof(OEMDEV, nPageLayout) == 1405);
static_assert(offsetof(OEMDEV, bNupBorder_ui) == 1406);
static_assert(offsetof(OEMDEV, bPageBorder) == 1407);
static_assert(offsetof(OEMDEV, nPosterMarginLine) == 1408);
static_assert(offsetof(OEMDEV, bRotate180) == 1409);
static_assert(offsetof(OEMDEV, bStopBlankPaper) == 1410);
static_assert(offsetof(OEMDEV, bChapterMode) == 1411);
static_assert(offsetof(OEMDEV, szChapterPage) == 1412);
// 1412 + 512 * 2 = 2436.
static_assert(offsetof(OEMDEV, nDuplex) == 2436);
static_assert(offsetof(OEMDEV, bMusenToji) == 2437);
static_assert(offsetof(OEMDEV, nBookletOrder) == 2438);
static_assert(offsetof(OEMDEV, bBookletBorder) == 2439);
static_assert(offsetof(OEMDEV, bPrintOrder) == 2440);
static_assert(offsetof(OEMDEV, byNupPages) == 2441);
static_assert(offsetof(OEMDEV, byNupOrder) == 2442);
static_assert(offsetof(OEMDEV, bNupBorder) == 2443);
static_assert(offsetof(OEMDEV, byPosterPages) == 2444);
static_assert(offsetof(OEMDEV, bPosterBorder) == 2445);
static_assert(offsetof(OEMDEV, byBookletOrder) == 2446);
static_assert(offsetof(OEMDEV, wBookletSheets) == 2448);
static_assert(offsetof(OEMDEV, wBookletMargin) == 2450);
static_assert(offsetof(OEMDEV, bBinding) == 2452);
static_assert(offsetof(OEMDEV, nBinding) == 2453);
static_assert(offsetof(OEMDEV, bBindingSame) == 2454);
static_assert(offsetof(OEMDEV, byBindingUnit) == 2455);
static_assert(offsetof(OEMDEV, nBindingUp) == 2456);
static_assert(offsetof(OEMDEV, nBindingDown) == 2458);
static_assert(offsetof(OEMDEV, nBindingUp_Inch) == 2460);
static_assert(offsetof(OEMDEV, nBindingDown_Inch) == 2462);
static_assert(offsetof(OEMDEV, nBindingMode) == 2464);
static_assert(offsetof(OEMDEV, bImgShift) == 2465);
static_assert(offsetof(OEMDEV, byImageShiftUnit) == 2466);
static_assert(offsetof(OEMDEV, nFrontImgShiftX) == 2468);
static_assert(offsetof(OEMDEV, nFrontImgShiftY) == 2470);
static_assert(offsetof(OEMDEV, nBackImgShiftX) == 2472);
static_assert(offsetof(OEMDEV, nBackImgShiftY) == 2474);
static_assert(offsetof(OEMDEV, nFrontImgShiftX_Inch) == 2476);
static_assert(offsetof(OEMDEV, nFrontImgShiftY_Inch) == 2478);
static_assert(offsetof(OEMDEV, nBackImgShiftX_Inch) == 2480);
static_assert(offsetof(OEMDEV, nBackImgShiftY_Inch) == 2482);
static_assert(offsetof(OEMDEV, nFrontImgShiftGap) == 2484);
static_assert(offsetof(OEMDEV, nFrontImgShiftOutOfs) == 2486);
static_assert(offsetof(OEMDEV, nBackImgShiftGap) == 2488);
static_assert(offsetof(OEMDEV, nBackImgShiftOutOfs) == 2490);
static_assert(offsetof(OEMDEV, bStaple) == 2492);
static_assert(offsetof(OEMDEV, nStapleMode) == 2493);
static_assert(offsetof(OEMDEV, bPunch) == 2494);
static_assert(offsetof(OEMDEV, nPunchNum) == 2495);
static_assert(offsetof(OEMDEV, nOutBin) == 2496);
static_assert(offsetof(OEMDEV, nOutputMode) == 2498);
static_assert(offsetof(OEMDEV, bCenterStapleFold) == 2499);
static_assert(offsetof(OEMDEV, bCenterErase) == 2500);
static_assert(offsetof(OEMDEV, bFolding) == 2501);
static_assert(offsetof(OEMDEV, nFoldingMode) == 2502);
static_assert(offsetof(OEMDEV, bTrim) == 2503);
static_assert(offsetof(OEMDEV, bLayout) == 2504);
static_assert(offsetof(OEMDEV, nLayoutMode) == 2505);
static_assert(offsetof(OEMDEV, bPageLoop) == 2506);
static_assert(offsetof(OEMDEV, nPageLoopNum) == 2508);
static_assert(offsetof(OEMDEV, bPileMode) == 2512);
static_assert(offsetof(OEMDEV, bTandem) == 2513);
static_assert(offsetof(OEMDEV, bPerfectBinding) == 2514);
static_assert(offsetof(OEMDEV, bTABImageShift) == 2515);
static_assert(offsetof(OEMDEV, bPaperArrangement) == 2516);
static_assert(offsetof(OEMDEV, nCoverMode) == 2517);
static_assert(offsetof(OEMDEV, nCoverTray) == 2518);
static_assert(offsetof(OEMDEV, bCoverDuplex) == 2519);
static_assert(offsetof(OEMDEV, bCoverTrim) == 2520);
static_assert(offsetof(OEMDEV, nSpinWidth_mm) == 2522);
static_assert(offsetof(OEMDEV, nTABWidth_mm) == 2524);
static_assert(offsetof(OEMDEV, bFrontCover) == 2526);
static_assert(offsetof(OEMDEV, nFrontCoverMode) == 2527);
static_assert(offsetof(OEMDEV, nFrontCoverTray) == 2528);
static_assert(offsetof(OEMDEV, bBackCover) == 2530);
static_assert(offsetof(OEMDEV, nBackCoverMode) == 2531);
static_assert(offsetof(OEMDEV, nBackCoverTray) == 2532);
static_assert(offsetof(OEMDEV, bOHP) == 2534);
static_assert(offsetof(OEMDEV, nOHPMode) == 2535);
static_assert(offsetof(OEMDEV, nOHPTray) == 2536);
static_assert(offsetof(OEMDEV, CoverPrinter.bSeparator) == 2538);
static_assert(offsetof(OEMDEV, CoverPrinter.nSeparatorMode) == 2539);
static_assert(offsetof(OEMDEV, CoverPrinter.nSeparatorTray) == 2540);
static_assert(offsetof(OEMDEV, CoverPrinter.nSeparatorPageSource) == 2542);
static_assert(offsetof(OEMDEV, bWmk) == 2553);
static_assert(offsetof(OEMDEV, wWmkListPos) == 2554);
static_assert(offsetof(OEMDEV, WmkInfo.szKey) == 2556);
static_assert(offsetof(OEMDEV, WmkInfo.szWmkTitle) == 2588);
static_assert(offsetof(OEMDEV, WmkInfo.szWmkStr) == 2652);
static_assert(offsetof(OEMDEV, WmkInfo.szFontName) == 2910);
static_assert(offsetof(OEMDEV, WmkInfo.nStyle) == 2974);
static_assert(offsetof(OEMDEV, WmkInfo.wSize) == 2976);
static_assert(offsetof(OEMDEV, WmkInfo.crColor) == 2978);
static_assert(offsetof(OEMDEV, WmkInfo.nAngle) == 2982);
static_assert(offsetof(OEMDEV, WmkInfo.ptWmkPos.x) == 2984);
static_assert(offsetof(OEMDEV, WmkInfo.ptWmkPos.y) == 2988);
static_assert(offsetof(OEMDEV, WmkInfo.ptStrPOS.x) == 2992);
static_assert(offsetof(OEMDEV, WmkInfo.ptStrPOS.y) == 2996);
static_assert(offsetof(OEMDEV, WmkInfo.wFrame) == 3000);
static_assert(offsetof(OEMDEV, WmkInfo.bBkGrnd) == 3002);
static_assert(offsetof(OEMDEV, WmkInfo.bFstPg) == 3003);
static_assert(offsetof(OEMDEV, WmkInfo.bMultiStamp) == 3004);
// 2556 + 449 = 3005, which proves that the watermark record sits here without padding behind it.
static_assert(offsetof(OEMDEV, bHeadFooter) == 3005);
static_assert(offsetof(OEMDEV, bNumbering) == 3006);
static_assert(offsetof(OEMDEV, nNumberingType) == 3007);
static_assert(offsetof(OEMDEV, nNumberingDensity) == 3008);
static_assert(offsetof(OEMDEV, nNumberingColor) == 3009);
static_assert(offsetof(OEMDEV, nNumberingMode) == 3010);
static_assert(offsetof(OEMDEV, nNumberingStartNum) == 3012);
static_assert(offsetof(OEMDEV, bDateStamp) == 3014);
static_assert(offsetof(OEMDEV, nDateStampType) == 3015);
static_assert(offsetof(OEMDEV, nDateStampMode) == 3016);
static_assert(offsetof(OEMDEV, bPageStamp) == 3017);
static_assert(offsetof(OEMDEV, nPageStampMode) == 3018);
static_assert(offsetof(OEMDEV, nPageStampStartPage) == 3020);
static_assert(offsetof(OEMDEV, nPageStampStartNum) == 3022);
static_assert(offsetof(OEMDEV, nHFE_DevSetting) == 3024);
static_assert(offsetof(OEMDEV, bHFE_PrintHeader) == 3026);
static_assert(offsetof(OEMDEV, bHFE_PrintFooter) == 3027);
static_assert(offsetof(OEMDEV, dwHFE_StartNumber) == 3028);
static_assert(offsetof(OEMDEV, bHFE_Digit) == 3032);
static_assert(offsetof(OEMDEV, nHFE_PagetoPrint) == 3033);
static_assert(offsetof(OEMDEV, nHFE_TextColor) == 3034);
static_assert(offsetof(OEMDEV, nHFE_HeaderPos) == 3036);
static_assert(offsetof(OEMDEV, nHFE_FooterPos) == 3037);
static_assert(offsetof(OEMDEV, bCopyProtect) == 3038);
static_assert(offsetof(OEMDEV, nCSE_CopyProtectOp) == 3039);
static_assert(offsetof(OEMDEV, szCSE_Password) == 3040);
static_assert(offsetof(OEMDEV, wCSE_PasswordLen) == 3114);
static_assert(offsetof(OEMDEV, bStamp) == 3116);
static_assert(offsetof(OEMDEV, nStampType) == 3117);
static_assert(offsetof(OEMDEV, nFixedStamp) == 3118);
static_assert(offsetof(OEMDEV, nRecordStamp) == 3119);
static_assert(offsetof(OEMDEV, bTimeDate) == 3120);
static_assert(offsetof(OEMDEV, nDateFormat) == 3121);
static_assert(offsetof(OEMDEV, nTimeFormat) == 3122);
static_assert(offsetof(OEMDEV, nPattern) == 3123);
static_assert(offsetof(OEMDEV, nPatternSize) == 3124);
static_assert(offsetof(OEMDEV, nAngle) == 3126);
static_assert(offsetof(OEMDEV, bSerialNo) == 3128);
static_assert(offsetof(OEMDEV, bDistributionNumber) == 3129);
static_assert(offsetof(OEMDEV, bJobNumber) == 3130);
static_assert(offsetof(OEMDEV, bCompositeMethod) == 3131);
static_assert(offsetof(OEMDEV, nCPE_CP_Placement) == 3132);
static_assert(offsetof(OEMDEV, nCPE_SS_Placement) == 3133);
static_assert(offsetof(OEMDEV, nBackPattern) == 3134);
static_assert(offsetof(OEMDEV, nCPE_CP_Color) == 3136);
static_assert(offsetof(OEMDEV, nCPE_CP_Density) == 3138);
static_assert(offsetof(OEMDEV, nCPE_CP_Contrast) == 3140);
static_assert(offsetof(OEMDEV, nCPE_SS_Color) == 3142);
static_assert(offsetof(OEMDEV, nCPE_SS_Density) == 3144);
static_assert(offsetof(OEMDEV, DateTimePageNo.bDateTime) == 3146);
static_assert(offsetof(OEMDEV, DateTimePageNo.nDT_PagetoPrint) == 3147);
static_assert(offsetof(OEMDEV, DateTimePageNo.nDT_Color) == 3149);
static_assert(offsetof(OEMDEV, DateTimePageNo.nDT_Position) == 3151);
static_assert(offsetof(OEMDEV, DateTimePageNo.bPageNo) == 3155);
static_assert(offsetof(OEMDEV, DateTimePageNo.nPN_StartPage) == 3156);
static_assert(offsetof(OEMDEV, DateTimePageNo.nPN_StartNum) == 3160);
static_assert(offsetof(OEMDEV, DateTimePageNo.nPN_ChapterNum) == 3164);
static_assert(offsetof(OEMDEV, DateTimePageNo.bPN_PageNumFormat) == 3168);
static_assert(offsetof(OEMDEV, DateTimePageNo.bPN_PrintCoverCK) == 3169);
static_assert(offsetof(OEMDEV, DateTimePageNo.nPN_PrintCover) == 3170);
static_assert(offsetof(OEMDEV, DateTimePageNo.nPN_PrintNumColor) == 3172);
static_assert(offsetof(OEMDEV, DateTimePageNo.nPN_PrintNumPos) == 3174);
static_assert(offsetof(OEMDEV, DateTimePageNo.bNumberingPRN) == 3189);
static_assert(offsetof(OEMDEV, DateTimePageNo.nNM_StartNumPRN) == 3190);
static_assert(offsetof(OEMDEV, DateTimePageNo.nNM_DensityPRN) == 3192);
static_assert(offsetof(OEMDEV, DateTimePageNo.nNM_TextSizePRN) == 3194);
static_assert(offsetof(OEMDEV, CP_DateTime.wDateFormat) == 3196);
static_assert(offsetof(OEMDEV, CP_DateTime.bTimeFormat) == 3198);
static_assert(offsetof(OEMDEV, CP_DateTime.wTimeFormat) == 3202);
static_assert(offsetof(OEMDEV, DPE_DateTime.wDateFormat) == 3204);
static_assert(offsetof(OEMDEV, DPE_DateTime.bTimeFormat) == 3206);
static_assert(offsetof(OEMDEV, DPE_DateTime.wTimeFormat) == 3210);
static_assert(offsetof(OEMDEV, dwStartNumber) == 3212);
static_assert(offsetof(OEMDEV, bDigit) == 3216);
static_assert(offsetof(OEMDEV, szCPText) == 3220);
static_assert(offsetof(OEMDEV, szCPFontName) == 3284);
static_assert(offsetof(OEMDEV, bOverlay) == 3348);
static_assert(offsetof(OEMDEV, nFormListPos) == 3350);
static_assert(offsetof(OEMDEV, bCreateForm) == 3352);
static_assert(offsetof(OEMDEV, szOvlFname_PS) == 3354);
static_assert(offsetof(OEMDEV, dwOvlSrcType) == 3436);
static_assert(offsetof(OEMDEV, nOverlay) == 3440);
static_assert(offsetof(OEMDEV, nFormLaying) == 3441);
static_assert(offsetof(OEMDEV, nOverlay_Switch_op) == 3442);
static_assert(offsetof(OEMDEV, DevOvlInfo.bDevOvlSurfacePrint) == 3443);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlNo) == 3444);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlColor) == 3445);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlDensity) == 3446);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlPlacement) == 3447);
static_assert(offsetof(OEMDEV, DevOvlInfo.bDevOvlBackPrint) == 3448);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlNo) == 3449);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlColor) == 3450);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlDensity) == 3451);
static_assert(offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlPlacement) == 3452);
static_assert(offsetof(OEMDEV, DevOvlInfo.bDevOvlSameSurface) == 3453);
static_assert(offsetof(OEMDEV, DevOvlInfo.nDevOvlPages) == 3454);
// 3443 + 12 bytes of overlay data + 1 reserved byte = 3456.
static_assert(offsetof(OEMDEV, nFormListPos2p) == 3456);
static_assert(offsetof(OEMDEV, bEnable2p) == 3458);
static_assert(offsetof(OEMDEV, nColorMode) == 3473);
static_assert(offsetof(OEMDEV, nColorMatch) == 3474);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.nMatchSettings) == 3479);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.nMatchType) == 3480);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.EachText) == 3493);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.EachPhoto) == 3505);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.EachEtc.nMatchBalance) == 3517);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.EachEtc.nScreenSmooth) == 3518);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.EachEtcType2) == 3519);
// 3479 + 52 = 3531, the end of the colour-adjustment block.
static_assert(offsetof(OEMDEV, nMonoDensity) == 3531);
static_assert(offsetof(OEMDEV, nMonoBrightness) == 3532);
static_assert(offsetof(OEMDEV, nMonoContrast) == 3533);
static_assert(offsetof(OEMDEV, nSelectTwoColors) == 3534);
static_assert(offsetof(OEMDEV, ColorICM.nMethod) == 3535);
static_assert(offsetof(OEMDEV, ColorICM.nIntent) == 3536);
static_assert(offsetof(OEMDEV, byResolution) == 3537);
static_assert(offsetof(OEMDEV, nResoH) == 3538);
static_assert(offsetof(OEMDEV, nResoV) == 3540);
static_assert(offsetof(OEMDEV, nResoHV) == 3542);
static_assert(offsetof(OEMDEV, nBitsPixel) == 3544);
static_assert(offsetof(OEMDEV, nColorPattern) == 3546);
static_assert(offsetof(OEMDEV, nCompressMode) == 3547);
static_assert(offsetof(OEMDEV, bGlossyMode) == 3548);
static_assert(offsetof(OEMDEV, bTonerSave) == 3549);
static_assert(offsetof(OEMDEV, bPoint4Char) == 3550);
static_assert(offsetof(OEMDEV, bDiminBarcode) == 3551);
static_assert(offsetof(OEMDEV, bColorSeparation) == 3552);
static_assert(offsetof(OEMDEV, bSmoothing) == 3553);
static_assert(offsetof(OEMDEV, nSmoothing) == 3554);
static_assert(offsetof(OEMDEV, bDraftPrint) == 3555);
static_assert(offsetof(OEMDEV, bThinning) == 3556);
static_assert(offsetof(OEMDEV, nThinning) == 3557);
static_assert(offsetof(OEMDEV, bPrintBlack) == 3558);
static_assert(offsetof(OEMDEV, nPrintBlack) == 3559);
static_assert(offsetof(OEMDEV, bEdgeType) == 3560);
static_assert(offsetof(OEMDEV, nEdgeType) == 3561);
static_assert(offsetof(OEMDEV, bAutoTrapping) == 3562);
static_assert(offsetof(OEMDEV, bBlackOverPrint) == 3563);
static_assert(offsetof(OEMDEV, nBlackOverPrint) == 3564);
static_assert(offsetof(OEMDEV, ColorImage.nColorChg) == 3565);
static_assert(offsetof(OEMDEV, ColorImage.nScreen) == 3566);
static_assert(offsetof(OEMDEV, ColorImage.nMkBlack) == 3567);
static_assert(offsetof(OEMDEV, ColorImage.nDestProfile) == 3568);
static_assert(offsetof(OEMDEV, ColorChar.nColorChg) == 3569);
static_assert(offsetof(OEMDEV, ColorChar.nScreen) == 3570);
static_assert(offsetof(OEMDEV, ColorChar.nMkBlack) == 3571);
static_assert(offsetof(OEMDEV, ColorChar.nDestProfile) == 3572);
static_assert(offsetof(OEMDEV, ColorGraphics.nColorChg) == 3573);
static_assert(offsetof(OEMDEV, ColorGraphics.nScreen) == 3574);
static_assert(offsetof(OEMDEV, ColorGraphics.nMkBlack) == 3575);
static_assert(offsetof(OEMDEV, ColorGraphics.nDestProfile) == 3576);
static_assert(offsetof(OEMDEV, nColorGraphics) == 3577);
static_assert(offsetof(OEMDEV, nSimProfileMode) == 3578);
static_assert(offsetof(OEMDEV, SimProfile) == 3580);
// 3580 + 172 = 3752; the next profile starts two bytes later, behind its own mode field.
static_assert(offsetof(OEMDEV, nDestProfileMode) == 3752);
static_assert(offsetof(OEMDEV, DestProfile) == 3754);
static_assert(offsetof(OEMDEV, dwProfSrcType) == 3928);
static_assert(offsetof(OEMDEV, nCommonRGBColor) == 3932);
static_assert(offsetof(OEMDEV, nImageRGBColor) == 3934);
static_assert(offsetof(OEMDEV, nCharRGBColor) == 3936);
static_assert(offsetof(OEMDEV, nGraphicsRGBColor) == 3938);
static_assert(offsetof(OEMDEV, CharRGBSc) == 3940);
static_assert(offsetof(OEMDEV, ImageRGBSc) == 4112);
static_assert(offsetof(OEMDEV, GraphRGBSc) == 4284);
static_assert(offsetof(OEMDEV, nCharDestColor) == 4456);
static_assert(offsetof(OEMDEV, nImageDestColor) == 4458);
static_assert(offsetof(OEMDEV, nGraphDestColor) == 4460);
static_assert(offsetof(OEMDEV, CharDestSc) == 4462);
static_assert(offsetof(OEMDEV, ImageDestSc) == 4634);
static_assert(offsetof(OEMDEV, GraphDestSc) == 4806);
static_assert(offsetof(OEMDEV, bImageEdgeEnhance) == 4978);
static_assert(offsetof(OEMDEV, bCharEdgeEnhance) == 4979);
static_assert(offsetof(OEMDEV, bGraphEdgeEnhance) == 4980);
static_assert(offsetof(OEMDEV, bMatchPaperColor) == 4981);
static_assert(offsetof(OEMDEV, nSimCMYKGray) == 4982);
static_assert(offsetof(OEMDEV, nJpegCompressRatio) == 4984);
static_assert(offsetof(OEMDEV, nJpegSamplingRate) == 4985);
static_assert(offsetof(OEMDEV, nTTFont) == 4986);
static_assert(offsetof(OEMDEV, nFontDownLoad) == 4987);
static_assert(offsetof(OEMDEV, SubTTFontName[0]) == 4988);
// 27 names of 32 bytes take 864: 4988 + 864 = 5852. The 27 index bytes then put the printer font
// names on the odd offset 5879.
static_assert(offsetof(OEMDEV, bySubPrnFontIndex[0]) == 5852);
static_assert(offsetof(OEMDEV, SubPrnFontName[0]) == 5879);
static_assert(offsetof(OEMDEV, SubFontEntryNum) == 6744);
// 5879 + 864 = 6743, then one reserved byte, the 2-byte count and two more reserved bytes bring
// the LONG array to 6748.
static_assert(offsetof(OEMDEV, SubTTFontNameNumber[0]) == 6748);
static_assert(offsetof(OEMDEV, bPPTRmvWhiteBkg) == 6860);
static_assert(offsetof(OEMDEV, bRectOutMode) == 6864);
static_assert(offsetof(OEMDEV, b2ColorGradation) == 6865);
static_assert(offsetof(OEMDEV, bChkBlankRatio) == 6866);
static_assert(offsetof(OEMDEV, nChkBlankRatio) == 6867);
static_assert(offsetof(OEMDEV, bUserAuthentication) == 6870);
static_assert(offsetof(OEMDEV, bAccountTrackOn) == 6871);
static_assert(offsetof(OEMDEV, bEmailNotify) == 6872);
static_assert(offsetof(OEMDEV, szEmailAddress) == 6874);
static_assert(offsetof(OEMDEV, nUserType) == 7132);
static_assert(offsetof(OEMDEV, szUserName) == 7134);
static_assert(offsetof(OEMDEV, abyUserPass) == 7296);
static_assert(offsetof(OEMDEV, nUserPassLen) == 7378);
static_assert(offsetof(OEMDEV, szDepartmentName) == 7380);
static_assert(offsetof(OEMDEV, abyDepartmentPass) == 7406);
static_assert(offsetof(OEMDEV, nDepartmentPassLen) == 7480);
static_assert(offsetof(OEMDEV, szAccessNumber) == 7482);
static_assert(offsetof(OEMDEV, nAuthType) == 7488);
static_assert(offsetof(OEMDEV, nLowDensity) == 7533);
static_assert(offsetof(OEMDEV, sizServerPaper.cx) == 7534);
static_assert(offsetof(OEMDEV, sizServerPaper.cy) == 7536);
static_assert(offsetof(OEMDEV, bRotate270) == 7538);
static_assert(offsetof(OEMDEV, byDevFontNum) == 7539);
static_assert(offsetof(OEMDEV, nEasySetKind) == 7540);
static_assert(offsetof(OEMDEV, szEasySetName) == 7542);
static_assert(offsetof(OEMDEV, szHostProgram) == 7606);
static_assert(offsetof(OEMDEV, dwHostProgramVersion) == 7640);
static_assert(offsetof(OEMDEV, byHostReserved) == 7644);
static_assert(offsetof(OEMDEV, bRemotePrinter) == 7645);
static_assert(offsetof(OEMDEV, dwOSMajor) == 7648);
static_assert(offsetof(OEMDEV, dwOSMinor) == 7652);
static_assert(offsetof(OEMDEV, dwOSPlatform) == 7656);
// 1915 * 4 = 7660, the first byte the checksum does not cover.
static_assert(offsetof(OEMDEV, dwCheckSum) == 7660);
// These last checks are out of offset order. They pin nested groups and some reserved areas whose
// start the checks above do not test, so that bytes taken from them later come from the expected
// place.
static_assert(offsetof(OEMDEV, ColorAdjustMFP.MatchAll) == 3481);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.BalanceAll) == 3485);
static_assert(offsetof(OEMDEV, ColorAdjustMFP.OthersAll) == 3489);
// Reaches through three levels: 3493 for the group, 8 for Others and 2 for its third byte.
static_assert(offsetof(OEMDEV, ColorAdjustMFP.EachText.Others.nSmoothing) == 3503);
static_assert(offsetof(OEMDEV, abyReserved2510) == 2510);
static_assert(offsetof(OEMDEV, DateTimePageNo.abyReserved3153) == 3153);
static_assert(offsetof(OEMDEV, DateTimePageNo.abyReserved3176) == 3176);
static_assert(offsetof(OEMDEV, abyReserved3459) == 3459);
static_assert(offsetof(OEMDEV, nFullBleed) == 6868);
// Compare nFullBleed with this value and not with zero: an older record reads as 0x0500, which is
// 1280 and not zero, yet means off.
#define OEMDEV_FULL_BLEED_ON 1
// 180 + 405 = 585, so the last tray runs to 629 and the array stride is confirmed as 45.
static_assert(offsetof(OEMDEV, PTInfoEach[9]) == 180 + 45 * 9);

// The document device mode handed to applications and the spooler.
struct DOCDMODE {
  // The public part has to come first, since Windows and applications read the block as a DEVMODEW
  // and look for the driver's private data behind it.
  DEVMODEW dm;
  // Brings OEMDEV from 220 to 224, a multiple of eight. The bytes belong to the private part, so a
  // pointer to the end of DEVMODEW is four bytes short of the settings record.
  BYTE abyReserved220[4];
  OEMDEV oem;
  // Lies behind OEMDEV at 7888 and outside its checksum. It can only be read once the block is
  // known to be long enough to contain it, so the size has to be checked first.
  DWORD DevModeSignature;
  BYTE abyReserved7892[4];
};
static_assert(sizeof(DOCDMODE) == DOCDMODE_SIZE);
static_assert(offsetof(DOCDMODE, oem) == 224);
static_assert(offsetof(DOCDMODE, DevModeSignature) == 7888);
static_assert(offsetof(DOCDMODE, abyReserved7892) == 7892);
// 7896 - 220 = 7676. The check also fails if the DEVMODEW of the build is not the 220-byte form,
// which would move the settings record.
static_assert(sizeof(DOCDMODE) - sizeof(DEVMODEW) == DOCDMODE_DRIVER_EXTRA);

// One source tray of the device-option record (48 bytes).
struct DEVOPTIONTRAY {
  // The first 36 bytes are unused by this declaration but keep the paper fields at their stored
  // places.
  BYTE abyReserved0[36];
  SHORT nPaperSize;
  SHORT nPaperDir;
  SHORT nPaperType;
  SHORT nPaperWeight;
  SHORT nPaperColor;
  BYTE nPaperPrePunched;
  BYTE byReserved47;
};
// 36 + 5 * 2 + 1 + 1 = 48.
static_assert(sizeof(DEVOPTIONTRAY) == 48);
static_assert(offsetof(DEVOPTIONTRAY, nPaperSize) == 36);
static_assert(offsetof(DEVOPTIONTRAY, nPaperDir) == 38);
static_assert(offsetof(DEVOPTIONTRAY, nPaperType) == 40);
static_assert(offsetof(DEVOPTIONTRAY, nPaperWeight) == 42);
static_assert(offsetof(DEVOPTIONTRAY, nPaperColor) == 44);
static_assert(offsetof(DEVOPTIONTRAY, nPaperPrePunched) == 46);

// What a printer has installed and how the driver is set up for it (1504 bytes).
struct DEVOPTION {
  DEVOPTIONTRAY Tray[DEVOPTION_TRAY_COUNT];
  SHORT nEncryptionKey;  // 1: a passphrase is stored and the model enciphers with AES
  BYTE abyEncryptionPass[PASSWORD_FIELD_SIZE];
  BYTE byReserved555;
  // The number of cipher bytes in use, at most 73. As in OEMDEV, a reserved byte between the two
  // keeps this SHORT on an even offset.
  SHORT nEncryptionPassLen;
  BYTE bTrailMark;
  BYTE byReserved559;
  SHORT nAutoAcquisition;
  BYTE bCustomAcquisition;
  BYTE byReserved563;
  WCHAR szIPAddress[64];
  // Tells how many entries of anOptionValue count. Limit a value read from printer data to
  // DEVOPTION_MAX_OPTIONS before looping over the array.
  LONG nOptionCount;
  LONG anOptionValue[DEVOPTION_MAX_OPTIONS];
  SHORT nEMFSpool;
  SHORT nDisplayConstMsg;
  SHORT nUseServerForm;
  SHORT nFirstSheetAll;
  SHORT nHardSecurityMode;
  SHORT nVerifyAuthentic;
  SHORT nPopupAuthenticDlg;
  SHORT nConfirmFaxNumber;
  SHORT nSecurePrintStatus;
  BYTE abyReserved970[2];
  BYTE bMyTabShow;
  BYTE bMyTabShare;
  BYTE bMyTabEdit;  // 1: the shared My Tab may be edited (the dialog shows the opposite)
  BYTE bMyTabGuide;
  SHORT nOverlayShared;
  // 260 characters and a terminator, the length of MAX_PATH with one more for the terminator. It
  // starts at 978, which is even but not a multiple of four.
  WCHAR szOverlaySharedPath[261];
  LONG nOverlaySharedStatus;
};
// 480 for the ten trays, 212 up to the option count, 4 for the count, 256 for its values and 552
// for the rest: 1504.
static_assert(sizeof(DEVOPTION) == DEVOPTION_SIZE);
static_assert(offsetof(DEVOPTION, nEncryptionKey) == 480);
static_assert(offsetof(DEVOPTION, abyEncryptionPass) == 482);
static_assert(offsetof(DEVOPTION, nEncryptionPassLen) == 556);
static_assert(offsetof(DEVOPTION, bTrailMark) == 558);
static_assert(offsetof(DEVOPTION, nAutoAcquisition) == 560);
static_assert(offsetof(DEVOPTION, bCustomAcquisition) == 562);
static_assert(offsetof(DEVOPTION, szIPAddress) == 564);
static_assert(offsetof(DEVOPTION, nOptionCount) == 692);
static_assert(offsetof(DEVOPTION, anOptionValue) == 696);
static_assert(offsetof(DEVOPTION, nEMFSpool) == 952);
static_assert(offsetof(DEVOPTION, nDisplayConstMsg) == 954);
static_assert(offsetof(DEVOPTION, nUseServerForm) == 956);
static_assert(offsetof(DEVOPTION, nFirstSheetAll) == 958);
static_assert(offsetof(DEVOPTION, nHardSecurityMode) == 960);
static_assert(offsetof(DEVOPTION, nVerifyAuthentic) == 962);
static_assert(offsetof(DEVOPTION, nPopupAuthenticDlg) == 964);
static_assert(offsetof(DEVOPTION, nConfirmFaxNumber) == 966);
static_assert(offsetof(DEVOPTION, nSecurePrintStatus) == 968);
static_assert(offsetof(DEVOPTION, bMyTabShow) == 972);
static_assert(offsetof(DEVOPTION, bMyTabShare) == 973);
static_assert(offsetof(DEVOPTION, bMyTabEdit) == 974);
static_assert(offsetof(DEVOPTION, bMyTabGuide) == 975);
static_assert(offsetof(DEVOPTION, nOverlayShared) == 976);
static_assert(offsetof(DEVOPTION, szOverlaySharedPath) == 978);
static_assert(offsetof(DEVOPTION, nOverlaySharedStatus) == 1500);

// The printer's device record, stored as printer data in 1024-byte chunks.
struct DEVDMODE {
  // The Windows halftone record comes first and takes 132 bytes, so its size fixes the place of
  // DevOption.
  DEVHTINFO HTInfo;
  DEVOPTION DevOption;
  // 1636 + 120 = 1756, the offset at which stored records have the colour adjustment. The gap has
  // to stay even though nothing is declared in it.
  BYTE abyReserved1636[120];
  COLORADJUSTMENT ColorAdjustment;
};
// Fails the build if one of the two Windows structs or DEVOPTION changes size, since records
// already stored could then no longer be read.
static_assert(sizeof(DEVDMODE) == DEVDMODE_SIZE);
static_assert(offsetof(DEVDMODE, DevOption) == 132);
static_assert(offsetof(DEVDMODE, abyReserved1636) == 1636);
static_assert(offsetof(DEVDMODE, ColorAdjustment) == 1756);

// --- Custom papers (printer data "CustomPaperData") ----------------------------------------------

#define CUSTOM_PAPER_COUNT 10
// The codes run from 512 to 522 inclusive, eleven values, while the data holds ten entries. A code
// minus 512 can therefore be 10 and is no valid index; look an entry up by comparing its nCode.
#define CUSTOM_PAPER_FIRST_CODE 512
#define CUSTOM_PAPER_LAST_CODE 522
// 2 bytes of count and 10 entries of 100 bytes.
#define CUSTOM_PAPER_DATA_SIZE 1002

struct CustomPaperEntry {  // sizes and edges in micrometres
  WCHAR szName[36];
  // Micrometres are a hundred times finer than the 0.1 mm of SIZE16: A4 is 210000 wide here and
  // 2100 there. Divide by 100 before storing a size in OEMDEV; the value does not fit a SHORT
  // otherwise.
  LONG nWidth;
  LONG nLength;
  LONG nLeft;    // printable area, from the left paper edge
  LONG nTop;     // from the top paper edge
  // An edge position and not a margin. On paper 210000 wide with 5 mm margins nLeft is 5000 and
  // nRight 205000; the printable width is nRight - nLeft = 200000, the right margin nWidth -
  // nRight = 5000.
  LONG nRight;   // from the left paper edge
  LONG nBottom;  // from the top paper edge
  SHORT nCode;   // 512..522
  // Concerns the unit only: the sizes and edges of the entry stay in micrometres for both values,
  // so switching the unit needs no conversion of the stored numbers.
  WORD wUnit;    // 0 millimetres, else inches
};
static_assert(sizeof(CustomPaperEntry) == 100);
static_assert(offsetof(CustomPaperEntry, nWidth) == 72);
static_assert(offsetof(CustomPaperEntry, nLeft) == 80);
static_assert(offsetof(CustomPaperEntry, nBottom) == 92);
static_assert(offsetof(CustomPaperEntry, nCode) == 96);
static_assert(offsetof(CustomPaperEntry, wUnit) == 98);

struct CustomPaperData {
  // Only the first nCount entries count. The 2-byte field puts the entries at offset 2, so their
  // LONG members are not aligned on four bytes.
  SHORT nCount;
  CustomPaperEntry Entry[CUSTOM_PAPER_COUNT];
};
static_assert(sizeof(CustomPaperData) == CUSTOM_PAPER_DATA_SIZE);
static_assert(offsetof(CustomPaperData, Entry) == 2);

// --- Fixed settings of an installer (printer data "DD-FixSetting") -------------------------------

#define FIX_SETTING_COUNT 7
// Feature and value pairs of 64 bytes each behind the count: 4 + 7 * 64 = 452. A count above 7
// would read past the array.
struct FixSettingList {
  LONG nCount;
  struct {
    // Narrow text, at most 31 characters and a terminator, as for the value.
    CHAR szFeature[32];
    CHAR szValue[32];
  } Entry[FIX_SETTING_COUNT];
};
static_assert(sizeof(FixSettingList) == 452);

// The per-user "UserAuth" record that the printer-interface module hands the rendering core at the
// start of a job (escape 0x20015): the user's and the account's authentication fields of the job's
// settings record, each in its own field.
#define USERAUTH_RECORD_SIZE 903
// Gathers fields that lie in two areas of OEMDEV, 1142 to 1399 for the server and expense data and
// 7132 to 7481 for the user and the department. The order differs and the reserved bytes are left
// out, so it has to be filled field by field.
struct JOBUSERAUTH {
  BYTE nUserType;
  WCHAR szUserName[81];
  // 81 bytes like its source in OEMDEV, while the other two password fields here have 73.
  BYTE abyUserPass[81];
  SHORT nUserPassLen;
  WCHAR szDepartmentName[13];
  BYTE abyDepartmentPass[PASSWORD_FIELD_SIZE];
  SHORT nDepartmentPassLen;
  SHORT nServerSetting;
  WCHAR szTreeDomainName[81];
  WCHAR szExpenseCode[9];
  BYTE abyExpenseCodePass[PASSWORD_FIELD_SIZE];
  SHORT nExpenseCodePassLen;
  // Fills the record to its fixed 903 bytes: 604 + 299. The receiver expects that size, so fields
  // added here have to be taken out of these bytes.
  BYTE abyReserved604[299];
};
static_assert(sizeof(JOBUSERAUTH) == USERAUTH_RECORD_SIZE);
static_assert(offsetof(JOBUSERAUTH, abyUserPass) == 163);
// 163 + 81 = 244. Without gaps this length is on an even offset while nDepartmentPassLen at 345
// and nServerSetting at 347 are on odd ones.
static_assert(offsetof(JOBUSERAUTH, nUserPassLen) == 244);
static_assert(offsetof(JOBUSERAUTH, szDepartmentName) == 246);
static_assert(offsetof(JOBUSERAUTH, abyDepartmentPass) == 272);
static_assert(offsetof(JOBUSERAUTH, nDepartmentPassLen) == 345);
static_assert(offsetof(JOBUSERAUTH, nServerSetting) == 347);
static_assert(offsetof(JOBUSERAUTH, szTreeDomainName) == 349);
static_assert(offsetof(JOBUSERAUTH, szExpenseCode) == 511);
static_assert(offsetof(JOBUSERAUTH, abyExpenseCodePass) == 529);
static_assert(offsetof(JOBUSERAUTH, nExpenseCodePassLen) == 602);

// The middle server's input record handed to the rendering core the same way (escape 0x40005).
#define INTERIM_UI_RECORD_SIZE 4472
// The byte of each of its entries that is 1 when the item takes its answer in a masked entry (a
// password or a masked number): the job header then carries the answer only enciphered. One of the
// entry's reserved bytes, 0 in records written before.
#define INTERIM_E_MASKED 33

#pragma pack(pop)

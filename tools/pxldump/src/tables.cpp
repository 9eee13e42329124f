#include "tables.h"

#include <cstring>
#include <string>

#include "pxldump/pxl.h"

namespace pxl::detail {
namespace {

constexpr Scope S = Scope::Session;
constexpr Scope P = Scope::Page;
constexpr Scope X = Scope::Special;

const OperatorInfo kOperators[] = {
    {0x41, "BeginSession", X, Data::None, "Measure UnitsPerMeasure"},
    {0x42, "EndSession", X, Data::None, ""},
    {0x43, "BeginPage", X, Data::None,
     "Orientation CustomMediaSize>CustomMediaSizeUnits CustomMediaSizeUnits>CustomMediaSize"},
    {0x44, "EndPage", X, Data::None, ""},
    {0x46, "VendorUnique", S, Data::Optional, ""},
    {0x47, "Comment", S, Data::None, ""},
    {0x48, "OpenDataSource", X, Data::None, "SourceType DataOrg"},
    {0x49, "CloseDataSource", X, Data::None, ""},
    {0x4A, "EchoComment", S, Data::None, ""},
    {0x4B, "Query", S, Data::None, ""},
    {0x4C, "Diagnostic3", S, Data::None, ""},
    {0x4F, "BeginFontHeader", S, Data::None, "FontName FontFormat"},
    {0x50, "ReadFontHeader", S, Data::Always, "FontHeaderLength"},
    {0x51, "EndFontHeader", S, Data::None, ""},
    {0x52, "BeginChar", S, Data::None, "FontName"},
    {0x53, "ReadChar", S, Data::Always, "CharCode CharDataSize"},
    {0x54, "EndChar", S, Data::None, ""},
    {0x55, "RemoveFont", S, Data::None, "FontName"},
    {0x56, "SetCharAttributes", P, Data::None, ""},
    {0x5B, "BeginStream", S, Data::None, "StreamName"},
    {0x5C, "ReadStream", S, Data::Always, "StreamDataLength"},
    {0x5D, "EndStream", S, Data::None, ""},
    {0x5E, "ExecStream", P, Data::None, "StreamName"},
    {0x5F, "RemoveStream", P, Data::None, "StreamName"},
    {0x60, "PopGS", P, Data::None, ""},
    {0x61, "PushGS", P, Data::None, ""},
    {0x62, "SetClipReplace", P, Data::None, "ClipRegion"},
    {0x63, "SetBrushSource", P, Data::None, "RGBColor|GrayLevel|NullBrush|PatternSelectID"},
    {0x64, "SetCharAngle", P, Data::None, "CharAngle"},
    {0x65, "SetCharScale", P, Data::None, "CharScale"},
    {0x66, "SetCharShear", P, Data::None, "CharShear"},
    {0x67, "SetClipIntersect", P, Data::None, "ClipRegion"},
    {0x68, "SetClipRectangle", P, Data::None, "ClipRegion BoundingBox"},
    {0x69, "SetClipToPage", P, Data::None, ""},
    {0x6A, "SetColorSpace", P, Data::None, "ColorSpace PaletteData>PaletteDepth PaletteDepth>PaletteData"},
    {0x6B, "SetCursor", P, Data::None, "Point"},
    {0x6C, "SetCursorRel", P, Data::None, "Point"},
    {0x6D, "SetHalftoneMethod", P, Data::None, ""},
    {0x6E, "SetFillMode", P, Data::None, "FillMode"},
    {0x6F, "SetFont", P, Data::None, "FontName CharSize SymbolSet"},
    {0x70, "SetLineDash", P, Data::None, "LineDashStyle|SolidLine"},
    {0x71, "SetLineCap", P, Data::None, "LineCapStyle"},
    {0x72, "SetLineJoin", P, Data::None, "LineJoinStyle"},
    {0x73, "SetMiterLimit", P, Data::None, "MiterLength"},
    {0x74, "SetPageDefaultCTM", P, Data::None, ""},
    {0x75, "SetPageOrigin", P, Data::None, "PageOrigin"},
    {0x76, "SetPageRotation", P, Data::None, "PageAngle"},
    {0x77, "SetPageScale", P, Data::None, "PageScale|Measure+UnitsPerMeasure"},
    {0x78, "SetPaintTxMode", P, Data::None, "TxMode"},
    {0x79, "SetPenSource", P, Data::None, "RGBColor|GrayLevel|NullPen|PatternSelectID"},
    {0x7A, "SetPenWidth", P, Data::None, "PenWidth"},
    {0x7B, "SetROP", P, Data::None, "ROP3"},
    {0x7C, "SetSourceTxMode", P, Data::None, "TxMode"},
    {0x7D, "SetCharBoldValue", P, Data::None, "CharBoldValue"},
    {0x7F, "SetClipMode", P, Data::None, "ClipMode"},
    {0x80, "SetPathToClip", P, Data::None, ""},
    {0x81, "SetCharSubMode", P, Data::None, "CharSubModeArray"},
    {0x84, "CloseSubPath", P, Data::None, ""},
    {0x85, "NewPath", P, Data::None, ""},
    {0x86, "PaintPath", P, Data::None, ""},
    {0x91, "ArcPath", P, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x93, "BezierPath", P, Data::IfPoints, "NumberOfPoints+PointType|ControlPoint1+ControlPoint2+EndPoint"},
    {0x95, "BezierRelPath", P, Data::IfPoints,
     "NumberOfPoints+PointType|ControlPoint1+ControlPoint2+EndPoint"},
    {0x96, "Chord", P, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x97, "ChordPath", P, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x98, "Ellipse", P, Data::None, "BoundingBox"},
    {0x99, "EllipsePath", P, Data::None, "BoundingBox"},
    {0x9B, "LinePath", P, Data::IfPoints, "NumberOfPoints+PointType|EndPoint"},
    {0x9D, "LineRelPath", P, Data::IfPoints, "NumberOfPoints+PointType|EndPoint"},
    {0x9E, "Pie", P, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x9F, "PiePath", P, Data::None, "BoundingBox StartPoint EndPoint"},
    {0xA0, "Rectangle", P, Data::None, "BoundingBox"},
    {0xA1, "RectanglePath", P, Data::None, "BoundingBox"},
    {0xA2, "RoundRectangle", P, Data::None, "BoundingBox EllipseDimension"},
    {0xA3, "RoundRectanglePath", P, Data::None, "BoundingBox EllipseDimension"},
    {0xA8, "Text", P, Data::None, "TextData"},
    {0xA9, "TextPath", P, Data::None, "TextData"},
    {0xB0, "BeginImage", P, Data::None, "ColorMapping ColorDepth SourceWidth SourceHeight DestinationSize"},
    {0xB1, "ReadImage", P, Data::Always, "StartLine BlockHeight CompressMode"},
    {0xB2, "EndImage", P, Data::None, ""},
    {0xB3, "BeginRastPattern", S, Data::None,
     "ColorMapping ColorDepth SourceWidth SourceHeight DestinationSize PatternDefineID PatternPersistence"},
    {0xB4, "ReadRastPattern", S, Data::Always, "StartLine BlockHeight CompressMode"},
    {0xB5, "EndRastPattern", S, Data::None, ""},
    {0xB6, "BeginScan", P, Data::None, ""},
    {0xB8, "EndScan", P, Data::None, ""},
    {0xB9, "ScanLineRel", P, Data::Always, ""},
};

const EnumInfo kColorSpace[] = {{1, "eGray"}, {2, "eRGB"}, {6, "eSRGB"}, {0, nullptr}};
const EnumInfo kDepth[] = {{0, "e1Bit"}, {1, "e4Bit"}, {2, "e8Bit"}, {0, nullptr}};
const EnumInfo kColorMapping[] = {{0, "eDirectPixel"}, {1, "eIndexedPixel"}, {0, nullptr}};
const EnumInfo kCompressMode[] = {{0, "eNoCompression"},
                                  {1, "eRLECompression"},
                                  {2, "eJPEGCompression"},
                                  {3, "eDeltaRowCompression"},
                                  {0, nullptr}};
const EnumInfo kMeasure[] = {{0, "eInch"}, {1, "eMillimeter"}, {2, "eTenthsOfAMillimeter"}, {0, nullptr}};
const EnumInfo kErrorReport[] = {{0, "eNoReporting"},        {1, "eBackChannel"},   {2, "eErrorPage"},
                                 {3, "eBackChAndErrPage"},   {4, "eNWBackChannel"}, {5, "eNWErrorPage"},
                                 {6, "eNWBackChAndErrPage"}, {0, nullptr}};
const EnumInfo kSourceType[] = {{0, "eDefaultDataSource"}, {0, nullptr}};
const EnumInfo kDataOrg[] = {{0, "eBinaryHighByteFirst"}, {1, "eBinaryLowByteFirst"}, {0, nullptr}};
const EnumInfo kOrientation[] = {{0, "ePortraitOrientation"},        {1, "eLandscapeOrientation"},
                                 {2, "eReversePortraitOrientation"}, {3, "eReverseLandscapeOrientation"},
                                 {4, "eDefaultOrientation"},         {0, nullptr}};
const EnumInfo kMediaSize[] = {{0, "eLetterPaper"},      {1, "eLegalPaper"},
                               {2, "eA4Paper"},          {3, "eExecPaper"},
                               {4, "eLedgerPaper"},      {5, "eA3Paper"},
                               {6, "eCOM10Envelope"},    {7, "eMonarchEnvelope"},
                               {8, "eC5Envelope"},       {9, "eDLEnvelope"},
                               {10, "eJB4Paper"},        {11, "eJB5Paper"},
                               {12, "eB5Envelope"},      {14, "eJPostcard"},
                               {15, "eJDoublePostcard"}, {16, "eA5Paper"},
                               {17, "eA6Paper"},         {18, "eJB6Paper"},
                               {20, "JIS16K"},           {21, "JISExec"},
                               {42, "e4x6inchPaper"},    {70, "e11x14inchPaper"},
                               {140, "eDK8Paper"},       {151, "eYoukei4Paper"},
                               {185, "eA3WidePaper"},    {195, "eSPFolio"},
                               {196, "eEnvelopeChou3"},  {197, "eEnvelopeChou4"},
                               {198, "eKAI_32"},         {199, "eKAI_16"},
                               {200, "eKAI_8"},          {202, "eC6Envelope"},
                               {226, "eISOB5Paper"},     {232, "eStatementPaper"},
                               {233, "eFolioPaper"},     {234, "eFoolscapPaper"},
                               {235, "eQuartoPaper"},    {239, "eUSGovtLetterPaper"},
                               {246, "e12x18inchPaper"}, {0, nullptr}};
const EnumInfo kMediaSource[] = {{0, "eDefaultSource"},    {1, "eAutoSelect"},    {2, "eManualFeed"},
                                 {3, "eMultiPurposeTray"}, {4, "eUpperCassette"}, {5, "eLowerCassette"},
                                 {6, "eEnvelopeTray"},     {7, "eThirdCassette"}, {0, nullptr}};
const EnumInfo kSimplex[] = {{0, "eSimplexFrontSide"}, {0, nullptr}};
const EnumInfo kDuplex[] = {{0, "eDuplexHorizontalBinding"}, {1, "eDuplexVerticalBinding"}, {0, nullptr}};
const EnumInfo kDuplexSide[] = {{0, "eFrontMediaSide"}, {1, "eBackMediaSide"}, {0, nullptr}};
const EnumInfo kTxMode[] = {{0, "eOpaque"}, {1, "eTransparent"}, {0, nullptr}};
const EnumInfo kFillMode[] = {{0, "eNonZeroWinding"}, {1, "eEvenOdd"}, {0, nullptr}};
const EnumInfo kClipRegion[] = {{0, "eInterior"}, {1, "eExterior"}, {0, nullptr}};
const EnumInfo kLineCap[] = {
    {0, "eButtCap"}, {1, "eRoundCap"}, {2, "eSquareCap"}, {3, "eTriangleCap"}, {0, nullptr}};
const EnumInfo kLineJoin[] = {
    {0, "eMiterJoin"}, {1, "eRoundJoin"}, {2, "eBevelJoin"}, {3, "eNoJoin"}, {0, nullptr}};
const EnumInfo kPointType[] = {{0, "eUByte"}, {1, "eSByte"}, {2, "eUInt16"}, {3, "eSInt16"}, {0, nullptr}};
const EnumInfo kPersistence[] = {
    {0, "eTempPattern"}, {1, "ePagePattern"}, {2, "eSessionPattern"}, {0, nullptr}};
const EnumInfo kArcDirection[] = {{0, "eClockWise"}, {1, "eCounterClockWise"}, {0, nullptr}};
const EnumInfo kWritingMode[] = {{0, "eHorizontal"}, {1, "eVertical"}, {0, nullptr}};

const AttributeInfo kAttributes[] = {
    {0x02, "PaletteDepth", kDepth},
    {0x03, "ColorSpace", kColorSpace},
    {0x04, "NullBrush", nullptr},
    {0x05, "NullPen", nullptr},
    {0x06, "PaletteData", nullptr},
    {0x08, "PatternSelectID", nullptr},
    {0x09, "GrayLevel", nullptr},
    {0x0B, "RGBColor", nullptr},
    {0x0C, "PatternOrigin", nullptr},
    {0x0D, "NewDestinationSize", nullptr},
    {0x21, "DeviceMatrix", nullptr},
    {0x22, "DitherMatrixDataType", nullptr},
    {0x23, "DitherOrigin", nullptr},
    {0x24, "MediaDestination", nullptr},
    {0x25, "MediaSize", kMediaSize},
    {0x26, "MediaSource", kMediaSource},
    {0x27, "MediaType", nullptr},
    {0x28, "Orientation", kOrientation},
    {0x29, "PageAngle", nullptr},
    {0x2A, "PageOrigin", nullptr},
    {0x2B, "PageScale", nullptr},
    {0x2C, "ROP3", nullptr},
    {0x2D, "TxMode", kTxMode},
    {0x2F, "CustomMediaSize", nullptr},
    {0x30, "CustomMediaSizeUnits", kMeasure},
    {0x31, "PageCopies", nullptr},
    {0x32, "DitherMatrixSize", nullptr},
    {0x33, "DitherMatrixDepth", kDepth},
    {0x34, "SimplexPageMode", kSimplex},
    {0x35, "DuplexPageMode", kDuplex},
    {0x36, "DuplexPageSide", kDuplexSide},
    {0x41, "ArcDirection", kArcDirection},
    {0x42, "BoundingBox", nullptr},
    {0x43, "DashOffset", nullptr},
    {0x44, "EllipseDimension", nullptr},
    {0x45, "EndPoint", nullptr},
    {0x46, "FillMode", kFillMode},
    {0x47, "LineCapStyle", kLineCap},
    {0x48, "LineJoinStyle", kLineJoin},
    {0x49, "MiterLength", nullptr},
    {0x4A, "LineDashStyle", nullptr},
    {0x4B, "PenWidth", nullptr},
    {0x4C, "Point", nullptr},
    {0x4D, "NumberOfPoints", nullptr},
    {0x4E, "SolidLine", nullptr},
    {0x4F, "StartPoint", nullptr},
    {0x50, "PointType", kPointType},
    {0x51, "ControlPoint1", nullptr},
    {0x52, "ControlPoint2", nullptr},
    {0x53, "ClipRegion", kClipRegion},
    {0x54, "ClipMode", kFillMode},
    {0x62, "ColorDepth", kDepth},
    {0x63, "BlockHeight", nullptr},
    {0x64, "ColorMapping", kColorMapping},
    {0x65, "CompressMode", kCompressMode},
    {0x66, "DestinationBox", nullptr},
    {0x67, "DestinationSize", nullptr},
    {0x68, "PatternPersistence", kPersistence},
    {0x69, "PatternDefineID", nullptr},
    {0x6B, "SourceHeight", nullptr},
    {0x6C, "SourceWidth", nullptr},
    {0x6D, "StartLine", nullptr},
    {0x6E, "PadBytesMultiple", nullptr},
    {0x6F, "BlockByteLength", nullptr},
    {0x73, "NumberOfScanLines", nullptr},
    {0x81, "CommentData", nullptr},
    {0x82, "DataOrg", kDataOrg},
    {0x86, "Measure", kMeasure},
    {0x88, "SourceType", kSourceType},
    {0x89, "UnitsPerMeasure", nullptr},
    {0x8B, "StreamName", nullptr},
    {0x8C, "StreamDataLength", nullptr},
    {0x8F, "ErrorReport", kErrorReport},
    {0x91, "VUExtension", nullptr},
    {0xA1, "CharAngle", nullptr},
    {0xA2, "CharCode", nullptr},
    {0xA3, "CharDataSize", nullptr},
    {0xA4, "CharScale", nullptr},
    {0xA5, "CharShear", nullptr},
    {0xA6, "CharSize", nullptr},
    {0xA7, "FontHeaderLength", nullptr},
    {0xA8, "FontName", nullptr},
    {0xA9, "FontFormat", nullptr},
    {0xAA, "SymbolSet", nullptr},
    {0xAB, "TextData", nullptr},
    {0xAC, "CharSubModeArray", nullptr},
    {0xAD, "WritingMode", kWritingMode},
    {0xAF, "XSpacingData", nullptr},
    {0xB0, "YSpacingData", nullptr},
    {0xB1, "CharBoldValue", nullptr},
};

}  // namespace

const OperatorInfo* findOperator(uint8_t tag) {
  for (const OperatorInfo& op : kOperators) {
    if (op.tag == tag) return &op;
  }
  return nullptr;
}

const AttributeInfo* findAttribute(uint16_t id) {
  for (const AttributeInfo& a : kAttributes) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

}  // namespace pxl::detail

namespace pxl {

const char* operatorName(uint8_t tag) {
  const detail::OperatorInfo* op = detail::findOperator(tag);
  return op ? op->name : nullptr;
}

std::optional<uint8_t> operatorTag(std::string_view name) {
  for (const detail::OperatorInfo& op : detail::kOperators) {
    if (name == op.name) return op.tag;
  }
  return std::nullopt;
}

const char* attributeName(uint16_t id) {
  const detail::AttributeInfo* a = detail::findAttribute(id);
  return a ? a->name : nullptr;
}

std::optional<uint16_t> attributeId(std::string_view name) {
  for (const detail::AttributeInfo& a : detail::kAttributes) {
    if (name == a.name) return a.id;
  }
  return std::nullopt;
}

const char* enumName(uint16_t attrId, int64_t value) {
  const detail::AttributeInfo* a = detail::findAttribute(attrId);
  if (!a || !a->enums) return nullptr;
  for (const detail::EnumInfo* e = a->enums; e->name; ++e) {
    if (e->value == value) return e->name;
  }
  return nullptr;
}

}  // namespace pxl

/*
 * Turns the packed records of a file into zero-filled element records, each with at most one
 * separately allocated data block. ValidateDorvObjectRecords has to see the records first and
 * untouched, because the conversion rewrites them. ConvertDorvObjects joins each object record
 * with the continuation records behind it and passes the group to ConvertOne, which normalises the
 * record, then sets type, text or picture, geometry, styles, links and points. Later steps read
 * what earlier ones left, so their order is fixed. Some record fields change meaning with the
 * kind: X[2] is a coordinate or a point count.
 */
#include "loader/wendro/DorvObjectConversion.h"

#include "foundation/text/JapaneseText.h"
#include "loader/wendro/DorvHeap.h"
#include "loader/wendro/WendroStringTable.h"
#include "model/element/ObjectData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace
{

constexpr LONG kLongMin = std::numeric_limits<LONG>::min();
constexpr LONG kLongMax = std::numeric_limits<LONG>::max();
constexpr SHORT kOldRelationLast = 2;
constexpr SHORT kOldLine = 6;
constexpr SHORT kOldPolygon = 8;
constexpr SHORT kOldPolyline = 9;
constexpr SHORT kOldTextBox = 10;
constexpr SHORT kOldPicture = 11;
constexpr SHORT kOldFileIcon = 16;
constexpr SHORT kOldMacroButton = 17;
constexpr SHORT kOldSeal = 18;
constexpr SHORT kOldConnectLine = 19;
constexpr SHORT kOldFactorLine = 20;
// A stored kind plus this gives the ElementKind value, so a stored 6 becomes 11; the kOld
// constants are in the stored numbering.
constexpr LONG kKindOffset = 5;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr DWORD kPlaceableMetafileKey = 0x9AC6CDD7;
constexpr int kSealEntries = 8;
constexpr size_t kSealEntrySize = 128;
// "ＭＳ Ｐ明朝"
constexpr char kDefaultFace[] = "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9";

bool IsRelation(SHORT nOld)
{
    return nOld >= 0 && nOld <= kOldRelationLast;
}

bool IsPlainLine(SHORT nOld)
{
    return nOld == kOldLine || nOld == kOldConnectLine || nOld == kOldFactorLine;
}

bool IsTextObject(LONG nKind)
{
    return nKind == ElementKind::TextBox || nKind == ElementKind::PictureBox || nKind == ElementKind::Table ||
           nKind == ElementKind::WorkCard || nKind == ElementKind::ManHours || nKind == ElementKind::RichTextBox;
}

bool IsLinkedKind(LONG nKind)
{
    return (nKind >= ElementKind::CauseEffect && nKind <= ElementKind::MutualRelation) || nKind == ElementKind::Line ||
           nKind == ElementKind::ConnectLine || nKind == ElementKind::FactorLine;
}

// The point list's count, or 0 when the record has none.
LONG PointCount(const DorvObjectRecord& r)
{
    const LONG nKind = r.Kind + kKindOffset;
    if (nKind == ElementKind::Polygon || nKind == ElementKind::Polyline ||
        ((nKind == ElementKind::Line || nKind == ElementKind::ConnectLine || nKind == ElementKind::FactorLine) &&
         r.X[2] != 0))
    {
        const LONG n = r.X[2]; // a packed field: copied before it is bound to a reference
        // The 1024-byte area holds 256 points of two 16-bit values; the clamp keeps reads inside
        // it, so a stored 300 gives 256 and a negative count 0.
        return std::clamp<LONG>(n, 0, kDorvMaxPoints);
    }
    return 0;
}

WORD ReadWord(const BYTE* p)
{
    WORD w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void WriteWord(BYTE* p, WORD w)
{
    std::memcpy(p, &w, sizeof w);
}

// The index counts 16-bit values, not points: point k has its x at 2k and its y at 2k + 1. The
// cast restores the sign.
SHORT PointAt(const DorvObjectRecord& r, LONG i)
{
    return static_cast<SHORT>(ReadWord(r.Data + 2 * i));
}

// Bit 7 the sign, bits 0-6 the magnitude.
LONG SignMagnitude(BYTE b)
{
    // 0x85 gives -5, and 0x80 gives 0.
    return (b & 0x80) != 0 ? -static_cast<LONG>(b & 0x7F) : static_cast<LONG>(b & 0x7F);
}

// The ID form of a stored 16-bit object ID.
DWORD ObjectIdForm(SHORT nId)
{
    // Widening to LONG first carries the sign: 3 becomes 0x4003, but -1 stays 0xFFFFFFFF.
    return static_cast<DWORD>(static_cast<LONG>(nId)) | 0x4000;
}

size_t BoundedLength(const char* p, size_t nWidth)
{
    return strnlen(p, nWidth);
}

template <size_t N> void CopyText(char (&target)[N], const char* pSource, size_t nWidth)
{
    const std::string text(pSource, BoundedLength(pSource, nWidth));
    CopyStringTruncated(target, text.c_str(), static_cast<int>(N) - 1);
}

// A record without a usable font takes the default one, and loses its
// point count (unless it is a relation symbol).
bool HasFontCheck(SHORT nOld)
{
    return nOld != kOldFileIcon && nOld != kOldMacroButton;
}

bool IsFontMissing(const DorvObjectRecord& r)
{
    return r.Font.FaceName[0] == 0 || r.Font.FaceName[31] != 0 || r.FontSize == 0;
}

// Brings the record into the form the later steps expect. Must run once per record: a second pass
// would find the 0x4000 link bits already gone and write zeros to Shape. The font step comes
// before the point step, which acts on the count and marker that a missing font leaves behind.
void Normalise(DorvObjectRecord& r, int nVersion)
{
    const SHORT nOld = r.Kind;
    if (IsRelation(nOld) || nOld == kOldLine)
    {
        // Bit 0x4000 of each link ID moves to one byte of Shape, the start in the low byte and the
        // end in the high one. With 0x4005 and 7 in the margins, the IDs become 5 and 7 and Shape
        // holds 1 and 0, which ConvertOne reads as LinkFromPos and LinkToPos.
        WORD from = static_cast<WORD>(r.Margins[0]);
        WORD to = static_cast<WORD>(r.Margins[1]);
        const WORD nStart = (from & 0x4000) != 0 ? 1 : 0;
        const WORD nEnd = (to & 0x4000) != 0 ? 1 : 0;
        r.Margins[0] = static_cast<SHORT>(from & ~0x4000);
        r.Margins[1] = static_cast<SHORT>(to & ~0x4000);
        WriteWord(r.Shape, static_cast<WORD>(nStart + 256 * nEnd));
        r.Margins[2] = static_cast<SHORT>(0x8001);
        r.Margins[3] = static_cast<SHORT>(0x8001);
    }
    if (nOld == kOldPolygon || nOld == kOldPolyline)
        WriteWord(r.Shape, 0);
    r.Selected = 0;
    if (HasFontCheck(nOld))
    {
        if (IsFontMissing(r))
        {
            r.LineColor = r.FillColor;
            // A picture keeps its byte length in FillColor, so the cases below must not touch it.
            if (nOld != kOldTextBox && nOld != kOldPicture)
            {
                switch (r.FillPattern)
                {
                case 0:
                    // The fill turns white, so a white line would not show and becomes black; a
                    // red one, 0x0000FF, stays red.
                    if (r.FillColor == kWhite)
                        r.LineColor = 0;
                    r.FillColor = kWhite;
                    break;
                case 7:
                    r.FillPattern = 0;
                    break;
                case 8:
                    r.FillPattern = 0;
                    r.FillColor = kNone;
                    break;
                default:
                    r.FillColor = kWhite;
                    break;
                }
            }
            std::memset(&r.Font, 0, sizeof r.Font);
            std::memcpy(r.Font.FaceName, kDefaultFace, sizeof kDefaultFace - 1);
            r.Font.CharSet = 128;
            r.Font.PitchAndFamily = 16;
            r.FontSize = 80;
            r.Italic = 0;
            r.Bold = 0;
            r.Underline = 0;
            r.StrikeOut = 0;
            r.TextColor = 0;
            r.TextBackColor = kWhite;
            // SetGeometry reads a relation's X[3] as a coordinate, so it must survive. For a
            // polygon or polyline the zero count and the marker make the point step below keep the
            // stored box.
            if (!IsRelation(nOld))
            {
                r.X[2] = 0;
                r.X[3] = DorvObjectRecord::PolygonMarker;
            }
        }
        else if (nOld != kOldTextBox)
        {
            if (r.FillPattern == 7)
                r.FillPattern = 0;
            else if (r.FillPattern == 8)
            {
                r.FillPattern = 0;
                r.FillColor = kNone;
            }
        }
        // SetStyles adds 1 to a figure's stored width, so -1 would end as 0; this gives width 1
        // with a line colour of kNone.
        if (r.LineWidth == -1)
        {
            r.LineWidth = 0;
            r.LineColor = kNone;
        }
    }
    if (nOld == kOldFileIcon)
    {
        r.X[2] = 0;
        r.Y[2] = 0;
    }
    if (nOld == kOldSeal)
    {
        for (int e = 0; e < kSealEntries; ++e)
        {
            BYTE* pEntry = r.Data + e * kSealEntrySize;
            if (pEntry[0] == 0)
                break;
            WriteWord(pEntry + 100, 0);
        }
    }
    if (nVersion < 3)
    {
        if (nOld == kOldTextBox)
            r.TextBackColor = kWhite;
        else
            r.AlignVert |= 1;
    }
    // The marker says that the box is to be taken from the points. The box loop must run before
    // the values are multiplied in place: points (10, 20) and (30, 5) give the box 10, 5, 30, 20
    // and are then stored as (100, 200) and (300, 50).
    if ((nOld == kOldPolygon || nOld == kOldPolyline) && r.X[3] == DorvObjectRecord::PolygonMarker)
    {
        const LONG nStored = r.X[2];
        const LONG n = std::clamp<LONG>(nStored, 0, kDorvMaxPoints);
        r.X[3] = 0;
        // Without points the stored box stays: a box from the extreme
        // values would span the whole coordinate range.
        if (n > 0)
        {
            LONG left = kLongMax, top = kLongMax, right = kLongMin, bottom = kLongMin;
            for (LONG i = 0; i < n; ++i)
            {
                const LONG x = PointAt(r, 2 * i);
                const LONG y = PointAt(r, 2 * i + 1);
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
            r.X[0] = left;
            r.Y[0] = top;
            r.X[1] = right;
            r.Y[1] = bottom;
        }
        for (LONG i = 0; i < 2 * n; ++i)
            WriteWord(r.Data + 2 * i, static_cast<WORD>(PointAt(r, i) * 10));
    }
}

// The long text of a full text frame: the 256 bytes, the string at 352 and
// the strings of the continuation records.
void TakeLongText(const DorvObjectRecord& r, const DorvObjectRecord* pMore, size_t nMore, ObjectData& element,
                  void*& pBlock)
{
    std::string text(r.Text, sizeof r.Text);
    text.append(reinterpret_cast<const char*>(r.Data),
                BoundedLength(reinterpret_cast<const char*>(r.Data), sizeof r.Data));
    for (size_t k = 0; k < nMore; ++k)
    {
        const auto& more = reinterpret_cast<const DorvContinuationRecord&>(pMore[k]);
        text.append(reinterpret_cast<const char*>(more.Data),
                    BoundedLength(reinterpret_cast<const char*>(more.Data), sizeof more.Data));
    }
    char* p = static_cast<char*>(DorvAllocZeroed(text.size() + 1, 1));
    std::memcpy(p, text.data(), text.size());
    pBlock = p;
    // The size counts the terminator: 256 bytes, 100 from Data and no continuation give 357.
    element.InherentDataSize = static_cast<DWORD>(text.size() + 1);
}

// Gathers the picture from the continuation records. A length of 3000 takes 1382, 1382 and 236
// bytes from three records; further records are ignored. A length of 0 leaves the block null and
// Type at zero.
void TakePicture(const DorvObjectRecord& r, const DorvObjectRecord* pMore, size_t nMore, ObjectData& element,
                 void*& pBlock)
{
    const size_t nLength = r.FillColor;
    element.InherentDataSize = static_cast<DWORD>(nLength);
    if (nLength == 0)
        return;
    BYTE* p = static_cast<BYTE*>(DorvAllocZeroed(nLength, 1));
    size_t nDone = 0;
    for (size_t k = 0; k < nMore && nDone < nLength; ++k)
    {
        const auto& more = reinterpret_cast<const DorvContinuationRecord&>(pMore[k]);
        const size_t nTake = std::min(kDorvPictureChunk, nLength - nDone);
        std::memcpy(p + nDone, more.Data, nTake);
        nDone += nTake;
    }
    pBlock = p;
    DWORD key = 0;
    if (nLength >= sizeof key)
        std::memcpy(&key, p, sizeof key);
    element.Property.PictureBox.Type =
        key == kPlaceableMetafileKey ? PictureBoxProperty::ImageMetafile : PictureBoxProperty::ImageBmp;
}

// A work card's text: its first line, and its second read as a number of
// steps.
void SplitWorkCardText(ObjectData& element, const DorvObjectRecord& r)
{
    // Assembly, a line break and 12 give the text Assembly and a StepVolume of 120. The byte
    // search cannot cut a character in two, since no second byte in Shift-JIS is as low as CR or
    // LF.
    const std::string text(r.Text, BoundedLength(r.Text, sizeof r.Text));
    const size_t nFirstEnd = text.find_first_of("\r\n");
    const std::string first = text.substr(0, nFirstEnd);
    CopyStringTruncated(element.Text, first.c_str(), ObjectData::TextSize - 1);
    LONG nVolume = 0;
    if (nFirstEnd != std::string::npos)
    {
        size_t i = nFirstEnd + (text.compare(nFirstEnd, 2, "\r\n") == 0 ? 2 : 1);
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        bool bNegative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            bNegative = text[i++] == '-';
        // Saturates rather than overflow on a long run of digits.
        long long n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        {
            // The cap of 214748364 lets the multiplication by 10 below end at 2147483640, still
            // within a LONG.
            n = std::min<long long>(n * 10 + (text[i] - '0'), kLongMax / 10);
            ++i;
        }
        nVolume = static_cast<LONG>((bNegative ? -n : n) * 10);
    }
    element.Property.OperationCard.StepVolume = nVolume;
}

void TakeFont(const DorvFontRecord& font, FontRecord& target)
{
    static_assert(sizeof target.Name == sizeof font.FaceName);
    std::memcpy(target.Name, font.FaceName, sizeof target.Name);
    target.CharSet = font.CharSet;
    target.OutPrecision = font.OutPrecision;
    target.ClipPrecision = font.ClipPrecision;
    target.Quality = font.Quality;
    target.PitchAndFamily = font.PitchAndFamily;
}

// Drops the "@" of a vertical face; true when there was one.
bool DropVerticalMark(FontRecord& font)
{
    if (font.Name[0] != '@')
        return false;
    std::memmove(font.Name, font.Name + 1, sizeof font.Name - 1);
    font.Name[sizeof font.Name - 1] = '\0';
    return true;
}

LONG Clamp64(long long v)
{
    return static_cast<LONG>(std::clamp<long long>(v, kLongMin, kLongMax));
}

// Needs element.Type set and the record normalised. Relations and lines keep their two ends in
// stored order, because sorting them could reverse or mirror the line; the other figures get
// sorted corners.
void SetGeometry(ObjectData& element, const DorvObjectRecord& r)
{
    const SHORT nOld = r.Kind;
    const LONG nKind = element.Type;
    FigureProperty& figure = element.Property.Figure;
    // Copies of the packed fields, free to bind to references.
    const LONG x0 = r.X[0], x1 = r.X[1], x2 = r.X[2], x3 = r.X[3];
    const LONG y0 = r.Y[0], y1 = r.Y[1], y2 = r.Y[2], y3 = r.Y[3];
    if (IsRelation(nOld))
    {
        // The relation is stored as a band with one long side from point 0 to point 1 and its
        // breadth from point 0 to point 3. The element gets the centre line and the breadth times
        // 10: with (0, 0), (100, 0) and (0, 20), Rect is 0, 10, 100, 10 and Width is 200.
        const long long dx = static_cast<long long>(x3) - x0;
        const long long dy = static_cast<long long>(y3) - y0;
        const long long hx = dx / 2;
        const long long hy = dy / 2;
        element.Rect = RECT{Clamp64(x0 + hx), Clamp64(y0 + hy), Clamp64(x1 + hx), Clamp64(y1 + hy)};
        const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) * 10;
        figure.Width = static_cast<LONG>(std::min(length, static_cast<double>(kLongMax)));
    }
    else if (IsPlainLine(nOld))
    {
        element.Rect = RECT{x0, y0, x1, y1};
    }
    else if (nKind == ElementKind::Bridge || nKind == ElementKind::Ellipse || nKind == ElementKind::Rectangle ||
             nKind == ElementKind::RoundRect)
    {
        // These kept their height in the line width: the stored box is flat.
        const LONG top = std::min(y0, y1);
        element.Rect = RECT{std::min(x0, x1), top, std::max(x0, x1), top};
        // With y0 = 50 and y1 = 20 both edges lie at 20 and Width is 300.
        figure.Width = Clamp64(std::llabs(static_cast<long long>(y0) - y1) * 10);
        if (nKind == ElementKind::RoundRect)
        {
            // X[3] packs two signed 16-bit values: 0x00140005 gives a Start of (5, 20).
            const DWORD packed = static_cast<DWORD>(x3);
            figure.Start = POINT{static_cast<SHORT>(packed & 0xFFFF), static_cast<SHORT>(packed >> 16)};
            figure.End.x = x2;
        }
    }
    else
    {
        element.Rect = RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        if (nKind == ElementKind::Sector || nKind == ElementKind::Bow || nKind == ElementKind::Arc)
        {
            figure.Start = POINT{x2, y2};
            figure.End = POINT{x3, y3};
        }
    }
    if (IsPlainLine(nOld) || nOld == kOldPolyline)
    {
        // The low two bits and the high byte are separate values: 0x0102 gives Width 2 and Brush
        // 1, while a high byte above 2 gives Brush 0. SetStyles leaves this Brush alone.
        figure.Width = r.FillPattern & 0x3;
        const int nForm = r.FillPattern >> 8;
        figure.Brush = nForm <= 2 ? nForm : 0;
    }
}

void SetStyles(ObjectData& element, const DorvObjectRecord& r, const DorvObjectConversion& conversion)
{
    static const CString s_strStandard = [] {
        CString s;
        WendroStringTable().Lookup(IDS_WENDRO_STANDARD_STYLE, s);
        return s;
    }();
    const SHORT nOld = r.Kind;
    const LONG nKind = element.Type;
    StyleData& style = element.DiagramStyle;
    FigureProperty& figure = element.Property.Figure;
    CopyStringTruncated(style.Name, s_strStandard.GetString(), sizeof style.Name - 1);
    TakeFont(r.Font, style.Japan);
    TakeFont(r.Font, style.AlNum);
    if (conversion.bDocument && (IsRelation(nOld) || IsPlainLine(nOld)))
    {
        if (DropVerticalMark(style.Japan))
            figure.FontType = 2;
        if (DropVerticalMark(style.AlNum))
            figure.FontType = 2;
    }
    style.FontSize = static_cast<SHORT>(r.FontSize * 10);
    style.Effect = (r.Bold != 0 ? 0x1 : 0) | (r.Italic != 0 ? 0x2 : 0);
    style.Underline = r.Underline;
    style.StrikeOut = r.StrikeOut;
    style.TextColor = r.TextColor;
    style.BackColor = r.TextBackColor;
    style.AlignHorz = r.AlignHorz;
    style.AlignVert = r.AlignVert;
    style.Foreground = r.LineColor;
    if (conversion.bDocument)
        style.Modified = 1;

    if (IsTextObject(nKind))
    {
        // Here each Shape byte is two 4-bit values: 0x21 gives shape 1 and shadow 2, and 0x13 in
        // the second byte gives style 3 and width 2.
        style.Shape = r.Shape[0] & 0x0F;
        style.Shadow = r.Shape[0] >> 4;
        style.Depth = 4;
        style.Style = r.Shape[1] & 0x0F;
        style.Width = static_cast<SHORT>((r.Shape[1] >> 4) + 1);
        style.Background = nKind == ElementKind::TextBox ? style.BackColor : kWhite;
        const RECT margin{r.Margins[0], r.Margins[1], r.Margins[2], r.Margins[3]};
        if (nKind == ElementKind::PictureBox)
        {
            element.Property.PictureBox.TrimSize = margin;
            element.Property.PictureBox.Width = r.TextWidth;
            element.Property.PictureBox.Height = r.TextHeight;
        }
        else if (nKind == ElementKind::WorkCard)
        {
            OperationCardProperty& card = element.Property.OperationCard;
            card.Direction = r.Gradation;
            card.Margin = margin;
            card.Width = r.TextWidth;
            card.Height = r.TextHeight;
            card.Complete = 0;
            // Replaces the whole text that ConvertOne has already copied with its first line,
            // which is why SetStyles has to run after the text step.
            SplitWorkCardText(element, r);
            card.StepMargin = 0;
        }
        else if (nKind != ElementKind::Table)
        {
            TextBoxProperty& box = element.Property.TextBox;
            box.Direction = r.Gradation;
            box.Margin = margin;
            box.Width = r.TextWidth;
            box.Height = r.TextHeight;
            box.AutoExpand = r.EditMode != 0 ? 10 : 0;
        }
    }
    else
    {
        // Both bytes are read as one value. For a relation or stored kind 6 they are the link
        // flags Normalise wrote, so an end flag alone gives 256.
        style.Shape = static_cast<SHORT>(ReadWord(r.Shape));
        style.Shadow = 0;
        style.Depth = 4;
        style.Style = r.LineStyle;
        style.Width = static_cast<SHORT>(r.LineWidth + 1);
        style.Background = r.FillColor;
        figure.TextWidth = r.TextWidth;
        figure.TextHeight = r.TextHeight;
        figure.SubColorCount = r.FillColorCount;
        if (!IsPlainLine(nOld))
            figure.GradationEffect = r.Gradation;
        if (IsPlainLine(nOld) || IsRelation(nOld))
        {
            figure.EditMode = r.EditMode;
            figure.TextDirection = r.Gradation;
        }
        figure.GradationPosX = SignMagnitude(r.GradationX);
        figure.GradationPosY = SignMagnitude(r.GradationY);
        if (figure.SubColorCount != 0)
        {
            figure.SubColor0 = r.ExtraFill1;
            figure.SubColor1 = r.ExtraFill2;
        }
        else
        {
            figure.SubColor0 = r.LineColor;
        }
        if (!IsPlainLine(nOld) && nOld != kOldPolyline)
        {
            const WORD nCode = r.FillPattern;
            // Codes 1 to 6 become brushes 2 to 7 on white, so 3 gives 4; other codes give brush 1.
            // Code 8 is left here only on records that skip the font check, as Normalise has
            // already replaced it on the others.
            if (nCode >= 1 && nCode <= 6)
            {
                figure.Brush = nCode + 1;
                style.Background = kWhite;
            }
            else
            {
                figure.Brush = 1;
                if (nCode == 8)
                    style.Background = kNone;
            }
        }
    }
    // Comes last so that the copy holds the style fields set above, and HideOnDoc from ConvertOne.
    element.DocumentStyle = element.DiagramStyle;
}

void TakePoints(ObjectData& element, const DorvObjectRecord& r, void*& pBlock)
{
    const LONG n = PointCount(r);
    if (n == 0)
        return;
    const LONG nKind = element.Type;
    // Lines, and other records with a nonzero Y[3], have their points multiplied by 10, so (12,
    // -3) becomes (120, -30). The rest are copied unchanged, including values that Normalise has
    // already multiplied.
    const bool bScale = r.Y[3] != 0 || nKind == ElementKind::Line || nKind == ElementKind::ConnectLine ||
                        nKind == ElementKind::FactorLine;
    POINT* pPoints = DorvAllocArray<POINT>(static_cast<size_t>(n));
    for (LONG i = 0; i < n; ++i)
    {
        const LONG x = PointAt(r, 2 * i);
        const LONG y = PointAt(r, 2 * i + 1);
        pPoints[i] = bScale ? POINT{x * 10, y * 10} : POINT{x, y};
    }
    pBlock = pPoints;
    element.InherentDataSize = static_cast<DWORD>(n * sizeof(POINT));
}

// One object record with the continuation records after it.
void ConvertOne(DorvObjectRecord& r, const DorvObjectRecord* pMore, size_t nMore, int nIndex,
                const DorvObjectConversion& conversion, ObjectData& element, void*& pBlock)
{
    // The index counts built elements, not records: the third element, if it has no stored ID,
    // gets 0x8002. A positive stored ID never has bit 0x8000 set, so the two series cannot meet.
    if (conversion.bDocument)
        element.ID = r.Id != 0 ? ObjectIdForm(r.Id) : (static_cast<DWORD>(nIndex) | 0x8000);
    Normalise(r, conversion.nVersion);
    element.Type = r.Kind + kKindOffset;

    if (conversion.bDocument)
    {
        if (r.OutlineCardId != 0)
        {
            // The first card with the ID wins and is marked as taken. With no match the outline
            // fields stay zero, and so does HideOnDoc.
            for (LONG k = 0; k < conversion.nCardCount; ++k)
            {
                DorvCardRecord& card = conversion.pCards[k];
                if (card.Id != r.OutlineCardId)
                    continue;
                element.Documented = card.InOutline;
                element.DocumentSeqNo = card.OutlineSequence;
                element.DocumentLine = card.OutlineLine;
                CopyText(element.Creater, card.Creator, sizeof card.Creator);
                card.TakenByObject = 1;
                break;
            }
        }
        else
        {
            element.DiagramStyle.HideOnDoc = 1;
        }
    }
    element.Protect = (r.NoSelect != 0 ? DWORD{ObjectData::ProtectSelect} : 0u) |
                      (r.Protected != 0 ? DWORD{ObjectData::ProtectContent} : 0u);

    // A nonzero last byte means that the text fills the field and may go on elsewhere;
    // element.Text then stays empty and the block holds all of it.
    if (element.Type == ElementKind::TextBox && r.Text[sizeof r.Text - 1] != 0)
        TakeLongText(r, pMore, nMore, element, pBlock);
    else
        CopyText(element.Text, r.Text, sizeof r.Text);
    if (element.Type == ElementKind::PictureBox)
        TakePicture(r, pMore, nMore, element, pBlock);

    SetGeometry(element, r);
    SetStyles(element, r, conversion);

    if (IsLinkedKind(element.Type))
    {
        FigureProperty& figure = element.Property.Figure;
        // The margins carry link IDs in these kinds; for relations and stored kind 6, Normalise
        // has moved the 0x4000 bit into the positions.
        figure.LinkFromID = static_cast<WORD>(r.Margins[0]);
        figure.LinkFromPos = r.Shape[0];
        figure.LinkToID = static_cast<WORD>(r.Margins[1]);
        figure.LinkToPos = r.Shape[1];
        figure.LinkType = r.FillColorCount;
    }
    if (r.OwnerId != 0)
        element.OwnerID = ObjectIdForm(r.OwnerId);
    element.CombineNextID = r.Group;
    element.Moved = r.Moved;
    // An element has one block slot. A long text or picture already in it must not be overwritten,
    // as its memory would be lost.
    if (pBlock == nullptr)
        TakePoints(element, r, pBlock);
}

size_t ContinuationsAfter(const DorvObjectRecord* pRecords, size_t nCount, size_t i)
{
    size_t j = i + 1;
    while (j < nCount && pRecords[j].Kind == DorvObjectRecord::KindContinuation)
        ++j;
    return j - i - 1;
}

} // namespace

// Must see the records before conversion: Normalise fills in a missing font, after which a count
// that was due to be dropped could no longer be told from one in use.
bool ValidateDorvObjectRecords(const DorvObjectRecord* pRecords, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        const DorvObjectRecord& r = pRecords[i];
        if (r.Kind < 0)
            continue;
        const SHORT nOld = r.Kind;
        // The same condition under which Normalise clears X[2] for these kinds; the two must
        // change together.
        const bool bCountKept = !(HasFontCheck(nOld) && IsFontMissing(r));
        if ((IsPlainLine(nOld) || nOld == kOldPolygon || nOld == kOldPolyline) && bCountKept &&
            (r.X[2] < 0 || r.X[2] > kDorvMaxPoints))
            return false;
        if (nOld == kOldPicture && static_cast<size_t>(r.FillColor) > kDorvMaxPictureLength)
            return false;
    }
    return true;
}

// ppBlocks must hold nulls on entry, because ConvertOne takes points only while the block is null.
// Element k comes from the k-th object record counted from 0, not from record k.
int ConvertDorvObjects(DorvObjectRecord* pRecords, size_t nCount, const DorvObjectConversion& conversion,
                       ObjectData** ppObjects, void** ppBlocks)
{
    int nBuilt = 0;
    for (size_t i = 0; i < nCount;)
    {
        DorvObjectRecord& r = pRecords[i];
        if (r.Kind < 0)
        {
            if (r.Kind == DorvObjectRecord::KindLabels && conversion.bDocument && conversion.ppLabelBlock != nullptr)
            {
                const auto& labels = reinterpret_cast<const DorvLabelRecord&>(r);
                // The buffer is allocated once and reused, so a second label record overwrites the
                // first without a leak.
                if (*conversion.ppLabelBlock == nullptr)
                    *conversion.ppLabelBlock = static_cast<char*>(DorvAllocZeroed(DorvLabelRecord::LabelBlockSize, 1));
                std::memcpy(*conversion.ppLabelBlock, labels.LabelBlock, DorvLabelRecord::LabelBlockSize);
            }
            ++i;
            continue;
        }
        const size_t nMore = ContinuationsAfter(pRecords, nCount, i);
        ObjectData* pElement = DorvAllocArray<ObjectData>(1);
        // Stored before the conversion, which can throw when memory runs out: the element is then
        // already in the caller's array and can be released from there.
        ppObjects[nBuilt] = pElement;
        ConvertOne(r, pRecords + i + 1, nMore, nBuilt, conversion, *pElement, ppBlocks[nBuilt]);
        ++nBuilt;
        i += 1 + nMore;
    }
    return nBuilt;
}

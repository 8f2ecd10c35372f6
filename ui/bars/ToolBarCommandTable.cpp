/*
 * Holds the fixed table of commands by category and finds the texts and pictures that belong to a
 * command id. A text comes from the string resource of the same id, split at its first line feed.
 * A picture is sought among the few own bitmaps, which are recoloured to the system colours, then
 * in the menu painter, and last as a blank bitmap. The images returned belong to the caller.
 */
#include "ui/bars/ToolBarCommandTable.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "resources/Program/ProgramResources.h"
#include "ui/bars/MenuPainter.h"

#include <QImage>

#include <array>
#include <cstring>

namespace
{

constexpr UINT kFile[] = {57600, 57601, 57603, 57605, 57609, 57607, 33007, 57612};
constexpr UINT kEdit[] = {57643, 57644, 57635, 57634, 57637, 32924, 33152};
constexpr UINT kView[] = {32997, 33072, 33073, 33283, 32918, 33007, 32916, 33058, 32770};
constexpr UINT kInsert[] = {33381, 33006, 33382, 33383, 33292};
constexpr UINT kRelation[] = {32781, 32782, 32783, 33074, 33401};
constexpr UINT kFigure[] = {32785, 32786, 32787, 32784, 32788, 32789, 32795};
constexpr UINT kLine[] = {32790, 32791, 33160, 33480, 33470, 32792, 33431, 33471, 32793, 32794};
constexpr UINT kFrame[] = {32800, 32805, 32804, 32799, 32778, 32779};
constexpr UINT kOtherObjects[] = {32780, 32955, 32956, 32957, 32958, 32801, 32798, 32797, 33513, 33512, 33564};
constexpr UINT kIsland[] = {32895, 32894, 32838, 32934, 32893, 32896, 32909, 33162};
constexpr UINT kTable[] = {33133, 33134, 33156, 33157, 33128, 33129, 33130, 33131};
constexpr UINT kOperation[] = {32771, 32772, 32773, 32774, 32869, 32870, 32871, 32872, 32959, 32873,
                               32837, 33373, 33421, 33037, 33055, 33295, 33056, 33071, 33259, 33260,
                               33261, 33262, 33263, 33264, 33265, 33266, 33267, 33219, 33354};
constexpr UINT kLayout[] = {32821, 33285, 32822, 32823, 33286, 32824, 32827, 32828, 32829,
                            32830, 32831, 33361, 33360, 32833, 32835, 33095, 33096, 32832};
constexpr UINT kWindow[] = {57650, 57652, 57651, 57661, 57662, 57663};
constexpr UINT kFont[] = {32995, 32978, 32979, 32987, 32988, 32989, 32990};
constexpr UINT kParagraph[] = {32991, 32992, 32993, 32994, 33153, 33154, 33155, 33159};
// Fifteen consecutive ids worked out at compile time, 33180 to 33194. The array has to be a named
// constant because its category keeps only a span onto it.
constexpr auto kLinks = [] {
    std::array<UINT, 15> ids{};
    for (UINT i = 0; i < ids.size(); ++i)
        ids[i] = 33180 + i;
    return ids;
}();
constexpr UINT kDocument[] = {33255, 33256, 33257, 33258, 33270};
constexpr UINT kOthers[] = {33048, 33289, 33290, 33600, 33599, 57666, 32932, 57664};

// The spans point into the constant arrays above, so copies of a category stay valid. The order is
// also the order of the category list, whose row number serves as the index into this table.
const CToolBarCommandCategory kCategories[] = {
    {40344, kFile},      {40345, kEdit},      {40346, kView},   {40347, kInsert},       {40353, kRelation},
    {40354, kFigure},    {40355, kLine},      {40356, kFrame},  {40357, kOtherObjects}, {40358, kIsland},
    {40359, kTable},     {40348, kOperation}, {40349, kLayout}, {40351, kWindow},       {40069, kFont},
    {40238, kParagraph}, {40360, kLinks},     {528, kDocument}, {40361, kOthers},
};

struct COwnBitmap
{
    UINT nCommand;
    UINT nBitmap;
};
constexpr COwnBitmap kOwnBitmaps[] = {{33013, 778}, {33011, 782}, {32978, 779}, {32979, 780}};

CString CommandString(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

} // namespace

std::span<const CToolBarCommandCategory> GetToolBarCommandCategories()
{
    return kCategories;
}

int CountCustomizableCommands()
{
    // Counts entries, not distinct ids: 33007 stands in both kFile and kView and counts twice.
    // Adding or removing an entry therefore changes the total even for a repeated id.
    int n = 0;
    for (const CToolBarCommandCategory& category : kCategories)
        n += static_cast<int>(category.commands.size());
    return n;
}

CString GetCommandText(UINT nID)
{
    const CString str = CommandString(nID);
    const int n = str.Find('\n');
    // "Opens a file\nOpen" gives "Open"; a string without a line feed has no tip and gives an
    // empty text.
    return n < 0 ? CString() : str.Mid(n + 1);
}

CString GetCommandDescription(UINT nID)
{
    const CString str = CommandString(nID);
    const int n = str.Find('\n');
    // Without a line feed the whole string is the description.
    return n < 0 ? str : str.Left(n);
}

void MapCommandBitmapColors(CBitmap& bitmap)
{
    QImage image = bitmap.ToImage();
    if (image.isNull())
        return;
    // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the parts are taken
    // out and put together again.
    auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    const std::pair<QRgb, QRgb> map[] = {
        {qRgb(255, 0, 0), rgb(GetSysColor(COLOR_WINDOW))},
        {qRgb(0, 0, 255), rgb(GetSysColor(COLOR_WINDOWTEXT))},
        {qRgb(255, 255, 255), rgb(GetSysColor(COLOR_BTNHIGHLIGHT))},
        {qRgb(192, 192, 192), rgb(GetSysColor(COLOR_BTNFACE))},
        {qRgb(128, 128, 128), rgb(GetSysColor(COLOR_BTNSHADOW))},
        {qRgb(0, 0, 0), rgb(GetSysColor(COLOR_3DDKSHADOW))},
    };
    // This format has one 32-bit value per pixel, which lets the lines below be read as QRgb
    // whatever the bitmap's depth was.
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // qRgb makes opaque values; the unused top byte must be set alike or equal colours
            // would not compare equal.
            const QRgb c = pLine[x] | 0xFF000000u;
            for (const auto& [from, to] : map)
            {
                // The test is on the pixel's first colour, so a colour put in by one pair is not
                // mapped again by another.
                if (c == from)
                {
                    pLine[x] = to;
                    break;
                }
            }
        }
    }
    CBitmap mapped;
    // The old bitmap is deleted only once the new one exists, so a failure leaves the caller's
    // bitmap as it was. Detach hands the handle over, or it would be deleted together with the
    // local object.
    if (mapped.CreateFromImage(image))
    {
        bitmap.DeleteObject();
        bitmap.Attach(mapped.Detach());
    }
}

std::unique_ptr<CBitmap> LoadOwnCommandBitmap(UINT nID)
{
    for (const COwnBitmap& own : kOwnBitmaps)
    {
        if (own.nCommand != nID)
            continue;
        auto pBitmap = std::make_unique<CBitmap>();
        if (!pBitmap->Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(own.nBitmap))))
            return nullptr;
        MapCommandBitmapColors(*pBitmap);
        return pBitmap;
    }
    return nullptr;
}

std::unique_ptr<CBitmap> LoadCommandListImage(UINT nID, bool* pOwn)
{
    if (pOwn != nullptr)
        *pOwn = false;
    if (auto pBitmap = LoadOwnCommandBitmap(nID))
    {
        if (pOwn != nullptr)
            *pOwn = true;
        return pBitmap;
    }
    if (CMenuPainter* pPainter = CMenuPainter::GetMenuPainter())
    {
        // The painter's bitmap passes into the ownership of the returned pointer and is deleted
        // with it.
        if (CBitmap* pBitmap = pPainter->GetCommandBitmap(nID, FALSE))
            return std::unique_ptr<CBitmap>(pBitmap);
    }
    auto pBlank = std::make_unique<CBitmap>();
    if (!pBlank->Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_BLANK_COMMAND))))
        return nullptr;
    return pBlank;
}

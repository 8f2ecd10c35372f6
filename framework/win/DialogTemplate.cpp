/*
 * Two separate jobs share this code. One measures a dialog font and uses the result to turn dialog
 * units into pixel rectangles; the other keeps a process-wide chain of table pointers and searches
 * it by id. A mutex guards the chain, but the chain only borrows its tables, and a found template
 * is used after the lock is released, so a table has to outlive that use as well.
 */
#include "framework/win/DialogTemplate.h"
#include "framework/win/DialogItem.h"

#include "framework/core/MulDiv.h"
#include "framework/core/TableChain.h"
#include "framework/gdi/RealFont.h"
#include "framework/win/WinDefs.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{

constexpr int kScreenDpi = 96;

std::mutex g_mutex;
std::vector<const CDialogTemplateTable*> g_tables;

} // namespace

CDialogBaseUnits DialogBaseUnits(const CString& strFaceName, int nPointSize)
{
    LOGFONT lf{};
    // Point sizes past any sensible dialog font are clamped; 0 is the default.
    const int points = nPointSize > 0 ? std::min(nPointSize, 72) : 9;
    // A negative height asks for the character height without internal leading: 9 points give -(9
    // * 96 / 72) = -12.
    lf.lfHeight = -MulDiv(points, kScreenDpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    const CString face = strFaceName.IsEmpty() ? CString(kDefaultDialogFace) : strFaceName;
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed struct, so a longer name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    // The metrics live in the font: hold it while they are read.
    const auto pFont = CRealFont::Get(lf);
    const TEXTMETRIC& tm = pFont->Metrics();
    CDialogBaseUnits units;
    units.cxChar = std::max<int>(1, tm.tmAveCharWidth);
    units.cyChar = std::max<int>(1, tm.tmHeight);
    return units;
}

CDialogItemTemplate MakeDialogItem(const char* pszClass, UINT nID, const CString& strText, DWORD dwStyle, int x, int y,
                                   int cx, int cy)
{
    CDialogItemTemplate item;
    item.strClass = pszClass;
    item.nID = nID;
    item.strText = strText;
    item.dwStyle = dwStyle | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

CRect MapDialogUnits(const CDialogBaseUnits& units, int x, int y, int cx, int cy)
{
    // The right edge comes from x + cx rather than from a converted width. An item with x 0 and cx
    // 3 ends on the same pixel where an item with x 3 begins, whatever the rounding.
    return CRect(MulDiv(x, units.cxChar, 4), MulDiv(y, units.cyChar, 8), MulDiv(x + cx, units.cxChar, 4),
                 MulDiv(y + cy, units.cyChar, 8));
}

void CDialogTemplateTable::Add(UINT nID, CDialogTemplate dialogTemplate)
{
    m_templates.emplace(nID, std::move(dialogTemplate));
}

const CDialogTemplate* CDialogTemplateTable::Lookup(UINT nID) const
{
    auto it = m_templates.find(nID);
    // The pointer leads into the map's own node, so adding further templates does not invalidate
    // it.
    return it != m_templates.end() ? &it->second : nullptr;
}

void AfxAddDialogTemplateTable(const CDialogTemplateTable* pTable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pTable != nullptr && std::find(g_tables.begin(), g_tables.end(), pTable) == g_tables.end())
        g_tables.push_back(pTable);
}

void AfxRemoveDialogTemplateTable(const CDialogTemplateTable* pTable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tables.erase(std::remove(g_tables.begin(), g_tables.end(), pTable), g_tables.end());
}

int AfxPutDialogTemplateTableFirst(const CDialogTemplateTable* pTable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A null table yields -1, and the restoring call ignores null too, so the pair can be used
    // without a check.
    return pTable != nullptr ? TableChainPutFirst(g_tables, pTable) : -1;
}

void AfxRestoreDialogTemplateTable(const CDialogTemplateTable* pTable, int nIndex)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pTable != nullptr)
        TableChainPutBack(g_tables, pTable, nIndex);
}

const CDialogTemplate* AfxFindDialogTemplate(UINT nID)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The first table holding the id wins, so a table put first hides the same id in the others.
    for (const CDialogTemplateTable* pTable : g_tables)
    {
        if (const CDialogTemplate* p = pTable->Lookup(nID))
            return p;
    }
    return nullptr;
}

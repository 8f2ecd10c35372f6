/*
 * Builds the insert-object sheet from its pages and turns the chosen page's flags into a selection
 * type and a draw aspect. The getters ask for the active page at each call, so their answers
 * follow the page the user last had open.
 */
#include "ui/filedialogs/InsertObjectSheet.h"

IMPLEMENT_DYNAMIC(CInsertObject, CPropertySheet)

namespace
{

constexpr UINT IDS_INSERT_OBJECT = 40131;

} // namespace

CInsertObject::CInsertObject(CWnd* pParentWnd, bool bFromTool) : CPropertySheet(IDS_INSERT_OBJECT, pParentWnd)
{
    (void)bFromTool;
    AddPage(&m_fromFile);
    // Looked up once, here: a later change of the clipboard neither adds nor removes the page.
    m_fromClipboard.m_strFileName = COleObjectFromClipboard::CopiedLocalFile();
    if (!m_fromClipboard.m_strFileName.IsEmpty())
        AddPage(&m_fromClipboard);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

const COleObjectPage& CInsertObject::GetChosenPage() const
{
    if (GetActivePage() == &m_fromClipboard)
        return m_fromClipboard;
    return m_fromFile;
}

int CInsertObject::GetSelectionType() const
{
    const COleObjectPage& page = GetChosenPage();
    if (&page == &m_fromClipboard)
        return page.m_bLink ? SelectLinkToClipboard : SelectFromClipboard;
    return page.m_bLink ? SelectLinkToFile : SelectFromFile;
}

DWORD CInsertObject::GetDrawAspect() const
{
    return GetChosenPage().m_bDisplayAsIcon ? DrawAspectIcon : DrawAspectContent;
}

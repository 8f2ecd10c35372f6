#include "manager/properties/FolderLinkPropertySheet.h"

namespace
{

constexpr UINT IDS_FOLDER_LINK_SHEET = 40290;

} // namespace

IMPLEMENT_DYNAMIC(CFolderLinkPropertySheet, CPropertySheet)

CFolderLinkPropertySheet::CFolderLinkPropertySheet(CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(IDS_FOLDER_LINK_SHEET, pParentWnd, iSelectPage), m_page(*this)
{
    AddPage(&m_page);
}

CFolderLinkPropertySheet::~CFolderLinkPropertySheet()
{
    // The page goes before the fields it points into.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

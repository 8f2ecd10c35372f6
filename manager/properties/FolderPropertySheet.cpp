/*
 * Builds a property sheet around one general page and, for a shortcut, a second page. The
 * constructors differ in where the path, name and icon come from, but each calls SetItems before
 * AddPage, since SetItems chooses the template the page is built from. The sheet destroys only the
 * icon it got from LoadShortcutIcon.
 */
#include "manager/properties/FolderPropertySheet.h"

#include "resources/Tamble/Tamble.h"

namespace
{

constexpr UINT IDS_PROPERTIES = 40008;
constexpr UINT IDI_SEVERAL_ITEMS = 2010;
constexpr UINT IDI_ONE_ITEM = 2011;

// A null path becomes an empty string, so the page still has one item.
void SetOneItem(CFolderProperty& page, LPCSTR lpszPath, LPCSTR lpszName, HICON hIcon)
{
    CStringArray paths;
    paths.Add(lpszPath != nullptr ? lpszPath : "");
    page.SetItems(paths, lpszName, hIcon);
}

} // namespace

IMPLEMENT_DYNAMIC(CFolderPropertySheet, CPropertySheet)

CFolderPropertySheet::CFolderPropertySheet(const CStringArray& paths, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(IDS_PROPERTIES, pParentWnd, iSelectPage), m_pGeneralPage(std::make_unique<CFolderProperty>())
{
    // The null name makes the page show a single item's file name.
    m_pGeneralPage->SetItems(paths, nullptr, OlvoLoadIcon(paths.GetSize() > 1 ? IDI_SEVERAL_ITEMS : IDI_ONE_ITEM));
    AddPage(m_pGeneralPage.get());
}

CFolderPropertySheet::CFolderPropertySheet(LPCSTR lpszName, LPCSTR lpszPath, HICON hIcon, CWnd* pParentWnd,
                                           UINT iSelectPage)
    : CPropertySheet(IDS_PROPERTIES, pParentWnd, iSelectPage), m_pGeneralPage(std::make_unique<CFolderProperty>())
{
    SetOneItem(*m_pGeneralPage, lpszPath, lpszName, hIcon != nullptr ? hIcon : OlvoLoadIcon(IDI_ONE_ITEM));
    AddPage(m_pGeneralPage.get());
}

// The shortcut page keeps a pointer to the record, so the record must outlive the sheet.
CFolderPropertySheet::CFolderPropertySheet(ShortcutPageData& data, HICON hDefaultIcon, CWnd* pParentWnd,
                                           UINT iSelectPage)
    : CPropertySheet(IDS_PROPERTIES, pParentWnd, iSelectPage), m_pGeneralPage(std::make_unique<CFolderProperty>()),
      m_pShortcutPage(std::make_unique<CShortcutProperty>(data, hDefaultIcon))
{
    // Stays null when the record names no loadable icon; the caller's default is then shown but
    // never destroyed here.
    m_hOwnIcon = LoadShortcutIcon(data);
    SetOneItem(*m_pGeneralPage, data.m_strTargetPath, data.m_strName,
               m_hOwnIcon != nullptr ? m_hOwnIcon : hDefaultIcon);
    AddPage(m_pGeneralPage.get());
    AddPage(m_pShortcutPage.get());
}

CFolderPropertySheet::~CFolderPropertySheet()
{
    // The pages go before the icon they show.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    if (m_hOwnIcon != nullptr)
        DestroyIcon(m_hOwnIcon);
}

/*
 * Supplies the defaults for pages without named styles: no style block, a refusal to reset, and a
 * ResetToStyle that does nothing unless a subclass overrides it.
 */
#include "ui/properties/OlvoObjectPropertyPage.h"

IMPLEMENT_DYNAMIC(COlvoObjectPropertyPage, CPropertyPage)

COlvoObjectPropertyPage::COlvoObjectPropertyPage()
{
    ClearStyle();
}

COlvoObjectPropertyPage::COlvoObjectPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption)
{
    ClearStyle();
}

COlvoObjectPropertyPage::~COlvoObjectPropertyPage() = default;

bool COlvoObjectPropertyPage::CanResetToStyle()
{
    return false;
}

void COlvoObjectPropertyPage::ResetToStyle(StyleEntry*) {}

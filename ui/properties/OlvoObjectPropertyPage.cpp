#include "ui/properties/OlvoObjectPropertyPage.h"

IMPLEMENT_DYNAMIC(COlvoObjectPropertyPage, CPropertyPage)

COlvoObjectPropertyPage::COlvoObjectPropertyPage() = default;

COlvoObjectPropertyPage::COlvoObjectPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption)
{
}

COlvoObjectPropertyPage::~COlvoObjectPropertyPage() = default;

bool COlvoObjectPropertyPage::CanResetToStyle()
{
    return false;
}

void COlvoObjectPropertyPage::ResetToStyle(StyleEntry*) {}

/*
 * Puts one page, made by a registered factory, into a property sheet; the factory has to be
 * registered before construction, since just the constructor asks for it.
 */
#include "ui/properties/DocumentProperty.h"

#include "ui/properties/FigureProperty.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <utility>

IMPLEMENT_DYNAMIC(CDocumentProperty, COlvoPropertySheet)

namespace
{

// Held inside a function so that a registration made during static initialisation finds it ready.
DocumentFontPageFactory& FontPageFactory()
{
    static DocumentFontPageFactory s_factory = nullptr;
    return s_factory;
}

} // namespace

DocumentFontPageFactory RegisterDocumentFontPage(DocumentFontPageFactory factory)
{
    return std::exchange(FontPageFactory(), factory);
}

CDocumentProperty::CDocumentProperty(StyleData* pStyle, CWnd* pParentWnd, UINT iSelectPage)
    : COlvoPropertySheet(IDS_FIGURE_PROPERTY, pParentWnd, iSelectPage)
{
    if (FontPageFactory() != nullptr)
        m_pPage.reset(FontPageFactory()(pStyle));
    if (m_pPage != nullptr)
        AddPage(m_pPage.get());
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CDocumentProperty::~CDocumentProperty()
{
    DestroyWindow();
}

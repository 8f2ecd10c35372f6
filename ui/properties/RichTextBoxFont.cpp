/*
 * Makes the page for one element of a list: a static registration puts the factory in place at
 * load, and the factory hands on only the list head.
 */
#include "ui/properties/RichTextBoxFont.h"

#include "model/element/OlvoObject.h"
#include "resources/Program/FontDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

IMPLEMENT_DYNAMIC(CRichTextBoxFont, COlvoObjectPropertyPage)

namespace
{

COlvoObjectPropertyPage* MakeRichTextBoxFont(const PropertyPageArgs& args)
{
    return new CRichTextBoxFont(args.pList);
}

const PropertyPageRegistration s_registration(PropertyPageKind::RichTextBoxFont, &MakeRichTextBoxFont);

} // namespace

CRichTextBoxFont::CRichTextBoxFont(COlvoObject* pList) : COlvoObjectPropertyPage(IDD_RICHTEXT_FONT_PAGE)
{
    // The first selected member wins; with none selected, or a null list, m_pElement stays null.
    for (COlvoObject* p = pList; p != nullptr && m_pElement == nullptr; p = p->GetNext())
        if (p->IsSelected())
            m_pElement = p;
}

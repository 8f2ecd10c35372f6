/*
 * Registers a maker with the property page factory during static initialisation, so a request for
 * this page kind gets a new page holding the given list pointer.
 */
#include "ui/properties/TableSheetFont.h"

#include "resources/Program/CellDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

IMPLEMENT_DYNAMIC(CTableSheetFont, COlvoObjectPropertyPage)

namespace
{

COlvoObjectPropertyPage* MakeTableSheetFont(const PropertyPageArgs& args)
{
    return new CTableSheetFont(args.pList);
}

const PropertyPageRegistration s_registration(PropertyPageKind::TableSheetFont, &MakeTableSheetFont);

} // namespace

CTableSheetFont::CTableSheetFont(COlvoObject* pList) : COlvoObjectPropertyPage(IDD_TABLE_SHEET_FONT), m_pList(pList) {}

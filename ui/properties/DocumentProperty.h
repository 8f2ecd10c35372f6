// CDocumentProperty: the outline view's small "プロパティ" sheet, one font
// page (dialog 388) on a style block the caller owns. The font page's own
// source provides the page through RegisterDocumentFontPage, so this sheet
// needs nothing of it; without one the sheet has no page and does not open.
#pragma once

#include "ui/properties/OlvoPropertySheet.h"

#include <memory>

class COlvoObjectPropertyPage;
struct StyleData;

// Makes a font page whose style pointer is pStyle.
using DocumentFontPageFactory = COlvoObjectPropertyPage* (*)(StyleData* pStyle);
// A second registration replaces the first; answers the one replaced.
DocumentFontPageFactory RegisterDocumentFontPage(DocumentFontPageFactory factory);

class CDocumentProperty : public COlvoPropertySheet
{
    DECLARE_DYNAMIC(CDocumentProperty)
public:
    CDocumentProperty(StyleData* pStyle, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CDocumentProperty() override;

    COlvoObjectPropertyPage* GetFontPage() const { return m_pPage.get(); }

private:
    std::unique_ptr<COlvoObjectPropertyPage> m_pPage;
};

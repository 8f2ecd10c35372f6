// CRichTextBoxFont (806 "　フォント　"): a rich-text frame's fonts are set
// per character while editing its text, so its font page only says so.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CRichTextBoxFont : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CRichTextBoxFont)
public:
    explicit CRichTextBoxFont(COlvoObject* pList);

    COlvoObject* GetElement() const { return m_pElement; }

private:
    COlvoObject* m_pElement = nullptr;
};

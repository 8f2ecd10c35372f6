// COlvoObjectPropertyPage: the base of every page that edits elements. It
// points at the style block the page edits, and a sheet can reset the page
// to a named style through it.
#pragma once

#include "framework/win/PropertyPage.h"

struct StyleData;
struct StyleEntry;

class COlvoObjectPropertyPage : public CPropertyPage
{
    DECLARE_DYNAMIC(COlvoObjectPropertyPage)
public:
    // A page made later with Construct.
    COlvoObjectPropertyPage();
    explicit COlvoObjectPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~COlvoObjectPropertyPage() override;

    // Whether the page can take its values from a named style.
    virtual bool CanResetToStyle();
    // Loads the page from the entry (null: the page's own defaults) and
    // refreshes its controls.
    virtual void ResetToStyle(StyleEntry* pEntry);

    void ClearStyle() { m_pStyle = nullptr; }

protected:
    // The block the page edits; subclasses set it.
    StyleData* m_pStyle = nullptr;
};

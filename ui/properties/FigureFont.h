// CFigureFont: the font page of the element sheet. It shows the values the
// selected elements (and their combination members) share, leaves those
// they differ in unset, and on OK writes what is set into each of them,
// marking their font group as changed by hand. OK without a change writes
// nothing.
#pragma once

#include "ui/properties/FontPage.h"

#include <vector>

class COlvoObject;

class CFigureFont : public CFontPage
{
    DECLARE_DYNAMIC(CFigureFont)
public:
    explicit CFigureFont(COlvoObject* pList);

    // Theme frames, cards, islands and notes size themselves to their text
    // and have no automatic size.
    static bool IsFrameLike(const COlvoObject& element);

protected:
    BOOL OnInitDialog() override;
    void LoadStartValues() override;
    void OnOK() override;

private:
    // The selected elements, each followed by its combination members.
    std::vector<COlvoObject*> Members() const;
    void Apply(COlvoObject& element, int nSizeTenths, bool bSize);

    COlvoObject* m_pList;
};

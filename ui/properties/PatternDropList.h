// CPatternDropList: the drop-down grid of the 30 fill patterns (item data =
// pattern number), drawing every cell and the face itself.
#pragma once

#include "ui/controls/DropList.h"

class CPatternDropList : public CDropList
{
public:
    static constexpr int kPatternCount = 30;
    static constexpr int kPopupWidth = 260;
    static constexpr int kPopupHeight = 200;
    static constexpr int kColumns = 5;
    static constexpr int kRows = 6;

    CPatternDropList();
    ~CPatternDropList() override;

    using CDropList::Create;
    // False when the window cannot be made.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_VISIBLE | WS_TABSTOP);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

// CStyleSampleStatic: the sample box of the font, alignment and style pages
// (control 1047), showing its window text in a style block's font, colours
// and alignment on white.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/win/Static.h"

class CStyleSampleStatic : public CStatic
{
public:
    CStyleSampleStatic();
    ~CStyleSampleStatic() override;

    // Copies the block (empty faces take the default face) and repaints.
    void SetStyle(const StyleData& style);
    // 0 horizontal; 1, 4 and 5 draw with the vertical face.
    void SetDirection(int nDirection);

    const StyleData& GetStyle() const { return m_style; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Painted here, not by the static's own widget.
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;

    StyleData m_style;
    int m_nDirection = 0;
};

#include "ui/properties/StyleSampleStatic.h"

CStyleSampleStatic::CStyleSampleStatic() : m_style{} {}

CStyleSampleStatic::~CStyleSampleStatic() = default;

void CStyleSampleStatic::SetStyle(const StyleData& style)
{
    m_style = style;
    if (GetSafeHwnd())
        Invalidate();
}

void CStyleSampleStatic::SetDirection(int nDirection)
{
    m_nDirection = nDirection;
}

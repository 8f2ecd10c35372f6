// A control the print dialogs draw their samples in: painted by the
// function given, on the client area, whenever it paints.
#pragma once

#include "framework/win/Static.h"

#include <functional>

class CDC;

class CPrintSample : public CStatic
{
public:
    std::function<void(CDC* pDC, const CRect& client)> m_paint;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
};

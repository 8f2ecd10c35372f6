#include "ui/print/PrintSample.h"

#include "framework/gdi/Dc.h"
#include "framework/win/PaintDc.h"

QWidget* CPrintSample::CreateWidget(QWidget* pParentWidget)
{
    // Painted here, not by the static's own widget.
    return CWnd::CreateWidget(pParentWidget);
}

void CPrintSample::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_paint)
        m_paint(&dc, rc);
}

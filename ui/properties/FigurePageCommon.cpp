/*
 * Gathers the elements a figure page works on and paints the page's sample area. A paint message
 * or RedrawSample leads to the page's virtual DrawSample, and pages that show a real element go on
 * to DrawElementSample, which lends it the page's values through ApplyToSample, draws it and puts
 * it back. The style outline page adds the width and line style pickers and lets its controls work
 * only once they are set up.
 */
#include "ui/properties/FigurePageCommon.h"

#include "foundation/draw/DrawingUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/DataExchange.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ProgramResources.h"

#include <algorithm>
#include <memory>

std::vector<COlvoObject*> SelectedPageElements(COlvoObject* pList, bool bMembers)
{
    std::vector<COlvoObject*> elements;
    const auto add = [&](COlvoObject* p) {
        if (std::find(elements.begin(), elements.end(), p) == elements.end())
            elements.push_back(p);
    };
    for (COlvoObject* p = pList; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        add(p);
        if (!bMembers)
            continue;
        for (COlvoObject* m = p->GetCombineNext(true); m != nullptr && m != p; m = m->GetCombineNext(true))
        {
            // A listed member means that the rest of this ring has been gathered already. The stop
            // also ends a walk whose links circle without coming back to p.
            if (std::find(elements.begin(), elements.end(), m) != elements.end())
                break;
            elements.push_back(m);
        }
    }
    return elements;
}

// Clearing comes first, so a change made along with a named style wins: with Modified 5 and bit 4,
// both flags give 1 and then 5 again. With neither flag the bit stays as it was.
void ApplyModifiedBit(StyleData& style, DWORD dwBit, bool bNamedStyle, bool bChanged)
{
    if (bNamedStyle)
        style.Modified &= ~dwBit;
    if (bChanged)
        style.Modified |= dwBit;
}

void DrawSunkenSampleFrame(CDC* pDC, CRect& rc)
{
    // The dark colour goes to the top and left edges and the light one to the bottom and right,
    // which makes the area look sunken.
    pDC->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    rc.DeflateRect(1, 1);
}

// An area of 100 by 60 at the origin is tiled from (1, 1) to (99, 59) and answers (8, 8) to (92,
// 52).
CRect DrawSampleBackground(CDC* pDC, const CRect& rcSample)
{
    CRect rc = rcSample;
    DrawSunkenSampleFrame(pDC, rc);
    DrawBitmapTiled(pDC, rc, ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_SAMPLE_BACKGROUND)));
    rc.DeflateRect(7, 7);
    return rc;
}

// ---------------------------------------------------------------------------

QWidget* CFigureSampleArea::CreateWidget(QWidget* pParentWidget)
{
    return CWnd::CreateWidget(pParentWidget);
}

void CFigureSampleArea::OnPaint()
{
    CPaintDC dc(this);
    m_page.DrawSample(&dc);
}

BOOL CFigureSampleArea::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done, since the sample paints its own background and erasing first
    // would only flicker.
    return TRUE;
}

// ---------------------------------------------------------------------------

CFigurePageBase::CFigurePageBase(UINT nIDTemplate, COlvoObject* pList)
    : COlvoObjectPropertyPage(nIDTemplate), m_pList(pList), m_sample(*this)
{
}

CFigurePageBase::~CFigurePageBase() = default;

void CFigurePageBase::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    // The exchange runs more than once, but the control may be attached only once; templates
    // without the sample static are left alone.
    if (m_sample.GetSafeHwnd() == nullptr && GetDlgItem(IDC_FIGURE_SAMPLE) != nullptr)
        DDX_Control(pDX, IDC_FIGURE_SAMPLE, m_sample);
}

CRect CFigurePageBase::GetSampleRect() const
{
    CRect rc(0, 0, 0, 0);
    if (m_sample.GetSafeHwnd() != nullptr)
        m_sample.GetClientRect(&rc);
    return rc;
}

void CFigurePageBase::DrawSample(CDC* pDC)
{
    DrawSampleBackground(pDC, GetSampleRect());
}

void CFigurePageBase::RedrawSample()
{
    if (m_sample.GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(&m_sample);
    DrawSample(&dc);
}

StyleData* CFigurePageBase::ApplyToSample(COlvoObject* pElement)
{
    // The base only hands out the style block; derived pages write their values into it.
    return pElement != nullptr ? pElement->GetStyle() : nullptr;
}

void CFigurePageBase::DrawElementSample(CDC* pDC, const CRect& rcSample, COlvoObject& element)
{
    const CRect rc = DrawSampleBackground(pDC, rcSample);
    // Leaves before the backup is taken, so there is nothing to restore.
    if (rc.IsRectEmpty())
        return;
    // A copy starts out linked like its source: the backup keeps the real
    // combination members that take the page's values for the drawing.
    element.SaveBackup(true);
    // The destructor puts the element back on every way out, after DrawPreview has used the
    // borrowed values.
    struct Restore
    {
        COlvoObject& e;
        ~Restore() { e.RestoreBackup(); }
    } restore{element};
    for (COlvoObject* p = &element; p != nullptr; p = p->GetCombineNext(true))
    {
        ApplyToSample(p);
        // In a closed ring the walk must stop before it reaches the first element again; an open
        // chain ends at null.
        if (p->GetCombineNext(true) == &element)
            break;
    }
    element.DrawPreview(pDC, rc, false, false, true);
}

// ---------------------------------------------------------------------------

CStyleOutlinePage::CStyleOutlinePage(UINT nIDTemplate) : CFigurePageBase(nIDTemplate, nullptr)
{
    m_pStyle = &m_entry;
}

CStyleOutlinePage::~CStyleOutlinePage() = default;

void CStyleOutlinePage::DoDataExchange(CDataExchange* pDX)
{
    CFigurePageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STYLE_OUTLINE_WIDTH, m_width);
    DDX_Control(pDX, IDC_STYLE_OUTLINE_STYLE, m_style);
}

BOOL CStyleOutlinePage::OnInitDialog()
{
    CFigurePageBase::OnInitDialog();
    // The pickers are attached by the base call, so the double line can be added only after it.
    // The flag is set before UpdateControls, because IsInitialized would still answer false there
    // otherwise.
    m_width.AddDoubleLine();
    m_bInitialized = true;
    UpdateControls();
    return TRUE;
}

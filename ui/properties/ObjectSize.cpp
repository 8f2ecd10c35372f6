/*
 * Shows the common position and size of the selected elements in a chosen unit and writes back
 * what was edited. Measure reads each element in tenths of a pixel, OnInitDialog merges the
 * results into the working values, and ShowValues converts those for display. Typing goes through
 * OnEdit and FromUnit into the same working values, so changing the unit only redraws them. OnOK
 * compares them with the values shown at the start and with each element's own before it moves or
 * resizes anything. Two markers run through all of this: kUnset for a position that differs or a
 * size that does not apply, and 0 for sizes that differ.
 */
#include "ui/properties/ObjectSize.h"

#include "framework/core/MulDiv.h"
#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CardDialogs.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CObjectSize, COlvoObjectPropertyPage)

namespace
{

constexpr int kMinPos = -64, kMaxPos = 9999;
constexpr int kMinSize = 1, kMaxSize = 9999;

// Process-wide: the unit last chosen, pixels at start.
int s_nUnit = CObjectSize::Pixel;

COlvoObjectPropertyPage* MakeObjectSize(const PropertyPageArgs& args)
{
    return new CObjectSize(args.pList);
}

const PropertyPageRegistration s_objectSizeRegistration(PropertyPageKind::ObjectSize, &MakeObjectSize);

struct Measures
{
    int x, y, nWidth, nHeight;
};

// The position and size of one element in tenths of a pixel at 100.
Measures Measure(COlvoObject& element)
{
    const CRect rc = element.GetRect(100, true, false, true, true);
    Measures m{rc.left * 10, rc.top * 10, 0, element.GetHeightTenths()};
    if (element.IsRotated())
    {
        // The rectangle holds the axis.
        const RECT& axis = element.m_ObjectData.Rect;
        // A rotated element's width is the length of its axis. A level axis is measured from right
        // to left, so left 150 and right 50 give 1000 tenths; OnOK writes it back in the same
        // direction. A slanted one uses Pythagoras: dx 30 and dy 40 give 500 tenths. The products
        // are formed in double, so they cannot overflow an int.
        const int dx = axis.right - axis.left;
        const int dy = axis.bottom - axis.top;
        if (dy == 0)
            m.nWidth = (axis.left - axis.right) * 10;
        else if (dx == 0)
            m.nWidth = dy * 10;
        else
            m.nWidth = static_cast<int>(
                std::sqrt(static_cast<double>(dx) * 10 * dx * 10 + static_cast<double>(dy) * 10 * dy * 10));
    }
    else
    {
        const CRect rcOwn = element.GetRect(100, true, false, false, true);
        m.nWidth = rcOwn.Width() * 10;
    }
    return m;
}

} // namespace

BEGIN_COMMAND_MAP(CObjectSize, COlvoObjectPropertyPage)
ON_COMMAND_RANGE(IDC_SIZE_PIXEL, IDC_SIZE_POINT, &CObjectSize::OnUnit), ON_EN_CHANGE(IDC_SIZE_X, &CObjectSize::OnEditX),
    ON_EN_CHANGE(IDC_SIZE_Y, &CObjectSize::OnEditY), ON_EN_CHANGE(IDC_SIZE_WIDTH, &CObjectSize::OnEditWidth),
    ON_EN_CHANGE(IDC_SIZE_HEIGHT, &CObjectSize::OnEditHeight),
    END_COMMAND_MAP()

        CObjectSize::CObjectSize(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_OBJECT_SIZE), m_pList(pList)
{
}

CObjectSize::~CObjectSize()
{
    DestroyWindow();
}

int CObjectSize::GetHeldUnit()
{
    return s_nUnit;
}

int CObjectSize::ToUnit(int v, int nUnit)
{
    switch (nUnit)
    {
    case Millimeter:
        return MulDiv(v, 254, 860);
    case TenthInch:
        return MulDiv(v, 254, 860) * 100 / 254;
    case Point:
        return MulDiv(v, 72, 86);
    default:
        return v;
    }
}

int CObjectSize::FromUnit(int t, int nUnit)
{
    // The wider type keeps the products below from overflowing on large input. The divisions
    // truncate: 10.0 mm arrives as 100 and gives 86000 / 254 = 338, which OnEdit then brings to
    // 340, or 34 pixels.
    const long long v = t;
    switch (nUnit)
    {
    case Millimeter:
        return static_cast<int>(v * 860 / 254);
    case TenthInch:
        return static_cast<int>(v * 254 / 100 * 860 / 254);
    case Point:
        return MulDiv(t, 86, 72);
    default:
        return t;
    }
}

CString CObjectSize::FormatTenths(int v)
{
    CString text;
    // Integer division loses the sign between -9 and -1, so it is put back by hand: -5 gives
    // "-0.5", while -25 gives "-2.5" without help.
    text.Format("%s%d.%d", v < 0 && v > -10 ? "-" : "", v / 10, std::abs(v % 10));
    return text;
}

void CObjectSize::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    // The boxes are attached on the first exchange only; later exchanges find a window handle and
    // skip this.
    if (m_editX.GetSafeHwnd() == nullptr)
    {
        DDX_Control(pDX, IDC_SIZE_X, m_editX);
        DDX_Control(pDX, IDC_SIZE_Y, m_editY);
        DDX_Control(pDX, IDC_SIZE_WIDTH, m_editWidth);
        DDX_Control(pDX, IDC_SIZE_HEIGHT, m_editHeight);
    }
}

BOOL CObjectSize::OnInitDialog()
{
    // While this is set OnEdit ignores change messages, so filling the boxes cannot alter the
    // working values. Each way out of this method must clear it, or typing would have no effect.
    m_bShowing = true;
    COlvoObjectPropertyPage::OnInitDialog();
    const std::vector<COlvoObject*> elements = SelectedPageElements(m_pList, false);
    if (elements.empty())
    {
        for (UINT nID : {IDC_SIZE_X, IDC_SIZE_Y, IDC_SIZE_WIDTH, IDC_SIZE_HEIGHT, IDC_SIZE_PIXEL, IDC_SIZE_MILLIMETER,
                         IDC_SIZE_TENTH_INCH, IDC_SIZE_POINT})
            GetDlgItem(static_cast<int>(nID))->EnableWindow(FALSE);
        m_bShowing = false;
        return TRUE;
    }
    for (CNumericEdit* p : {&m_editX, &m_editY, &m_editWidth, &m_editHeight})
        p->SetDivisor(10);
    m_editX.AllowSign(true);
    m_editY.AllowSign(true);
    m_editX.SetRange(kMinPos, kMaxPos);
    m_editY.SetRange(kMinPos, kMaxPos);
    m_editWidth.SetRange(kMinSize, kMaxSize);
    m_editHeight.SetRange(kMinSize, kMaxSize);
    // The radio button IDs must run in the order of the Unit values; OnUnit relies on the same
    // order when it subtracts.
    CheckRadioButton(IDC_SIZE_PIXEL, IDC_SIZE_POINT, static_cast<int>(IDC_SIZE_PIXEL) + s_nUnit);

    bool bFirst = true;
    bool bAllFixed = true;
    for (COlvoObject* p : elements)
    {
        const Measures m = Measure(*p);
        const bool bFixed = p->IsThemeCardOrNote();
        bAllFixed = bAllFixed && bFixed;
        if (bFirst)
        {
            bFirst = false;
            m_x = m.x;
            m_y = m.y;
            // kUnset here means that no element with a settable size has been met yet. A theme
            // card followed by widths 1000 and 500 takes m_nWidth from kUnset to 1000 and then to
            // 0.
            m_nWidth = bFixed ? kUnset : m.nWidth;
            m_nHeight = bFixed ? kUnset : m.nHeight;
            continue;
        }
        if (m_x != m.x)
            m_x = kUnset;
        if (m_y != m.y)
            m_y = kUnset;
        if (bFixed)
            continue;
        if (m_nWidth == kUnset)
            m_nWidth = m.nWidth;
        else if (m_nWidth != m.nWidth)
            m_nWidth = 0;
        if (m_nHeight == kUnset)
            m_nHeight = m.nHeight;
        else if (m_nHeight != m.nHeight)
            m_nHeight = 0;
    }
    if (bAllFixed)
    {
        m_editWidth.EnableWindow(FALSE);
        m_editHeight.EnableWindow(FALSE);
    }
    m_xShown = m_x;
    m_yShown = m_y;
    m_nWidthShown = m_nWidth;
    m_nHeightShown = m_nHeight;
    m_bShowing = false;
    ShowValues();
    return TRUE;
}

void CObjectSize::ShowValues()
{
    m_bShowing = true;
    const int values[] = {m_x, m_y, m_nWidth, m_nHeight};
    CNumericEdit* edits[] = {&m_editX, &m_editY, &m_editWidth, &m_editHeight};
    bool bFraction = false;
    // One value with a fraction gives every filled box a decimal, so the four read alike. In
    // millimetres 1000 tenths of a pixel become 295, shown as "29.5".
    for (int v : values)
        bFraction = bFraction || ToUnit(v, s_nUnit) % 10 != 0;
    for (int i = 0; i < 4; ++i)
    {
        CNumericEdit& edit = *edits[i];
        // 0 is a real position but marks differing sizes, so the two pairs are tested differently.
        // A box without a common value stays blank.
        const bool bKnown = i < 2 ? values[i] != kUnset : values[i] != 0 && values[i] != kUnset;
        edit.SetWindowText("");
        if (!bKnown || !edit.IsWindowEnabled())
            continue;
        const int t = ToUnit(values[i], s_nUnit);
        if (bFraction)
            edit.SetWindowText(FormatTenths(t));
        else
            edit.SetValue(t);
    }
    m_bShowing = false;
}

void CObjectSize::OnUnit(UINT nID)
{
    s_nUnit = static_cast<int>(nID - IDC_SIZE_PIXEL);
    ShowValues();
}

void CObjectSize::OnEdit(UINT nID)
{
    // Text set by ShowValues also raises change messages; storing it would replace the exact value
    // with one converted there and back.
    if (m_bShowing)
        return;
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    text.Trim();
    int* pValue = nID == IDC_SIZE_X ? &m_x : nID == IDC_SIZE_Y ? &m_y : nID == IDC_SIZE_WIDTH ? &m_nWidth : &m_nHeight;
    const bool bPosition = nID == IDC_SIZE_X || nID == IDC_SIZE_Y;
    // An emptied box leaves the value as each element has it.
    if (text.IsEmpty())
    {
        *pValue = bPosition ? kUnset : 0;
        return;
    }
    // For a positive value, adding 5 before the integer division rounds to the nearest whole
    // pixel: 338 becomes 340.
    const int t = FromUnit(ParseScaledNumber(text, 10), s_nUnit);
    *pValue = (t + 5) / 10 * 10;
}

void CObjectSize::OnEditX()
{
    OnEdit(IDC_SIZE_X);
}

void CObjectSize::OnEditY()
{
    OnEdit(IDC_SIZE_Y);
}

void CObjectSize::OnEditWidth()
{
    OnEdit(IDC_SIZE_WIDTH);
}

void CObjectSize::OnEditHeight()
{
    OnEdit(IDC_SIZE_HEIGHT);
}

void CObjectSize::OnOK()
{
    for (COlvoObject* p : SelectedPageElements(m_pList, false))
    {
        // Measured before MoveTo and the writes below, so the size tests use the element's state
        // from before this page changed it.
        const Measures now = Measure(*p);
        const CRect rc = p->GetRect(100, true, false, true, true);
        // An edited position applies to every selected element: 1200 typed over differing
        // positions puts each left edge at 120. Otherwise the element's own edge is kept. The
        // rectangle is read with the same arguments as in Measure, so the two agree.
        const int left = m_x != kUnset && m_x != m_xShown ? m_x / 10 : rc.left;
        const int top = m_y != kUnset && m_y != m_yShown ? m_y / 10 : rc.top;
        if (left != rc.left || top != rc.top)
            p->MoveTo(left, top);
        if (p->IsThemeCardOrNote())
            continue;
        // A size the page leaves as it showed it, or as the element has it,
        // is not written again.
        if (m_nWidth != 0 && m_nWidth != kUnset && m_nWidth != m_nWidthShown && m_nWidth != now.nWidth)
        {
            RECT& r = p->m_ObjectData.Rect;
            const int w = m_nWidth / 10;
            if (p->IsRotated())
            {
                // The reverse of Measure: a level axis keeps its right end and moves the left one,
                // an upright axis keeps its top.
                if (r.top == r.bottom)
                    r.left = r.right + w;
                else if (r.left == r.right)
                    r.bottom = r.top + w;
                else
                {
                    // The angle is read once, before either edge changes, so both offsets share
                    // it. With a sine of 0.6 and a cosine of 0.8, a width of 500 tenths puts the
                    // far end about 30 right and 40 down; left and top stay.
                    const double a = p->GetAngle();
                    r.right = r.left + static_cast<int>(m_nWidth * std::sin(a) / 10);
                    r.bottom = r.top + static_cast<int>(m_nWidth * std::cos(a) / 10);
                }
            }
            else
            {
                r.right = r.left + w;
            }
        }
        if (m_nHeight != 0 && m_nHeight != kUnset && m_nHeight != m_nHeightShown && m_nHeight != now.nHeight)
            p->SetHeightTenths(m_nHeight);
        // The width is written straight into the record, so this call has to come after it.
        p->InvalidateBounds();
    }
    COlvoObjectPropertyPage::OnOK();
}

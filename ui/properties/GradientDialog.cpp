/*
 * Edits the gradient fill of the selected elements and redraws a preview as the settings change.
 * The constructor folds the values of the selected elements and their combination members into the
 * public fields, where a value that differs becomes mixed. OnInitDialog shows those fields in the
 * controls. From then on the radio buttons, the colour buttons and the working centre hold the
 * edited state, and ApplyTo and DrawPreview read it from there. OnOK copies that state back into
 * the public fields for the caller.
 */
#include "ui/properties/GradientDialog.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace
{

constexpr COLORREF kGradientWhite = RGB(255, 255, 255);
// Entry i belongs to m_buttons[i] and m_colors[i], so the order must follow the colour index used
// by the elements.
constexpr std::array<UINT, 3> kColorButtons{IDC_GRADIENT_COLOR1, IDC_GRADIENT_COLOR2, IDC_GRADIENT_COLOR3};

// Bridge symbols, ellipses, rectangles and rounded rectangles: their
// gradient may centre anywhere.
bool IsPlainKind(int nKind)
{
    return nKind == ElementKind::Bridge || nKind == ElementKind::Ellipse || nKind == ElementKind::Rectangle ||
           nKind == ElementKind::RoundRect;
}

// Restores the backups however the drawing ends.
struct CBackupScope
{
    // Not owned. The object must outlive this scope, so its owner has to be declared first.
    COlvoObject* pObject;
    ~CBackupScope() { pObject->RestoreBackup(); }
};

} // namespace

void CGradientPreview::OnPaint()
{
    // CPaintDC also validates the window, so the paint request is settled even when DrawPreview
    // returns early.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_dialog.DrawPreview(&dc, rc);
}

BOOL CGradientPreview::OnEraseBkgnd(CDC*)
{
    // Reports the erase as done. DrawPreview covers the client area in one copy, and a separate
    // erase before it would flicker.
    return TRUE;
}

CGradientDialog::CGradientDialog(COlvoObject* pHead, CWnd* pParent)
    : CDialog(IDD_GRADIENT, pParent), m_pHead(pHead), m_preview(*this)
{
    int nSelected = 0;
    bool bFirst = true;
    for (COlvoObject* p = pHead; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        ++nSelected;
        // Holds the last selected element met so far. It stays the source only if nSelected ends
        // at 1.
        m_pSource = p;
        // Combination members add to the shared values, but reaching one here does not raise
        // nSelected, so one selected combination still has a single source.
        for (COlvoObject* pMember = p; pMember != nullptr; pMember = pMember->GetCombineNext())
        {
            TakeValues(*pMember, bFirst);
            bFirst = false;
        }
    }
    // No element was read, because the list is null or nothing in it is selected. The gradient
    // then starts as black to white, with black ready as the third colour.
    if (bFirst)
        m_colors = {RGB(0, 0, 0), kGradientWhite, RGB(0, 0, 0)};
    if (nSelected != 1)
    {
        // No single element to show: a rectangle without an outline stands in.
        m_pSource = nullptr;
        m_pRectangle = std::make_unique<COlvoObject>(ElementKind::Rectangle, &GetAppStyleTable());
        m_pRectangle->GetStyle()->Foreground = CLR_NONE;
    }
    m_bPlainShape = m_pSource == nullptr || IsPlainKind(m_pSource->GetKind());
}

// Defined here, where COlvoObject is a complete type, because the unique_ptr member needs the full
// type to delete it.
CGradientDialog::~CGradientDialog() = default;

// The first element sets the fields, and later ones can only turn them mixed. A mixed field stays
// mixed: with directions 0, 1, 0 the second element gives kMixed, and the third differs from
// kMixed as well.
void CGradientDialog::TakeValues(const COlvoObject& element, bool bFirst)
{
    int nCount = element.GetColorCount();
    std::array<COLORREF, 3> colors{element.GetFillColor(0), element.GetFillColor(1), element.GetFillColor(2)};
    if (bFirst)
    {
        // The dialog has no choice for one colour, so a single-colour first element opens as two
        // colours: white in slot 0, and slot 1 as read from the element.
        if (nCount == 1)
        {
            nCount = 2;
            colors[0] = kGradientWhite;
        }
        m_nColorCount = nCount;
        m_colors = colors;
        m_nDirection = element.GetGradationEffect();
        m_nPosX = element.GetGradationPosX();
        m_nPosY = element.GetGradationPosY();
        return;
    }
    if (nCount != m_nColorCount)
        m_nColorCount = kMixed;
    for (size_t i = 0; i < colors.size(); ++i)
        if (colors[i] != m_colors[i])
            m_colors[i] = kNoColor;
    if (element.GetGradationEffect() != m_nDirection)
        m_nDirection = kMixed;
    if (element.GetGradationPosX() != m_nPosX)
        m_nPosX = kMixedPos;
    if (element.GetGradationPosY() != m_nPosY)
        m_nPosY = kMixedPos;
}

BEGIN_COMMAND_MAP(CGradientDialog, CDialog)
ON_BN_CLICKED(IDC_GRADIENT_TWO, &CGradientDialog::OnTwoColors),
    ON_BN_CLICKED(IDC_GRADIENT_THREE, &CGradientDialog::OnThreeColors),
    ON_BN_CLICKED(IDC_GRADIENT_COLOR1, &CGradientDialog::OnColor12),
    ON_BN_CLICKED(IDC_GRADIENT_COLOR2, &CGradientDialog::OnColor12),
    ON_BN_CLICKED(IDC_GRADIENT_COLOR3, &CGradientDialog::OnColor3),
    ON_BN_CLICKED(IDC_GRADIENT_VERT, &CGradientDialog::OnTopToBottom),
    ON_BN_CLICKED(IDC_GRADIENT_HORZ, &CGradientDialog::OnLeftToRight),
    ON_BN_CLICKED(IDC_GRADIENT_CENTRE, &CGradientDialog::OnFromCentre),
    ON_BN_CLICKED(IDC_GRADIENT_UP, &CGradientDialog::OnUp), ON_BN_CLICKED(IDC_GRADIENT_DOWN, &CGradientDialog::OnDown),
    ON_BN_CLICKED(IDC_GRADIENT_LEFT, &CGradientDialog::OnLeft),
    ON_BN_CLICKED(IDC_GRADIENT_RIGHT, &CGradientDialog::OnRight),
    END_COMMAND_MAP()

        BOOL CGradientDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The controls must be attached before the code below sets their colours or moves the preview.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        AfxSubclassDlgItem(&m_buttons[i], kColorButtons[i], this);
    AfxSubclassDlgItem(&m_preview, IDC_GRADIENT_PREVIEW, this);
    SetArrowImage(IDC_GRADIENT_UP, 177, m_arrows[0]);
    SetArrowImage(IDC_GRADIENT_DOWN, 171, m_arrows[1]);
    SetArrowImage(IDC_GRADIENT_LEFT, 178, m_arrows[2]);
    SetArrowImage(IDC_GRADIENT_RIGHT, 179, m_arrows[3]);

    if (m_pHead == nullptr)
    {
        // Nothing to centre: the preview takes the arrows' place.
        CRect rcPreview;
        // GetWindowRect gives screen coordinates, so the union is built in those and converted
        // once, just before MoveWindow needs client coordinates.
        m_preview.GetWindowRect(&rcPreview);
        for (UINT nID : {IDC_GRADIENT_UP, IDC_GRADIENT_DOWN, IDC_GRADIENT_LEFT, IDC_GRADIENT_RIGHT})
        {
            CWnd* pButton = GetDlgItem(static_cast<int>(nID));
            CRect rc;
            pButton->GetWindowRect(&rc);
            rcPreview.UnionRect(&rcPreview, &rc);
            pButton->ShowWindow(SW_HIDE);
        }
        ScreenToClient(&rcPreview);
        m_preview.MoveWindow(&rcPreview);
    }

    // The fields are public and may be set between construction and opening, so a count of 1 is
    // turned into white plus colour 1 here too.
    if (m_nColorCount == 1 && m_colors[0] != kNoColor)
    {
        m_nColorCount = 2;
        m_colors[0] = kGradientWhite;
    }
    // A mixed count leaves both radio buttons unchecked, which CheckedCount then reports as
    // kMixed.
    if (m_nColorCount == 2 || m_nColorCount == 3)
        CheckRadioButton(IDC_GRADIENT_TWO, IDC_GRADIENT_THREE,
                         m_nColorCount == 3 ? IDC_GRADIENT_THREE : IDC_GRADIENT_TWO);
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        // A colour that is not shown means unset: ApplyTo leaves it alone and OnOK returns
        // kNoColor for it. The third one is also hidden unless three colours are in use.
        const bool bSet = m_colors[i] != kNoColor;
        if (bSet)
            m_buttons[i].SetColor(m_colors[i]);
        m_buttons[i].ShowColor(bSet && (i < 2 || m_nColorCount == 3));
    }
    if (m_nDirection == kTopToBottom)
        CheckRadioButton(IDC_GRADIENT_VERT, IDC_GRADIENT_CENTRE, IDC_GRADIENT_VERT);
    else if (m_nDirection == kLeftToRight)
        CheckRadioButton(IDC_GRADIENT_VERT, IDC_GRADIENT_CENTRE, IDC_GRADIENT_HORZ);
    else if (m_nDirection == kFromCentre)
        CheckRadioButton(IDC_GRADIENT_VERT, IDC_GRADIENT_CENTRE, IDC_GRADIENT_CENTRE);
    // These two calls decide the arrows when the count is mixed: both pairs go off. With a count
    // of 2 or 3 a radio button is checked by now, and the handler called below sets the arrows
    // again.
    EnableVertical(m_nColorCount == 3 && m_nDirection != kLeftToRight);
    EnableHorizontal(m_nColorCount == 3 && m_nDirection != kTopToBottom);
    // The arrow buttons move these copies, and OnOK writes them back to m_nPosX and m_nPosY.
    m_nWorkX = m_nPosX;
    m_nWorkY = m_nPosY;
    if (Checked(IDC_GRADIENT_TWO))
        OnTwoColors();
    else if (Checked(IDC_GRADIENT_THREE))
        OnThreeColors();
    return TRUE;
}

void CGradientDialog::SetArrowImage(int nID, UINT nIcon, CBitmap& bitmap)
{
    CWnd* pButton = GetDlgItem(nID);
    if (pButton == nullptr)
        return;
    CRect rc;
    pButton->GetClientRect(&rc);
    // Leaves 6 pixels free in each direction, but never goes below 4, so the image cannot be
    // empty: a 24 by 20 button gives 14, an 8 by 8 button gives 4.
    const int nSide = std::max(std::min(rc.Width(), rc.Height()) - 6, 4);
    // The image format has no transparency, so the icon is painted over the button's face colour.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    QImage image(nSide, nSide, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    {
        // The inner block ends the painter before the image is turned into a bitmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, nSide, nSide), GetIconImage(OlvoLoadIcon(nIcon)));
    }
    // The button does not take ownership of the bitmap. The callers pass an entry of m_arrows,
    // which lasts as long as the dialog object.
    if (bitmap.CreateFromImage(image))
        static_cast<CButton*>(pButton)->SetBitmap(bitmap);
}

bool CGradientDialog::Checked(int nID) const
{
    return IsDlgButtonChecked(nID) == BST_CHECKED;
}

// Reads the radio buttons and not m_nColorCount, which does not follow the user's clicks until
// OnOK.
int CGradientDialog::CheckedCount() const
{
    return Checked(IDC_GRADIENT_THREE) ? 3 : Checked(IDC_GRADIENT_TWO) ? 2 : kMixed;
}

int CGradientDialog::CheckedDirection() const
{
    if (Checked(IDC_GRADIENT_VERT))
        return kTopToBottom;
    if (Checked(IDC_GRADIENT_HORZ))
        return kLeftToRight;
    return Checked(IDC_GRADIENT_CENTRE) ? kFromCentre : kMixed;
}

void CGradientDialog::EnableVertical(bool bEnable)
{
    GetDlgItem(IDC_GRADIENT_UP)->EnableWindow(bEnable);
    GetDlgItem(IDC_GRADIENT_DOWN)->EnableWindow(bEnable);
}

void CGradientDialog::EnableHorizontal(bool bEnable)
{
    GetDlgItem(IDC_GRADIENT_LEFT)->EnableWindow(bEnable);
    GetDlgItem(IDC_GRADIENT_RIGHT)->EnableWindow(bEnable);
}

void CGradientDialog::Repaint()
{
    // Before the dialog opens and after it closes there is no window to invalidate.
    if (m_preview.GetSafeHwnd() != nullptr)
        m_preview.Invalidate();
}

void CGradientDialog::OnTwoColors()
{
    m_buttons[2].ShowColor(false);
    // With two colours, just a centred gradient on a plain shape has a point to move, and then it
    // moves on both axes.
    const bool bEnable = m_bPlainShape && Checked(IDC_GRADIENT_CENTRE);
    EnableVertical(bEnable);
    EnableHorizontal(bEnable);
    Repaint();
}

void CGradientDialog::OnThreeColors()
{
    // The third button may have been hidden while two colours were chosen, so m_colors decides
    // whether it comes back. A mixed colour stays hidden until OnColor3 stores a picked one.
    m_buttons[2].ShowColor(m_colors[2] != kNoColor);
    const int nDirection = CheckedDirection();
    if (nDirection == kMixed)
    {
        EnableVertical(false);
        EnableHorizontal(false);
    }
    else if (m_bPlainShape)
    {
        // Both tests pass for kFromCentre, so a plain shape then moves on both axes. The other
        // kinds below move along the gradient's own direction, and not at all when it runs from
        // the centre.
        EnableVertical(nDirection != kLeftToRight);
        EnableHorizontal(nDirection != kTopToBottom);
    }
    else
    {
        EnableVertical(nDirection == kTopToBottom);
        EnableHorizontal(nDirection == kLeftToRight);
    }
    Repaint();
}

void CGradientDialog::OnColor12()
{
    // Nothing to store: ApplyTo and OnOK read these two colours from the buttons themselves.
    Repaint();
}

void CGradientDialog::OnColor3()
{
    // Must come before OnThreeColors, which would hide the button again if m_colors[2] were still
    // kNoColor. Picking the third colour also selects three colours.
    m_colors[2] = m_buttons[2].GetColor();
    CheckRadioButton(IDC_GRADIENT_TWO, IDC_GRADIENT_THREE, IDC_GRADIENT_THREE);
    OnThreeColors();
}

void CGradientDialog::OnTopToBottom()
{
    // A straight gradient has a middle to move just when it has three colours. A mixed count
    // disables the arrows as well.
    EnableVertical(CheckedCount() == 3);
    EnableHorizontal(false);
    Repaint();
}

void CGradientDialog::OnLeftToRight()
{
    EnableVertical(false);
    EnableHorizontal(CheckedCount() == 3);
    Repaint();
}

void CGradientDialog::OnFromCentre()
{
    // The count is not tested, because a centred gradient on a plain shape can be moved with two
    // colours as well as with three.
    EnableVertical(m_bPlainShape);
    EnableHorizontal(m_bPlainShape);
    Repaint();
}

// Moves the working centre one step along one axis. Callers leave either dx or dy at zero, so a
// nonzero dx selects X and dx + dy is the step. The result stays within -50 to 50: 48 plus 5 gives
// 50.
void CGradientDialog::Move(int dx, int dy)
{
    int& value = dx != 0 ? m_nWorkX : m_nWorkY;
    // A mixed position starts from the middle, so the first press gives 5 or -5. This also keeps
    // INT_MIN out of the addition below.
    if (value == kMixedPos)
        value = 0;
    const int nNew = std::clamp(value + dx + dy, -kPosLimit, kPosLimit);
    if (nNew == value)
        return;
    value = nNew;
    Repaint();
}

void CGradientDialog::OnOK()
{
    // Must run while the controls still exist, since the results are read from them. With two
    // colours the third button is hidden, so m_colors[2] comes back as kNoColor.
    m_nColorCount = CheckedCount();
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_colors[i] = m_buttons[i].IsColorShown() ? m_buttons[i].GetColor() : kNoColor;
    m_nDirection = CheckedDirection();
    m_nPosX = m_nWorkX;
    m_nPosY = m_nWorkY;
    CDialog::OnOK();
}

// Writes the settings that are known and skips the mixed ones, so the element keeps its own values
// there. It reads the controls, so the dialog must be open.
void CGradientDialog::ApplyTo(COlvoObject& element) const
{
    const int nCount = CheckedCount();
    if (nCount != kMixed)
        element.SetColorCount(nCount);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].IsColorShown())
            element.SetFillColor(static_cast<int>(i), m_buttons[i].GetColor());
    const int nDirection = CheckedDirection();
    if (nDirection != kMixed)
        element.SetGradationEffect(nDirection);
    if (m_nWorkX != kMixedPos)
        element.SetGradationPosX(m_nWorkX);
    if (m_nWorkY != kMixedPos)
        element.SetGradationPosY(m_nWorkY);
}

void CGradientDialog::DrawPreview(CDC* pDC, const CRect& rcClient)
{
    if (rcClient.IsRectEmpty())
        return;
    // Drawn off the screen, the centre line inverted there, then copied.
    CDC dc;
    dc.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, rcClient.Width(), rcClient.Height()))
        return;
    CBitmap* pOld = dc.SelectObject(&bitmap);
    CRect area(0, 0, rcClient.Width(), rcClient.Height());
    dc.FillSolidRect(&area, kGradientWhite);
    if (m_pHead == nullptr)
        dc.DrawEdge(&area, EDGE_SUNKEN, BF_RECT);
    // The sunken edge is 2 pixels wide, and this margin keeps the element from covering it.
    area.DeflateRect(2, 2);

    COlvoObject* pSource = m_pSource != nullptr ? m_pSource : m_pRectangle.get();
    if (pSource != nullptr && !area.IsRectEmpty())
    {
        // The copy starts out linked like its source, so the backup also
        // keeps the source's combination members, which take the settings
        // for the drawing too.
        std::unique_ptr<COlvoObject> pCopy(pSource->Clone(false, false));
        pCopy->SaveBackup(false);
        {
            // Declared after pCopy and in an inner block, so the backups are restored while the
            // copy still exists.
            CBackupScope restore{pCopy.get()};
            for (COlvoObject* p = pCopy.get(); p != nullptr; p = p->GetCombineNext())
                ApplyTo(*p);
            pCopy->DrawPreview(&dc, area, true, true, false);
        }
    }

    const bool bCentre = m_bPlainShape && Checked(IDC_GRADIENT_CENTRE);
    // The line marks the working centre where it has an effect. Without an element list the arrows
    // are hidden, so no line is drawn either.
    if (m_pHead != nullptr && (CheckedCount() == 3 || bCentre))
    {
        const int nDirection = CheckedDirection();
        // Maps -50..50 to 0..100 percent of the height: with 80 pixels, 0 gives 40, and 5 gives 80
        // * 55 / 100 = 44. Inverting the pixels makes the line show on both dark and light
        // colours.
        if (m_nWorkY != kMixedPos && (nDirection == kTopToBottom || bCentre))
            dc.PatBlt(area.left, area.top + area.Height() * (m_nWorkY + kPosLimit) / 100, area.Width(), 1, DSTINVERT);
        if (m_nWorkX != kMixedPos && (nDirection == kLeftToRight || bCentre))
            dc.PatBlt(area.left + area.Width() * (m_nWorkX + kPosLimit) / 100, area.top, 1, area.Height(), DSTINVERT);
    }
    pDC->BitBlt(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height(), &dc, 0, 0, SRCCOPY);
    // The bitmap is destroyed before dc, and GDI does not delete a bitmap that is still selected
    // into a device context.
    dc.SelectObject(pOld);
}

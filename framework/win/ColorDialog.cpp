#include "framework/win/ColorDialog.h"

#include "framework/core/Color.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>

#include <cstring>

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

namespace
{

constexpr int kCustomColors = 16;

QColor ToQColor(COLORREF clr)
{
    return QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// The platform lays the 16 wells out in two rows of eight, filled row by
// row; Qt fills its two rows column by column. Well i of the platform is
// Qt's well QtWell(i), so each colour shows where the platform shows it.
int QtWell(int i)
{
    return (i % 8) * 2 + i / 8;
}

} // namespace

COLORREF* CColorDialog::GetSavedCustomColors()
{
    static COLORREF saved[kCustomColors] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    };
    return saved;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    std::memset(&m_cc, 0, sizeof(m_cc));
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

QColorDialog* CColorDialog::GetColorDialogWidget() const
{
    return static_cast<QColorDialog*>(GetQtDialog());
}

QDialog* CColorDialog::CreateQtDialog(QWidget* pParentWidget)
{
    // Qt keeps its custom colours per process; they are loaded from this
    // dialog's array each time, so each array keeps its own.
    if (m_cc.lpCustColors != nullptr)
        for (int i = 0; i < kCustomColors; ++i)
            QColorDialog::setCustomColor(QtWell(i), ToQColor(m_cc.lpCustColors[i] & 0xFFFFFF));
    auto* pDialog = new QColorDialog(pParentWidget);
    pDialog->setOption(QColorDialog::DontUseNativeDialog, true);
    pDialog->setWindowTitle(QString::fromUtf8("色の設定"));
    // The platform's own labels (Qt's are English here); a text Qt words
    // otherwise stays as Qt has it.
    static const struct
    {
        const char* qt;
        const char* ours;
    } kLabels[] = {
        {"&Basic colors", "基本色(&B):"},
        {"&Custom colors", "作成した色(&C):"},
        {"&Add to Custom Colors", "色の追加(&A)"},
        {"&Pick Screen Color", "画面から色を選ぶ(&P)"},
        {"Hu&e:", "色合い(&E):"},
        {"&Sat:", "鮮やかさ(&S):"},
        {"&Val:", "明るさ(&L):"},
        {"&Red:", "赤(&R):"},
        {"&Green:", "緑(&G):"},
        {"Bl&ue:", "青(&U):"},
        {"Cancel", "キャンセル"},
        {"&Cancel", "キャンセル"},
    };
    for (QLabel* pLabel : pDialog->findChildren<QLabel*>())
        for (const auto& label : kLabels)
            if (pLabel->text() == QLatin1String(label.qt))
                pLabel->setText(QString::fromUtf8(label.ours));
    for (QAbstractButton* pButton : pDialog->findChildren<QAbstractButton*>())
        for (const auto& label : kLabels)
            if (pButton->text() == QLatin1String(label.qt))
                pButton->setText(QString::fromUtf8(label.ours));
    pDialog->setCurrentColor((m_cc.Flags & CC_RGBINIT) ? ToQColor(m_cc.rgbResult & 0xFFFFFF) : QColor(Qt::black));
    return pDialog;
}

BOOL CColorDialog::OnDialogClosed(BOOL bAccepted)
{
    if (m_cc.lpCustColors != nullptr)
        for (int i = 0; i < kCustomColors; ++i)
            m_cc.lpCustColors[i] = FromQColor(QColorDialog::customColor(QtWell(i)));
    if (bAccepted)
        m_cc.rgbResult = FromQColor(GetColorDialogWidget()->currentColor());
    return TRUE;
}

void CColorDialog::SetCurrentColor(COLORREF clr)
{
    if (QColorDialog* pDialog = GetColorDialogWidget())
        pDialog->setCurrentColor(ToQColor(clr & 0xFFFFFF));
}

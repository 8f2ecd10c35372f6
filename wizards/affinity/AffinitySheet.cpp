/*
 * Adds three things around the base sheet's own creation and destruction: the window icon, a zoom
 * combo box in the toolbar, and the input method switched on. OnCreate records in m_bImeWasOpen
 * how it found the input method, and OnDestroy reads that to decide whether to switch it off, so
 * the two must stay a pair.
 */
#include "wizards/affinity/AffinitySheet.h"

#include "framework/win/ComboBox.h"
#include "framework/win/InputMethod.h"
#include "ui/bars/DialogToolBar.h"
#include "wizards/affinity/AffinitySheetImages.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

IMPLEMENT_DYNAMIC(CAffinityWizardSheet, CWizardSheet)

namespace
{

constexpr int kZoomWidth = 64;
constexpr int kZoomDropHeight = 256;
constexpr const char* kZoomChoices[] = {"150%", "125%", "100%", "75%", "50%"};
// Index into kZoomChoices, so 2 selects "100%"; it must move if entries are added before that one.
constexpr int kZoomStart = 2;

} // namespace

CAffinityWizardSheet::CAffinityWizardSheet(UINT nIDCaption, CWnd* pParentWnd, int nFlags, UINT iSelectPage,
                                           UINT nToolBarId, BOOL bLargeButtons, BOOL bStatusBar)
    : CWizardSheet(nIDCaption, pParentWnd, nFlags, iSelectPage, nToolBarId, bLargeButtons, bStatusBar)
{
}

int CAffinityWizardSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWizardSheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The window layer carries no icons of its own; the title bar's is the toolkit's.
    const QImage icon = AffinitySheetIcon();
    if (GetWidget() != nullptr && !icon.isNull())
        GetWidget()->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    if (CDialogToolBar* pBar = GetToolBar())
    {
        // The box goes in at index 0 and the separator below at index 1, which puts both ahead of
        // the buttons.
        m_pZoomCombo = pBar->AddComboBox(0, ID_AFFINITY_ZOOM, kZoomWidth, kZoomDropHeight, CBS_DROPDOWN);
        if (m_pZoomCombo != nullptr)
        {
            for (const char* pszChoice : kZoomChoices)
                m_pZoomCombo->AddString(pszChoice);
            m_pZoomCombo->SetCurSel(kZoomStart);
            // Its place in the bar is as wide as the box that stands there.
            CRect rcCombo;
            m_pZoomCombo->GetWindowRect(&rcCombo);
            const int nPlace = pBar->CommandToIndex(ID_AFFINITY_ZOOM);
            // For a TBBS_SEPARATOR entry the last argument is a width in pixels, not an image
            // index.
            if (nPlace >= 0)
                pBar->SetButtonInfo(nPlace, ID_AFFINITY_ZOOM, TBBS_SEPARATOR, rcCombo.Width());
        }
        pBar->InsertSeparator(1);
    }
    if (HIMC hIMC = ImmGetContext(m_hWnd))
    {
        m_bImeWasOpen = ImmGetOpenStatus(hIMC);
        if (!m_bImeWasOpen)
            ImmSetOpenStatus(hIMC, TRUE);
        ImmReleaseContext(m_hWnd, hIMC);
    }
    return 0;
}

void CAffinityWizardSheet::OnDestroy()
{
    if (HIMC hIMC = ImmGetContext(m_hWnd))
    {
        // An input method that has been closed since is left alone.
        if (!m_bImeWasOpen && ImmGetOpenStatus(hIMC))
            ImmSetOpenStatus(hIMC, FALSE);
        ImmReleaseContext(m_hWnd, hIMC);
    }
    m_pZoomCombo = nullptr;
    CWizardSheet::OnDestroy();
}

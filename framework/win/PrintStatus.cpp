/*
 * Shows a small dialog while a print job runs and lets its user stop the job. Cancel only sets a
 * shared abort flag; the job learns of it by calling AfxPrintAbortProc, which also pumps the
 * events that let the click arrive. The constructor clears the flag, disables the main window and
 * registers the object as current; the destructor undoes the last two but leaves the flag as it
 * is.
 */
#include "framework/win/PrintStatus.h"

#include "framework/core/CodePage.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
BOOL g_bUserAbort = FALSE;
CPrintStatus* g_pCurrent = nullptr;
} // namespace

BOOL AfxGetUserAbort()
{
    return g_bUserAbort;
}

void AfxSetUserAbort(BOOL bAbort)
{
    g_bUserAbort = bAbort;
}

// Once the flag is set, no more events are processed and the answer stays FALSE until the flag is
// cleared. Event handlers may run inside this call.
BOOL AfxPrintAbortProc()
{
    if (!g_bUserAbort)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !g_bUserAbort;
}

CPrintStatus::CPrintStatus(CWnd* pOwner, const CString& strDocName, const CString& strPrinter, const CString& strPort)
{
    QWidget* pParent = pOwner != nullptr ? pOwner->GetWidget() : nullptr;
    m_pDialog = new QDialog(pParent != nullptr ? pParent->window() : nullptr);
    m_pDialog->setObjectName(QStringLiteral("printStatus"));
    // Closing the dialog by its frame only hides it, so m_pDialog stays valid for SetPage and the
    // destructor.
    m_pDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pDialog->setWindowTitle(Cp932ToQString(AfxGetAppName()));
    auto* pLayout = new QVBoxLayout(m_pDialog);
    auto* pDoc = new QLabel(ToQString(strDocName), m_pDialog);
    pDoc->setObjectName(QStringLiteral("docName"));
    pDoc->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pDoc, 0, Qt::AlignHCenter);
    // The two-argument arg() fills both places in one pass, so a "%2" within the printer's name is
    // not replaced.
    auto* pPrinter = new QLabel(QString::fromUtf8("%1 (%2)").arg(ToQString(strPrinter), ToQString(strPort)), m_pDialog);
    pPrinter->setObjectName(QStringLiteral("printerName"));
    pPrinter->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pPrinter, 0, Qt::AlignHCenter);
    auto* pPage = new QLabel(m_pDialog);
    pPage->setObjectName(QStringLiteral("pageNum"));
    pLayout->addWidget(pPage, 0, Qt::AlignHCenter);
    auto* pCancel = new QPushButton(QString::fromUtf8("キャンセル"), m_pDialog);
    pCancel->setObjectName(QStringLiteral("cancel"));
    pLayout->addWidget(pCancel, 0, Qt::AlignHCenter);
    QObject::connect(pCancel, &QPushButton::clicked, m_pDialog, [] { AfxSetUserAbort(TRUE); });
    m_pDialog->adjustSize();
    // Centred over its owner, or the screen.
    const QWidget* pOver = m_pDialog->parentWidget();
    const QRect area = pOver != nullptr                   ? pOver->frameGeometry()
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect();
    if (area.isValid())
        m_pDialog->move(area.center() - m_pDialog->rect().center());
    m_pDialog->show();
    AfxSetUserAbort(FALSE);
    CWnd* pMain = AfxGetMainWnd();
    // Only a window that was enabled is remembered, so the destructor does not enable one that
    // something else had disabled.
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr && pMain->IsWindowEnabled())
    {
        pMain->EnableWindow(FALSE);
        m_pDisabled = pMain;
    }
    g_pCurrent = this;
}

CPrintStatus::~CPrintStatus()
{
    // The remembered pointer is used only if it is still the main window.
    if (m_pDisabled != nullptr && AfxGetMainWnd() == m_pDisabled)
        m_pDisabled->EnableWindow(TRUE);
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
    m_pDialog->hide();
    delete m_pDialog;
}

void CPrintStatus::SetPage(UINT nPage)
{
    if (auto* pLabel = m_pDialog->findChild<QLabel*>(QStringLiteral("pageNum")))
        pLabel->setText(QString::fromUtf8("ページ %1").arg(nPage));
}

CPrintStatus* CPrintStatus::Current()
{
    return g_pCurrent;
}

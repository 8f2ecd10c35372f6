/*
 * Runs a modeless find or replace dialog built from Qt widgets and reports its button presses to
 * an owner window as a registered message. Create builds the widgets and puts the starting texts
 * and flags into m_fr, the record the owner reads. A click goes to Notify, which has ReadControls
 * bring the widgets' state into m_fr and then sends the record's address. Closing the dialog goes
 * through DestroyWindow, which sends one last notification and then deletes the object.
 * LiveDialogs is the shared list that ties an address in a message back to its object.
 */
#include "framework/win/FindReplaceDialog.h"

#include "framework/core/CodePage.h"
#include "framework/win/Wnd.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The dialogs alive, for GetNotifier.
std::vector<CFindReplaceDialog*>& LiveDialogs()
{
    // Built on first use, so a dialog constructed during static initialisation still finds a ready
    // list. The pointers are not owned: the constructor adds one and the destructor takes it out.
    static std::vector<CFindReplaceDialog*> dialogs;
    return dialogs;
}

// Copies text into a buffer of nSize bytes, cutting it where needed so that the closing zero fits.
// With nSize 128 at most 127 bytes go over; a two-byte character starting at offset 126 would end
// at 128, so the copy then stops at 126 bytes. nSize must be at least 1, since the zero is written
// even for an empty text.
void CopyText(char* pTo, size_t nSize, const CString& text)
{
    // Whole characters only.
    size_t n = 0;
    const char* p = text.GetString();
    const size_t nLength = static_cast<size_t>(text.GetLength());
    while (n < nLength)
    {
        // A lead byte at the very end of the text has no second byte and counts as one, which
        // keeps the scan inside the string.
        const size_t nChar = IsLeadByte932(static_cast<BYTE>(p[n])) && n + 1 < nLength ? 2 : 1;
        if (n + nChar >= nSize)
            break;
        n += nChar;
    }
    std::memcpy(pTo, p, n);
    pTo[n] = '\0';
}
} // namespace

UINT AfxFindReplaceMessage()
{
    // Registered on the first call and kept, so later calls cost nothing and give the same number.
    static const UINT nMessage = RegisterWindowMessage(FINDMSGSTRING);
    return nMessage;
}

CFindReplaceDialog::CFindReplaceDialog()
{
    std::memset(&m_fr, 0, sizeof m_fr);
    m_fr.lStructSize = sizeof m_fr;
    // The record points into this object's own buffers, so the texts an owner reads through m_fr
    // live exactly as long as the object does.
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
    LiveDialogs().push_back(this);
}

CFindReplaceDialog::~CFindReplaceDialog()
{
    auto& live = LiveDialogs();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_pDialog != nullptr)
    {
        // The finished signal is cut first: its handler calls DestroyWindow, which must not run on
        // an object already being deleted.
        QObject::disconnect(m_pDialog, nullptr, nullptr, nullptr);
        m_pDialog->hide();
        // The destructor can run inside the dialog's own finished signal, so the widget is left
        // for the event loop to delete after that signal has returned.
        m_pDialog->deleteLater();
    }
}

// Compares addresses without reading through lParam, so a value that belongs to no live dialog
// gives null.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    for (CFindReplaceDialog* pDialog : LiveDialogs())
        if (reinterpret_cast<LPARAM>(&pDialog->m_fr) == lParam)
            return pDialog;
    return nullptr;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd)
{
    // m_pDialog is not cleared again after this, so one object shows one dialog in its life and a
    // second call fails.
    if (m_pDialog != nullptr)
        return FALSE;
    m_bFindOnly = bFindDialogOnly != FALSE;
    m_pOwner = pParentWnd;
    m_fr.hwndOwner = pParentWnd;
    // The action bits are masked out, so FindNext, ReplaceAll, IsTerminating and the like answer
    // no until the first notification.
    m_fr.Flags = dwFlags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    CopyText(m_szFindWhat, sizeof m_szFindWhat, lpszFindWhat != nullptr ? CString(lpszFindWhat) : CString());
    CopyText(m_szReplaceWith, sizeof m_szReplaceWith,
             lpszReplaceWith != nullptr ? CString(lpszReplaceWith) : CString());

    QWidget* pParent =
        pParentWnd != nullptr && pParentWnd->GetWidget() != nullptr ? pParentWnd->GetWidget()->window() : nullptr;
    auto* pDialog = new QDialog(pParent);
    m_pDialog = pDialog;
    pDialog->setObjectName(QStringLiteral("findReplace"));
    pDialog->setModal(false);
    pDialog->setWindowTitle(QString::fromUtf8(m_bFindOnly ? "検索" : "置換"));
    auto* pLayout = new QHBoxLayout(pDialog);
    auto* pLeft = new QGridLayout;
    auto* pFindLabel = new QLabel(QString::fromUtf8("検索する文字列(&N):"), pDialog);
    auto* pFind = new QLineEdit(Cp932ToQString(m_szFindWhat), pDialog);
    pFind->setObjectName(QStringLiteral("findWhat"));
    // This limit counts characters while the buffer counts bytes. 100 double-byte characters pass
    // here but take 200 bytes, and CopyText then keeps the first 63 of them.
    pFind->setMaxLength(static_cast<int>(sizeof m_szFindWhat) - 1);
    pFindLabel->setBuddy(pFind);
    pLeft->addWidget(pFindLabel, 0, 0);
    pLeft->addWidget(pFind, 0, 1);
    if (!m_bFindOnly)
    {
        auto* pReplaceLabel = new QLabel(QString::fromUtf8("置換後の文字列(&P):"), pDialog);
        auto* pReplace = new QLineEdit(Cp932ToQString(m_szReplaceWith), pDialog);
        pReplace->setObjectName(QStringLiteral("replaceWith"));
        pReplace->setMaxLength(static_cast<int>(sizeof m_szReplaceWith) - 1);
        pReplaceLabel->setBuddy(pReplace);
        pLeft->addWidget(pReplaceLabel, 1, 0);
        pLeft->addWidget(pReplace, 1, 1);
    }
    auto* pWhole = new QCheckBox(QString::fromUtf8("単語単位で探す(&W)"), pDialog);
    pWhole->setObjectName(QStringLiteral("wholeWord"));
    pWhole->setChecked((m_fr.Flags & FR_WHOLEWORD) != 0);
    // The FR_NO flags grey a control and the FR_HIDE flags remove it from view. Its checked state
    // still counts in both cases, because ReadControls asks only whether the box is checked.
    pWhole->setEnabled((dwFlags & FR_NOWHOLEWORD) == 0);
    pWhole->setVisible((dwFlags & FR_HIDEWHOLEWORD) == 0);
    auto* pCase = new QCheckBox(QString::fromUtf8("大文字と小文字を区別する(&C)"), pDialog);
    pCase->setObjectName(QStringLiteral("matchCase"));
    pCase->setChecked((m_fr.Flags & FR_MATCHCASE) != 0);
    pCase->setEnabled((dwFlags & FR_NOMATCHCASE) == 0);
    pCase->setVisible((dwFlags & FR_HIDEMATCHCASE) == 0);
    // Beside the direction box when there is one.
    const int nBoxSpan = m_bFindOnly ? 1 : 2;
    pLeft->addWidget(pWhole, 2, 0, 1, nBoxSpan);
    pLeft->addWidget(pCase, 3, 0, 1, nBoxSpan);
    if (m_bFindOnly)
    {
        auto* pDirection = new QGroupBox(QString::fromUtf8("検索する方向"), pDialog);
        auto* pDirLayout = new QHBoxLayout(pDirection);
        auto* pUp = new QRadioButton(QString::fromUtf8("上へ(&U)"), pDirection);
        auto* pDown = new QRadioButton(QString::fromUtf8("下へ(&D)"), pDirection);
        pUp->setObjectName(QStringLiteral("up"));
        pDown->setObjectName(QStringLiteral("down"));
        (SearchDown() ? pDown : pUp)->setChecked(true);
        pDirLayout->addWidget(pUp);
        pDirLayout->addWidget(pDown);
        pDirection->setEnabled((dwFlags & FR_NOUPDOWN) == 0);
        pDirection->setVisible((dwFlags & FR_HIDEUPDOWN) == 0);
        pLeft->addWidget(pDirection, 2, 1, 2, 1, Qt::AlignRight);
    }
    pLayout->addLayout(pLeft);
    auto* pButtons = new QVBoxLayout;
    // A button with a flag sends that flag through Notify; one with 0 rejects the dialog, which
    // leads to the finished handler below. The object names are what the enabling code looks up.
    auto addButton = [&](const char* name, const char* text, DWORD dwFlag) {
        auto* pButton = new QPushButton(QString::fromUtf8(text), pDialog);
        pButton->setObjectName(QString::fromLatin1(name));
        pButtons->addWidget(pButton);
        if (dwFlag != 0)
            QObject::connect(pButton, &QPushButton::clicked, pDialog, [this, dwFlag] { Notify(dwFlag); });
        else
            QObject::connect(pButton, &QPushButton::clicked, pDialog, &QDialog::reject);
        return pButton;
    };
    QPushButton* pNext = addButton("findNext", "次を検索(&F)", FR_FINDNEXT);
    pNext->setDefault(true);
    if (!m_bFindOnly)
    {
        addButton("replace", "置換して次に(&R)", FR_REPLACE);
        addButton("replaceAll", "すべて置換(&A)", FR_REPLACEALL);
    }
    addButton("cancel", "キャンセル", 0);
    pButtons->addStretch();
    pLayout->addLayout(pButtons);
    // Find Next stays greyed while there is nothing to find.
    auto enable = [pDialog, pFind] {
        // A find-only dialog has no replace buttons; findChild then gives null and the name is
        // passed over.
        for (const char* name : {"findNext", "replace", "replaceAll"})
            if (auto* pButton = pDialog->findChild<QPushButton*>(QString::fromLatin1(name)))
                pButton->setEnabled(!pFind->text().isEmpty());
    };
    QObject::connect(pFind, &QLineEdit::textChanged, pDialog, enable);
    // The starting text was set before the connection was made, so the first state has to be
    // worked out by hand.
    enable();
    // Cancel and Esc both end in finished, so the owner gets its ending notification on either way
    // out.
    QObject::connect(pDialog, &QDialog::finished, pDialog, [this] { DestroyWindow(); });

    pDialog->adjustSize();
    if (pParent != nullptr)
        pDialog->move(pParent->frameGeometry().center() - pDialog->rect().center());
    pDialog->show();
    return TRUE;
}

// Brings texts and options from the widgets into the buffers and m_fr.Flags. Widgets are found by
// object name, so a name changed in Create must change here too. A control that does not exist
// leaves its text or direction untouched: a replace dialog has no direction buttons and keeps the
// FR_DOWN given to Create.
void CFindReplaceDialog::ReadControls()
{
    if (m_pDialog == nullptr)
        return;
    if (auto* p = m_pDialog->findChild<QLineEdit*>(QStringLiteral("findWhat")))
        CopyText(m_szFindWhat, sizeof m_szFindWhat, FromQString(p->text()));
    if (auto* p = m_pDialog->findChild<QLineEdit*>(QStringLiteral("replaceWith")))
        CopyText(m_szReplaceWith, sizeof m_szReplaceWith, FromQString(p->text()));
    DWORD dwFlags = m_fr.Flags & ~(FR_WHOLEWORD | FR_MATCHCASE);
    if (auto* p = m_pDialog->findChild<QCheckBox*>(QStringLiteral("wholeWord")); p != nullptr && p->isChecked())
        dwFlags |= FR_WHOLEWORD;
    if (auto* p = m_pDialog->findChild<QCheckBox*>(QStringLiteral("matchCase")); p != nullptr && p->isChecked())
        dwFlags |= FR_MATCHCASE;
    if (auto* p = m_pDialog->findChild<QRadioButton*>(QStringLiteral("down")))
        dwFlags = p->isChecked() ? (dwFlags | FR_DOWN) : (dwFlags & ~FR_DOWN);
    m_fr.Flags = dwFlags;
}

void CFindReplaceDialog::Notify(DWORD dwFlag)
{
    ReadControls();
    // Just one action bit is set at a time. After Find Next and then Replace, the flags hold
    // FR_REPLACE without FR_FINDNEXT.
    m_fr.Flags = (m_fr.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM)) | dwFlag;
    // Sending is the last step, so an owner that closes the dialog while handling Find Next leaves
    // nothing here that would touch the deleted object.
    if (m_pOwner != nullptr)
        m_pOwner->SendMessage(AfxFindReplaceMessage(), 0, reinterpret_cast<LPARAM>(&m_fr));
}

// Returns FALSE when Create has not made a dialog. After TRUE the object is gone by default, and
// the caller must drop its pointer.
BOOL CFindReplaceDialog::DestroyWindow()
{
    if (m_pDialog == nullptr)
        return FALSE;
    // The owner is told first, while m_fr and its texts still exist; the reverse order would send
    // the address of freed memory.
    Notify(FR_DIALOGTERM);
    PostNcDestroy();
    return TRUE;
}

void CFindReplaceDialog::PostNcDestroy()
{
    // The virtual destructor lets a derived object be deleted correctly from here. No member may
    // be touched after this call returns.
    delete this;
}

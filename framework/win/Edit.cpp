#include "framework/win/Edit.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/InputMethod.h"
#include "framework/win/WndPrivate.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <limits>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace
{

constexpr int kNoLimit = 0x7FFFFFFE;

// The input context shows what is being composed in the edit.
void NoteComposition(CEdit* pEdit, const QInputMethodEvent* pEvent)
{
    if (AfxIsLiveWindow(pEdit))
        AfxNoteComposition(pEdit, FromQString(pEvent->preeditString()), FromQString(pEvent->commitString()));
}

// Whatever reaches a single-line edit (typing, the input method, pasting)
// must fit code page 932 and the limit.
class CEditValidator : public QValidator
{
public:
    CEditValidator(CEdit* pEdit, QObject* pParent) : QValidator(pParent), m_pEdit(pEdit) {}

    State validate(QString& input, int&) const override
    {
        if (!AfxIsLiveWindow(m_pEdit))
            return Acceptable;
        bool bLossless = true;
        const CString bytes = FromQString(input, &bLossless);
        if (!bLossless)
            return Invalid;
        // Text set past the limit may still be shortened.
        const int before = m_pEdit->GetWindowTextLength();
        return bytes.GetLength() > m_pEdit->ByteLimit() && bytes.GetLength() > before ? Invalid : Acceptable;
    }

private:
    CEdit* m_pEdit;
};

// The multi-line edit checks what is pasted or composed the same way.
class CMultiLineWidget : public QPlainTextEdit
{
public:
    CMultiLineWidget(CEdit* pEdit, QWidget* pParent) : QPlainTextEdit(pParent), m_pEdit(pEdit) {}

protected:
    bool canInsertFromMimeData(const QMimeData* pSource) const override
    {
        return pSource->hasText() && Fits(pSource->text());
    }
    void insertFromMimeData(const QMimeData* pSource) override
    {
        if (pSource->hasText() && Fits(pSource->text()))
            QPlainTextEdit::insertFromMimeData(pSource);
        else
            MessageBeep(0);
    }
    void inputMethodEvent(QInputMethodEvent* pEvent) override
    {
        if (!pEvent->commitString().isEmpty() && !Fits(pEvent->commitString()))
        {
            MessageBeep(0);
            QInputMethodEvent stripped(pEvent->preeditString(), pEvent->attributes());
            NoteComposition(m_pEdit, &stripped);
            QPlainTextEdit::inputMethodEvent(&stripped);
            return;
        }
        NoteComposition(m_pEdit, pEvent);
        QPlainTextEdit::inputMethodEvent(pEvent);
    }

private:
    bool Fits(const QString& added) const
    {
        if (!AfxIsLiveWindow(m_pEdit))
            return false;
        bool bLossless = true;
        const CString bytes = m_pEdit->BytesOf(added);
        FromQString(added, &bLossless);
        if (!bLossless)
            return false;
        const QTextCursor c = textCursor();
        const int selected = m_pEdit->BytesOf(c.selectedText().replace(QChar(0x2029), QLatin1Char('\n'))).GetLength();
        const int now = m_pEdit->BytesOf(toPlainText()).GetLength();
        return now - selected + bytes.GetLength() <= m_pEdit->ByteLimit();
    }

    CEdit* m_pEdit;
};

// A number edit refuses composed text with other characters than digits,
// as it refuses typed ones.
class CLineWidget : public QLineEdit
{
public:
    CLineWidget(CEdit* pEdit, QWidget* pParent) : QLineEdit(pParent), m_pEdit(pEdit) {}

protected:
    void inputMethodEvent(QInputMethodEvent* pEvent) override
    {
        const QString commit = pEvent->commitString();
        const bool bNumber = AfxIsLiveWindow(m_pEdit) && (m_pEdit->GetStyle() & ES_NUMBER);
        const bool bDigits = std::all_of(commit.begin(), commit.end(),
                                         [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (bNumber && !bDigits)
        {
            MessageBeep(0);
            QInputMethodEvent stripped(pEvent->preeditString(), pEvent->attributes());
            NoteComposition(m_pEdit, &stripped);
            QLineEdit::inputMethodEvent(&stripped);
            return;
        }
        NoteComposition(m_pEdit, pEvent);
        QLineEdit::inputMethodEvent(pEvent);
    }

private:
    CEdit* m_pEdit;
};

} // namespace

CEdit::CEdit() = default;

CEdit::~CEdit()
{
    DestroyWindow();
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    m_strCreateText = cs.lpszName != nullptr ? cs.lpszName : "";
    return CWnd::PreCreateWindow(cs);
}

QWidget* CEdit::CreateWidget(QWidget* pParentWidget)
{
    const DWORD style = m_dwCreateStyle;
    Qt::Alignment align = Qt::AlignLeft;
    if (style & ES_CENTER)
        align = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        align = Qt::AlignRight;
    if (style & ES_MULTILINE)
    {
        auto* pText = new CMultiLineWidget(this, pParentWidget);
        QString text = ToQString(m_strCreateText);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        pText->setPlainText(text);
        pText->setReadOnly((style & ES_READONLY) != 0);
        pText->setTabChangesFocus(true);
        pText->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                       : QPlainTextEdit::WidgetWidth);
        pText->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        pText->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QObject::connect(pText, &QPlainTextEdit::textChanged, pText, [this]() {
            if (AfxIsLiveWindow(this))
                TextChanged();
        });
        return pText;
    }
    auto* pLine = new CLineWidget(this, pParentWidget);
    // The byte limit is ours; the toolkit's character limit must never cut first.
    pLine->setMaxLength(std::numeric_limits<int>::max());
    pLine->setText(ToQString(m_strCreateText));
    pLine->setAlignment(align | Qt::AlignVCenter);
    pLine->setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_PASSWORD)
        pLine->setEchoMode(QLineEdit::Password);
    pLine->setValidator(new CEditValidator(this, pLine));
    QObject::connect(pLine, &QLineEdit::textChanged, pLine, [this]() {
        if (AfxIsLiveWindow(this))
            TextChanged();
    });
    return pLine;
}

QLineEdit* CEdit::Line() const
{
    return qobject_cast<QLineEdit*>(GetWidget());
}

QPlainTextEdit* CEdit::Multi() const
{
    return qobject_cast<QPlainTextEdit*>(GetWidget());
}

QString CEdit::WidgetText() const
{
    if (QLineEdit* pLine = Line())
        return pLine->text();
    if (QPlainTextEdit* pText = Multi())
        return pText->toPlainText();
    return QString();
}

CString CEdit::BytesOf(const QString& text) const
{
    if (Multi() == nullptr)
        return FromQString(text);
    QString platform = text;
    platform.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(platform);
}

int CEdit::ByteIndexOf(const QString& text, int nIndex) const
{
    return BytesOf(text.left(std::clamp(nIndex, 0, static_cast<int>(text.size())))).GetLength();
}

int CEdit::QtIndexOf(const QString& text, int nByte) const
{
    const bool bMulti = Multi() != nullptr;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i)
    {
        if (bytes >= nByte)
            return i;
        const QChar ch = text[i];
        if (bMulti && ch == QLatin1Char('\n'))
            bytes += 2;
        else
            bytes += std::max(1, FromQString(QString(ch)).GetLength());
    }
    return static_cast<int>(text.size());
}

void CEdit::TextChanged()
{
    AfxGetWndPrivate(this)->strText = BytesOf(WidgetText());
    AfxNotifyParent(this, EN_CHANGE);
}

bool CEdit::AcceptChar(BYTE ch)
{
    if (m_bTrailExpected)
    {
        m_bTrailExpected = false;
        const bool bRefuse = m_bRefuseTrail;
        m_bRefuseTrail = false;
        return !bRefuse;
    }
    if (ch < 0x20 || (GetStyle() & ES_READONLY))
        return true;
    const bool bLead = IsLeadByte932(ch);
    m_bTrailExpected = bLead;
    m_bRefuseTrail = false;
    bool bAccept = true;
    if ((GetStyle() & ES_NUMBER) && !(ch >= '0' && ch <= '9'))
    {
        MessageBeep(0);
        bAccept = false;
    }
    else
    {
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        const int now = BytesOf(WidgetText()).GetLength();
        if (now - (nEnd - nStart) + (bLead ? 2 : 1) > m_nLimit)
        {
            AfxNotifyParent(this, EN_MAXTEXT);
            bAccept = false;
        }
    }
    m_bRefuseTrail = bLead && !bAccept;
    return bAccept;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CHAR:
        if (!AcceptChar(static_cast<BYTE>(wParam)))
            return 0;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        QString text = ToQString(CString(reinterpret_cast<LPCSTR>(lParam)));
        if (QLineEdit* pLine = Line())
            pLine->setText(text);
        else if (QPlainTextEdit* pText = Multi())
            pText->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return r;
    }
    case WM_SETFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParent(this, EN_SETFOCUS);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParent(this, EN_KILLFOCUS);
        return r;
    }
    case WM_SETFONT:
        AfxSetWidgetFont(GetWidget(), wParam, lParam);
        return 0;
    case WM_GETFONT:
        return GetFont() != nullptr ? reinterpret_cast<LRESULT>(GetFont()->m_hObject) : 0;
    case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (Multi() != nullptr && (GetStyle() & ES_WANTRETURN) && pMsg != nullptr && pMsg->message == WM_KEYDOWN &&
            pMsg->wParam == 0x0D)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case EM_LIMITTEXT:
        m_nLimit = wParam == 0 || wParam > static_cast<WPARAM>(kNoLimit) ? kNoLimit : static_cast<int>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return m_nLimit;
    case EM_GETSEL: {
        const QString text = WidgetText();
        int start = 0, end = 0;
        if (QLineEdit* pLine = Line())
        {
            if (pLine->hasSelectedText())
            {
                start = pLine->selectionStart();
                end = pLine->selectionEnd();
            }
            else
                start = end = pLine->cursorPosition();
        }
        else if (QPlainTextEdit* pText = Multi())
        {
            start = pText->textCursor().selectionStart();
            end = pText->textCursor().selectionEnd();
        }
        const int b0 = ByteIndexOf(text, start), b1 = ByteIndexOf(text, end);
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(b0);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b1);
        return MAKELONG(static_cast<WORD>(std::min(b0, 0xFFFF)), static_cast<WORD>(std::min(b1, 0xFFFF)));
    }
    case EM_SETSEL: {
        const QString text = WidgetText();
        auto nStart = static_cast<int>(static_cast<LONG>(wParam));
        auto nEnd = static_cast<int>(static_cast<LONG>(lParam));
        const int len = BytesOf(text).GetLength();
        int start = 0, end = 0;
        if (nStart == -1)
        {
            // No selection: the caret stays where the selection began.
            int s = 0, e = 0;
            GetSel(s, e);
            start = end = QtIndexOf(text, s);
        }
        else
        {
            if (nEnd < 0 || nEnd > len)
                nEnd = len;
            nStart = std::clamp(nStart, 0, len);
            start = QtIndexOf(text, nStart);
            end = QtIndexOf(text, nEnd);
        }
        if (QLineEdit* pLine = Line())
        {
            if (start == end)
                pLine->setCursorPosition(start);
            else if (start < end)
                pLine->setSelection(start, end - start);
            else
                pLine->setSelection(start, end - start);
        }
        else if (QPlainTextEdit* pText = Multi())
        {
            QTextCursor c = pText->textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            pText->setTextCursor(c);
        }
        return 0;
    }
    case EM_REPLACESEL: {
        QString text = ToQString(CString(reinterpret_cast<LPCSTR>(lParam)));
        if (QLineEdit* pLine = Line())
            pLine->insert(text);
        else if (QPlainTextEdit* pText = Multi())
            pText->insertPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return 0;
    }
    case EM_CANUNDO:
        if (QLineEdit* pLine = Line())
            return pLine->isUndoAvailable();
        if (QPlainTextEdit* pText = Multi())
            return pText->document()->isUndoAvailable();
        return FALSE;
    case EM_UNDO:
    case WM_UNDO:
        if (QLineEdit* pLine = Line(); pLine != nullptr && pLine->isUndoAvailable())
        {
            pLine->undo();
            return TRUE;
        }
        if (QPlainTextEdit* pText = Multi(); pText != nullptr && pText->document()->isUndoAvailable())
        {
            pText->undo();
            return TRUE;
        }
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        if (QLineEdit* pLine = Line())
        {
            // Setting the text again is the toolkit's one way to forget its undo steps.
            const QSignalBlocker block(pLine);
            const int pos = pLine->cursorPosition();
            const bool bModified = pLine->isModified();
            pLine->setText(pLine->text());
            pLine->setCursorPosition(pos);
            pLine->setModified(bModified);
        }
        else if (QPlainTextEdit* pText = Multi())
            pText->document()->clearUndoRedoStacks();
        return 0;
    case EM_SETREADONLY:
        ModifyStyle(ES_READONLY, wParam ? ES_READONLY : 0);
        if (QLineEdit* pLine = Line())
            pLine->setReadOnly(wParam != 0);
        else if (QPlainTextEdit* pText = Multi())
            pText->setReadOnly(wParam != 0);
        return TRUE;
    case EM_GETMODIFY:
        if (QLineEdit* pLine = Line())
            return pLine->isModified();
        if (QPlainTextEdit* pText = Multi())
            return pText->document()->isModified();
        return FALSE;
    case EM_SETMODIFY:
        if (QLineEdit* pLine = Line())
            pLine->setModified(wParam != 0);
        else if (QPlainTextEdit* pText = Multi())
            pText->document()->setModified(wParam != 0);
        return 0;
    case WM_CLEAR:
        if (QLineEdit* pLine = Line())
            pLine->del();
        else if (QPlainTextEdit* pText = Multi())
            pText->textCursor().removeSelectedText();
        return 0;
    case WM_COPY:
        if (QLineEdit* pLine = Line())
            pLine->copy();
        else if (QPlainTextEdit* pText = Multi())
            pText->copy();
        return 0;
    case WM_CUT:
        if (QLineEdit* pLine = Line())
            pLine->cut();
        else if (QPlainTextEdit* pText = Multi())
            pText->cut();
        return 0;
    case WM_PASTE:
        if (QLineEdit* pLine = Line())
            pLine->paste();
        else if (QPlainTextEdit* pText = Multi())
            pText->paste();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CEdit::LimitText(int nChars)
{
    ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, nChars)), 0);
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

DWORD CEdit::GetSel() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    SetSel(static_cast<int>(static_cast<SHORT>(LOWORD(dwSelection))),
           static_cast<int>(static_cast<SHORT>(HIWORD(dwSelection))), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(static_cast<LONG>(nStartChar)),
                  static_cast<LPARAM>(static_cast<LONG>(nEndChar)));
}

void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                  reinterpret_cast<LPARAM>(lpszNewText != nullptr ? lpszNewText : ""));
}

BOOL CEdit::CanUndo() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0));
}

BOOL CEdit::Undo()
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0));
}

void CEdit::EmptyUndoBuffer()
{
    ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}

BOOL CEdit::GetModify() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CEdit::SetModify(BOOL bModified)
{
    ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

void CEdit::Clear()
{
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}

void CEdit::Copy()
{
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}

void CEdit::Cut()
{
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}

void CEdit::Paste()
{
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

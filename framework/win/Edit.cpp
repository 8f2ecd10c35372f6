/*
 * Puts the platform's edit control messages over a QLineEdit for one line or a QPlainTextEdit for
 * several. The thin methods at the end send messages that DefWindowProc carries out, converting
 * between byte offsets of the window's text, with two-byte line ends on several lines, and the
 * widget's UTF-16 positions. Typed bytes are checked by AcceptChar, composed text by
 * TranslateInputMethod, pasted text by the validator or the multi-line widget. Changes of the text
 * lead to TextChanged, which stores the new bytes before it notifies the parent. A notified
 * handler may destroy the window, hence the AfxIsLiveWindow checks after sending.
 */
#include "framework/win/Edit.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace
{

// The limit in bytes that stands for none: EM_LIMITTEXT stores it for 0 and for anything larger
// than it.
constexpr int kNoLimit = 0x7FFFFFFE;

// Whether each character of the input that code page 932 lacks is one the
// edit already shows (a name the program set), so that the text around it
// can still be edited.
bool OnlyShownOutside932(const QString& input, const QString& shown)
{
    // Both texts are compared as whole code points, so a surrogate pair counts as one character.
    // With "é.txt" shown, typing "1" passes because é is already there, while typing "ü" is
    // refused.
    const QList<uint> now = shown.toUcs4();
    for (const uint ch : input.toUcs4())
    {
        if (ch < 0x80 || now.contains(ch))
            continue;
        const char32_t one = ch;
        if (!CanRepresentIn932(QString::fromUcs4(&one, 1)))
            return false;
    }
    return true;
}

// Whatever reaches a single-line edit (typing, the input method, pasting)
// must fit code page 932 and the limit.
class CEditValidator : public QValidator
{
public:
    CEditValidator(CEdit* pEdit, QObject* pParent) : QValidator(pParent), m_pEdit(pEdit) {}

    State validate(QString& input, int&) const override
    {
        // The widget can outlive the window it serves, so the window is checked before anything is
        // asked of it. Without one there is no limit to apply and the input passes.
        if (!AfxIsLiveWindow(m_pEdit))
            return Acceptable;
        bool bLossless = true;
        FromQString(input, &bLossless);
        // The widget already holds the input while it is checked; what it
        // showed before is the text last taken.
        if (!bLossless && !OnlyShownOutside932(input, ToQString(AfxGetWndPrivate(m_pEdit)->strText)))
            return Invalid;
        const CString bytes = m_pEdit->BytesOf(input);
        // Text set past the limit may still be shortened.
        const int before = m_pEdit->GetWindowTextLength();
        // Refused only when the input is both over the limit and longer than the text before. With
        // a limit of 5 and 8 bytes set by the program, deleting down to 7 passes and growing to 9
        // does not.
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
        // Qt asks this before it offers a paste or accepts a dragged text, so the answer must
        // follow the same test as the insertion itself.
        return pSource->hasText() && Fits(pSource->text());
    }
    void insertFromMimeData(const QMimeData* pSource) override
    {
        // A paste goes in whole or not at all: text that does not fit is refused with a beep and
        // is not cut to the room left, unlike composed text.
        if (pSource->hasText() && Fits(pSource->text()))
            QPlainTextEdit::insertFromMimeData(pSource);
        else
            MessageBeep(0);
    }
    void inputMethodEvent(QInputMethodEvent* pEvent) override
    {
        if (!AfxIsLiveWindow(m_pEdit))
            return;
        // This sends the composition messages and returns what may still be inserted, which can be
        // shorter than the event's text or empty. It runs handlers of the program, so the window
        // is checked again before the widget is touched.
        const QString commit = m_pEdit->TranslateInputMethod(pEvent);
        if (!AfxIsLiveWindow(m_pEdit))
            return;
        if (commit == pEvent->commitString())
        {
            QPlainTextEdit::inputMethodEvent(pEvent);
            return;
        }
        // The event cannot be cut in place, so a new one carries the shortened text. It keeps the
        // preedit text and the replacement range, without which the widget would lose the
        // composition on show or replace the wrong characters.
        QInputMethodEvent trimmed(pEvent->preeditString(), pEvent->attributes());
        trimmed.setCommitString(commit, pEvent->replacementStart(), pEvent->replacementLength());
        QPlainTextEdit::inputMethodEvent(&trimmed);
    }

public:
    void SetFormatMargins(int l, int t, int r, int b)
    {
        // The document's own margin would add to the viewport margins and push the text away from
        // the rectangle asked for, so it is taken out once. The widget's signals are held
        // meanwhile, since a new layout is no change of text.
        if (document()->documentMargin() != 0)
        {
            const QSignalBlocker block(this);
            document()->setDocumentMargin(0);
        }
        setViewportMargins(l, t, r, b);
    }

private:
    bool Fits(const QString& added) const
    {
        if (!AfxIsLiveWindow(m_pEdit))
            return false;
        bool bLossless = true;
        // The bytes are counted as BytesOf stores them, while the separate conversion only tells
        // whether code page 932 holds every character. One that it lacks refuses the whole text.
        const CString bytes = m_pEdit->BytesOf(added);
        FromQString(added, &bLossless);
        if (!bLossless)
            return false;
        const QTextCursor c = textCursor();
        // Qt separates the paragraphs of a selection with U+2029. Turned into line feeds they
        // count two bytes each, as they do in the whole text, so the subtraction below comes out
        // right.
        const int selected = m_pEdit->BytesOf(c.selectedText().replace(QChar(0x2029), QLatin1Char('\n'))).GetLength();
        const int now = m_pEdit->BytesOf(toPlainText()).GetLength();
        // The selection is replaced by the new text, so its bytes are given back first. With a
        // limit of 10, 9 bytes present and 4 selected, 5 new bytes fit exactly and 6 do not.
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
        if (!AfxIsLiveWindow(m_pEdit))
            return;
        const QString commit = pEvent->commitString();
        const bool bNumber = (m_pEdit->GetStyle() & ES_NUMBER) != 0;
        // An event that commits nothing counts as digits, so the steps of a composition still pass
        // in a number edit. A mixed commit such as "12a" is refused as a whole.
        const bool bDigits = std::all_of(commit.begin(), commit.end(),
                                         [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (bNumber && !bDigits)
        {
            MessageBeep(0);
            // The refused text is left out but the event is still passed on with its preedit. Both
            // the composition messages and the widget need it, or the composition would stay open
            // after the refusal.
            QInputMethodEvent stripped(pEvent->preeditString(), pEvent->attributes());
            m_pEdit->TranslateInputMethod(&stripped);
            if (AfxIsLiveWindow(m_pEdit))
                QLineEdit::inputMethodEvent(&stripped);
            return;
        }
        const QString passed = m_pEdit->TranslateInputMethod(pEvent);
        if (!AfxIsLiveWindow(m_pEdit))
            return;
        if (passed == commit)
        {
            QLineEdit::inputMethodEvent(pEvent);
            return;
        }
        // As in the multi-line widget, a shortened result travels in a new event that keeps the
        // preedit and the replacement range.
        QInputMethodEvent trimmed(pEvent->preeditString(), pEvent->attributes());
        trimmed.setCommitString(passed, pEvent->replacementStart(), pEvent->replacementLength());
        QLineEdit::inputMethodEvent(&trimmed);
    }

private:
    CEdit* m_pEdit;
};

// Lies over a multi-line edit and lets it draw over its own painting.
class CEditOverlay : public QWidget
{
public:
    // The overlay is a child of the edit's widget, which therefore deletes it too. It lets the
    // mouse through and takes no focus, so the edit below keeps working, and it paints no
    // background, so the text stays visible.
    CEditOverlay(CEdit* pEdit, QWidget* pParent) : QWidget(pParent), m_pEdit(pEdit)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        pParent->installEventFilter(this);
        setGeometry(pParent->rect());
        raise();
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Qt does not resize a child with its parent, so the overlay follows each resize here.
        // Returning false lets the parent handle its events as usual.
        if (pObject == parent() && pEvent->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        if (AfxIsLiveWindow(m_pEdit))
            m_pEdit->PaintOverlay(this);
    }

private:
    CEdit* m_pEdit;
};

} // namespace

CEdit::CEdit() = default;

CEdit::~CEdit()
{
    // The window must go while the object is still a CEdit. Once the base destructor runs, virtual
    // calls no longer reach the overrides of this class.
    DestroyWindow();
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    // CreateWidget is given only the parent widget, so the style and the text of the creation call
    // are kept here for it. A null name becomes an empty text.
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
        // The text is set before textChanged is connected, so creating the edit sends the parent
        // no change notification. The single line below keeps the same order.
        pText->setPlainText(text);
        pText->setReadOnly((style & ES_READONLY) != 0);
        // Tab moves the focus on, as in a dialog, and is not inserted into the text.
        pText->setTabChangesFocus(true);
        // Lines wrap at the widget's width unless a horizontal scroll style is set. The wrapping
        // matters beyond the looks, because the line messages count lines as they are shown.
        pText->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                       : QPlainTextEdit::WidgetWidth);
        pText->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        pText->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Naming the widget as context ends the connection with it. Comparing bytes with the
        // stored text also keeps a layout change from being reported to the parent as an edit.
        QObject::connect(pText, &QPlainTextEdit::textChanged, pText, [this]() {
            // The toolkit also says so when only the layout changed.
            if (AfxIsLiveWindow(this) && BytesOf(WidgetText()) != AfxGetWndPrivate(this)->strText)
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
    // Set after the initial text, so that text is shown as given even when it is over the limit or
    // has characters outside code page 932. The widget owns the validator.
    pLine->setValidator(new CEditValidator(this, pLine));
    QObject::connect(pLine, &QLineEdit::textChanged, pLine, [this]() {
        if (AfxIsLiveWindow(this))
            TextChanged();
    });
    return pLine;
}

// Line and Multi tell the two kinds apart by the type of the widget. At most one of them is not
// null, and both are null while there is no widget, so callers test the result.
QLineEdit* CEdit::Line() const
{
    return qobject_cast<QLineEdit*>(GetWidget());
}

QPlainTextEdit* CEdit::Multi() const
{
    return qobject_cast<QPlainTextEdit*>(GetWidget());
}

// Gives the text in the widget's own form, with a lone line feed between lines. The positions used
// with it are UTF-16 units, not the byte offsets the messages carry.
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
    // Typing cannot bring in what code page 932 lacks, so such a character
    // here came with a name the program set (a path, say) and goes back as
    // that name's code.
    if (Multi() == nullptr)
        return NameFromQString(text);
    // The widget holds line feeds alone, while the window's text ends lines with two bytes, so
    // "a", a line feed and "b" count as 4 bytes.
    QString platform = text;
    platform.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return NameFromQString(platform);
}

// Converts a widget position to a byte offset by measuring the text before it. A position outside
// the text is clamped: below 0 it gives 0, past the end the full length.
int CEdit::ByteIndexOf(const QString& text, int nIndex) const
{
    return BytesOf(text.left(std::clamp(nIndex, 0, static_cast<int>(text.size())))).GetLength();
}

// The way back from ByteIndexOf, by adding up the bytes of each character until nByte is reached.
// An offset inside a character moves to its end: when the first character takes two bytes, offsets
// 1 and 2 both give position 1. In a multi-line edit offset 2 in "a", line end, "b" gives position
// 2, after the line end. An offset past the text gives its end.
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

// The stored bytes are renewed first, so a handler of either notification finds the new text.
// EN_UPDATE may destroy the window, and EN_CHANGE is then not sent.
void CEdit::TextChanged()
{
    AfxGetWndPrivate(this)->strText = BytesOf(WidgetText());
    AfxNotifyParent(this, EN_UPDATE);
    if (AfxIsLiveWindow(this))
        AfxNotifyParent(this, EN_CHANGE);
}

// Decides on one byte of typed text; false means the byte must be dropped. A two-byte character
// arrives as two calls and is judged at its lead byte, and m_bTrailExpected and m_bRefuseTrail
// carry that answer to the next call. Otherwise half a character could enter the text.
bool CEdit::AcceptChar(BYTE ch)
{
    // The trail byte gets the answer of its lead byte and is not tested again. Its value alone can
    // look like an ordinary character or a digit.
    if (m_bTrailExpected)
    {
        m_bTrailExpected = false;
        const bool bRefuse = m_bRefuseTrail;
        m_bRefuseTrail = false;
        return !bRefuse;
    }
    // Control characters such as backspace add no text and must work in a full edit, so they pass.
    // A read-only edit is left to the widget, with no beep and no notification.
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
        // The selection will be replaced, so its bytes do not count, and a lead byte asks for room
        // for both bytes. With a limit of 5 and 4 bytes present, a one-byte letter fits but a
        // two-byte character is refused, and the parent hears EN_MAXTEXT once.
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
    case WM_KEYDOWN: {
        const CWndPrivate::Translation* pFromQt = AfxGetWndPrivate(this)->pTranslation;
        // A Delete key that comes from a Qt event goes on to the base class. One that was sent as
        // a message has no such event behind it, so the deletion is done here: the selection, or
        // else the character after the caret.
        if (wParam == VK_DELETE && (pFromQt == nullptr || pFromQt->message != message) && !(GetStyle() & ES_READONLY))
        {
            if (QLineEdit* pLine = Line())
                pLine->del();
            else if (QPlainTextEdit* pText = Multi())
            {
                QTextCursor c = pText->textCursor();
                c.deleteChar();
                pText->setTextCursor(c);
            }
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case WM_CHAR:
        // A refused byte ends here, before the base class can hand it to the widget.
        if (!AcceptChar(static_cast<BYTE>(wParam)))
            return 0;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // The base class handles the message first, then the widget gets the text. A single line
        // reports the change through its textChanged connection, and so only when the text
        // differs, whereas the multi-line branch calls TextChanged itself each time.
        QString text = ToQString(CString(reinterpret_cast<LPCSTR>(lParam)));
        if (QLineEdit* pLine = Line())
            pLine->setText(text);
        else if (QPlainTextEdit* pText = Multi())
        {
            // Replacing the text is one change, heard once.
            {
                const QSignalBlocker block(pText);
                pText->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            }
            TextChanged();
        }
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
        // Only a multi-line edit with ES_WANTRETURN claims the return key, so that it starts a new
        // line and does not press the dialog's default button. The message pointer is null when
        // the question is about no particular key.
        if (Multi() != nullptr && (GetStyle() & ES_WANTRETURN) && pMsg != nullptr && pMsg->message == WM_KEYDOWN &&
            pMsg->wParam == 0x0D)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case EM_LIMITTEXT:
        // The limit counts bytes, not characters. It does not shorten text already present; it is
        // compared when more is about to go in.
        m_nLimit = wParam == 0 || wParam > static_cast<WPARAM>(kNoLimit) ? kNoLimit : static_cast<int>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return m_nLimit;
    case EM_GETSEL: {
        const QString text = WidgetText();
        int start = 0, end = 0;
        if (QLineEdit* pLine = Line())
        {
            // Without a selection both ends are the caret. The widget reports no selection start
            // in that case, so the caret position is read separately.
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
        // The packed answer has 16 bits for each end, so larger offsets stay at 0xFFFF. The values
        // written through the pointers are not cut.
        return MAKELONG(static_cast<WORD>(std::min(b0, 0xFFFF)), static_cast<WORD>(std::min(b1, 0xFFFF)));
    }
    case EM_SETSEL: {
        const QString text = WidgetText();
        auto nStart = static_cast<int>(static_cast<LONG>(wParam));
        auto nEnd = static_cast<int>(static_cast<LONG>(lParam));
        const int len = BytesOf(text).GetLength();
        int start = 0, end = 0;
        // The start -1 is tested before any clamping, which would turn it into 0 and move the
        // caret to the beginning.
        if (nStart == -1)
        {
            // No selection: the caret stays where the selection began.
            int s = 0, e = 0;
            GetSel(s, e);
            start = end = QtIndexOf(text, s);
        }
        else
        {
            // A negative end, or one past the text, means the end of the text: 0 and -1 select
            // all. A start past the text is brought back to its end as well.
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
        // Inserting replaces the selection in both widgets. Line ends are reduced to line feeds
        // for the multi-line one, the form that BytesOf and QtIndexOf expect.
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
        // Availability is tested before undoing, because the result must tell the caller whether
        // anything was undone.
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
            // Setting the text moves the caret to the end and clears the modified flag, so both
            // are saved before and put back after. The blocked signals keep the parent from
            // hearing of a change that did not happen.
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
        // The style must change along with the widget, since AcceptChar and the Delete key read
        // ES_READONLY from the style and not from the widget.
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
    // Pasted text still meets the checks above: the validator on a single line, insertFromMimeData
    // on several.
    case WM_PASTE:
        if (QLineEdit* pLine = Line())
            pLine->paste();
        else if (QPlainTextEdit* pText = Multi())
            pText->paste();
        return 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(std::max<size_t>(1, ShownLines().size()));
    case EM_LINEINDEX: {
        const std::vector<ShownLine> lines = ShownLines();
        const QString text = WidgetText();
        int nLine = static_cast<int>(static_cast<LONG>(wParam));
        // Line -1 asks for the line where the selection starts, or the caret when there is none. A
        // number outside the shown lines gives -1.
        if (nLine == -1)
        {
            int s = 0, e = 0;
            GetSel(s, e);
            nLine = LineOfQtIndex(lines, QtIndexOf(text, s));
        }
        if (nLine < 0 || nLine >= static_cast<int>(lines.size()))
            return -1;
        return ByteIndexOf(text, lines[static_cast<size_t>(nLine)].nStart);
    }
    case EM_LINEFROMCHAR: {
        const QString text = WidgetText();
        int nIndex = static_cast<int>(static_cast<LONG>(wParam));
        if (nIndex == -1)
        {
            int e = 0;
            GetSel(nIndex, e);
        }
        return LineOfQtIndex(ShownLines(), QtIndexOf(text, nIndex));
    }
    // The parameter is a byte offset of a character in the line, not a line number. For "ab" and
    // "cde" on two lines, offset 5 lies in the second and gives 3; the line end is not counted.
    case EM_LINELENGTH: {
        const std::vector<ShownLine> lines = ShownLines();
        const QString text = WidgetText();
        int nIndex = static_cast<int>(static_cast<LONG>(wParam));
        if (nIndex == -1)
        {
            int e = 0;
            GetSel(nIndex, e);
        }
        const int nLine = LineOfQtIndex(lines, QtIndexOf(text, nIndex));
        if (nLine < 0 || nLine >= static_cast<int>(lines.size()))
            return 0;
        const ShownLine& line = lines[static_cast<size_t>(nLine)];
        return BytesOf(text.mid(line.nStart, line.nLength)).GetLength();
    }
    case EM_GETLINE: {
        const std::vector<ShownLine> lines = ShownLines();
        const auto nLine = static_cast<int>(wParam);
        auto* pBuf = reinterpret_cast<char*>(lParam);
        if (pBuf == nullptr || nLine < 0 || nLine >= static_cast<int>(lines.size()))
            return 0;
        // The buffer's first word holds its size, as on the platform.
        WORD nMax = 0;
        std::memcpy(&nMax, pBuf, sizeof(nMax));
        const ShownLine& line = lines[static_cast<size_t>(nLine)];
        const CString bytes = BytesOf(WidgetText().mid(line.nStart, line.nLength));
        // The copy stops at the size the caller gave and adds no closing zero. A size of 4 and a
        // line "hello" give "hell" and the result 4, so the caller must end the string itself.
        const int n = std::min<int>(nMax, bytes.GetLength());
        std::memcpy(pBuf, bytes.GetString(), static_cast<size_t>(n));
        return n;
    }
    case EM_GETFIRSTVISIBLELINE:
        // The text position at the viewport's top left corner tells which shown line is first. A
        // single-line edit does not scroll by lines and answers 0.
        if (QPlainTextEdit* pText = Multi())
            return LineOfQtIndex(ShownLines(), pText->cursorForPosition(QPoint(0, 0)).position());
        return 0;
    case EM_POSFROMCHAR: {
        const QString text = WidgetText();
        const int i = QtIndexOf(text, static_cast<int>(wParam));
        QPoint pt;
        if (QPlainTextEdit* pText = Multi())
        {
            QTextCursor c(pText->document());
            c.setPosition(std::clamp(i, 0, static_cast<int>(text.size())));
            // Qt measures the caret within the viewport, while the message answers in client
            // coordinates, so the viewport's place in the widget is added. EM_CHARFROMPOS
            // subtracts the same offset on the way in.
            pt = pText->cursorRect(c).topLeft() + ViewportOffset();
        }
        else if (QLineEdit* pLine = Line())
            pt = QPoint(pLine->contentsRect().left() + pLine->textMargins().left() + 2 +
                            pLine->fontMetrics().horizontalAdvance(text.left(i)),
                        pLine->contentsRect().top());
        // The coordinates go through SHORT because a character scrolled out above or to the left
        // has negative ones. PosFromChar reads both halves back with their sign.
        return MAKELONG(static_cast<WORD>(static_cast<SHORT>(pt.x())), static_cast<WORD>(static_cast<SHORT>(pt.y())));
    }
    case EM_CHARFROMPOS: {
        const QPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const QString text = WidgetText();
        int i = 0;
        if (QPlainTextEdit* pText = Multi())
            i = pText->cursorForPosition(pt - ViewportOffset()).position();
        else if (QLineEdit* pLine = Line())
            i = pLine->cursorPositionAt(pt);
        const int nLine = LineOfQtIndex(ShownLines(), i);
        return MAKELONG(static_cast<WORD>(std::min(ByteIndexOf(text, i), 0xFFFF)), static_cast<WORD>(nLine));
    }
    case EM_SETMARGINS:
        if (QLineEdit* pLine = Line())
        {
            // Starting from the present margins keeps the side whose flag is not set. Only the
            // single-line edit has these margins; a multi-line one ignores the message and reads
            // back 0.
            QMargins m = pLine->textMargins();
            if (wParam & EC_LEFTMARGIN)
                m.setLeft(LOWORD(static_cast<DWORD>(lParam)));
            if (wParam & EC_RIGHTMARGIN)
                m.setRight(HIWORD(static_cast<DWORD>(lParam)));
            pLine->setTextMargins(m);
        }
        return 0;
    case EM_GETMARGINS:
        if (QLineEdit* pLine = Line())
            return MAKELONG(static_cast<WORD>(pLine->textMargins().left()),
                            static_cast<WORD>(pLine->textMargins().right()));
        return 0;
    case EM_SCROLLCARET:
        if (QPlainTextEdit* pText = Multi())
            pText->ensureCursorVisible();
        return TRUE;
    case EM_GETRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        if (pRect == nullptr)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        // The rectangle is worked out from the stored margins, so it follows the client area. Set
        // as 10 to 190 in a width of 200, it reaches to 290 once the client is 300 wide.
        pRect->left = rc.left + m_rcFormatMargins.left;
        pRect->top = rc.top + m_rcFormatMargins.top;
        pRect->right = rc.right - m_rcFormatMargins.right;
        pRect->bottom = rc.bottom - m_rcFormatMargins.bottom;
        return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
        // The cast holds because CreateWidget makes every multi-line edit a CMultiLineWidget. A
        // single-line edit gives null and ignores the message.
        auto* pText = static_cast<CMultiLineWidget*>(Multi());
        if (pText == nullptr)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        const auto* pRect = reinterpret_cast<const RECT*>(lParam);
        // A null rectangle takes the margins away again. For any other, the distance from each
        // side of the client area is kept, and a side that lies outside it counts as 0.
        if (pRect == nullptr)
            m_rcFormatMargins = RECT{0, 0, 0, 0};
        else
            m_rcFormatMargins =
                RECT{std::max<LONG>(0, pRect->left - rc.left), std::max<LONG>(0, pRect->top - rc.top),
                     std::max<LONG>(0, rc.right - pRect->right), std::max<LONG>(0, rc.bottom - pRect->bottom)};
        // The toolkit's frame lies inside the client area already.
        const int f = pText->frameWidth();
        // A left margin of 10 with a frame of 1 asks the widget for 9, and a margin narrower than
        // the frame asks for 0.
        pText->SetFormatMargins(std::max(0, static_cast<int>(m_rcFormatMargins.left) - f),
                                std::max(0, static_cast<int>(m_rcFormatMargins.top) - f),
                                std::max(0, static_cast<int>(m_rcFormatMargins.right) - f),
                                std::max(0, static_cast<int>(m_rcFormatMargins.bottom) - f));
        return 0;
    }
    case EM_SETTABSTOPS: {
        QPlainTextEdit* pText = Multi();
        if (pText == nullptr)
            return FALSE;
        // Dialog units: a quarter of the font's average character width.
        int nUnits = 32;
        // Only the first stop is used, as the distance between all tabs. When none is given the
        // default of 32 units stays.
        if (wParam >= 1 && lParam != 0)
            nUnits = *reinterpret_cast<const int*>(lParam);
        const int avg = pText->fontMetrics().averageCharWidth();
        // With an average width of 6 pixels, 32 units make 6 * 32 / 4 = 48 pixels. The result is
        // at least 1, so a stop of 0 or below cannot give a distance of nothing.
        pText->setTabStopDistance(std::max(1, avg * std::max(0, nUnits) / 4));
        return TRUE;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Lists the lines as they appear on the screen, so a wrapped paragraph gives several entries.
// Start and length are in UTF-16 units of WidgetText, without the line end. A single-line edit
// gives one entry for its whole text.
std::vector<CEdit::ShownLine> CEdit::ShownLines() const
{
    std::vector<ShownLine> lines;
    if (QPlainTextEdit* pText = Multi())
    {
        QTextDocument* pDoc = pText->document();
        for (QTextBlock b = pDoc->begin(); b.isValid(); b = b.next())
        {
            // Asking for the block's rectangle lays it out.
            pDoc->documentLayout()->blockBoundingRect(b);
            const QTextLayout* pLayout = b.layout();
            const int n = pLayout != nullptr ? pLayout->lineCount() : 0;
            if (n == 0)
            {
                // A block without laid out lines still counts as one line, which keeps the
                // numbering complete. Its length includes the separator, which is taken off.
                lines.push_back({b.position(), b.length() - 1});
                continue;
            }
            for (int i = 0; i < n; ++i)
            {
                const QTextLine line = pLayout->lineAt(i);
                int len = line.textLength();
                // The block's own end is no character of the line.
                if (line.textStart() + len > b.length() - 1)
                    len = b.length() - 1 - line.textStart();
                lines.push_back({b.position() + line.textStart(), std::max(0, len)});
            }
        }
    }
    else
        lines.push_back({0, static_cast<int>(WidgetText().size())});
    return lines;
}

int CEdit::LineOfQtIndex(const std::vector<ShownLine>& lines, int nIndex) const
{
    int found = 0;
    for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k].nStart <= nIndex)
            found = static_cast<int>(k);
    return found;
}

// Frame, scroll bars and format margins can move the viewport within the widget. A single-line
// edit has no viewport and gets a zero offset.
QPoint CEdit::ViewportOffset() const
{
    if (QPlainTextEdit* pText = Multi())
        return pText->viewport()->geometry().topLeft();
    return QPoint();
}

// Turns one Qt input method event into the platform's composition messages and returns the text
// the widget may insert. The commit is first filtered and cut to the limit, then announced. An
// empty result means nothing is to be inserted, either because it was taken or dropped or because
// a handler destroyed the window, so the caller checks the window itself.
QString CEdit::TranslateInputMethod(const QInputMethodEvent* pEvent)
{
    const QString preedit = pEvent->preeditString();
    QString commit = pEvent->commitString();
    if ((Multi() != nullptr || Line() != nullptr) && !commit.isEmpty())
    {
        // What code page 932 cannot hold is dropped alone, and the rest goes
        // in as far as the limit leaves room, never half a character (on one
        // line too, as the platform's edit cuts a result at its limit).
        QString kept;
        bool bDropped = false;
        for (int i = 0; i < commit.size();)
        {
            // A surrogate pair is tested and kept or dropped as one character; split in two,
            // neither half could be converted.
            const int n = commit[i].isHighSurrogate() && i + 1 < commit.size() ? 2 : 1;
            const QString ch = commit.mid(i, n);
            i += n;
            if (CanRepresentIn932(ch))
                kept += ch;
            else
                bDropped = true;
        }
        if (bDropped)
            MessageBeep(0);
        QString selectedText, wholeText;
        if (QPlainTextEdit* pText = Multi())
        {
            selectedText = pText->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
            wholeText = pText->toPlainText();
        }
        else
        {
            selectedText = Line()->selectedText();
            wholeText = Line()->text();
        }
        const int selected = BytesOf(selectedText).GetLength();
        // The room left once the selection is replaced. With a limit of 10, 9 bytes present and 2
        // selected, 3 bytes are free: of two characters of two bytes each the first goes in and
        // the second is cut. A text already over the limit leaves no room at all.
        const int room = m_nLimit - (BytesOf(wholeText).GetLength() - selected);
        int fit = 0;
        int bytes = 0;
        while (fit < kept.size())
        {
            const int n = kept[fit].isHighSurrogate() && fit + 1 < kept.size() ? 2 : 1;
            const int b = BytesOf(kept.mid(fit, n)).GetLength();
            if (bytes + b > room)
                break;
            bytes += b;
            fit += n;
        }
        if (fit < kept.size())
        {
            kept = kept.left(fit);
            // The parent hears EN_MAXTEXT once for the whole commit, and not for characters
            // dropped only because of the code page.
            AfxNotifyParent(this, EN_MAXTEXT);
            if (!AfxIsLiveWindow(this))
                return QString();
        }
        commit = kept;
    }
    // Noted before any message goes out, and after the cut, so the handlers that follow are told
    // of the text that will really go in.
    AfxNoteComposition(this, FromQString(preedit), FromQString(commit));
    // A commit without any preedit before it opens a composition too, so handlers get start,
    // result and end in order. An empty event outside a composition sends nothing.
    if (!m_bComposing && (!preedit.isEmpty() || !commit.isEmpty()))
    {
        m_bComposing = true;
        AfxSendTranslated(this, WM_IME_STARTCOMPOSITION, 0, 0);
        if (!AfxIsLiveWindow(this))
            return QString();
    }
    if (!m_bComposing)
        return commit;
    // The result goes in only through default processing.
    if (!commit.isEmpty())
    {
        // When the send reports true the text is cleared, so the widget does not insert it a
        // second time or against the handler's wish.
        if (AfxSendTranslated(this, WM_IME_COMPOSITION, 0, GCS_RESULTSTR))
            commit.clear();
    }
    else
        AfxSendTranslated(this, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    if (!AfxIsLiveWindow(this))
        return QString();
    // An empty preedit closes the composition, whether text was committed or it was cancelled. A
    // commit that arrives with a new preedit leaves it open, and the next event sends no second
    // start.
    if (preedit.isEmpty())
    {
        m_bComposing = false;
        AfxSendTranslated(this, WM_IME_ENDCOMPOSITION, 0, 0);
        if (!AfxIsLiveWindow(this))
            return QString();
    }
    return commit;
}

// Adds or removes the layer that calls PaintOver. It works only on a multi-line edit whose widget
// exists; calling it earlier has no effect, and calling it twice with the same value changes
// nothing.
void CEdit::SetPaintOver(bool bOn)
{
    if (bOn && m_pOverlay == nullptr && Multi() != nullptr)
    {
        m_pOverlay = new CEditOverlay(this, Multi());
        m_pOverlay->show();
    }
    else if (!bOn && m_pOverlay != nullptr)
    {
        delete m_pOverlay;
        m_pOverlay = nullptr;
    }
}

// Draws nothing by default; a derived class overrides it and turns it on with SetPaintOver.
void CEdit::PaintOver(CDC*) {}

// PaintOver draws on a transparent image of the overlay's size, and the image is then laid over
// the edit, so what it leaves untouched shows the text below.
void CEdit::PaintOverlay(QWidget* pOverlay)
{
    QImage image(pOverlay->size(), QImage::Format_ARGB32);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        // The inner block ends the device context before the image is used, so its drawing is
        // complete by then. An overlay without a size has a null image and has returned above.
        CDC dc;
        dc.CreateForImage(&image);
        PaintOver(&dc);
    }
    QPainter painter(pOverlay);
    painter.drawImage(0, 0, image);
}

int CEdit::GetLineCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

int CEdit::LineIndex(int nLine) const
{
    // Passing through LONG keeps the sign, so that -1 arrives as -1 and asks for the current line.
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(static_cast<LONG>(nLine)), 0));
}

int CEdit::LineLength(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(static_cast<LONG>(nIndex)), 0));
}

int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(static_cast<LONG>(nIndex)), 0));
}

int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const
{
    // The size travels in the first two bytes of the buffer, where EM_GETLINE reads it before
    // writing the text over them. A smaller buffer could not hold it and gives 0; a size above
    // 0xFFFF is passed as 0xFFFF.
    if (lpszBuffer == nullptr || nMaxLength < static_cast<int>(sizeof(WORD)))
        return 0;
    const auto nMax = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &nMax, sizeof(nMax));
    return static_cast<int>(
        ::SendMessage(m_hWnd, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

CPoint CEdit::PosFromChar(UINT nChar) const
{
    const auto r = static_cast<DWORD>(::SendMessage(m_hWnd, EM_POSFROMCHAR, nChar, 0));
    return CPoint(static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r)));
}

int CEdit::CharFromPos(CPoint pt) const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, AfxPackPoint(pt.x, pt.y)));
}

void CEdit::GetRect(LPRECT lpRect) const
{
    ::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

void CEdit::SetRect(LPCRECT lpRect)
{
    ::SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

BOOL CEdit::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    // The handler reads only the first entry of the array.
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, EM_SETTABSTOPS, static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)));
}

BOOL CEdit::SetTabStops(const int& cxEachStop)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop)));
}

void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
    ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                  MAKELONG(static_cast<WORD>(nLeft), static_cast<WORD>(nRight)));
}

DWORD CEdit::GetMargins() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0));
}

void CEdit::ScrollCaret()
{
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// A limit of 0 or below takes the limit away.
void CEdit::LimitText(int nChars)
{
    ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, nChars)), 0);
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

// Each half stops at 0xFFFF; for longer texts the form with two references gives the full offsets.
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
    // Each half is read with its sign, so 0xFFFF in the high word means -1, the end of the text.
    SetSel(static_cast<int>(static_cast<SHORT>(LOWORD(dwSelection))),
           static_cast<int>(static_cast<SHORT>(HIWORD(dwSelection))), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(static_cast<LONG>(nStartChar)),
                  static_cast<LPARAM>(static_cast<LONG>(nEndChar)));
}

// A null text is sent as an empty one, which deletes the selection.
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

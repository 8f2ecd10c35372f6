/*
 * An in-place, multi-line text editor for one model object: it loads the object's text when the
 * window is created, keeps the window sized to the text, and writes the text back when it is
 * stored or destroyed. Each edit arrives as EN_UPDATE through OnChildNotify; OnUpdate records the
 * previous text as an undo step, rereads the window and refits it. EN_CHANGE then starts a short
 * timer that passes a Gantt task name on to its chart. A keyboard hook shared by the entries picks
 * out Tab, Escape and Delete for the focused one, and input method composition is committed before
 * focus or field changes. Font and colours may be set before or after Create.
 */
#include "ui/controls/TextEntry.h"

#include "foundation/draw/LineStyle.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Hooks.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WinApp.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "ui/controls/InPlaceEditor.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <algorithm>

IMPLEMENT_DYNCREATE(CTextEntry, CEdit)

namespace
{

constexpr UINT IDS_TYPING = 40149;
constexpr UINT_PTR kGanttNameTimer = 0;
// Milliseconds. Setting the timer again on each change restarts the wait, so the chart is updated
// once typing pauses for half a second.
constexpr UINT kGanttNameDelay = 500;
constexpr UINT IDR_ENTRY_MENU = 823;
constexpr UINT IDR_CHART_ENTRY_MENU = 862;

// g_pFocused is cleared as soon as focus goes, but g_pLastFocused stays until another entry takes
// focus or this one is destructed. CommitComposition relies on that, as OnKillFocus calls it after
// g_pFocused is already null.
CTextEntry* g_pFocused = nullptr;
CTextEntry* g_pLastFocused = nullptr;
// Counts the entries that got through OnCreate. The first one installs the hook and the destructor
// of the last one removes it.
int g_nEntries = 0;
HHOOK g_hHook = nullptr;

// DEFAULT_CHARSET is treated as Japanese, and a character set not listed gives -1.
int CodePageOfCharset(int nCharSet)
{
    switch (nCharSet)
    {
    case 128: // SHIFTJIS_CHARSET
    case 1:   // DEFAULT_CHARSET
        return 932;
    case 129: // HANGUL_CHARSET
        return 949;
    case 134: // GB2312_CHARSET
        return 936;
    case 136: // CHINESEBIG5_CHARSET
        return 950;
    case 0: // ANSI_CHARSET
        return 1252;
    default:
        return -1;
    }
}

// Judges typed characters and the single bytes of a composed result alike. "1,200.5" passes, while
// the minus sign of "-3" is refused; backspace must pass because it arrives as a character too.
bool IsNumberInputChar(UINT ch)
{
    return (ch >= '0' && ch <= '9') || ch == '\b' || ch == ' ' || ch == '.' || ch == ',';
}

// Returning 1 eats the key before it is dispatched to a window; whatever is not handled must go on
// to CallNextHookEx.
LRESULT TextEntryKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CTextEntry* pEntry = g_pFocused;
    if (nCode < 0 || pEntry == nullptr || !::IsWindow(pEntry))
        return CallNextHookEx(g_hHook, nCode, wParam, lParam);
    // Bit 31 of lParam is set when the key is being released.
    const bool bUp = (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
    switch (wParam)
    {
    case VK_TAB:
        if (GetKeyState(VK_CONTROL) < 0)
        {
            // Posted under a key code of its own, so OnKeyDown can tell it from a plain Tab and
            // insert a tab character.
            pEntry->PostMessage(bUp ? WM_KEYUP : WM_KEYDOWN, VK_ENTRY_CTRLTAB, lParam);
            return 1;
        }
        break;
    case VK_ESCAPE:
        // Escape while composing drops the composition only.
        if (pEntry->IsComposing())
        {
            if (!bUp)
            {
                HIMC hIMC = ImmGetContext(pEntry);
                ImmNotifyIME(hIMC, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
                ImmReleaseContext(pEntry, hIMC);
            }
            return 1;
        }
        // Press and release are both eaten, but only the press notifies, or one Escape would be
        // reported twice.
        if (!bUp)
            NotifyEditorEscape(pEntry);
        return 1;
    case VK_DELETE:
        // Straight to the entry, so that no key of the frame takes it.
        pEntry->SendMessage(bUp ? WM_KEYUP : WM_KEYDOWN, VK_DELETE, 0);
        return 1;
    default:
        break;
    }
    return CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

// The text area of a multi-line edit takes the mouse itself: the right
// button, the menu key and the wheel are the entry's.
class CViewportFilter : public QObject
{
public:
    explicit CViewportFilter(CTextEntry* pEntry) : m_pEntry(pEntry) {}

protected:
    // Turns the viewport's events into window messages for the entry. Returning true keeps the
    // viewport from handling the event as well; other mouse buttons return false and work as usual
    // in the text area.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (!::IsWindow(m_pEntry))
            return false;
        auto* pViewport = static_cast<QWidget*>(pObject);
        switch (pEvent->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            if (pMouse->button() != Qt::RightButton)
                return false;
            // Button messages carry client coordinates of the entry, so the point is mapped from
            // the viewport to the entry's widget.
            const QPoint pt = pViewport->mapTo(m_pEntry->GetWidget(), pMouse->position().toPoint());
            m_pEntry->SendMessage(pEvent->type() == QEvent::MouseButtonPress ? WM_RBUTTONDOWN : WM_RBUTTONUP,
                                  MK_RBUTTON, MAKELPARAM(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y())));
            return true;
        }
        case QEvent::ContextMenu: {
            // The lParam of -1 reaches OnContextMenu as the point (-1, -1), which makes it place
            // the menu at the text position instead of the mouse.
            auto* pMenu = static_cast<QContextMenuEvent*>(pEvent);
            // The mouse's menu comes with the button's release.
            if (pMenu->reason() == QContextMenuEvent::Keyboard)
                m_pEntry->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pEntry->m_hWnd),
                                      static_cast<LPARAM>(-1));
            return true;
        }
        case QEvent::Wheel: {
            auto* pWheel = static_cast<QWheelEvent*>(pEvent);
            // Wheel messages carry screen coordinates, unlike the button messages above.
            const QPoint global = pWheel->globalPosition().toPoint();
            const int delta = pWheel->angleDelta().y();
            // The cast through SHORT and WORD keeps the sign in the high word: a delta of -120
            // travels as 0xFF88 and reads back as -120.
            m_pEntry->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                                  MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())));
            return true;
        }
        default:
            return false;
        }
    }

private:
    CTextEntry* m_pEntry;
};

} // namespace

CTextEntry::CTextEntry() = default;

CTextEntry::~CTextEntry()
{
    m_pRedoText.reset();
    if (GetSafeHwnd() != nullptr)
    {
        // The text has to be read while the window still exists. Deleting the entry therefore
        // stores the edit, and m_pObject must still be alive at this point.
        GetWindowText(m_strText);
        if (m_pObject != nullptr)
            m_pObject->SetText(m_strText);
    }
    if (g_pFocused == this)
        g_pFocused = nullptr;
    if (g_pLastFocused == this)
        g_pLastFocused = nullptr;
    // m_bCreated keeps an entry whose window was never created from lowering a count it did not
    // raise.
    if (m_bCreated && --g_nEntries == 0 && g_hHook != nullptr)
    {
        UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
    }
    delete m_pLanguageFont;
    m_pLanguageFont = nullptr;
    // The toolkit's widget must not call back into this object any more.
    DestroyWindow();
}

CTextEntry* CTextEntry::GetFocusedEntry()
{
    return g_pFocused;
}

CTextEntry* CTextEntry::GetLastFocusedEntry()
{
    return g_pLastFocused;
}

// Before Create this only records the font, character set and colour; OnCreate calls it again once
// there is a window to apply them to. CLR_NONE means no background, so no brush is made. The font
// context is kept by pointer and not owned here.
void CTextEntry::SetFontAndColor(CFontContext* pFontContext, COLORREF crBack)
{
    m_pFontContext = pFontContext;
    m_crBack = crBack;
    if (pFontContext != nullptr && pFontContext->m_pMainFont != nullptr)
    {
        LOGFONT lf{};
        pFontContext->m_pMainFont->GetLogFont(&lf);
        m_nCharSet = lf.lfCharSet;
        m_nCodePage = CodePageOfCharset(m_nCharSet);
    }
    m_brBack.DeleteObject();
    if (crBack != CLR_NONE)
        m_brBack.CreateSolidBrush(crBack);
    if (GetSafeHwnd() == nullptr)
        return;
    ApplyColors();
    if (pFontContext != nullptr && pFontContext->m_pMainFont != nullptr)
        SetFont(pFontContext->m_pMainFont, TRUE);
    SetTabStops(15);
}

// The members are set before the base call because OnCreate runs inside it and reads the object
// and the growth flags.
BOOL CTextEntry::Create(COlvoObject* pObject, CWnd* pParent, int nZoom, unsigned nGrowFlags, DWORD dwStyle,
                        const RECT& rect, UINT nID)
{
    m_pObject = pObject;
    m_nZoom = nZoom;
    m_nGrowFlags = nGrowFlags;
    m_dwEditStyle = dwStyle;
    return CEdit::Create(dwStyle | WS_CLIPSIBLINGS | ES_MULTILINE | ES_AUTOVSCROLL, rect, pParent, nID);
}

int CTextEntry::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (auto* pText = qobject_cast<QPlainTextEdit*>(GetWidget()))
    {
        // The entry draws its own border; Tab is its own key.
        pText->setFrameShape(QFrame::NoFrame);
        pText->setTabChangesFocus(false);
        // An entry that may grow sideways widens instead of wrapping. Otherwise lines wrap at the
        // window's width, and FitToText wraps its own copy of the text to match.
        if (m_nGrowFlags & (GrowLeft | GrowRight))
            pText->setLineWrapMode(QPlainTextEdit::NoWrap);
        {
            // With signals blocked, the margin change raises no notification from the editor
            // widget.
            const QSignalBlocker block(pText);
            pText->document()->setDocumentMargin(0);
        }
        // Owned by the viewport, so it goes with it.
        auto* pFilter = new CViewportFilter(this);
        pFilter->setParent(pText->viewport());
        pText->viewport()->installEventFilter(pFilter);
    }
    m_bCreated = true;
    // The count goes up here and down in the destructor, so the hook lasts as long as at least one
    // created entry does.
    if (g_nEntries++ == 0)
        g_hHook = SetWindowsHookEx(WH_KEYBOARD, TextEntryKeyboardHook, nullptr, GetCurrentThreadId());
    SetPaintOver(true);
    if (m_pFontContext != nullptr)
        SetFontAndColor(m_pFontContext, m_crBack);
    else
        ApplyColors();
    if (m_pObject != nullptr)
    {
        const char* pszText = m_pObject->GetText();
        m_strText = pszText != nullptr ? pszText : "";
        m_strOriginal = m_strText;
    }
    if (!m_strText.IsEmpty())
    {
        // Keeps OnUpdate from recording the loaded text as typing. OnUpdate resets the flag
        // itself; resetting it again below covers the case where no update came.
        m_bSettingText = true;
        SetWindowText(m_strText);
        FitToText();
        m_bSettingText = false;
    }
    // Only typing counts as a change: setting the font and the format
    // marks an empty window modified too.
    SetModify(FALSE);
    m_imeUser.Join(this, m_bImeOpen && !m_bNumbersOnly);
    return 0;
}

void CTextEntry::OnDestroy()
{
    // The entry leaves the input method and gives up g_pFocused while its window still exists, so
    // the hook finds no entry on its way out.
    m_imeUser.Leave(this);
    if (g_pFocused == this)
        g_pFocused = nullptr;
    CEdit::OnDestroy();
}

void CTextEntry::ApplyColors()
{
    ApplyInPlaceEditorColors(this, m_pFontContext, m_crBack, m_brBack);
    if (auto* pText = qobject_cast<QPlainTextEdit*>(GetWidget()))
    {
        pText->setBackgroundVisible(false);
        // With CLR_NONE neither the viewport nor the widget fills its background, so what lies
        // behind the entry stays visible.
        pText->viewport()->setAutoFillBackground(m_crBack != CLR_NONE);
        pText->setAutoFillBackground(m_crBack != CLR_NONE);
    }
}

HBRUSH CTextEntry::CtlColor(CDC* pDC, UINT)
{
    return InPlaceEditorCtlColor(pDC, m_pFontContext, m_crBack, m_brBack);
}

// The font made for the input language comes first, then the context's main font, then the
// window's own. The result may be null, so callers check before selecting it.
CFont* CTextEntry::TextFont() const
{
    if (m_pLanguageFont != nullptr)
        return m_pLanguageFont;
    if (m_pFontContext != nullptr && m_pFontContext->m_pMainFont != nullptr)
        return m_pFontContext->m_pMainFont;
    return GetFont();
}

// Keeps the margins as distances from the client edges, so that FitToText can rebuild the text
// area at any size. For a client area of 200 by 50 and a text rectangle (4, 3, 196, 47) they are
// 4, 3, 4 and 3.
void CTextEntry::SetMargins(const RECT& rcText)
{
    CRect rc;
    GetClientRect(&rc);
    m_rcMargin = CRect(rcText.left - rc.left, rcText.top - rc.top, rc.right - rcText.right, rc.bottom - rcText.bottom);
    CRect rcFormat(rcText);
    if (m_dwEditStyle & WS_BORDER)
    {
        rcFormat.top += 1;
        rcFormat.bottom -= 1;
    }
    SetFormatRect(rcFormat);
}

CString CTextEntry::BuildPrefix(const CString& strFormat, int nType, int k) const
{
    return FormatListLabel(strFormat.GetString(), nType, k);
}

// Sets the area the text is laid out in, first taking off room for the list labels if the object
// has a list format. All text rectangles should go through here, or the text would run under the
// labels that PaintOver draws.
void CTextEntry::SetFormatRect(const RECT& rcIn)
{
    CRect rc(rcIn);
    CString strFormat;
    int nType = 0;
    if (m_pObject != nullptr && m_pObject->GetListFormat(strFormat, nType) && !strFormat.IsEmpty())
    {
        CClientDC dc(this);
        CFont* pOld = TextFont() != nullptr ? dc.SelectObject(TextFont()) : nullptr;
        // A label is measured for each line because the widest need not be the last. Wrapped lines
        // count too though they get no label, which can only reserve too much. With a widest label
        // of 20 and a space of 4 pixels the text moves by 20 + 2 + 2 = 24.
        int nWidest = dc.GetTextExtent(BuildPrefix(strFormat, nType, 1)).cx;
        const int nLines = GetLineCount();
        for (int k = 2; k <= nLines; ++k)
            nWidest = std::max(nWidest, static_cast<int>(dc.GetTextExtent(BuildPrefix(strFormat, nType, k)).cx));
        // The numbers are drawn 2 pixels in from the margin (where the
        // platform's edit starts its text); the text starts past them.
        nWidest += dc.GetTextExtent(CString(" ")).cx / 2 + 2;
        if (pOld != nullptr)
            dc.SelectObject(pOld);
        // For text with a turned direction the labels take their room from the top instead of the
        // left.
        if (TextDirectionToEscapement(m_pObject->GetTextDirection()) != 0)
            rc.top += nWidest;
        else
            rc.left += nWidest;
    }
    SetRect(&rc);
}

// Resizes the window to its text in the directions that m_nGrowFlags allows, then lays out the
// text area again. With no flags the window stays as it is and only the text area is recomputed.
// It runs on each update as well as after text is set by code.
void CTextEntry::FitToText()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_nGrowFlags == 0)
    {
        CRect rcFormat(rcClient.left + m_rcMargin.left, rcClient.top + m_rcMargin.top,
                       rcClient.right - m_rcMargin.right, rcClient.bottom - m_rcMargin.bottom);
        SetFormatRect(rcFormat);
        return;
    }
    CClientDC dc(this);
    CFont* pOld = TextFont() != nullptr ? dc.SelectObject(TextFont()) : nullptr;
    const int nSpacing = m_pFontContext != nullptr ? m_pFontContext->m_nLetterSpacing : 0;
    CString text;
    GetWindowText(text);
    // The toolkit lays the lines out with its own metrics; the window must
    // hold them as it shows them, so the larger of the two counts.
    const QFontMetrics fm(GetWidget()->font());
    // Gives the outer size a text needs. Empty text is measured as "H" so that the window keeps
    // one line's height. If a line measures 58 by 16 but the toolkit shows it 60 wide with a
    // spacing of 17, the box is 61 by 17; side margins of 3 each make the width 61 + 6 + 2 = 69.
    auto needFor = [&](const CString& s) {
        const CString measured = s.IsEmpty() ? CString("H") : s;
        CSize box = MeasureTextLines(&dc, measured, nSpacing);
        const QStringList lines = ToQString(measured).split(QStringLiteral("\r\n"));
        int cxShown = 0;
        for (const QString& line : lines)
            cxShown = std::max(cxShown, fm.horizontalAdvance(line));
        box.cx = std::max(static_cast<int>(box.cx), cxShown + 1);
        box.cy = std::max(static_cast<int>(box.cy), static_cast<int>(lines.size()) * fm.lineSpacing());
        return CRect(0, 0, box.cx + m_rcMargin.left + m_rcMargin.right + 2,
                     box.cy + m_rcMargin.top + m_rcMargin.bottom);
    };
    CRect need = needFor(text);
    CRect rc;
    GetWindowRect(&rc);
    if (m_nGrowFlags & (GrowLeft | GrowRight))
    {
        // May be negative, in which case the window shrinks. Growing both ways splits it without
        // losing the odd pixel: from 100 to 105, the left edge moves by 2 and the right by 3.
        const int d = need.Width() - rc.Width();
        if ((m_nGrowFlags & (GrowLeft | GrowRight)) == (GrowLeft | GrowRight))
        {
            rc.left -= d / 2;
            rc.right += d - d / 2;
        }
        else if (m_nGrowFlags & GrowLeft)
            rc.left -= d;
        else
            rc.right += d;
    }
    else
    {
        const int nTab = m_pFontContext != nullptr ? m_pFontContext->m_nTabWidth : 0;
        // The width is fixed here, so the text is wrapped to the inner width and only the
        // resulting height matters. The 2 is the same allowance that needFor adds.
        const int nWidth = rc.Width() - m_rcMargin.left - m_rcMargin.right - 2;
        const CString wrapped = WrapTextToWidthInDC(&dc, text.GetString(), std::max(1, nWidth), nSpacing, nTab);
        need = needFor(wrapped);
    }
    if (m_nGrowFlags & (GrowUp | GrowDown))
    {
        if (need.Height() == 0)
            need.bottom = MeasureTextLines(&dc, CString("H"), nSpacing).cy;
        const int d = need.Height() - rc.Height();
        if ((m_nGrowFlags & (GrowUp | GrowDown)) == (GrowUp | GrowDown))
        {
            rc.top -= d / 2;
            rc.bottom += d - d / 2;
        }
        else if (m_nGrowFlags & GrowUp)
            rc.top -= d;
        else
            rc.bottom += d;
    }
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    // Keeps the window wide enough to click and type in. With a font height of 18 the minimum is
    // 12; a window 8 wide with side margins of 3 grows by (6 + 12 - 8 + 2) / 2 = 6 on each side,
    // to 20.
    const int nMinWidth = 2 * tm.tmHeight / 3;
    if (rc.Width() < nMinWidth)
    {
        const int grow = (m_rcMargin.left + m_rcMargin.right + nMinWidth - rc.Width() + 2) / 2;
        rc.InflateRect(grow, 0);
    }
    if (rc.Height() < tm.tmHeight)
    {
        const int grow = (m_rcMargin.top + m_rcMargin.bottom + tm.tmHeight - rc.Height()) / 2;
        rc.InflateRect(0, grow);
    }
    // rc came from GetWindowRect in screen coordinates, while a child window is placed in those of
    // its parent.
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rc);
    MoveWindow(&rc, TRUE);
    // Read again after the move, because the margins apply to the new size.
    GetClientRect(&rcClient);
    CRect rcFormat(rcClient.left + m_rcMargin.left, rcClient.top + m_rcMargin.top, rcClient.right - m_rcMargin.right,
                   rcClient.bottom - m_rcMargin.bottom);
    if (m_dwEditStyle & WS_BORDER)
        rcFormat.OffsetRect(0, 1);
    SetFormatRect(rcFormat);
    UpdateWindow();
}

// Stores m_strText as OnUpdate last read it, not the window's text at this moment, and marks the
// entry unmodified.
void CTextEntry::StoreText()
{
    if (m_pObject != nullptr)
        m_pObject->SetText(m_strText);
    SetModify(FALSE);
}

void CTextEntry::Paste()
{
    CEdit::Paste();
}

// m_aUndoText[k] is the text before step k, and m_nUndoPos counts the steps now in effect. Steps
// below it can be undone; those from it onwards can be redone. The three undo arrays must keep
// equal lengths.
bool CTextEntry::CanUndo() const
{
    return m_aUndoText.GetSize() > 0 && m_nUndoPos > 0;
}

bool CTextEntry::CanRedo() const
{
    return m_nUndoPos != m_aUndoText.GetSize();
}

// Without the flag, OnUpdate would take an undo for typing, add it as a new step and cut off the
// redo steps.
void CTextEntry::SetTextSilently(const CString& text)
{
    // Setting the text moves the caret, and the update reads it back.
    const DWORD dwSel = m_dwSel;
    m_bSettingText = true;
    SetWindowText(text);
    m_bSettingText = false;
    FitToText();
    m_dwSel = dwSel;
    SetSel(static_cast<int>(LOWORD(dwSel)), static_cast<int>(HIWORD(dwSel)));
    ScrollCaret();
}

// After "a" became "ab" and then "abc", the list is "a", "ab" and the position 2. Undo sets "abc"
// aside, moves to 1 and shows "ab"; another shows "a". Two redos bring back "ab" and then "abc".
bool CTextEntry::Undo()
{
    if (!CanUndo())
        return false;
    // The newest text is not in the list, so the first undo saves it. Further undos find it
    // already saved and leave it alone.
    if (!m_pRedoText)
    {
        m_pRedoText = std::make_unique<CString>(m_strText);
        m_dwRedoSel = m_dwSel;
    }
    --m_nUndoPos;
    m_strText = m_aUndoText[m_nUndoPos];
    m_dwSel = m_aUndoSel[static_cast<size_t>(m_nUndoPos)];
    SetTextSilently(m_strText);
    return true;
}

bool CTextEntry::Redo()
{
    if (!CanRedo())
        return false;
    ++m_nUndoPos;
    // Past the last recorded step lies the text that the first undo set aside. It is dropped once
    // restored, so that the next undo saves afresh.
    if (m_nUndoPos == m_aUndoText.GetSize())
    {
        m_strText = m_pRedoText ? *m_pRedoText : m_strText;
        m_dwSel = m_dwRedoSel;
        m_pRedoText.reset();
    }
    else
    {
        m_strText = m_aUndoText[m_nUndoPos];
        m_dwSel = m_aUndoSel[static_cast<size_t>(m_nUndoPos)];
    }
    SetTextSilently(m_strText);
    return true;
}

// Names come nearest step first. The array is shared with GetRedoList, so the next call of either
// replaces the contents behind the returned reference.
CStringArray& CTextEntry::GetUndoList()
{
    m_aNameList.RemoveAll();
    for (int k = m_nUndoPos - 1; k >= 0; --k)
        m_aNameList.Add(m_aUndoName[k]);
    return m_aNameList;
}

CStringArray& CTextEntry::GetRedoList()
{
    m_aNameList.RemoveAll();
    for (int k = m_nUndoPos; k < m_aUndoName.GetSize(); ++k)
        m_aNameList.Add(m_aUndoName[k]);
    return m_aNameList;
}

// Runs when the window's text has already changed but m_strText and m_dwSel still hold the state
// before it. That older state is what gets recorded, so the reread at the end must stay after the
// recording.
void CTextEntry::OnUpdate()
{
    if (m_bSettingText)
        m_bSettingText = false;
    else
    {
        const int n = m_aUndoText.GetSize();
        // Typing after an undo discards the undone steps. With three steps and the position at 1,
        // two are removed and the new one is added, leaving two steps and the position at 2.
        if (m_nUndoPos != n)
        {
            m_aUndoText.RemoveAt(m_nUndoPos, n - m_nUndoPos);
            m_aUndoName.RemoveAt(m_nUndoPos, n - m_nUndoPos);
            m_aUndoSel.resize(static_cast<size_t>(m_nUndoPos));
            m_pRedoText.reset();
        }
        CString name;
        name.LoadString(IDS_TYPING);
        m_aUndoText.Add(m_strText);
        m_aUndoSel.push_back(m_dwSel);
        m_aUndoName.Add(name);
        m_nUndoPos = m_aUndoText.GetSize();
    }
    GetWindowText(m_strText);
    m_dwSel = GetSel();
    FitToText();
}

// Only an object found in column 1 of a Gantt chart starts the timer.
void CTextEntry::OnChange()
{
    if (m_pObject == nullptr || !m_pObject->IsInGanttChart())
        return;
    int nCol = 0;
    int nRow = 0;
    if (!m_pObject->GetParent()->FindCell(*m_pObject, nCol, nRow) || nCol != 1)
        return;
    SetTimer(kGanttNameTimer, kGanttNameDelay, nullptr);
}

// Called by the timer, but also directly on Tab and after a committed composition, so it repeats
// the checks of OnChange. The row is asked whether it is a task only after the new text is stored,
// and the answer decides whether its term and person cells can be edited.
void CTextEntry::ApplyGanttTaskName()
{
    if (m_pObject == nullptr || !m_pObject->IsInGanttChart())
        return;
    COlvoObject* pChart = m_pObject->GetParent();
    int nCol = 0;
    int nRow = 0;
    if (!pChart->FindCell(*m_pObject, nCol, nRow) || nCol != 1)
        return;
    m_pObject->SetText(m_strText);
    const bool bTask = pChart->IsGanttTaskRow(nRow);
    const TableSheetProperty& sheet = pChart->m_ObjectData.Property.TableSheet;
    for (const SHORT nRole : {sheet.TermCol, sheet.PersonCol})
    {
        const int c = COlvoObject::GanttRoleColumn(nRole);
        // A column of 0 means there is no cell to switch for this role.
        if (c == 0)
            continue;
        if (COlvoObject* pCell = pChart->GetCell(c, nRow))
            pCell->SetTextEditable(bTask);
    }
    pChart->RenumberGanttTasks(true);
}

// Handles the edit's own notifications before the parent does; TRUE ends their processing.
// EN_UPDATE comes before EN_CHANGE, so m_strText is current by the time OnChange runs.
BOOL CTextEntry::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        if (HIWORD(wParam) == EN_UPDATE)
        {
            OnUpdate();
            return TRUE;
        }
        if (HIWORD(wParam) == EN_CHANGE)
        {
            OnChange();
            return TRUE;
        }
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

void CTextEntry::OnTimer(UINT_PTR nIDEvent)
{
    // Window timers repeat until killed, so this makes it fire once per pause.
    KillTimer(nIDEvent);
    if (nIDEvent == kGanttNameTimer)
        ApplyGanttTaskName();
}

void CTextEntry::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CEdit::OnShowWindow(bShow, nStatus);
    // An entry that appears with text already in it goes through the same delayed name update as
    // one that was typed in.
    if (bShow && GetWindowTextLength() > 0)
        OnChange();
}

BOOL CTextEntry::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The wheel scrolls the view under the entry.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(nFlags), static_cast<WORD>(zDelta)),
                             MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    return TRUE;
}

// Tells OnKeyUp and OnChar when to drop a plain Tab, which the edit would otherwise insert as a
// character. Cells of tables and grids qualify in any case, a combined object only when it is not
// the single selection.
bool CTextEntry::SwallowsTab() const
{
    if (m_pObject == nullptr)
        return false;
    if (m_pObject->IsTableCell() || m_pObject->IsGridCell())
        return true;
    const bool bCombined = m_pObject->GetCombineHead() != nullptr || m_pObject->GetCombineNext() != nullptr;
    return bCombined && !m_pObject->IsSingleSelect();
}

bool CTextEntry::MoveField(bool bPrevious)
{
    IElementServices* pServices = GetElementServices();
    if (m_pObject == nullptr || pServices == nullptr)
        return false;
    return bPrevious ? pServices->EditPreviousField(*m_pObject) : pServices->EditNextField(*m_pObject);
}

// A plain Tab moves to the next field and Shift+Tab to the previous one. If there is nowhere to
// move, the key goes on to the edit.
void CTextEntry::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    if (nChar == VK_ENTRY_CTRLTAB)
    {
        ReplaceSel("\t", TRUE);
        return;
    }
    bool bTab = nChar == VK_TAB && !bCtrl;
    // While an input method handles the keys they arrive as VK_PROCESSKEY, so Tab is recognised by
    // its key state. The composition is committed first, so that its text belongs to this field
    // before the move.
    if (nChar == VK_PROCESSKEY && GetKeyState(VK_TAB) < 0)
    {
        CommitComposition();
        bTab = true;
    }
    if (bTab)
    {
        // The name is applied at once because a pending timer would be lost if the move destroys
        // the window.
        ApplyGanttTaskName();
        // Moving may end this edit and delete the entry.
        if (MoveField(GetKeyState(VK_SHIFT) < 0))
            return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTextEntry::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && SwallowsTab())
        return;
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CTextEntry::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == '\t' && GetKeyState(VK_CONTROL) >= 0 && SwallowsTab())
        return;
    if (m_bNumbersOnly)
    {
        // The trail byte of a refused double-byte character goes with it.
        if (m_bSkipTrail)
        {
            m_bSkipTrail = false;
            return;
        }
        if (!IsNumberInputChar(nChar))
        {
            // A double-byte character arrives as two calls. Remembering a refused lead byte keeps
            // the second byte from being judged as a character of its own and beeping again.
            m_bSkipTrail = IsDBCSLeadByte(static_cast<BYTE>(nChar));
            MessageBeep(0);
            return;
        }
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

bool CTextEntry::IsComposing() const
{
    return IsImeComposing();
}

// Returns true only if finishing the composition changed the text. OnUpdate refreshes m_strText
// while the result goes in, which is what the comparison depends on.
bool CTextEntry::CommitComposition()
{
    if (g_pLastFocused != this || !IsImeComposing())
        return false;
    const CString before = m_strText;
    HIMC hIMC = ImmGetContext(this);
    if (hIMC == nullptr)
        return false;
    // The composition goes in as a result would, checked the same way.
    ImmNotifyIME(hIMC, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(this, hIMC);
    // Completing sends messages that may end the window, so it is checked before going on. A
    // result refused by DefWindowProc leaves the text as it was and also ends here.
    if (!::IsWindow(this) || m_strText == before)
        return false;
    ApplyGanttTaskName();
    return true;
}

// Switches the entry to a font of the input language's character set. With a character set of 0
// and Japanese input, the set becomes 128 and the code page 932. If the set already matches or the
// font can't be made, the current font stays.
void CTextEntry::StartComposition()
{
    int nCharSet = m_nCharSet;
    switch (QGuiApplication::inputMethod()->locale().language())
    {
    case QLocale::Japanese:
        nCharSet = 128;
        break;
    case QLocale::Korean:
        nCharSet = 129;
        break;
    case QLocale::Chinese:
        nCharSet = 134;
        break;
    default:
        break;
    }
    CFont* pFont = TextFont();
    if (nCharSet == m_nCharSet || pFont == nullptr)
        return;
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    lf.lfCharSet = static_cast<BYTE>(nCharSet);
    auto* pLanguage = new CFont;
    if (!pLanguage->CreateFontIndirect(&lf))
    {
        delete pLanguage;
        return;
    }
    m_nCharSet = nCharSet;
    m_nCodePage = CodePageOfCharset(nCharSet);
    // The new font is set before the old one is deleted, so the window never holds a deleted font.
    SetFont(pLanguage, TRUE);
    delete m_pLanguageFont;
    m_pLanguageFont = pLanguage;
}

LRESULT CTextEntry::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IME_STARTCOMPOSITION)
        StartComposition();
    if (message == WM_IME_COMPOSITION && (lParam & GCS_RESULTSTR) && m_bNumbersOnly)
    {
        // A composed result is held to what may be typed.
        char buf[260] = {};
        HIMC hIMC = ImmGetContext(this);
        const LONG n = ImmGetCompositionString(hIMC, GCS_RESULTSTR, buf, sizeof(buf) - 1);
        ImmReleaseContext(this, hIMC);
        // One refused byte drops the whole result: "12a" beeps and inserts nothing, because
        // returning here skips the base class. An error gives a negative length, and then the loop
        // does not run.
        for (LONG i = 0; i < n; ++i)
            if (!IsNumberInputChar(static_cast<BYTE>(buf[i])))
            {
                MessageBeep(0);
                return 0;
            }
    }
    return CEdit::DefWindowProc(message, wParam, lParam);
}

void CTextEntry::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    if (m_pObject != nullptr)
        if (IElementServices* pServices = GetElementServices())
            pServices->SetEditWindow(*m_pObject, this);
    g_pFocused = this;
    g_pLastFocused = this;
}

void CTextEntry::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Only cleared if still this entry, as another one may have taken the focus already. The
    // commit below works through g_pLastFocused.
    if (g_pFocused == this)
        g_pFocused = nullptr;
    CommitComposition();
}

void CTextEntry::OnRButtonDown(UINT, CPoint point)
{
    int nStart = 0;
    int nEnd = 0;
    GetSel(nStart, nEnd);
    // An existing selection is kept, so that the menu's commands can act on it.
    if (nStart != nEnd)
        return;
    // The caret goes where the button was pressed.
    const int nChar = LOWORD(static_cast<DWORD>(CharFromPos(point)));
    SetSel(nChar, nChar);
}

void CTextEntry::OnRButtonUp(UINT, CPoint point)
{
    // WM_CONTEXTMENU carries screen coordinates, while the button message came with client ones.
    ClientToScreen(&point);
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CTextEntry::OnContextMenu(CWnd*, CPoint pos)
{
    // The menu was asked for by keyboard, so it opens at the end of the selection, 2 pixels to the
    // right.
    if (pos.x == -1 && pos.y == -1)
    {
        int nStart = 0;
        int nEnd = 0;
        GetSel(nStart, nEnd);
        pos = PosFromChar(static_cast<UINT>(nEnd));
        ClientToScreen(&pos);
        pos.x += 2;
    }
    const bool bChart = m_pObject != nullptr && m_pObject->IsInGanttChart();
    CMenu menu;
    if (!menu.LoadMenu(bChart ? IDR_CHART_ENTRY_MENU : IDR_ENTRY_MENU))
        return;
    // Submenu 1 is used only for an island object outside a Gantt chart; otherwise it is the first
    // one.
    const int nPopup = !bChart && m_pObject != nullptr && m_pObject->IsIsland() ? 1 : 0;
    CMenu* pPopup = menu.GetSubMenu(nPopup);
    if (pPopup == nullptr)
        return;
    // The tracking window receives the chosen command, so it is the main window, or the parent if
    // there is none.
    CWnd* pOwner = AfxGetMainWnd();
    if (pOwner == nullptr)
        pOwner = GetParent();
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, pOwner);
}

// Draws what the edit itself does not: the border, the list labels and the rule lines. An entry
// without an object has none of them.
void CTextEntry::PaintOver(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    if ((m_dwEditStyle & WS_BORDER) && m_pObject != nullptr)
    {
        CBrush frame(m_pObject->GetStyle()->Foreground);
        pDC->FrameRect(&rc, &frame);
    }
    if (m_pObject == nullptr)
        return;
    CFont* pOldFont = TextFont() != nullptr ? pDC->SelectObject(TextFont()) : nullptr;
    // The lines as the edit lays them out, whatever the font context's own
    // line height, so marks and rules stay with the text.
    const int nFirstTop = PosFromChar(static_cast<UINT>(std::max(0, LineIndex(GetFirstVisibleLine())))).y;
    // With two or more lines the pitch is the distance between the first two, for example tops at
    // 3 and 21 give 18. A single line falls back on the font's spacing. The minimum of 1 keeps the
    // rule loop below advancing.
    int nLineHeight = GetWidget() != nullptr ? GetWidget()->fontMetrics().lineSpacing() : 16;
    if (GetLineCount() >= 2)
        nLineHeight = std::max(1, static_cast<int>(PosFromChar(static_cast<UINT>(LineIndex(1))).y -
                                                   PosFromChar(static_cast<UINT>(LineIndex(0))).y));
    CString strFormat;
    int nType = 0;
    if (m_pObject->GetListFormat(strFormat, nType) && !strFormat.IsEmpty())
    {
        CRect rcFormat;
        GetRect(&rcFormat);
        CString text;
        GetWindowText(text);
        CtlColor(pDC, CTLCOLOR_EDIT);
        pDC->SetBkMode(TRANSPARENT);
        const int x = rc.left + m_rcMargin.left + 2;
        const int nCount = GetLineCount();
        int nParagraph = 1;
        for (int i = GetFirstVisibleLine(); i < nCount; ++i)
        {
            const int nStart = LineIndex(i);
            // Where the edit shows the line, whatever its own line height.
            const int y = PosFromChar(static_cast<UINT>(nStart)).y;
            if (y >= rc.bottom)
                break;
            // A line begins a paragraph if it is the first or follows a newline: in "ab\r\ncd" the
            // second line starts at 4 and character 3 is the newline. A wrapped line gets no
            // label; its label column is filled with the background instead.
            const bool bParagraph = i == 0 || (nStart > 0 && nStart <= text.GetLength() && text[nStart - 1] == '\n');
            if (bParagraph)
                pDC->TextOut(x, y, BuildPrefix(strFormat, nType, nParagraph++));
            else if (m_crBack != CLR_NONE)
                pDC->FillSolidRect(0, y, rcFormat.left, nLineHeight, m_crBack);
        }
    }
    if (m_pObject->IsTextBox() && m_pObject->GetRuleLine() != 0)
    {
        COLORREF color = m_pObject->GetRuleLineColor();
        // A rule in the background's own colour would not show, so black replaces it, as it does
        // when there is no background.
        if (m_crBack == CLR_NONE || m_crBack == color)
            color = RGB(0, 0, 0);
        LOGPEN pen{};
        // 0 means no rule, so the line styles are stored one higher than the pen's.
        pen.lopnStyle = static_cast<UINT>(m_pObject->GetRuleLine() - 1);
        // The width follows the zoom but never drops below 1: a zoom of 50 or 100 gives 1, and 300
        // gives 2.
        pen.lopnWidth.x = std::max(1, (m_nZoom + 100) / 200);
        pen.lopnColor = color;
        // The last rule stays one line and the bottom margin above the edge. With a bottom of 100,
        // a margin of 4, a pitch of 18 and the first line at 3, the limit is 78 and rules fall at
        // 21, 39, 57 and 75.
        const int nLast = rc.bottom - (m_rcMargin.bottom + nLineHeight);
        for (int y = nFirstTop + nLineHeight; y <= nLast; y += nLineHeight)
            DrawStyledLine(pDC, rc.left, y, rc.right, y, &pen);
        FlushPendingPolygons(pDC);
    }
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
}

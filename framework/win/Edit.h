// CEdit: the edit control, single-line over a QLineEdit and multi-line
// (ES_MULTILINE) over a QPlainTextEdit. Its text, selection and limit are
// in code page 932 bytes as on the platform (a double-byte character counts
// two, a multi-line edit's line break "\r\n" two); the parent hears of
// changes (EN_CHANGE, also for SetWindowText), focus (EN_SETFOCUS,
// EN_KILLFOCUS) and refused input at the limit (EN_MAXTEXT).
//
// Kept from the platform: ES_NUMBER refuses typed characters other than the
// digits 0 to 9 (with a beep), but SetWindowText and pasting are not
// checked; the limit stops typing and pasting, not SetWindowText; the
// default limit is 30000 bytes and LimitText(0) lifts it; SetSel(-1, ...)
// removes the selection and an end of -1 means the end of the text.
// The input method's events reach the window as WM_IME_STARTCOMPOSITION,
// WM_IME_COMPOSITION (GCS_COMPSTR while composing, GCS_RESULTSTR for the
// result, which default processing inserts) and WM_IME_ENDCOMPOSITION.
// A multi-line edit's lines are the lines shown (wrapped lines count), and
// its format rectangle (EM_SETRECT) keeps its distances to the client edges.
// WM_KEYDOWN with VK_DELETE sent by code deletes as the key does.
// Where this differs: characters code page 932 cannot hold are refused
// however they arrive (typing, input method, pasting); a multi-line edit
// drops only those characters of a composed result, with a beep, and cuts a
// result at the limit at a whole character; Undo is the toolkit's
// several-step undo, not a single step that undoes itself.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <vector>

// The multi-line edit's format rectangle, tab stops, lines and positions
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_SETRECTNP = 0x00B4;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETTABSTOPS = 0x00CB;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;

class QInputMethodEvent;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

class TIVANE_MODULE_API CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    ~CEdit() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    int GetLineCount() const;
    int LineIndex(int nLine = -1) const;
    // The length of the line holding character nIndex (-1: the caret's).
    int LineLength(int nIndex = -1) const;
    int LineFromChar(int nIndex = -1) const;
    int GetFirstVisibleLine() const;
    int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
    CPoint PosFromChar(UINT nChar) const;
    int CharFromPos(CPoint pt) const;
    void GetRect(LPRECT lpRect) const;
    void SetRect(LPCRECT lpRect);
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops);
    BOOL SetTabStops(const int& cxEachStop);
    void ScrollCaret();
    // A single-line edit's margins beside the text.
    void SetMargins(UINT nLeft, UINT nRight);
    DWORD GetMargins() const;
    // True between WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION.
    bool IsImeComposing() const { return m_bComposing; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The widget's text as the platform's bytes; for the edit's own parts.
    CString BytesOf(const QString& text) const;
    int ByteLimit() const { return m_nLimit; }
    // For the edit's widgets: sends the WM_IME_ messages of an input-method
    // event and answers the part of its result to insert.
    QString TranslateInputMethod(const QInputMethodEvent* pEvent);
    // For the edit's overlay: what a subclass draws over the text.
    void PaintOverlay(QWidget* pOverlay);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    // A multi-line edit that paints over its text (a frame, marks in the
    // margins) gets PaintOver after each paint, in client coordinates.
    void SetPaintOver(bool bOn);
    virtual void PaintOver(CDC* pDC);

private:
    QLineEdit* Line() const;
    QPlainTextEdit* Multi() const;
    QString WidgetText() const;
    int QtIndexOf(const QString& text, int nByte) const;
    int ByteIndexOf(const QString& text, int nIndex) const;
    void TextChanged();
    bool AcceptChar(BYTE ch);
    struct ShownLine
    {
        int nStart;  // Qt index
        int nLength; // Qt characters, without the line break
    };
    std::vector<ShownLine> ShownLines() const;
    int LineOfQtIndex(const std::vector<ShownLine>& lines, int nIndex) const;
    QPoint ViewportOffset() const;

    DWORD m_dwCreateStyle = 0;
    CString m_strCreateText;
    int m_nLimit = 30000;
    bool m_bRefuseTrail = false; // the lead byte before was refused
    bool m_bTrailExpected = false;
    bool m_bComposing = false;
    RECT m_rcFormatMargins{0, 0, 0, 0};
    QWidget* m_pOverlay = nullptr;
};

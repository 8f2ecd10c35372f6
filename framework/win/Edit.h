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
// Where this differs: characters code page 932 cannot hold are refused
// however they arrive (typing, input method, pasting); Undo is the
// toolkit's several-step undo, not a single step that undoes itself.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

class QLineEdit;
class QPlainTextEdit;
class QString;

class CEdit : public CWnd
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

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The widget's text as the platform's bytes; for the edit's own parts.
    CString BytesOf(const QString& text) const;
    int ByteLimit() const { return m_nLimit; }

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    QLineEdit* Line() const;
    QPlainTextEdit* Multi() const;
    QString WidgetText() const;
    int QtIndexOf(const QString& text, int nByte) const;
    int ByteIndexOf(const QString& text, int nIndex) const;
    void TextChanged();
    bool AcceptChar(BYTE ch);

    DWORD m_dwCreateStyle = 0;
    CString m_strCreateText;
    int m_nLimit = 30000;
    bool m_bRefuseTrail = false; // the lead byte before was refused
    bool m_bTrailExpected = false;
};

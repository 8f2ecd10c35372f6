// The memo editor's rich-text property dialog: the font, size and effects of
// a rich text's selection and the alignment and indents of its paragraphs,
// both as the text holds them at 100 %.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

// The dialog's controls.
constexpr UINT IDC_MEMO_FACE = 1001;
constexpr UINT IDC_MEMO_SIZE = 1002;
constexpr UINT IDC_MEMO_BOLD = 1003;
constexpr UINT IDC_MEMO_ITALIC = 1004;
constexpr UINT IDC_MEMO_UNDERLINE = 1005;
constexpr UINT IDC_MEMO_STRIKE = 1006;
constexpr UINT IDC_MEMO_LEFT = 1007;
constexpr UINT IDC_MEMO_CENTER = 1008;
constexpr UINT IDC_MEMO_RIGHT = 1009;
constexpr UINT IDC_MEMO_INDENT_LEFT = 1010;
constexpr UINT IDC_MEMO_INDENT_RIGHT = 1011;
constexpr UINT IDC_MEMO_INDENT_FIRST = 1012;

class CRichTextPropertyDialog : public CDialog
{
public:
    // Sizes in points; indents in points of the text's 96-dpi layout.
    static constexpr double kMinSize = 1.0;
    static constexpr double kMaxSize = 1638.0;
    static constexpr double kMaxIndent = 1000.0;

    CRichTextPropertyDialog(const QTextCharFormat& chars, const QTextBlockFormat& para, CWnd* pParent);
    ~CRichTextPropertyDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK: the formats given, with what the user changed set in them.
    const QTextCharFormat& GetCharFormat() const { return m_chars; }
    const QTextBlockFormat& GetParagraphFormat() const { return m_para; }

private:
    struct Shown
    {
        CString strFace;
        CString strSize;
        UINT nBold = 0, nItalic = 0, nUnderline = 0, nStrike = 0;
        int nAlign = -1; // 0 left, 1 centre, 2 right; -1 none checked
        CString strLeft, strRight, strFirst;
    };
    Shown Read() const;
    // A number of the edit within the bounds; false (the user told) when
    // it is none.
    bool ReadNumber(UINT nID, const CString& text, double fMin, double fMax, double& value);

    QTextCharFormat m_chars;
    QTextBlockFormat m_para;
    Shown m_initial;
    CComboBox m_face;
};

// Shows the dialog over pParent (null: the active window) with the two
// formats; nStartPage and nFlags are kept for callers of the memo editor's
// interface and change nothing here. Answers 1 when the user confirmed (the
// formats then hold what was chosen), 0 when cancelled.
int RichTextProperty(QTextCharFormat* pChars, QTextBlockFormat* pPara, int nStartPage, CWnd* pParent, UINT nFlags);

/*
 * Shows a character format and a block format in a dialog and writes back only what the user
 * changed. The constructor copies both formats, OnInitDialog fills the controls from the copies
 * and keeps a snapshot of what they show, and OnOK reads the controls again and compares the two
 * readings. Because the comparison is between shown values, rounding on display does not alter a
 * format the user left alone. RichTextProperty wraps this for callers and copies the formats back
 * only after OK.
 */
#include "framework/memoedit/RichTextProperty.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/WinApp.h"
#include "framework/win/WinDefs.h"

#include <QFontDatabase>

#include <cmath>
#include <cstdlib>

namespace
{

// Shared by the labels and group boxes, so none of them can be looked up by its id.
constexpr UINT kStatic = 0xFFFF;
// The text lays out at 96 dots per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

CDialogItemTemplate Item(const char* pszClass, UINT nID, const char* pszUtf8, DWORD dwStyle, int x, int y, int cx,
                         int cy)
{
    return MakeDialogItem(pszClass, nID, Utf8ToCp932(pszUtf8), dwStyle, x, y, cx, cy);
}

// The order of the items matters: each label stands just before the control its access key leads
// to, and the three alignment buttons follow one another, with WS_GROUP on the first and on the
// label after them to bound the group. Positions are in dialog units.
CDialogTemplate MakeTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("書式");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 236;
    t.cy = 178;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    t.items = {
        Item("Button", kStatic, "文字", BS_GROUPBOX, 7, 4, 222, 70),
        Item("Static", kStatic, "フォント(&F):", SS_LEFT, 14, 19, 44, 8),
        Item("ComboBox", IDC_MEMO_FACE, "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 60, 17, 110, 120),
        Item("Static", kStatic, "サイズ(&S):", SS_LEFT, 176, 19, 30, 8),
        Item("Edit", IDC_MEMO_SIZE, "", edit, 204, 17, 20, 12),
        Item("Button", IDC_MEMO_BOLD, "太字(&B)", BS_AUTOCHECKBOX | WS_TABSTOP, 14, 38, 50, 10),
        Item("Button", IDC_MEMO_ITALIC, "斜体(&I)", BS_AUTOCHECKBOX | WS_TABSTOP, 68, 38, 50, 10),
        Item("Button", IDC_MEMO_UNDERLINE, "下線(&U)", BS_AUTOCHECKBOX | WS_TABSTOP, 122, 38, 50, 10),
        Item("Button", IDC_MEMO_STRIKE, "取り消し線(&K)", BS_AUTOCHECKBOX | WS_TABSTOP, 14, 54, 70, 10),
        Item("Button", kStatic, "段落", BS_GROUPBOX, 7, 78, 222, 74),
        Item("Button", IDC_MEMO_LEFT, "左揃え(&L)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 92, 50, 10),
        Item("Button", IDC_MEMO_CENTER, "中央揃え(&C)", BS_AUTORADIOBUTTON, 68, 92, 56, 10),
        Item("Button", IDC_MEMO_RIGHT, "右揃え(&R)", BS_AUTORADIOBUTTON, 128, 92, 50, 10),
        Item("Static", kStatic, "左インデント(&E):", SS_LEFT | WS_GROUP, 14, 110, 60, 8),
        Item("Edit", IDC_MEMO_INDENT_LEFT, "", edit, 76, 108, 30, 12),
        Item("Static", kStatic, "pt", SS_LEFT, 108, 110, 12, 8),
        Item("Static", kStatic, "右インデント(&T):", SS_LEFT, 122, 110, 60, 8),
        Item("Edit", IDC_MEMO_INDENT_RIGHT, "", edit, 184, 108, 30, 12),
        Item("Static", kStatic, "pt", SS_LEFT, 216, 110, 12, 8),
        Item("Static", kStatic, "1行目(&1):", SS_LEFT, 14, 130, 60, 8),
        Item("Edit", IDC_MEMO_INDENT_FIRST, "", edit, 76, 128, 30, 12),
        Item("Static", kStatic, "pt", SS_LEFT, 108, 130, 12, 8),
        Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 124, 158, 50, 14),
        Item("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 179, 158, 50, 14),
    };
    return t;
}

CString FormatNumber(double v)
{
    CString text;
    // Whole numbers without decimals, others to one place.
    const double rounded = std::round(v * 10.0) / 10.0;
    if (rounded == std::floor(rounded))
        text.Format("%d", static_cast<int>(rounded));
    else
        text.Format("%.1f", rounded);
    return text;
}

// Only the first family is shown; a format without families gives an empty text.
CString FaceOf(const QTextCharFormat& chars)
{
    const QStringList families = chars.fontFamilies().toStringList();
    return families.isEmpty() ? CString() : FromQString(families.front());
}

// Anything that is neither centred nor right-aligned counts as left, justified text included. Such
// text stays justified unless another button is chosen, since OnOK sees no change.
int AlignIndex(const QTextBlockFormat& para)
{
    const Qt::Alignment a = para.alignment() & Qt::AlignHorizontal_Mask;
    return a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : 0;
}

} // namespace

CRichTextPropertyDialog::CRichTextPropertyDialog(const QTextCharFormat& chars, const QTextBlockFormat& para,
                                                 CWnd* pParent)
    : m_chars(chars), m_para(para)
{
    // The template has to be set before DoModal is called, as it describes the window to create.
    InitModalIndirect(MakeTemplate(), pParent);
}

CRichTextPropertyDialog::~CRichTextPropertyDialog() = default;

BOOL CRichTextPropertyDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ties m_face to the combo box, which the AddString calls below rely on.
    AfxSubclassDlgItem(&m_face, IDC_MEMO_FACE, this);
    for (const QString& family : QFontDatabase::families())
    {
        // A family whose name does not survive the conversion to code page 932 is not offered,
        // since the name read back on OK would no longer match the font.
        bool bLossless = true;
        const CString face = FromQString(family, &bLossless);
        if (bLossless && !face.IsEmpty())
            m_face.AddString(face);
    }
    SetDlgItemText(IDC_MEMO_FACE, FaceOf(m_chars));
    // A format without a point size reports 0 or less; the edit is then left empty instead of
    // showing a false size.
    SetDlgItemText(IDC_MEMO_SIZE, m_chars.fontPointSize() > 0 ? FormatNumber(m_chars.fontPointSize()) : CString());
    // Every weight above normal shows as bold, so a medium weight is ticked too. It keeps its
    // exact weight unless the box is changed.
    CheckDlgButton(IDC_MEMO_BOLD, m_chars.fontWeight() > QFont::Normal ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MEMO_ITALIC, m_chars.fontItalic() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MEMO_UNDERLINE, m_chars.fontUnderline() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MEMO_STRIKE, m_chars.fontStrikeOut() ? BST_CHECKED : BST_UNCHECKED);
    // The index is added to the first button's id, so the three ids must stay consecutive in the
    // order left, centre, right: index 2 gives 1009, IDC_MEMO_RIGHT.
    CheckRadioButton(IDC_MEMO_LEFT, IDC_MEMO_RIGHT, IDC_MEMO_LEFT + static_cast<UINT>(AlignIndex(m_para)));
    // Margins are held in pixels and shown in points: 12 pixels show as 9.
    SetDlgItemText(IDC_MEMO_INDENT_LEFT, FormatNumber(m_para.leftMargin() * kPointsPerPixel));
    SetDlgItemText(IDC_MEMO_INDENT_RIGHT, FormatNumber(m_para.rightMargin() * kPointsPerPixel));
    SetDlgItemText(IDC_MEMO_INDENT_FIRST, FormatNumber(m_para.textIndent() * kPointsPerPixel));
    // Must come after all controls are filled, as OnOK takes any difference from this snapshot for
    // a change by the user.
    m_initial = Read();
    return TRUE;
}

CRichTextPropertyDialog::Shown CRichTextPropertyDialog::Read() const
{
    Shown s;
    GetDlgItemText(IDC_MEMO_FACE, s.strFace);
    GetDlgItemText(IDC_MEMO_SIZE, s.strSize);
    s.nBold = IsDlgButtonChecked(IDC_MEMO_BOLD);
    s.nItalic = IsDlgButtonChecked(IDC_MEMO_ITALIC);
    s.nUnderline = IsDlgButtonChecked(IDC_MEMO_UNDERLINE);
    s.nStrike = IsDlgButtonChecked(IDC_MEMO_STRIKE);
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(static_cast<int>(IDC_MEMO_LEFT) + i) == BST_CHECKED)
            s.nAlign = i;
    GetDlgItemText(IDC_MEMO_INDENT_LEFT, s.strLeft);
    GetDlgItemText(IDC_MEMO_INDENT_RIGHT, s.strRight);
    GetDlgItemText(IDC_MEMO_INDENT_FIRST, s.strFirst);
    return s;
}

// The whole text has to be a number: "12pt" fails because strtod stops at the 'p', and "inf" and
// "nan" fail the finite test. An empty text becomes NAN and fails as well. On failure the value is
// left untouched, a message names the bounds, and the edit gets the focus.
bool CRichTextPropertyDialog::ReadNumber(UINT nID, const CString& text, double fMin, double fMax, double& value)
{
    CString trimmed(text);
    trimmed.TrimLeft(' ').TrimRight(' ');
    char* pEnd = nullptr;
    const double v = trimmed.IsEmpty() ? NAN : std::strtod(trimmed.GetString(), &pEnd);
    if (std::isfinite(v) && pEnd != nullptr && *pEnd == '\0' && v >= fMin && v <= fMax)
    {
        value = v;
        return true;
    }
    CString message;
    message.Format(Utf8ToCp932("%g から %g までの数値を入力してください。").GetString(), fMin, fMax);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nID)))
        pItem->SetFocus();
    return false;
}

void CRichTextPropertyDialog::OnOK()
{
    const Shown now = Read();
    // What the user left as it was stays as the text has it, so a
    // selection of several sizes keeps them.
    double fSize = 0, fLeft = 0, fRight = 0, fFirst = 0;
    // All changed numbers are checked before any format is touched, so a bad entry leaves the
    // dialog open with both formats as they were. An unchanged edit is not checked, which lets an
    // empty size stand.
    if (now.strSize != m_initial.strSize && !ReadNumber(IDC_MEMO_SIZE, now.strSize, kMinSize, kMaxSize, fSize))
        return;
    if (now.strLeft != m_initial.strLeft && !ReadNumber(IDC_MEMO_INDENT_LEFT, now.strLeft, 0, kMaxIndent, fLeft))
        return;
    if (now.strRight != m_initial.strRight && !ReadNumber(IDC_MEMO_INDENT_RIGHT, now.strRight, 0, kMaxIndent, fRight))
        return;
    if (now.strFirst != m_initial.strFirst &&
        !ReadNumber(IDC_MEMO_INDENT_FIRST, now.strFirst, -kMaxIndent, kMaxIndent, fFirst))
        return;

    // A cleared font name is ignored and the old families stay.
    if (now.strFace != m_initial.strFace && !now.strFace.IsEmpty())
        m_chars.setFontFamilies(QStringList{ToQString(now.strFace)});
    if (now.strSize != m_initial.strSize)
        m_chars.setFontPointSize(fSize);
    if (now.nBold != m_initial.nBold)
        m_chars.setFontWeight(now.nBold == BST_CHECKED ? QFont::Bold : QFont::Normal);
    if (now.nItalic != m_initial.nItalic)
        m_chars.setFontItalic(now.nItalic == BST_CHECKED);
    if (now.nUnderline != m_initial.nUnderline)
        m_chars.setFontUnderline(now.nUnderline == BST_CHECKED);
    if (now.nStrike != m_initial.nStrike)
        m_chars.setFontStrikeOut(now.nStrike == BST_CHECKED);
    if (now.nAlign != m_initial.nAlign && now.nAlign >= 0)
        m_para.setAlignment(now.nAlign == 1 ? Qt::AlignHCenter : now.nAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    // Converts points back to pixels, so 9 becomes 12. Without the comparison, an untouched margin
    // of 15 pixels, shown as 11.3 points, would come back as about 15.07.
    if (now.strLeft != m_initial.strLeft)
        m_para.setLeftMargin(fLeft / kPointsPerPixel);
    if (now.strRight != m_initial.strRight)
        m_para.setRightMargin(fRight / kPointsPerPixel);
    if (now.strFirst != m_initial.strFirst)
        m_para.setTextIndent(fFirst / kPointsPerPixel);
    EndDialog(IDOK);
}

int RichTextProperty(QTextCharFormat* pChars, QTextBlockFormat* pPara, int nStartPage, CWnd* pParent, UINT nFlags)
{
    (void)nStartPage;
    (void)nFlags;
    // A missing format gives the same answer as a cancelled dialog, and no window is shown.
    if (pChars == nullptr || pPara == nullptr)
        return 0;
    CRichTextPropertyDialog dlg(*pChars, *pPara, pParent);
    if (dlg.DoModal() != IDOK)
        return 0;
    *pChars = dlg.GetCharFormat();
    *pPara = dlg.GetParagraphFormat();
    return 1;
}

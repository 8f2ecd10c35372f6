/*
 * Builds a dialog window and its controls from a template, runs it modal or modeless, and turns
 * keys into focus moves and button presses. DoModal, Create and CreateIndirect meet in
 * CreateFromTemplate, which makes the window hidden, adds the controls, sends WM_INITDIALOG, and
 * then sets the focus and shows it. DoModal waits in an event loop that EndDialog or the window's
 * destruction ends. Keys arrive through PreTranslateMessage in IsDialogMessage, which asks the
 * control what it wants to keep before it acts. m_controls owns the template's controls, while
 * Controls() lists child windows whoever owns them. Handlers may end or destroy the dialog during
 * a send, so m_hWnd and m_bEnded are looked at again afterwards.
 */
#include "framework/win/Dialog.h"

#include "framework/win/SystemMetrics.h"

#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/FontMap.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Edit.h"
#include "framework/win/Keys.h"
#include "framework/win/ListBox.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/Static.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_COMMAND_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK), ON_COMMAND(IDCANCEL, &CDialog::OnCancel),
    END_COMMAND_MAP()

        namespace
{

    // Goes by the control's own style bits, so it also works while the dialog is still hidden, as
    // when the first focus is chosen.
    bool IsUsable(const CWnd* pWnd)
    {
        return AfxIsLiveWindow(pWnd) && (pWnd->GetStyle() & WS_VISIBLE) && !(pWnd->GetStyle() & WS_DISABLED);
    }

} // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // Destroyed here so that CDialog's own OnNcDestroy still runs; in the base destructor the
    // override would be out of reach.
    DestroyWindow();
}

const CDialogTemplate* CDialog::FindTemplate() const
{
    // A template given directly wins over the id, which is why Create clears it.
    if (m_indirect)
        return &*m_indirect;
    return AfxFindDialogTemplate(m_nIDTemplate);
}

BOOL CDialog::InitModalIndirect(const CDialogTemplate& dialogTemplate, CWnd* pParentWnd)
{
    // A copy is kept, so the caller's template need not live until DoModal.
    m_indirect = dialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

QWidget* CDialog::CreateWidget(QWidget* pParentWidget)
{
    auto* pWidget = new QWidget(pParentWidget);
    // Set only while CreateFromTemplate is inside CreateEx.
    if (m_pCreating != nullptr)
    {
        const CString face =
            m_pCreating->strFaceName.IsEmpty() ? CString(kDefaultDialogFace) : m_pCreating->strFaceName;
        const CMappedFace mapped = MapFaceName(face.GetString(), SHIFTJIS_CHARSET, 0);
        QFont font(QString::fromStdString(mapped.family));
        // Without a size the font is 9 points, and 72 is the most. At 96 dots per inch, 9 points
        // make 9 * 96 / 72 = 12 pixels.
        const int points = m_pCreating->nPointSize > 0 ? std::min<int>(m_pCreating->nPointSize, 72) : 9;
        font.setPixelSize(MulDiv(points, 96, 72));
        pWidget->setFont(font);
    }
    return pWidget;
}

BOOL CDialog::CreateFromTemplate(const CDialogTemplate& dialogTemplate, CWnd* pParentWnd, bool bModal)
{
    // One object holds one window at a time; a second creation is refused while the first exists.
    if (m_hWnd != nullptr)
        return FALSE;
    m_units = DialogBaseUnits(dialogTemplate.strFaceName, dialogTemplate.nPointSize);
    DWORD style = dialogTemplate.dwStyle;
    // The visible bit is remembered and taken off, so nothing appears before the controls exist
    // and WM_INITDIALOG has run. A modal dialog is shown whatever its template says, since the
    // caller waits for it.
    const bool bShow = bModal || (style & WS_VISIBLE);
    style &= ~WS_VISIBLE;
    // A modal dialog has to be a window of its own, not part of its parent, so a child template is
    // turned into a popup.
    if (bModal)
        style = (style & ~WS_CHILD) | WS_POPUP;
    const bool bChild = (style & WS_CHILD) != 0;
    CRect rect = MapDialogUnits(m_units, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
    // The template's x and y count only for a child dialog; otherwise its size alone is used. Over
    // an area centred at x = 500, a dialog 200 wide starts at 500 - 200 / 2 = 400.
    if (!bChild)
    {
        // Centred over the owner's window, or the screen without one.
        QRect over;
        if (pParentWnd != nullptr && pParentWnd->GetWidget() != nullptr)
            over = pParentWnd->GetWidget()->window()->frameGeometry();
        else if (QScreen* pScreen = QApplication::primaryScreen())
            over = pScreen->availableGeometry();
        const int x = over.center().x() - rect.Width() / 2;
        const int y = over.center().y() - rect.Height() / 2;
        rect = CRect(x, y, x + rect.Width(), y + rect.Height());
    }
    m_pCreating = &dialogTemplate;
    m_controls.clear();
    const BOOL bCreated =
        CreateEx(dialogTemplate.dwExStyle, "#32770", dialogTemplate.strCaption, style, rect, pParentWnd, 0, nullptr);
    m_pCreating = nullptr;
    if (!bCreated)
        return FALSE;
    // Qt applies the modality when a window is shown, so it is set while this one is still hidden.
    if (bModal)
        GetWidget()->setWindowModality(Qt::ApplicationModal);
    AfxInstallControlFilter(this, CTLCOLOR_DLG);
    // The template's font for the dialog and every control, as the platform
    // gives it before WM_INITDIALOG.
    {
        LOGFONT lf{};
        const int points = dialogTemplate.nPointSize > 0 ? std::min<int>(dialogTemplate.nPointSize, 72) : 9;
        // A negative height asks for the height of the characters rather than of the line cell: 9
        // points give -12. This agrees with the pixel size set in CreateWidget.
        lf.lfHeight = -MulDiv(points, 96, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        const CString face =
            dialogTemplate.strFaceName.IsEmpty() ? CString(kDefaultDialogFace) : dialogTemplate.strFaceName;
        // At most LF_FACESIZE - 1 characters are copied into a structure that starts as zeros, so
        // a long name still ends in a terminator.
        std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
        auto pFont = std::make_unique<CFont>();
        if (pFont->CreateFontIndirect(&lf))
        {
            // The font moves into a member because the local pointer would delete it at the end of
            // this block while the dialog and its controls still use it.
            m_pDialogFont = std::move(pFont);
            SetFont(m_pDialogFont.get(), FALSE);
        }
    }
    m_nDefID = IDOK;
    for (const CDialogItemTemplate& item : dialogTemplate.items)
    {
        // The class name picks the object to make. A name without a registered class gives null
        // and ends the creation below.
        std::unique_ptr<CWnd> pCtl = AfxCreateDialogControl(item.strClass);
        const CRect rc = MapDialogUnits(m_units, item.x, item.y, item.cx, item.cy);
        if (pCtl == nullptr ||
            !pCtl->CreateEx(item.dwExStyle, item.strClass, item.strText, item.dwStyle | WS_CHILD, rc, this, item.nID))
        {
            // As on the platform, a dialog with a control that cannot be made is not made.
            DestroyWindow();
            return FALSE;
        }
        if (!item.initStrings.empty())
        {
            // Only combo boxes and list boxes take initial strings; for another class add stays 0
            // and the strings are passed over.
            const UINT add = pCtl->IsKindOf(RUNTIME_CLASS(CComboBox))  ? CB_ADDSTRING
                             : pCtl->IsKindOf(RUNTIME_CLASS(CListBox)) ? LB_ADDSTRING
                                                                       : 0;
            for (const CString& entry : item.initStrings)
                if (add != 0)
                    ::SendMessage(pCtl.get(), add, 0, reinterpret_cast<LPARAM>(entry.GetString()));
        }
        // Replaces the IDOK set above. If several buttons have the default style, the last one in
        // the template counts.
        if (pCtl->IsKindOf(RUNTIME_CLASS(CButton)) && (item.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_nDefID = item.nID;
        if (m_pDialogFont != nullptr)
            pCtl->SetFont(m_pDialogFont.get(), FALSE);
        AfxInstallControlFilter(pCtl.get(), AfxCtlColorOf(pCtl.get()));
        // Ownership passes to the dialog here, leaving pCtl empty, so whatever needs the control
        // has to come before this line.
        m_controls.push_back(std::move(pCtl));
    }
    AfxTrackDialogKeys();
    // OnInitDialog answers through this send. Nonzero lets the code below choose the first focus;
    // zero means the handler has set it. The handler may also have destroyed the window, hence the
    // test that follows.
    const LRESULT bSetFocus = ::SendMessage(this, WM_INITDIALOG, 0, 0);
    if (m_hWnd == nullptr)
        return FALSE;
    // Controls OnInitDialog made itself are coloured like the template's.
    for (CWnd* pCtl : Controls())
        AfxInstallControlFilter(pCtl, AfxCtlColorOf(pCtl));
    if (bSetFocus)
    {
        // Starting from no control, the search begins with the first one in order.
        CWnd* pFirst = GetNextDlgTabItem(nullptr);
        if (pFirst != nullptr)
            GotoDlgCtrl(pFirst);
    }
    // Tested again because moving the focus can run handlers as well.
    if (m_hWnd == nullptr)
        return FALSE;
    // An EndDialog during WM_INITDIALOG has set m_bEnded; the dialog then stays hidden, and the
    // creation still counts as done.
    if (bShow && !m_bEnded)
    {
        ShowWindow(SW_SHOW);
        // The focus asked for while hidden is given now.
        if (QWidget* pFocus = GetWidget()->focusWidget())
            pFocus->setFocus(Qt::OtherFocusReason);
    }
    return TRUE;
}

// Gives -1 when there is no template, no Qt application or no window, and otherwise the value
// handed to EndDialog.
INT_PTR CDialog::DoModal()
{
    const CDialogTemplate* pTemplate = FindTemplate();
    if (pTemplate == nullptr || QApplication::instance() == nullptr)
        return -1;
    CWnd* pParent = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    m_bModal = true;
    m_bEnded = false;
    // Stays -1 if the window is destroyed without EndDialog.
    m_nModalResult = -1;
    if (!CreateFromTemplate(*pTemplate, pParent, true))
    {
        m_bModal = false;
        return -1;
    }
    // An EndDialog during creation finds no loop to leave and only sets m_bEnded. Without this
    // test the loop would start afterwards with nothing left to end it.
    if (!m_bEnded && m_hWnd != nullptr)
    {
        QEventLoop loop;
        // The loop is a local object, so the pointer is valid only while exec runs and is cleared
        // straight after it.
        m_pLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_pLoop = nullptr;
    }
    // The window is destroyed here and not in EndDialog, so the handler that ended the dialog can
    // finish with its window and controls in place.
    if (m_hWnd != nullptr)
        DestroyWindow();
    m_bModal = false;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // A template left from CreateIndirect or InitModalIndirect would otherwise be found before the
    // new id.
    m_indirect.reset();
    m_pParentWnd = pParentWnd;
    const CDialogTemplate* pTemplate = FindTemplate();
    if (pTemplate == nullptr)
        return FALSE;
    m_bModal = false;
    m_bEnded = false;
    return CreateFromTemplate(*pTemplate, pParentWnd, false);
}

BOOL CDialog::CreateIndirect(const CDialogTemplate& dialogTemplate, CWnd* pParentWnd)
{
    m_indirect = dialogTemplate;
    m_pParentWnd = pParentWnd;
    m_bModal = false;
    m_bEnded = false;
    // Passes the dialog's own copy rather than the caller's object.
    return CreateFromTemplate(*m_indirect, pParentWnd, false);
}

void CDialog::EndDialog(int nResult)
{
    // The result is stored before the loop is told to leave, as DoModal reads it afterwards. A
    // modeless dialog is only hidden; destroying it is left to its owner.
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_bModal)
    {
        if (m_pLoop != nullptr)
            m_pLoop->exit(0);
    }
    else
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members before the dialog is seen. An override that returns
    // FALSE keeps the focus it has set.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed check keeps the dialog open, with the focus on the control that failed.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Goes the way of the Escape key, so an OnCancel override or command entry sees it, and a disabled
// Cancel button keeps the dialog open.
void CDialog::OnClose()
{
    // The close box is Cancel.
    PressButton(IDCANCEL);
}

void CDialog::OnNcDestroy()
{
    // A window destroyed from elsewhere has to release DoModal too, or it would wait on a dialog
    // that is gone.
    if (m_pLoop != nullptr)
        m_pLoop->exit(0);
    // The controls' windows are gone already; their objects go with them.
    m_controls.clear();
    CWnd::OnNcDestroy();
}

// The user exception is how a DDX or DDV routine gives up, and it goes no further than here;
// exceptions of other types pass through. Nothing is rolled back: members saved before the failing
// routine keep their new values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
    }
    catch (CUserException* e)
    {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT)
{
    return nullptr;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    switch (message)
    {
    case WM_INITDIALOG:
        lResult = OnInitDialog();
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The colour messages follow one another in number, so the difference from the first is
        // the control type OnCtlColor expects: WM_CTLCOLOREDIT gives 1, which is CTLCOLOR_EDIT.
        lResult = reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), reinterpret_cast<CWnd*>(lParam), message - WM_CTLCOLORMSGBOX));
        break;
    default:
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog's default handling: a table entry of the program's own for
    // these numbers (they lie at WM_USER) comes first.
    switch (message)
    {
    case DM_GETDEFID:
        // The low word is the id and the high word the mark that there is one; the Return key
        // handling takes them apart again.
        return MAKELONG(static_cast<WORD>(m_nDefID), DC_HASDEFID);
    case DM_SETDEFID:
        m_nDefID = static_cast<UINT>(wParam);
        return TRUE;
    case WM_NEXTDLGCTL:
        // lParam decides what wParam means: with a nonzero lParam it is the window to go to,
        // otherwise the direction, nonzero for backwards. Going by direction into a radio group
        // ends on its checked button.
        if (lParam != 0)
            GotoDlgCtrl(reinterpret_cast<CWnd*>(wParam));
        else
        {
            CWnd* pFocus = ControlOf(Focused());
            GotoDlgCtrl(CheckedRadioOfGroup(GetNextDlgTabItem(pFocus, wParam != 0)));
        }
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

CWnd* CDialog::Focused() const
{
    // The dialog's own focus also while its window is not the active one.
    QWidget* pWidget = GetWidget() != nullptr ? GetWidget()->focusWidget() : nullptr;
    return pWidget != nullptr ? CWnd::FromWidget(pWidget) : nullptr;
}

// ---------------------------------------------------------------------------
// items

void CDialog::SetDlgItemText(int nID, LPCSTR lpszString)
{
    if (CWnd* pCtl = GetDlgItem(nID))
        pCtl->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    CWnd* pCtl = GetDlgItem(nID);
    if (pCtl == nullptr)
    {
        // The buffer is emptied for a missing control, so the caller does not read old text; one
        // with no room is not written to.
        if (lpStr != nullptr && nMaxCount > 0)
            lpStr[0] = '\0';
        return 0;
    }
    return pCtl->GetWindowText(lpStr, nMaxCount);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* pCtl = GetDlgItem(nID))
        pCtl->GetWindowText(rString);
    return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString text;
    if (bSigned)
        text.Format("%d", static_cast<int>(nValue));
    else
        text.Format("%u", nValue);
    SetDlgItemText(nID, text);
}

// Reads a whole number with nothing but blanks around it. Failure gives 0, which a real 0 also
// gives, so only lpTrans tells them apart.
UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // Set first, so that each early return below reports a failure.
    if (lpTrans != nullptr)
        *lpTrans = FALSE;
    CString text;
    if (GetDlgItem(nID) == nullptr)
        return 0;
    GetDlgItemText(nID, text);
    text.Trim();
    const char* p = text.GetString();
    bool bNegative = false;
    // Unsigned reading does not step over a minus sign, so "-5" fails at the digit test below.
    if (bSigned && *p == '-')
    {
        bNegative = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // The check after each digit keeps value at or below 4294967295 when the next step begins,
        // so ten times that plus a digit fits in 64 bits however long the text is.
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Out of range is a failure, as on the platform.
        if (value > (bSigned ? (bNegative ? 2147483648ULL : 2147483647ULL) : 4294967295ULL))
            return 0;
    }
    // Anything left after the digits fails the whole number: "12a" gives 0, not 12.
    if (*p != '\0')
        return 0;
    if (lpTrans != nullptr)
        *lpTrans = TRUE;
    // A negative result comes back as its bit pattern: "-5" gives 4294967291, which is -5 again
    // when cast to int.
    return bNegative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const
{
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}

// The ids have to follow one another. With nIDCheckButton outside the range every button in it is
// cleared, and an id without a control is passed over.
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    {
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    }
    return 0;
}

LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* pCtl = GetDlgItem(nID);
    return pCtl != nullptr ? ::SendMessage(pCtl, message, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------
// keyboard

std::vector<CWnd*> CDialog::Controls() const
{
    return AfxChildWindows(GetWidget());
}

// Climbs from an inner window, such as the edit part of a combo box, to the direct child of the
// dialog that holds it. A window without WS_CHILD ends the climb, as it is not part of the
// dialog's surface.
CWnd* CDialog::ControlOf(CWnd* pWnd) const
{
    for (CWnd* p = pWnd; AfxIsLiveWindow(p); p = p->GetParent())
    {
        if (!(p->GetStyle() & WS_CHILD))
            return nullptr;
        if (p->GetParent() == this)
            return p;
    }
    return nullptr;
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    const std::vector<CWnd*> controls = Controls();
    const int n = static_cast<int>(controls.size());
    if (n == 0)
        return nullptr;
    auto it = std::find(controls.begin(), controls.end(), pWndCtl);
    // When pWndCtl is not a control here, the start is one step before the first candidate: the
    // last index going forwards, so 0 is tried first, and index 0 going backwards, so the last is.
    int start = it != controls.end() ? static_cast<int>(it - controls.begin()) : (bPrevious ? 0 : n - 1);
    for (int k = 1; k <= n; ++k)
    {
        // In C++ the remainder of a negative number is negative, so n is added before the second
        // %. With 4 controls, one step back from 0 gives (-1 + 4) % 4 = 3.
        const int i = bPrevious ? ((start - k) % n + n) % n : (start + k) % n;
        CWnd* pCtl = controls[static_cast<size_t>(i)];
        if (IsUsable(pCtl) && (pCtl->GetStyle() & WS_TABSTOP))
            return pCtl;
    }
    // With no usable tab stop the caller gets back what it passed, which may be null.
    return pWndCtl;
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    const std::vector<CWnd*> controls = Controls();
    auto it = std::find(controls.begin(), controls.end(), pWndCtl);
    if (it == controls.end())
        return nullptr;
    // The group runs from the control with WS_GROUP at or before this one
    // to the next control with WS_GROUP.
    auto first = it;
    while (first != controls.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    // Starts one past the first control, whose own WS_GROUP would otherwise end the group at once.
    auto last = first + 1;
    while (last != controls.end() && !((*last)->GetStyle() & WS_GROUP))
        ++last;
    const std::vector<CWnd*> group(first, last);
    const int n = static_cast<int>(group.size());
    const int at = static_cast<int>(std::find(group.begin(), group.end(), pWndCtl) - group.begin());
    // Goes round within the group and leaves out the starting control. Tab stops do not matter
    // here, so the arrows also reach radio buttons that Tab passes over.
    for (int k = 1; k < n; ++k)
    {
        const int i = bPrevious ? ((at - k) % n + n) % n : (at + k) % n;
        if (IsUsable(group[static_cast<size_t>(i)]))
            return group[static_cast<size_t>(i)];
    }
    return pWndCtl;
}

// Finds the start by the same rule as GetNextDlgGroupItem, so two controls are in one group
// exactly when this gives the same control for both.
CWnd* CDialog::GroupStartOf(CWnd* pCtl) const
{
    const std::vector<CWnd*> controls = Controls();
    auto it = std::find(controls.begin(), controls.end(), pCtl);
    if (it == controls.end())
        return nullptr;
    while (it != controls.begin() && !((*it)->GetStyle() & WS_GROUP))
        --it;
    return *it;
}

// Lets Tab, WM_NEXTDLGCTL and a label's mnemonic enter a radio group at its checked button. A
// control that is no radio button comes back unchanged, as does pCtl when none in its group is
// checked.
CWnd* CDialog::CheckedRadioOfGroup(CWnd* pCtl) const
{
    if (pCtl == nullptr || !(AfxGetDlgCode(pCtl) & DLGC_RADIOBUTTON))
        return pCtl;
    CWnd* p = pCtl;
    do
    {
        if ((AfxGetDlgCode(p) & DLGC_RADIOBUTTON) && ::SendMessage(p, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return p;
        p = GetNextDlgGroupItem(p, FALSE);
    } while (p != nullptr && p != pCtl);
    return pCtl;
}

void CDialog::NextDlgCtrl()
{
    ::SendMessage(this, WM_NEXTDLGCTL, FALSE, 0);
}

void CDialog::PrevDlgCtrl()
{
    ::SendMessage(this, WM_NEXTDLGCTL, TRUE, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!AfxIsLiveWindow(pWndCtrl))
        return;
    pWndCtrl->SetFocus();
    // An edit reached from the keyboard has its whole text selected.
    if (AfxGetDlgCode(pWndCtrl) & DLGC_HASSETSEL)
        ::SendMessage(pWndCtrl, EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    // m_units is set by CreateFromTemplate, so the result fits the dialog's font only once the
    // dialog has been created.
    const CRect r =
        MapDialogUnits(m_units, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    *lpRect = r;
}

void CDialog::PressButton(int nID)
{
    CWnd* pButton = GetDlgItem(nID);
    // A disabled button beeps and sends nothing. With no such control the command is still sent,
    // with a null window, so Escape works in a dialog without a Cancel button.
    if (pButton != nullptr && !pButton->IsWindowEnabled())
    {
        MessageBeep(0);
        return;
    }
    ::SendMessage(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED), reinterpret_cast<LPARAM>(pButton));
}

// Looks for the control whose text marks ch as its mnemonic, beginning after pFrom and coming back
// to it last, so pressing the key again moves on among controls that share a letter. True means
// the key is used up.
bool CDialog::HandleMnemonic(BYTE ch, CWnd* pFrom)
{
    // The first byte of a double-byte character is not a letter of its own.
    if (IsLeadByte932(ch))
        return false;
    const char key = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    const std::vector<CWnd*> controls = Controls();
    const int n = static_cast<int>(controls.size());
    auto it = std::find(controls.begin(), controls.end(), pFrom);
    const int start = it != controls.end() ? static_cast<int>(it - controls.begin()) : n - 1;
    for (int k = 1; k <= n; ++k)
    {
        CWnd* pCtl = controls[static_cast<size_t>((start + k) % n)];
        if (!IsUsable(pCtl))
            continue;
        const UINT code = AfxGetDlgCode(pCtl);
        // Only labels and buttons name a key by their text; what was typed into an edit must not
        // act as a mnemonic.
        if (!(code & (DLGC_STATIC | DLGC_BUTTON)))
            continue;
        // With SS_NOPREFIX the ampersand is ordinary text.
        if (pCtl->IsKindOf(RUNTIME_CLASS(CStatic)) && (pCtl->GetStyle() & SS_NOPREFIX))
            continue;
        CString text;
        pCtl->GetWindowText(text);
        if (AfxMnemonicOf(text) != key)
            continue;
        if (code & DLGC_STATIC)
        {
            // A label (or group box) names the control after it.
            auto pos = std::find(controls.begin(), controls.end(), pCtl);
            // The search does not wrap to the start. A label with nothing usable after it still
            // uses up the key.
            for (++pos; pos != controls.end(); ++pos)
            {
                if (IsUsable(*pos) && !(AfxGetDlgCode(*pos) & DLGC_STATIC))
                {
                    GotoDlgCtrl(CheckedRadioOfGroup(*pos));
                    return true;
                }
            }
            return true;
        }
        // A push button is clicked where it is and the focus stays; check boxes and radio buttons
        // take the focus first.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            GotoDlgCtrl(pCtl);
        ::SendMessage(pCtl, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg)
{
    if (lpMsg == nullptr || lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST)
        return FALSE;
    CWnd* pTarget = lpMsg->hwnd;
    if (pTarget != this && !IsChild(pTarget))
        return FALSE;
    // pCtl is the dialog's direct child and pTarget the window that got the key, possibly deeper
    // inside. The wishes are asked of the target, while moves start from pCtl.
    CWnd* pCtl = pTarget == this ? nullptr : ControlOf(pTarget);
    const UINT code = pCtl != nullptr ? AfxGetDlgCode(pTarget, lpMsg) : 0;
    // Comes before every key below, so a control can keep even Return and Escape for itself.
    if (code & DLGC_WANTMESSAGE)
        return FALSE;
    switch (lpMsg->message)
    {
    case WM_KEYDOWN:
        switch (static_cast<int>(lpMsg->wParam))
        {
        case VK_TAB: {
            if (code & DLGC_WANTTAB)
                return FALSE;
            const bool bBack = (AfxDialogKeyModifiers() & Qt::ShiftModifier) != 0;
            CWnd* pNext = GetNextDlgTabItem(pCtl, bBack);
            // Tab leaves a radio group however many tab stops it has.
            if (pCtl != nullptr && (AfxGetDlgCode(pCtl) & DLGC_RADIOBUTTON))
            {
                const CWnd* pGroup = GroupStartOf(pCtl);
                // From the first of two radio buttons that are both tab stops, the second is
                // passed over and the focus goes to the next group. The guard ends the walk when
                // all the tab stops lie in this group and pCtl is not one of them.
                for (size_t guard = 0;
                     pNext != nullptr && pNext != pCtl && GroupStartOf(pNext) == pGroup && guard < Controls().size();
                     ++guard)
                    pNext = GetNextDlgTabItem(pNext, bBack);
            }
            pNext = CheckedRadioOfGroup(pNext);
            if (pNext != nullptr)
                GotoDlgCtrl(pNext);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if ((code & DLGC_WANTARROWS) || pCtl == nullptr)
                return FALSE;
            const bool bBack = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
            CWnd* pNext = GetNextDlgGroupItem(pCtl, bBack);
            if (pNext != nullptr && pNext != pCtl)
            {
                GotoDlgCtrl(pNext);
                // An automatic radio button is checked by the click as the arrows reach it; other
                // controls only get the focus.
                if ((AfxGetDlgCode(pNext) & DLGC_RADIOBUTTON) &&
                    (pNext->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    ::SendMessage(pNext, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // Return presses the push button that has the focus, and from another control the
            // default one. IDOK is used when a handler of the program's own answers DM_GETDEFID
            // without the mark.
            const UINT ctlCode = pCtl != nullptr ? AfxGetDlgCode(pCtl) : 0;
            if (ctlCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                PressButton(pCtl->GetDlgCtrlID());
            else
            {
                const DWORD def = GetDefID();
                PressButton(HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
            }
            return TRUE;
        }
        case VK_ESCAPE:
            PressButton(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CHAR:
        // Plain characters act as mnemonics only where the control has no use for them; control
        // characters and the space do not count. WM_SYSCHAR below skips the test, so Alt and a
        // letter work from an edit too.
        if ((code & DLGC_WANTCHARS) || lpMsg->wParam <= 0x20)
            return FALSE;
        return HandleMnemonic(static_cast<BYTE>(lpMsg->wParam), pCtl) ? TRUE : FALSE;
    case WM_SYSCHAR:
        return HandleMnemonic(static_cast<BYTE>(lpMsg->wParam), pCtl) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // The dialog's keys come second, for messages the base class has not used up.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return IsDialogMessage(pMsg);
}

// ---------------------------------------------------------------------------
// subclassing

void AfxShowCenteredOnScreen(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    wnd.SetWindowPos(nullptr, (GetSystemMetrics(SM_CXSCREEN) - rc.Width()) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - rc.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
}

// Puts pControl in the place of the dialog's control nID by making a new window of the same class,
// style, text and position, and then destroying the old one. pControl must not have a window yet.
BOOL AfxSubclassDlgItem(CWnd* pControl, UINT nID, CWnd* pParent)
{
    if (pControl == nullptr || pControl->GetSafeHwnd() != nullptr || !AfxIsLiveWindow(pParent))
        return FALSE;
    CWnd* pOld = pParent->GetDlgItem(static_cast<int>(nID));
    if (pOld == nullptr || pOld == pControl)
        return FALSE;
    char className[64];
    ::GetClassName(pOld, className, sizeof(className));
    CString text;
    pOld->GetWindowText(text);
    CRect rect;
    pOld->GetWindowRect(&rect);
    // The rectangle is read in screen coordinates, but a child is created in its parent's.
    pParent->ScreenToClient(&rect);
    const UINT code = AfxGetDlgCode(pOld);
    const bool bButton = (code & DLGC_BUTTON) != 0;
    // What is to be carried over is read while the old control still exists; a check state or text
    // limit is asked only of a control that has one.
    const LRESULT check = bButton ? ::SendMessage(pOld, BM_GETCHECK, 0, 0) : 0;
    const bool bEdit = (code & DLGC_HASSETSEL) != 0;
    const LRESULT limit = bEdit ? ::SendMessage(pOld, EM_GETLIMITTEXT, 0, 0) : 0;
    QWidget* pOldWidget = pOld->GetWidget();
    const bool bHadFocus =
        pParent->GetWidget() != nullptr && pParent->GetWidget()->focusWidget() == pOldWidget && pOldWidget != nullptr;
    // If this fails the old control is still in place, as nothing has been changed yet.
    if (!pControl->CreateEx(pOld->GetExStyle(), className, text, pOld->GetStyle() | WS_CHILD, rect, pParent, nID))
        return FALSE;
    // A new child lies on top of its siblings; this puts it next to the old one, whose place it
    // then keeps.
    if (pControl->GetWidget() != nullptr && pOldWidget != nullptr)
        pControl->GetWidget()->stackUnder(pOldWidget);
    if (bButton)
        ::SendMessage(pControl, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    if (bEdit)
        ::SendMessage(pControl, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    if (pOld->GetFont() != nullptr)
        pControl->SetFont(pOld->GetFont(), FALSE);
    pOld->DestroyWindow();
    if (auto* pDialog = dynamic_cast<CDialog*>(pParent))
    {
        auto& owned = pDialog->m_controls;
        // If the template made the old control, this deletes its object, so pOld must not be used
        // afterwards. pControl is not added, since it belongs to the caller.
        owned.erase(std::remove_if(owned.begin(), owned.end(),
                                   [pOld](const std::unique_ptr<CWnd>& p) { return p.get() == pOld; }),
                    owned.end());
    }
    AfxInstallControlFilter(pControl, AfxCtlColorOf(pControl));
    // Comes after the old window is gone, so the focus ends on the new control.
    if (bHadFocus)
        pControl->SetFocus();
    return TRUE;
}

// ---------------------------------------------------------------------------
// over handles

void SetDlgItemText(HWND hDlg, int nID, LPCSTR lpszString)
{
    if (CWnd* pCtl = ::GetDlgItem(hDlg, nID))
        pCtl->SetWindowText(lpszString);
}

UINT GetDlgItemText(HWND hDlg, int nID, LPSTR lpString, int nMaxCount)
{
    CWnd* pCtl = ::GetDlgItem(hDlg, nID);
    if (pCtl == nullptr)
    {
        if (lpString != nullptr && nMaxCount > 0)
            lpString[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(pCtl->GetWindowText(lpString, nMaxCount));
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    CWnd* pCtl = ::GetDlgItem(hDlg, nIDButton);
    // Unlike the member function, this form tells the caller when there is no such control.
    if (pCtl == nullptr)
        return FALSE;
    ::SendMessage(pCtl, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    CWnd* pCtl = ::GetDlgItem(hDlg, nIDButton);
    return pCtl != nullptr ? static_cast<UINT>(::SendMessage(pCtl, BM_GETCHECK, 0, 0)) : 0;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    auto* pDialog = dynamic_cast<CDialog*>(hDlg);
    if (!IsWindow(hDlg) || pDialog == nullptr)
        return FALSE;
    // The result is narrowed to int, the type CDialog keeps it in.
    pDialog->EndDialog(static_cast<int>(nResult));
    return TRUE;
}

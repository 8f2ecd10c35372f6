/*
 * Extends the system print dialog with a monochrome option, a choice between fitting a page and
 * splitting it over sheets, and n-up printing with a sample. PrintDialogHook receives the dialog's
 * messages: WM_INITDIALOG copies the caller's settings into the shared HookState and adds the
 * controls, and OnCommand then works on that copy. Update brings the controls in line after a
 * change. OnHookOK checks the choices, writes the copy back to the caller and closes the dialog,
 * while the accepted DEVMODE waits in g_hHandOver until TakePrintDialogDevMode collects it.
 */
#include "ui/print/PrintDialogHook.h"

#include "document/OlvoDoc.h"
#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Static.h"
#include "model/settings/PageRecord.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/print/NupPreview.h"
#include "ui/print/NupPrintDialog.h"
#include "ui/print/PrintPrinter.h"
#include "ui/print/PrintSample.h"
#include "ui/print/PrintSettings.h"
#include "ui/print/SplitPrintDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace
{

constexpr UINT IDS_NUP_LABEL = 40153;
constexpr UINT IDS_SPLIT_LABEL = 40324;
constexpr UINT IDS_RANGE_OUTSIDE = 40481;
constexpr UINT IDS_RANGE_ORDER = 40484;
constexpr UINT IDS_PAPER_MISMATCH = 40172;
constexpr UINT IDS_NUP_DOCUMENT_PAGES = 40517;
constexpr UINT_PTR kPreviewTimer = 0x7142;
// A page's paper matches the printer's within this, tenths of a millimetre.
constexpr int kPaperSlack = 12;

// The one print dialog open at a time.
struct HookState
{
    // The caller's settings, from lCustData; not owned here, and written only by OnHookOK.
    PrintSettings* settings = nullptr;
    // Set from WM_INITDIALOG to WM_DESTROY. The hook ignores commands while it is null, so the
    // command handlers can dereference it.
    PRINTDLG* pd = nullptr;
    PrintSettings work{};
    // Fit and split each remember their own orientation, so switching between the radio buttons
    // brings back the one last used with that method.
    int fitOrientation = PRINT_ORIENT_PORTRAIT;
    int splitOrientation = PRINT_ORIENT_PORTRAIT;
    bool splitChosen = false;
    // The setting last read from the dialog or confirmed in the printer's properties. It is kept
    // apart because SyncDevModeFromSettings overwrites the dialog's own block.
    DEVMODE devMode{};
    bool warned = false;
    // Set once OnHookOK has stored, so a second OK before the posted IDCANCEL arrives stores
    // nothing more.
    bool stored = false;
    std::unique_ptr<CButton> monochrome, method, fit, split, splitSettings, nup, nupSettings;
    std::unique_ptr<CStatic> splitCount;
    std::unique_ptr<CPrintSample> preview;
};

HookState& State()
{
    static HookState state;
    return state;
}

// The accepted DEVMODE, owned here until TakePrintDialogDevMode passes it on; an uncollected one
// is freed at the next accepted OK.
HGLOBAL g_hHandOver = nullptr;

CDialog* DialogOf(HWND hDlg)
{
    return static_cast<CDialog*>(CWnd::FromHandle(hDlg));
}

bool Checked(CWnd* pDlg, int nID)
{
    return ::IsDlgButtonChecked(pDlg, nID) == BST_CHECKED;
}

// Reads an unsigned decimal field with optional spaces around it: " 12 " gives 12. Empty text, a
// sign, trailing letters as in "3a" and numbers above 65535 give nullopt. A number too long for a
// long is caught too, because strtol then returns LONG_MAX.
std::optional<int> EditNumber(CWnd* pDlg, int nID)
{
    char text[32] = {};
    ::GetDlgItemText(pDlg, nID, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    if (*p < '0' || *p > '9')
        return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == nullptr || *end != '\0' || n > 0xFFFF)
        return std::nullopt;
    return static_cast<int>(n);
}

void ShowInfo(CWnd* pDlg, UINT nID, UINT nType)
{
    CString title;
    pDlg->GetWindowText(title);
    ::MessageBox(pDlg->GetWidget(), LoadProgramString(nID), title, nType);
}

// The printer setting the dialog holds now.
bool ReadDialogDevMode(const PRINTDLG& pd, DEVMODE& dm)
{
    // A smaller block would be read past its end. Only the fixed structure is copied, here and in
    // WriteDialogDevMode, so driver data that may follow it in the block stays untouched.
    if (pd.hDevMode == nullptr || GlobalSize(pd.hDevMode) < sizeof(DEVMODE))
        return false;
    std::memcpy(&dm, GlobalLock(pd.hDevMode), sizeof dm);
    GlobalUnlock(pd.hDevMode);
    return true;
}

void WriteDialogDevMode(const PRINTDLG& pd, const DEVMODE& dm)
{
    if (pd.hDevMode == nullptr || GlobalSize(pd.hDevMode) < sizeof(DEVMODE))
        return;
    std::memcpy(GlobalLock(pd.hDevMode), &dm, sizeof dm);
    GlobalUnlock(pd.hDevMode);
}

// Writes the working paper size, source and orientation into the dialog's block, so that code
// reading the block afterwards sees the current choices.
void SyncDevModeFromSettings(const PrintSettings& s, const PRINTDLG& pd)
{
    DEVMODE dm;
    if (!ReadDialogDevMode(pd, dm))
        return;
    // An explicit length or width would take precedence over dmPaperSize, so their flags are
    // cleared here, where the paper is chosen by its number.
    dm.dmFields = (dm.dmFields | DM_ORIENTATION | DM_PAPERSIZE | DM_DEFAULTSOURCE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    dm.dmPaperSize = static_cast<short>(s.paperSize);
    dm.dmDefaultSource = static_cast<short>(s.paperSource);
    dm.dmOrientation = static_cast<short>(s.paperOrientation);
    WriteDialogDevMode(pd, dm);
}

// The page the selected range starts with, from 0.
int RangePage(CWnd* pDlg, const PrintSettings& s)
{
    if (Checked(pDlg, rad2_selection))
        return s.document != nullptr ? s.document->GetCurrentPageIndex() : 0;
    // The field counts from 1: 5 gives index 4, and an empty field or 0 gives index 0.
    if (Checked(pDlg, rad3_pages))
        return std::max(0, EditNumber(pDlg, edt1_from).value_or(1) - 1);
    return 0;
}

// No document, an index outside it or a page without a form falls back to the form already held in
// s.pageForm.
const FormData* FormOfPage(const PrintSettings& s, int nPage)
{
    if (s.document != nullptr && nPage >= 0 && nPage < s.document->GetPageCount())
        if (const PageModeData* pMode = s.document->GetPageFormAt(nPage))
            return &pMode->Form;
    return s.pageForm;
}

int OrientationOf(const FormData* pForm)
{
    return pForm == nullptr || pForm->Portrait ? PRINT_ORIENT_PORTRAIT : PRINT_ORIENT_LANDSCAPE;
}

// Tells whether the fit or split choice can be skipped. It has side effects too: for a single page
// it refreshes s.pageForm and rewrites the dialog's DEVMODE, and for several pages it sets
// PRINT_FIT.
bool PaperMatchesPrinter(CWnd* pDlg, PrintSettings& s, const PRINTDLG& pd)
{
    // With all pages chosen, several means that the dialog's page limits differ; with a page
    // range, that the two fields differ, so 3 to 3 counts as one page.
    const bool bSeveral = (Checked(pDlg, rad1_all) && pd.nMinPage != pd.nMaxPage) ||
                          (Checked(pDlg, rad3_pages) && EditNumber(pDlg, edt1_from) != EditNumber(pDlg, edt2_to));
    if (bSeveral)
    {
        // Several pages always print fitted.
        s.flags |= PRINT_FIT;
        return true;
    }
    s.pageForm = FormOfPage(s, RangePage(pDlg, s));
    SyncDevModeFromSettings(s, pd);
    DEVMODE dm;
    // Without a form or a readable setting there is nothing to compare. The paper then counts as
    // matching, which keeps the fit and split controls disabled.
    if (s.pageForm == nullptr || !ReadDialogDevMode(pd, dm))
        return true;
    const CSize paper = PrintPaperSize(dm);
    // Widening to 64 bits keeps the subtraction from overflowing. A form 2100 wide matches paper
    // 2090 wide, a difference of 10, but not paper 2159 wide, a difference of 59.
    return std::abs(int64_t(s.pageForm->Width) - paper.cx) <= kPaperSlack &&
           std::abs(int64_t(s.pageForm->Height) - paper.cy) <= kPaperSlack;
}

// Computes how many sheets the page takes across and down at nPercent. If the form or the printer
// setting is missing, the old text stays.
void ShowSplitCount(CWnd* pStatic, const PRINTDLG& pd, const FormData* pForm, int nPercent)
{
    DEVMODE dm;
    if (pStatic == nullptr || pForm == nullptr || !ReadDialogDevMode(pd, dm))
        return;
    const CString device = PrintDeviceName(dm);
    const CSize paper = PrintPaperSize(dm);
    const CSize sheets = SplitSheetCount(*pForm, nPercent, paper, PrintableSize(device, dm, paper));
    CString text;
    text.Format(Utf8ToCp932("横%d枚×縦%d枚に分割する"), static_cast<int>(sheets.cx), static_cast<int>(sheets.cy));
    pStatic->SetWindowText(text);
}

// Brings the controls in line with the settings and the range. Fit and split are offered only when
// n-up is off and a single page does not match the paper; otherwise both are disabled and the
// sheet count is hidden.
void UpdatePrintDialog(CWnd* pDlg, bool bNup, PrintSettings& s, const PRINTDLG& pd, int nPercent)
{
    // A range being typed can be empty or out of bounds for a moment; the controls then keep their
    // last state, and no message appears.
    if (!CheckPrintRange(pDlg, pd.nMaxPage, false))
        return;
    s.pageForm = FormOfPage(s, RangePage(pDlg, s));
    const bool bMethods = !bNup && !PaperMatchesPrinter(pDlg, s, pd);
    for (int id : {IDC_PRINT_FIT, IDC_PRINT_SPLIT, IDC_PRINT_SPLIT_SETTINGS})
        if (CWnd* p = pDlg->GetDlgItem(id))
            p->EnableWindow(bMethods);
    if (CWnd* pCount = pDlg->GetDlgItem(IDC_PRINT_SPLIT_COUNT))
    {
        if (bMethods)
            ShowSplitCount(pCount, pd, s.pageForm, nPercent);
        pCount->ShowWindow(bMethods ? SW_SHOW : SW_HIDE);
    }
    ::CheckDlgButton(pDlg, IDC_PRINT_NUP, bNup ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* pPreview = pDlg->GetDlgItem(IDC_PRINT_NUP_PREVIEW))
    {
        pPreview->ShowWindow(bNup ? SW_SHOW : SW_HIDE);
        if (bNup)
            pPreview->Invalidate();
    }
}

void Update(CWnd* pDlg)
{
    HookState& st = State();
    UpdatePrintDialog(pDlg, st.work.nupEnabled != 0, st.work, *st.pd, st.work.printPercent);
}

// Once while the dialog is open, when a page is shown as a document.
void WarnDocumentPages(CWnd* pDlg)
{
    HookState& st = State();
    if (st.warned || st.work.document == nullptr)
        return;
    bool bDocumentPage = false;
    for (int i = 0; i < st.work.document->GetPageCount() && !bDocumentPage; ++i)
        bDocumentPage = st.work.document->GetPageViewMode(i) == 2;
    if (!bDocumentPage)
        return;
    st.warned = true;
    ShowInfo(pDlg, IDS_NUP_DOCUMENT_PAGES, MB_OK | MB_ICONINFORMATION);
}

CRect ItemRect(CWnd* pDlg, int nID)
{
    CRect rc;
    if (CWnd* p = pDlg->GetDlgItem(nID))
    {
        p->GetWindowRect(&rc);
        pDlg->ScreenToClient(&rc);
    }
    return rc;
}

template <class T> std::unique_ptr<T> Make(CWnd* pDlg, LPCSTR text, DWORD style, const CRect& rc, UINT nID)
{
    auto p = std::make_unique<T>();
    if (!p->Create(text, style | WS_CHILD | WS_VISIBLE, rc, pDlg, nID))
        return nullptr;
    p->SetFont(pDlg->GetFont());
    return p;
}

// Lengthens the dialog and lays the new controls in the space above the moved OK and Cancel. Sizes
// derive from the OK button's height, and columns from the printer group and its label.
void AddControls(CDialog* pDlg)
{
    HookState& st = State();
    CWnd* pOK = pDlg->GetDlgItem(IDOK);
    CWnd* pCancel = pDlg->GetDlgItem(IDCANCEL);
    if (pOK == nullptr || pCancel == nullptr)
        return;
    const CRect ok = ItemRect(pDlg, IDOK), cancel = ItemRect(pDlg, IDCANCEL);
    const CRect printer = ItemRect(pDlg, grp4_printer), label = ItemRect(pDlg, stc_printerName);
    // With h at 24, q is 6, step 30 and grow 156. The group box then runs from 30 to 144 below the
    // old top of OK, and OK itself moves down by 156, which leaves a gap of 12.
    const int h = ok.Height(), q = h / 4, step = h + q, grow = 5 * step + q;
    pOK->MoveWindow(ok.left, ok.top + grow, ok.Width(), h);
    pCancel->MoveWindow(cancel.left, cancel.top + grow, cancel.Width(), h);
    CRect win;
    pDlg->GetWindowRect(&win);
    pDlg->SetWindowPos(nullptr, 0, 0, win.Width(), win.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);

    CClientDC dc(pDlg);
    CFont* pOldFont = dc.SelectObject(pDlg->GetFont());
    auto width = [&dc](const CString& text) { return static_cast<int>(dc.GetTextExtent(text).cx); };
    const CString textMono = Utf8ToCp932("すべての島取り線と文字を黒で背景を白で印刷する(&M)");
    const CString textFit = Utf8ToCp932("プリンタに選択されている用紙に収まるように強制的に印刷する(&R)");
    const CString textSplit = Utf8ToCp932("複数の用紙に分割して印刷する(&I)");
    const CString textSplitButton = Utf8ToCp932("分割印刷設定(&E)...");
    const CString textNup = Utf8ToCp932("レジュメ印刷(１ページに複数の図解を印刷)(&K)");
    const CString textNupButton = Utf8ToCp932("レジュメ印刷設定(&U)...");
    // Both settings buttons start in one column, to the right of the wider of the two measured
    // labels, with h and step added as room between.
    const int buttonX = label.left +
                        std::max(width(LoadProgramString(IDS_NUP_LABEL)), width(LoadProgramString(IDS_SPLIT_LABEL))) +
                        h + step;
    const int buttonW = std::max(width(textSplitButton), width(textNupButton)) + 16;
    dc.SelectObject(pOldFont);

    const int groupTop = ok.top + step, groupH = 4 * step - q;
    // Continuing with h at 24, the sample is a square of 96, centred in the group's height of 114
    // with 9 above and below.
    const int side = 4 * step - 4 * q;
    const int previewX = printer.right - side - q;
    st.monochrome = Make<CButton>(pDlg, textMono, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
                                  CRect(printer.left, ok.top, printer.right, ok.top + h), IDC_PRINT_MONOCHROME);
    st.method = Make<CButton>(pDlg, Utf8ToCp932("印刷方法"), BS_GROUPBOX,
                              CRect(printer.left, groupTop, printer.right, groupTop + groupH), IDC_PRINT_METHOD);
    const int line0 = groupTop + h - q, line1 = line0 + step, line2 = line1 + step;
    st.fit = Make<CButton>(pDlg, textFit, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                           CRect(label.left, line0, label.left + width(textFit) + h, line0 + h), IDC_PRINT_FIT);
    st.split = Make<CButton>(pDlg, textSplit, BS_AUTORADIOBUTTON,
                             CRect(label.left, line1, label.left + width(textSplit) + h, line1 + h), IDC_PRINT_SPLIT);
    st.splitSettings = Make<CButton>(pDlg, textSplitButton, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_DISABLED,
                                     CRect(buttonX, line1, buttonX + buttonW, line1 + h), IDC_PRINT_SPLIT_SETTINGS);
    // The count takes the space between the button and the sample; max keeps its right edge from
    // falling left of its left edge in a narrow dialog.
    st.splitCount =
        Make<CStatic>(pDlg, "", SS_LEFT | SS_CENTERIMAGE,
                      CRect(buttonX + buttonW + q, line1, std::max(buttonX + buttonW + q, previewX - q), line1 + h),
                      IDC_PRINT_SPLIT_COUNT);
    st.nup = Make<CButton>(pDlg, textNup, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
                           CRect(label.left, line2, label.left + width(textNup) + h, line2 + h), IDC_PRINT_NUP);
    st.nupSettings = Make<CButton>(pDlg, textNupButton, BS_PUSHBUTTON | WS_TABSTOP,
                                   CRect(buttonX, line2, buttonX + buttonW, line2 + h), IDC_PRINT_NUP_SETTINGS);
    st.preview = std::make_unique<CPrintSample>();
    // Reads State at each paint, so a plain Invalidate is enough to show changed choices. Without
    // a usable paper size it draws for 2100 by 2970, which is A4 in tenths of a millimetre.
    st.preview->m_paint = [](CDC* pDC, const CRect& rc) {
        const HookState& s = State();
        DEVMODE dm;
        CSize paper(2100, 2970);
        if (s.pd != nullptr && ReadDialogDevMode(*s.pd, dm))
        {
            const CSize size = PrintPaperSize(PrintDeviceName(dm), dm.dmPaperSize, true);
            if (size.cx > 0 && size.cy > 0)
                paper = size;
        }
        DrawNupPreview(pDC, rc, paper.cx, paper.cy, s.work.Orientation == PRINT_ORIENT_PORTRAIT, s.work.Layout,
                       s.work.Memo != 0, s.work.Separator);
    };
    // Created without WS_VISIBLE, unlike the controls from Make, so it stays hidden until
    // UpdatePrintDialog shows it for n-up.
    if (!st.preview->Create(
            "", SS_LEFT | WS_CHILD,
            CRect(previewX, groupTop + (groupH - side) / 2, previewX + side, groupTop + (groupH - side) / 2 + side),
            pDlg, IDC_PRINT_NUP_PREVIEW))
        st.preview.reset();
}

void OnInitHookedDialog(CDialog* pDlg, PRINTDLG* pd)
{
    HookState& st = State();
    // The control objects outlive their dialog in the static state. They are dropped before
    // AddControls makes new ones, so the pointers are null if it returns early.
    st.monochrome.reset();
    st.method.reset();
    st.fit.reset();
    st.split.reset();
    st.splitSettings.reset();
    st.splitCount.reset();
    st.nup.reset();
    st.nupSettings.reset();
    st.preview.reset();
    st.pd = pd;
    st.settings = reinterpret_cast<PrintSettings*>(pd->lCustData);
    st.work = st.settings != nullptr ? *st.settings : PrintSettings{};
    st.warned = false;
    st.stored = false;
    st.splitChosen = false;
    AddControls(pDlg);
    DEVMODE dm{};
    if (ReadDialogDevMode(*pd, dm))
    {
        st.work.paperSize = dm.dmPaperSize;
        st.work.paperSource = dm.dmDefaultSource;
    }
    st.devMode = dm;
    // Both methods start with the page's own orientation instead of the printer's, so the first
    // Update compares against paper turned like the page.
    st.fitOrientation = st.splitOrientation = OrientationOf(st.work.pageForm);
    st.work.paperOrientation = st.fitOrientation;
    if (st.work.printPercent <= 0)
        st.work.printPercent = 100;
    pDlg->CheckDlgButton(IDC_PRINT_MONOCHROME, (st.work.flags & PRINT_MONOCHROME) ? BST_CHECKED : BST_UNCHECKED);
    pDlg->CheckRadioButton(IDC_PRINT_FIT, IDC_PRINT_SPLIT, IDC_PRINT_FIT);
    pDlg->SetDlgItemText(rad2_selection, Utf8ToCp932("現在のページ(&S)"));
    // The OK button now reaches the hook as its own command.
    if (CWnd* pOK = pDlg->GetDlgItem(IDOK))
        pOK->SetDlgCtrlID(IDC_PRINT_HOOK_OK);
    Update(pDlg);
}

// Validates first and stores afterwards, so a refused choice leaves the dialog open and the
// caller's settings unchanged.
void OnHookOK(CDialog* pDlg)
{
    HookState& st = State();
    const PRINTDLG& pd = *st.pd;
    if (!CheckPrintRange(pDlg, pd.nMaxPage, true) || !CheckRangeOrder(pDlg))
        return;
    if (st.stored || st.settings == nullptr)
        return;
    PrintSettings& w = st.work;
    w.printerIndex = static_cast<int>(pDlg->SendDlgItemMessage(cmb4_printer, CB_GETCURSEL));
    // The flags are rebuilt from the controls, because PaperMatchesPrinter may have set PRINT_FIT
    // in the working copy during an earlier update.
    w.flags = Checked(pDlg, IDC_PRINT_MONOCHROME) ? PRINT_MONOCHROME : 0;
    // N-up fits without asking about the paper; next come several pages or a matching paper, then
    // the fit button. What remains is one page on different paper, which needs the split button.
    if (w.nupEnabled || PaperMatchesPrinter(pDlg, w, pd) || Checked(pDlg, IDC_PRINT_FIT))
        w.flags |= PRINT_FIT;
    else if (!Checked(pDlg, IDC_PRINT_SPLIT))
    {
        ShowInfo(pDlg, IDS_PAPER_MISMATCH, MB_OK | MB_ICONINFORMATION);
        return;
    }
    st.stored = true;
    PrintSettings& s = *st.settings;
    // The assignment replaces the whole structure, so the caller's document pointer is saved
    // before it and put back after.
    COlvoDoc* pDoc = s.document;
    s = w;
    s.document = pDoc;
    ApplyNupGrid(s, w.paperOrientation);
    s.rangeFlags = Checked(pDlg, chx1_printToFile) ? PRINT_RANGE_TO_FILE : 0;
    if (Checked(pDlg, rad2_selection))
    {
        s.rangeFlags |= PRINT_RANGE_CURRENT;
        s.fromPage = s.toPage = (pDoc != nullptr ? pDoc->GetCurrentPageIndex() : 0) + 1;
    }
    else if (Checked(pDlg, rad3_pages))
    {
        s.rangeFlags |= PRINT_RANGE_PAGES;
        s.fromPage = EditNumber(pDlg, edt1_from).value_or(pd.nMinPage);
        s.toPage = EditNumber(pDlg, edt2_to).value_or(pd.nMaxPage);
    }
    else
    {
        s.fromPage = pd.nMinPage;
        s.toPage = pd.nMaxPage;
    }
    // An empty or unreadable count becomes 1, and so does 0; 12000 becomes 9999.
    s.copies = std::clamp(EditNumber(pDlg, edt3_copies).value_or(1), 1, 9999);
    if (Checked(pDlg, chx2_collate))
        s.rangeFlags |= PRINT_RANGE_COLLATE;
    // The printer setting goes back into the dialog and, copied, to the view.
    WriteDialogDevMode(pd, st.devMode);
    if (g_hHandOver != nullptr)
        GlobalFree(g_hHandOver);
    g_hHandOver = GlobalAlloc(GHND, sizeof(DEVMODE));
    if (void* p = GlobalLock(g_hHandOver))
    {
        std::memcpy(p, &st.devMode, sizeof(DEVMODE));
        GlobalUnlock(g_hHandOver);
    }
    // The dialog ends through IDCANCEL, so accepted is what marks this as an OK. Posting the
    // message lets the current command finish before the dialog closes.
    s.accepted = 1;
    pDlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// Opens the printer's properties with the working paper choices merged into the last confirmed
// setting. If the call returns false, the hook's state stays as it was.
void OnProperties(CDialog* pDlg)
{
    HookState& st = State();
    PrintSettings& w = st.work;
    DEVMODE dm = st.devMode;
    dm.dmPaperSize = static_cast<short>(w.paperSize);
    dm.dmDefaultSource = static_cast<short>(w.paperSource);
    dm.dmOrientation = static_cast<short>(w.paperOrientation);
    dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_DEFAULTSOURCE;
    WriteDialogDevMode(*st.pd, dm);
    if (!GetPrintPrinterQueries().properties(pDlg, PrintDeviceName(dm), dm))
        return;
    st.devMode = dm;
    WriteDialogDevMode(*st.pd, dm);
    w.paperSize = dm.dmPaperSize;
    w.paperSource = dm.dmDefaultSource;
    w.paperOrientation = dm.dmOrientation;
    // The new orientation is remembered for the mode in use, so the other modes keep theirs.
    if (w.nupEnabled)
        w.Orientation = dm.dmOrientation;
    else if (st.splitChosen)
        st.splitOrientation = dm.dmOrientation;
    else
        st.fitOrientation = dm.dmOrientation;
    Update(pDlg);
}

void OnSplitSettings(CDialog* pDlg)
{
    HookState& st = State();
    PrintSettings& w = st.work;
    SyncDevModeFromSettings(w, *st.pd);
    CSplitPrintDialog dlg(pDlg);
    dlg.m_hDevMode = st.pd->hDevMode;
    dlg.m_hDevNames = st.pd->hDevNames;
    dlg.m_pForm = w.pageForm;
    dlg.m_nPaper = w.paperSize;
    dlg.m_nSource = w.paperSource;
    dlg.m_nOrientation = st.splitOrientation;
    dlg.m_nScale = w.printPercent;
    // Accepting these settings also selects the split button; cancelling leaves both the method
    // and the working copy alone.
    if (dlg.DoModal() != IDOK)
        return;
    w.paperSize = dlg.m_nPaper;
    w.paperSource = dlg.m_nSource;
    st.splitOrientation = dlg.m_nOrientation;
    w.paperOrientation = st.splitOrientation;
    w.printPercent = dlg.m_nScale;
    pDlg->CheckRadioButton(IDC_PRINT_FIT, IDC_PRINT_SPLIT, IDC_PRINT_SPLIT);
    st.splitChosen = true;
    Update(pDlg);
}

void OnNupSettings(CDialog* pDlg)
{
    HookState& st = State();
    PrintSettings& w = st.work;
    SyncDevModeFromSettings(w, *st.pd);
    DEVMODE dm;
    if (!ReadDialogDevMode(*st.pd, dm))
        dm = st.devMode;
    CNupPrintDialog dlg(pDlg);
    dlg.m_bPortrait = w.Orientation == PRINT_ORIENT_PORTRAIT;
    const CSize paper = PrintPaperSize(dm);
    if (paper.cx > 0 && paper.cy > 0)
    {
        dlg.m_nPaperWidth = paper.cx;
        dlg.m_nPaperHeight = paper.cy;
    }
    // What the printer cannot reach, whole millimetres rounded.
    const CRect least = GetPrintPrinterQueries().leastMargins(PrintDeviceName(dm), dm);
    // 42 tenths give (42 + 5) / 10 = 4, and 45 give 5; a negative value counts as 0.
    auto mm = [](long tenths) { return static_cast<int>((std::max(0L, tenths) + 5) / 10); };
    dlg.m_nLeastLeft = mm(least.left);
    dlg.m_nLeastTop = mm(least.top);
    dlg.m_nLeastRight = mm(least.right);
    dlg.m_nLeastBottom = mm(least.bottom);
    dlg.m_nLayout = w.Layout;
    dlg.m_bMemo = w.Memo != 0;
    dlg.m_nSeparator = w.Separator;
    dlg.m_nMarginLeft = w.MarginLeft;
    dlg.m_nMarginTop = w.MarginTop;
    dlg.m_nMarginRight = w.MarginRight;
    dlg.m_nMarginBottom = w.MarginBottom;
    dlg.m_bPrintHeaderFooter = w.PrintHeaderFooter != 0;
    dlg.m_pageInfo = GetSheetInfo(w);
    if (dlg.DoModal() != IDOK)
        return;
    w.Layout = dlg.m_nLayout;
    w.Memo = dlg.m_bMemo ? 1 : 0;
    w.Separator = static_cast<short>(dlg.m_nSeparator);
    w.MarginLeft = dlg.m_nMarginLeft;
    w.MarginTop = dlg.m_nMarginTop;
    w.MarginRight = dlg.m_nMarginRight;
    w.MarginBottom = dlg.m_nMarginBottom;
    w.PrintHeaderFooter = dlg.m_bPrintHeaderFooter ? 1 : 0;
    SetSheetInfo(w, dlg.m_pageInfo);
    w.Orientation = dlg.m_bPortrait ? PRINT_ORIENT_PORTRAIT : PRINT_ORIENT_LANDSCAPE;
    w.nupEnabled = 1;
    Update(pDlg);
    WarnDocumentPages(pDlg);
}

// Returns 1 when the command is finished here and the dialog must not process it, 0 to let the
// dialog handle it as well.
UINT_PTR OnCommand(CDialog* pDlg, WPARAM wParam)
{
    HookState& st = State();
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id)
    {
    case IDOK:
    case IDC_PRINT_HOOK_OK:
        // Enter sends the standard OK: it applies the choices as OK does.
        OnHookOK(pDlg);
        return 1;
    case psh1_properties:
        OnProperties(pDlg);
        return 1;
    case IDC_PRINT_SPLIT_SETTINGS:
        OnSplitSettings(pDlg);
        return 1;
    case IDC_PRINT_NUP_SETTINGS:
        OnNupSettings(pDlg);
        return 1;
    case IDC_PRINT_NUP:
        st.work.nupEnabled = Checked(pDlg, IDC_PRINT_NUP) ? 1 : 0;
        Update(pDlg);
        WarnDocumentPages(pDlg);
        return 1;
    case rad1_all:
    case rad2_selection:
    case rad3_pages:
        // Posted instead of called, so that the dialog's own handling of the click, let through by
        // the 0, is done before Update reads the controls.
        if (code == BN_CLICKED)
            pDlg->PostMessage(WM_COMMAND, IDC_PRINT_UPDATE, 0);
        return 0;
    case edt1_from:
    case edt2_to:
        if (code == EN_CHANGE)
            pDlg->PostMessage(WM_COMMAND, IDC_PRINT_UPDATE, 0);
        return 0;
    case IDC_PRINT_UPDATE:
        // Changes made while the dialog is still being set up are ignored, since
        // OnInitHookedDialog runs Update itself.
        if (pDlg->IsWindowVisible())
            Update(pDlg);
        return 1;
    case IDC_PRINT_FIT:
        st.splitChosen = false;
        st.work.paperOrientation = st.fitOrientation;
        return 1;
    case IDC_PRINT_SPLIT:
        st.splitChosen = true;
        st.work.paperOrientation = st.splitOrientation;
        return 1;
    case cmb4_printer:
        // The posted message arrives after the dialog's own handling of the selection, so the
        // setting is not read before the dialog has had its turn.
        if (code == CBN_SELCHANGE)
            pDlg->PostMessage(WM_COMMAND, IDC_PRINT_PRINTER_CHANGED, 0);
        return 0;
    case IDC_PRINT_PRINTER_CHANGED: {
        DEVMODE dm;
        if (ReadDialogDevMode(*st.pd, dm))
        {
            st.work.paperSize = dm.dmPaperSize;
            st.work.paperSource = dm.dmDefaultSource;
            st.devMode = dm;
        }
        Update(pDlg);
        return 1;
    }
    case edt3_copies:
        // Collating has a meaning only from two copies on; an empty field counts as one copy.
        if (code == EN_CHANGE)
            if (CWnd* p = pDlg->GetDlgItem(chx2_collate))
                p->EnableWindow(EditNumber(pDlg, edt3_copies).value_or(1) != 1);
        return 0;
    // The timer branch of PrintDialogHook posts this id with code 0 as its signal to redraw the
    // sample.
    case IDC_PRINT_SPLIT_COUNT:
        if (code == 0 && st.preview && st.preview->IsWindowVisible())
            st.preview->Invalidate();
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Both fields must hold a number from 1 to nMax, whichever range button is chosen. Update calls
// this without messages, and OnHookOK with them.
bool CheckPrintRange(CWnd* pDlg, int nMax, bool bMessages)
{
    bool bOk = true;
    for (int id : {edt1_from, edt2_to})
    {
        const std::optional<int> n = EditNumber(pDlg, id);
        if (!n || *n < 1 || *n > nMax)
            bOk = false;
    }
    if (!bOk && bMessages)
    {
        CString text, title;
        text.Format(LoadProgramString(IDS_RANGE_OUTSIDE), nMax);
        pDlg->GetWindowText(title);
        ::MessageBox(pDlg->GetWidget(), text, title, MB_OK | MB_ICONEXCLAMATION);
    }
    return bOk;
}

// Equal numbers are in order. OnHookOK calls this after CheckPrintRange, so both fields are known
// to hold numbers there.
bool CheckRangeOrder(CWnd* pDlg)
{
    if (EditNumber(pDlg, edt2_to).value_or(0) >= EditNumber(pDlg, edt1_from).value_or(0))
        return true;
    ShowInfo(pDlg, IDS_RANGE_ORDER, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// The caller takes over the handle and must free it. A second call gives null until another OK has
// been accepted.
HGLOBAL TakePrintDialogDevMode()
{
    HGLOBAL h = g_hHandOver;
    g_hHandOver = nullptr;
    return h;
}

UINT_PTR PrintDialogHook(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* pDlg = DialogOf(hDlg);
    if (pDlg == nullptr)
        return 0;
    switch (message)
    {
    case WM_INITDIALOG:
        OnInitHookedDialog(pDlg, reinterpret_cast<PRINTDLG*>(lParam));
        return 0;
    // Each paint restarts the same timer, so a burst of paints ends in one redraw, about 10 ms
    // after the last.
    case WM_PAINT:
        // The preview is drawn after the dialog has painted.
        pDlg->SetTimer(kPreviewTimer, 10);
        return 0;
    case WM_TIMER:
        if (wParam != kPreviewTimer)
            return 0;
        pDlg->KillTimer(kPreviewTimer);
        pDlg->PostMessage(WM_COMMAND, IDC_PRINT_SPLIT_COUNT, 0);
        return 1;
    case WM_COMMAND:
        return State().pd != nullptr ? OnCommand(pDlg, wParam) : 0;
    case WM_DESTROY:
        pDlg->KillTimer(kPreviewTimer);
        // Commands that still arrive are ignored from here on, as the PRINTDLG belongs to the
        // caller and may not outlive the dialog.
        State().pd = nullptr;
        return 0;
    default:
        return 0;
    }
}

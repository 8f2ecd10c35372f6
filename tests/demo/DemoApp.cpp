/*
 * Runs a small MDI program that shows the framework's windows, controls and dialogs with fixed
 * Japanese sample data. The CDemoApp constructor registers the string, dialog, menu and
 * accelerator tables, and InitInstance then builds the main frame and two documents, which look
 * their resources up in them by number. Menu commands reach CDemoMain, whose handlers run the
 * sample dialogs modally. The CreateDemo functions hand the same dialogs and sheets to a caller as
 * modeless windows that the caller owns. The tables take their words from one shared DemoTexts
 * object, converted from UTF-8 to code page 932.
 */
#include "tests/demo/DemoApp.h"

#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Accelerators.h"
#include "framework/win/BitmapButton.h"
#include "framework/win/Button.h"
#include "framework/win/CmdUI.h"
#include "framework/win/ColorDialog.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "framework/win/DateTimeCtrl.h"
#include "framework/win/Dialog.h"
#include "framework/win/DialogItem.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/FileDialog.h"
#include "framework/win/FolderDialog.h"
#include "framework/win/FontDialog.h"
#include "framework/win/ImageList.h"
#include "framework/win/Keys.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/MenuResource.h"
#include "framework/win/MonthCalCtrl.h"
#include "framework/win/PageSetupDialog.h"
#include "framework/win/PaintDc.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/Progress.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/ScrollView.h"
#include "framework/win/Slider.h"
#include "framework/win/SpinButton.h"
#include "framework/win/SplitterWnd.h"
#include "framework/win/Static.h"
#include "framework/win/StatusBar.h"
#include "framework/win/TreeCtrl.h"
#include "framework/win/View.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// One number ties several resources together: 128 finds the window title, the menu and the
// accelerators of the main frame, and 129 finds the document string and the menu of its type.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DEMOTYPE = 129;
constexpr UINT ID_SHAPE_NEXT = 32900;
constexpr UINT ID_DEMO_DIALOG = 32901;
constexpr UINT ID_DEMO_SHEET = 32902;
constexpr UINT ID_DEMO_WIZARD = 32903;
constexpr UINT ID_DEMO_LISTS = 32904;
constexpr UINT ID_DEMO_VIEWS = 32905;
constexpr UINT ID_DEMO_MORE = 32906;
constexpr UINT ID_DEMO_SPLITTER = 32920;
// The common dialogs, in the order of CDemoCommonDialog.
constexpr UINT ID_DEMO_COMMON_FIRST = 32930;
// 32930 + 6 = 32936, seven commands in a row. The menu, commonItems, the ON_COMMAND_RANGE entry
// and the subtraction in OnDemoCommonDialog rely on the numbers staying consecutive.
constexpr UINT ID_DEMO_COMMON_LAST = ID_DEMO_COMMON_FIRST + 6;

// Texts as the program's tables hold them: code page 932 made from UTF-8.
struct DemoTexts
{
    CString mainTitle = Utf8ToCp932("Tivane 窓の見本");
    // A document template string in MFC's layout, fields parted by newlines. The window title
    // field is empty, the next two name the document type, and the fields for a file filter and
    // extension are empty too.
    CString docType = Utf8ToCp932("\n図解\n図解\n\n\n");
    CString idle = Utf8ToCp932("レディ");
    // By MFC's convention the part before the newline is the status bar prompt of the command and
    // the part after it is the tool tip of its button.
    CString next = Utf8ToCp932("次の形に進みます\n次の形");
    CString file = Utf8ToCp932("ファイル(&F)");
    // The tab parts the label from the shortcut shown at the right edge of the menu. That text is
    // display only; the key itself works through kKeys, so the two must be changed together.
    CString fileNew = Utf8ToCp932("新規作成(&N)\tCtrl+N");
    CString exit = Utf8ToCp932("アプリケーションの終了(&X)");
    CString shape = Utf8ToCp932("図形(&S)");
    CString nextShape = Utf8ToCp932("次の形(&N)\tF5");
    CString window = Utf8ToCp932("ウィンドウ(&W)");
    CString cascade = Utf8ToCp932("重ねて表示(&C)");
    CString tileH = Utf8ToCp932("上下に並べて表示(&H)");
    CString tileV = Utf8ToCp932("左右に並べて表示(&T)");
    CString dialog = Utf8ToCp932("ダイアログの見本(&D)...");
    CString lists = Utf8ToCp932("リストの見本(&L)...");
    CString views = Utf8ToCp932("一覧とツリーの見本(&V)...");
    CString more = Utf8ToCp932("日付と絵のコントロールの見本(&T)...");
    CString sheet = Utf8ToCp932("プロパティシートの見本(&P)...");
    CString wizard = Utf8ToCp932("ウィザードの見本(&W)...");
    CString splitter = Utf8ToCp932("分割ウィンドウの見本(&B)...");
    CString splitterTitle = Utf8ToCp932("分割ウィンドウとスクロール");
    CString common = Utf8ToCp932("コモンダイアログ(&G)");
    // Indexed by command number minus ID_DEMO_COMMON_FIRST, so the order here has to match
    // CDemoCommonDialog.
    CString commonItems[7] = {
        Utf8ToCp932("開く(&O)..."),           Utf8ToCp932("名前を付けて保存(&A)..."),
        Utf8ToCp932("色の設定(&C)..."),       Utf8ToCp932("フォント(&F)..."),
        Utf8ToCp932("印刷(&P)..."),           Utf8ToCp932("ページ設定(&U)..."),
        Utf8ToCp932("フォルダの参照(&B)..."),
    };
    // Pairs of label and pattern parted by bars, with a double bar closing the list. Both the open
    // and the save dialog use it.
    CString fileFilter = Utf8ToCp932("Tivane ファイル (*.tvx)|*.tvx|テキスト ファイル (*.dvt)|*.dvt|"
                                     "すべてのファイル(*.*)|*.*||");
    // Mixes kanji, full-width and half-width kana, Latin letters and digits, so one line shows how
    // a chosen face handles each of them.
    CString fontSample = Utf8ToCp932("あア亜Ａｙ　１ ｱｲｳAy124");
};

DemoTexts& Texts()
{
    // Built on the first call, so the conversions run once. The tables below call this while they
    // are being built, so this object is finished before them and, by C++'s reverse order of
    // destruction, goes after them.
    static DemoTexts s_texts;
    return s_texts;
}

const CStringTable& Strings()
{
    // Static, so the entries last as long as the table made from them. 0xE001 is the text that
    // CDemoMain::OnCreate puts in the status bar.
    static const CStringTableEntry entries[] = {
        {IDR_MAINFRAME, Texts().mainTitle},
        {IDR_DEMOTYPE, Texts().docType},
        {0xE001, Texts().idle},
        {ID_SHAPE_NEXT, Texts().next},
    };
    static const CStringTable table(entries);
    return table;
}

const CMenuResourceTable& Menus()
{
    // A flat list that describes a tree: MF_POPUP opens a submenu and MF_END marks the last item
    // of its level. The window popup carries both flags because it is the last entry of the menu
    // bar, and its own items follow, ending at the second tile command. An item added at the end
    // of a popup must take over MF_END from the one before it.
    static const MENUTEMPLATEITEM main[] = {
        {MF_POPUP, 0, Texts().file},
        {0, ID_FILE_NEW, Texts().fileNew},
        {MF_SEPARATOR, 0, nullptr},
        {MF_END, ID_APP_EXIT, Texts().exit},
        {MF_POPUP, 0, Texts().shape},
        {0, ID_SHAPE_NEXT, Texts().nextShape},
        {0, ID_DEMO_DIALOG, Texts().dialog},
        {0, ID_DEMO_LISTS, Texts().lists},
        {0, ID_DEMO_VIEWS, Texts().views},
        {0, ID_DEMO_MORE, Texts().more},
        {0, ID_DEMO_SHEET, Texts().sheet},
        {0, ID_DEMO_SPLITTER, Texts().splitter},
        {MF_END, ID_DEMO_WIZARD, Texts().wizard},
        {MF_POPUP, 0, Texts().common},
        {0, ID_DEMO_COMMON_FIRST + 0, Texts().commonItems[0]},
        {0, ID_DEMO_COMMON_FIRST + 1, Texts().commonItems[1]},
        {0, ID_DEMO_COMMON_FIRST + 2, Texts().commonItems[2]},
        {0, ID_DEMO_COMMON_FIRST + 3, Texts().commonItems[3]},
        {0, ID_DEMO_COMMON_FIRST + 4, Texts().commonItems[4]},
        {0, ID_DEMO_COMMON_FIRST + 5, Texts().commonItems[5]},
        {MF_END, ID_DEMO_COMMON_FIRST + 6, Texts().commonItems[6]},
        {MF_POPUP | MF_END, 0, Texts().window},
        {0, ID_WINDOW_CASCADE, Texts().cascade},
        {0, ID_WINDOW_TILE_HORZ, Texts().tileH},
        {MF_END, ID_WINDOW_TILE_VERT, Texts().tileV},
    };
    // Both numbers share one item list, so the menu bar reads the same whether or not a document
    // window is open.
    static const CMenuResource menus[] = {{IDR_MAINFRAME, nullptr, main, std::size(main)},
                                          {IDR_DEMOTYPE, nullptr, main, std::size(main)}};
    static const CMenuResourceTable table(menus);
    return table;
}

// FVIRTKEY says the second value is a virtual key code and not a character. For letters that code
// is the capital, hence 'N' for Ctrl+N.
const ACCEL kKeys[] = {{FVIRTKEY, VK_F5, ID_SHAPE_NEXT}, {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}};
// Keyed by the main frame's number. The destructor of CDemoApp removes the set by this array's
// address, so registration and removal must name the same array.
const CAcceleratorResource kAccelerators[] = {{IDR_MAINFRAME, kKeys, std::size(kKeys)}};

// A document is its colour scheme and which shape comes first.
class CDemoDoc : public CDocument
{
    DECLARE_DYNCREATE(CDemoDoc)
    DECLARE_COMMAND_MAP()
public:
    BOOL OnNewDocument() override
    {
        // The base class resets the document first; if it refuses, the counter below is not
        // advanced and the colour order is kept.
        if (!CDocument::OnNewDocument())
            return FALSE;
        // Counts new documents over the life of the process, so schemes alternate 0, 1, 0, 1. The
        // two documents that InitInstance opens therefore differ in colour.
        static int s_count = 0;
        m_nScheme = s_count++ % 2;
        return TRUE;
    }
    void OnShapeNext()
    {
        // Steps 0, 1, 2 and back to 0, which rotates the three shapes drawn by CDemoView.
        m_nFirst = (m_nFirst + 1) % 3;
        SetModifiedFlag();
        // The null sender means no view is left out of the update, including the one the command
        // came from.
        UpdateAllViews(nullptr);
    }
    // 0 or 1; CDemoView::OnDraw picks its green or its red set of colours by it.
    int m_nScheme = 0;
    // The kind of the leftmost shape: 0 rectangle, 1 ellipse, 2 triangle.
    int m_nFirst = 0;
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)
BEGIN_COMMAND_MAP(CDemoDoc, CDocument)
ON_COMMAND(ID_SHAPE_NEXT, &CDemoDoc::OnShapeNext), END_COMMAND_MAP()

                                                       class CDemoView : public CView
{
    // The document template creates the document, the child frame and the view from their runtime
    // classes, so each of them needs this macro and its IMPLEMENT_DYNCREATE partner.
    DECLARE_DYNCREATE(CDemoView)
public:
    void OnDraw(CDC* pDC) override
    {
        auto* pDoc = static_cast<CDemoDoc*>(GetDocument());
        // Without a document the view falls back to scheme 0 and to the shapes in their basic
        // order.
        const int scheme = pDoc != nullptr ? pDoc->m_nScheme : 0;
        // A COLORREF holds blue in the high byte and red in the low one, so 0xF0F0FF is a pale red
        // and 0x0000C0 below a dark red.
        const COLORREF paper = scheme == 0 ? 0xF0FFF0 : 0xF0F0FF;
        const COLORREF ink = scheme == 0 ? 0x008000 : 0x0000C0;
        const COLORREF fill = scheme == 0 ? 0x80E080 : 0x8080F0;
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, paper);
        CPen pen;
        pen.CreatePen(PS_SOLID, 3, ink);
        CBrush brush;
        brush.CreateSolidBrush(fill);
        // The previous pen and brush are kept so they can be put back at the end: a GDI object
        // must not be deleted while a device context still has it selected, and pen and brush are
        // destroyed when this method returns.
        CPen* pOldPen = pDC->SelectObject(&pen);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        const int w = rc.Width();
        const int h = rc.Height();
        for (int i = 0; i < 3; ++i)
        {
            // The document's first shape shifts the sequence. With m_nFirst at 2, the cells i = 0,
            // 1, 2 show kinds 2, 0, 1: triangle, rectangle, ellipse.
            const int kind = (pDoc != nullptr ? pDoc->m_nFirst + i : i) % 3;
            // Three equal cells inside a 10 pixel side margin, with a 10 pixel gap taken from the
            // right of each. In a client area 320 wide they span 10 to 100, 110 to 200 and 210 to
            // 300.
            const CRect cell(10 + i * (w - 20) / 3, 20, 10 + (i + 1) * (w - 20) / 3 - 10, h - 20);
            if (kind == 0)
                pDC->Rectangle(&cell);
            else if (kind == 1)
                pDC->Ellipse(&cell);
            else
            {
                // The apex sits in the middle of the top edge and the base runs along the bottom
                // of the cell.
                const POINT pts[] = {
                    {cell.CenterPoint().x, cell.top}, {cell.right, cell.bottom}, {cell.left, cell.bottom}};
                pDC->Polygon(pts, 3);
            }
        }
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }
};
IMPLEMENT_DYNCREATE(CDemoView, CView)

class CDemoChild : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CDemoChild)
};
IMPLEMENT_DYNCREATE(CDemoChild, CMDIChildWnd)

// The dialog of the basic controls: labelled edits (plain, password,
// number, read-only, multi-line), check boxes, a radio group in a group
// box, a frame, a label coloured through OnCtlColor and the buttons.
constexpr UINT IDC_NAME = 1000;
constexpr UINT IDC_PASSWORD = 1001;
constexpr UINT IDC_COUNT = 1002;
constexpr UINT IDC_NOTE = 1003;
constexpr UINT IDC_MEMO = 1004;
constexpr UINT IDC_SHADOW = 1005;
constexpr UINT IDC_BORDER = 1006;
constexpr UINT IDC_LEFT = 1007;
constexpr UINT IDC_CENTRE = 1008;
constexpr UINT IDC_RIGHT = 1009;
constexpr UINT IDC_WARNING = 1010;
constexpr UINT IDC_APPLY = 1011;
// Shared by labels, group boxes and frames, which the code does not look up by number. A static
// control that must be found later needs a number of its own, as IDC_WARNING has.
constexpr UINT IDC_STATIC = 0xFFFF;

// Takes the caption in UTF-8, as the source is written, and converts it to code page 932 for the
// template. Position and size are in dialog units, which scale with the dialog's font.
CDialogItemTemplate DemoItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return MakeDialogItem(cls, id, Utf8ToCp932(utf8), style, x, y, cx, cy);
}

// Returns a fresh template on each call, so CreateDemoDialog can add WS_VISIBLE to its copy
// without changing what the modal dialog gets.
CDialogTemplate DemoDialogTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("コントロールの見本");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 260;
    t.cy = 196;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // The order of the items is the tab order and has meaning. A label's & key moves the focus to
    // the next control that can take it, so each label stands directly before its edit. WS_GROUP
    // on the left button opens the radio group, and WS_GROUP on OK closes it.
    t.items = {
        DemoItem("Static", IDC_STATIC, "名前(&N):", SS_LEFT, 7, 9, 56, 8),
        DemoItem("Edit", IDC_NAME, "", edit, 66, 7, 110, 14),
        DemoItem("Static", IDC_STATIC, "パスワード(&P):", SS_LEFT, 7, 27, 56, 8),
        DemoItem("Edit", IDC_PASSWORD, "", edit | ES_PASSWORD, 66, 25, 110, 14),
        DemoItem("Static", IDC_STATIC, "件数(&C):", SS_LEFT, 7, 45, 56, 8),
        DemoItem("Edit", IDC_COUNT, "", edit | ES_NUMBER | ES_RIGHT, 66, 43, 40, 14),
        DemoItem("Static", IDC_STATIC, "(1～999)", SS_LEFT, 110, 45, 60, 8),
        DemoItem("Static", IDC_STATIC, "説明:", SS_LEFT, 7, 63, 56, 8),
        DemoItem("Edit", IDC_NOTE, "", edit | ES_READONLY, 66, 61, 110, 14),
        DemoItem("Static", IDC_STATIC, "メモ(&M):", SS_LEFT, 7, 81, 56, 8),
        DemoItem("Edit", IDC_MEMO, "", WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 66, 79, 110,
                 36),
        DemoItem("Button", IDC_SHADOW, "影を付ける(&S)", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 122, 80, 10),
        DemoItem("Button", IDC_BORDER, "枠線(&B)", BS_AUTO3STATE | WS_TABSTOP, 96, 122, 80, 10),
        DemoItem("Button", IDC_STATIC, "配置(&A)", BS_GROUPBOX, 7, 136, 169, 26),
        DemoItem("Button", IDC_LEFT, "左(&L)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 147, 40, 10),
        DemoItem("Button", IDC_CENTRE, "中央(&E)", BS_AUTORADIOBUTTON, 60, 147, 50, 10),
        DemoItem("Button", IDC_RIGHT, "右(&R)", BS_AUTORADIOBUTTON, 116, 147, 40, 10),
        DemoItem("Static", IDC_WARNING, "変更は［適用］で反映されます。", SS_LEFT, 7, 170, 169, 10),
        DemoItem("Static", IDC_STATIC, "", SS_ETCHEDFRAME, 183, 7, 1, 182),
        DemoItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 192, 7, 60, 14),
        DemoItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 192, 25, 60, 14),
        DemoItem("Button", IDC_APPLY, "適用(&Y)", BS_PUSHBUTTON | WS_TABSTOP, 192, 43, 60, 14),
    };
    return t;
}

class CDemoDialog : public CDialog
{
public:
    // The template is handed over for DoModal here. CreateDemoDialog passes its own visible copy
    // to CreateIndirect instead.
    explicit CDemoDialog(CWnd* pParent) { InitModalIndirect(DemoDialogTemplate(), pParent); }

    CString m_name = Utf8ToCp932("山田 太郎");
    CString m_password = "secret";
    // Has to lie within the 1 to 999 that DoDataExchange checks and the label beside the field
    // announces.
    int m_count = 12;
    CString m_note = Utf8ToCp932("読み取り専用の欄");
    CString m_memo = Utf8ToCp932("一行目\r\n二行目");
    int m_shadow = 1;
    // The third state, possible because IDC_BORDER is a BS_AUTO3STATE box.
    int m_border = BST_INDETERMINATE;
    // Position within the radio group, counted from 0: left, centre, right. The value 1 starts
    // with the centre button.
    int m_align = 1;
    // A member because OnCtlColor hands out its handle, which is used for painting after that
    // method has returned.
    CBrush m_warningBrush;

    // One routine serves both directions: it fills the controls from the members when the dialog
    // opens and reads them back when it is saved. Each DDV check follows the DDX call of its own
    // field, since in MFC a failed check returns the focus to the control exchanged last.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 32);
        DDX_Text(pDX, IDC_PASSWORD, m_password);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 999);
        DDX_Text(pDX, IDC_NOTE, m_note);
        DDX_Text(pDX, IDC_MEMO, m_memo);
        DDX_Check(pDX, IDC_SHADOW, m_shadow);
        DDX_Check(pDX, IDC_BORDER, m_border);
        // Names the first button of the group; the others are found by walking on to the next
        // WS_GROUP.
        DDX_Radio(pDX, IDC_LEFT, m_align);
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        // Called for each control about to be painted, so the warning label is picked out by its
        // number and the rest get the base class's colours.
        if (pWnd != nullptr && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_WARNING))
        {
            pDC->SetTextColor(RGB(0xC0, 0, 0));
            // Made at the first paint and reused, so repeated painting does not create a new brush
            // each time.
            if (m_warningBrush.m_hObject == nullptr)
                m_warningBrush.CreateSolidBrush(RGB(0xFF, 0xF4, 0xC0));
            return m_warningBrush;
        }
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    // Reads and checks the fields as OK would, but leaves the dialog open.
    void OnApply() { UpdateData(TRUE); }
    DECLARE_COMMAND_MAP()
};

BEGIN_COMMAND_MAP(CDemoDialog, CDialog)
ON_BN_CLICKED(IDC_APPLY, &CDemoDialog::OnApply),
    END_COMMAND_MAP()

    // ---------------------------------------------------------------------------
    // The dialog of the list and range controls: a list box, a drop-down combo,
    // a drop list, a spin with its buddy edit, and a slider that moves a
    // progress bar.

    constexpr UINT IDC_LIST_CITIES = 1200;
constexpr UINT IDC_LIST_SHAPE = 1201;
constexpr UINT IDC_LIST_COLOUR = 1202;
constexpr UINT IDC_LIST_COPIES = 1203;
constexpr UINT IDC_LIST_COPIES_SPIN = 1204;
constexpr UINT IDC_LIST_ZOOM = 1205;
constexpr UINT IDC_LIST_PROGRESS = 1206;

CDialogTemplate DemoListsTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("リストの見本");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 250;
    t.cy = 150;
    // UDS_AUTOBUDDY attaches the spin to the control just before it, so it must directly follow
    // the copies edit. UDS_ALIGNRIGHT then places it at that edit's right end, which is why its
    // own position is 0, 0. UDS_NOTHOUSANDS keeps 1200 from being written as 1,200. The combo
    // boxes' height of 70 takes in the dropped list.
    t.items = {
        DemoItem("Static", IDC_STATIC, "都市(&I):", SS_LEFT, 7, 7, 80, 8),
        DemoItem("ListBox", IDC_LIST_CITIES, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 17, 80, 106),
        DemoItem("Static", IDC_STATIC, "図形(&F):", SS_LEFT, 96, 9, 44, 8),
        DemoItem("ComboBox", IDC_LIST_SHAPE, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 142, 7, 100,
                 70),
        DemoItem("Static", IDC_STATIC, "色(&C):", SS_LEFT, 96, 27, 44, 8),
        DemoItem("ComboBox", IDC_LIST_COLOUR, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 142, 25, 100, 70),
        DemoItem("Static", IDC_STATIC, "部数(&N):", SS_LEFT, 96, 45, 44, 8),
        DemoItem("Edit", IDC_LIST_COPIES, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT, 142, 43, 50, 14),
        DemoItem("msctls_updown32", IDC_LIST_COPIES_SPIN, "",
                 UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 10, 14),
        DemoItem("Static", IDC_STATIC, "(1～9999)", SS_LEFT, 196, 45, 46, 8),
        DemoItem("Static", IDC_STATIC, "拡大率(&Z):", SS_LEFT, 96, 65, 44, 8),
        DemoItem("msctls_trackbar32", IDC_LIST_ZOOM, "", TBS_AUTOTICKS | WS_TABSTOP, 138, 61, 108, 20),
        DemoItem("Static", IDC_STATIC, "進み具合:", SS_LEFT, 96, 89, 44, 8),
        DemoItem("msctls_progress32", IDC_LIST_PROGRESS, "", 0, 142, 88, 100, 10),
        DemoItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 136, 129, 50, 14),
        DemoItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 192, 129, 50, 14),
    };
    return t;
}

class CDemoListsDialog : public CDialog
{
public:
    explicit CDemoListsDialog(CWnd* pParent) { InitModalIndirect(DemoListsTemplate(), pParent); }

    // Index into the list as OnInitDialog fills it: 2 is the third city. The list has no sort
    // style, so the order of insertion holds.
    int m_city = 2;
    // This combo is exchanged by its text and not by an index, since CBS_DROPDOWN lets the user
    // type a name that is not in the list.
    CString m_shape = Utf8ToCp932("楕円");
    int m_colour = 1;
    int m_copies = 1200;
    int m_zoom = 60;

    // Lists and ranges are set up before the base class is called, because its OnInitDialog loads
    // the members into the controls. Selecting city 2 needs the cities to be there, and setting
    // the slider to 60 needs its range.
    BOOL OnInitDialog() override
    {
        auto* pCities = static_cast<CListBox*>(GetDlgItem(IDC_LIST_CITIES));
        for (const char* city : {"札幌", "仙台", "東京", "名古屋", "大阪", "広島", "福岡", "那覇"})
            pCities->AddString(Utf8ToCp932(city));
        auto* pShapes = static_cast<CComboBox*>(GetDlgItem(IDC_LIST_SHAPE));
        for (const char* shape : {"四角形", "楕円", "三角形", "吹き出し"})
            pShapes->AddString(Utf8ToCp932(shape));
        auto* pColours = static_cast<CComboBox*>(GetDlgItem(IDC_LIST_COLOUR));
        for (const char* colour : {"赤", "緑", "青", "黒"})
            pColours->AddString(Utf8ToCp932(colour));
        // An up-down control starts with a range of 0 to 100, which the initial 1200 copies would
        // exceed. The limits match the check in DoDataExchange.
        static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_LIST_COPIES_SPIN))->SetRange32(1, 9999);
        auto* pZoom = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIST_ZOOM));
        pZoom->SetRange(0, 100);
        pZoom->SetTicFreq(10);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_LBIndex(pDX, IDC_LIST_CITIES, m_city);
        DDX_CBString(pDX, IDC_LIST_SHAPE, m_shape);
        DDX_CBIndex(pDX, IDC_LIST_COLOUR, m_colour);
        DDX_Text(pDX, IDC_LIST_COPIES, m_copies);
        DDV_MinMaxInt(pDX, m_copies, 1, 9999);
        auto* pZoom = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIST_ZOOM));
        // The slider is exchanged by hand: its position is read on saving and set on loading.
        if (pDX->m_bSaveAndValidate)
            m_zoom = pZoom->GetPos();
        else
            pZoom->SetPos(m_zoom);
        // Loading moves the slider from code, not by a scroll message, so the progress bar is
        // brought into line here as well.
        ShowZoom();
    }
    // The progress bar follows the slider.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override
    {
        // The argument is the control that sent the message, whatever its real class. The cast
        // serves this comparison of addresses, which singles out the slider.
        if (reinterpret_cast<CWnd*>(pScrollBar) == GetDlgItem(IDC_LIST_ZOOM))
            ShowZoom();
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    }
    void ShowZoom()
    {
        // The position is passed on unscaled: the slider runs from 0 to 100, which is also a
        // progress bar's default range.
        const int zoom = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIST_ZOOM))->GetPos();
        static_cast<CProgressCtrl*>(GetDlgItem(IDC_LIST_PROGRESS))->SetPos(zoom);
    }
};

// ---------------------------------------------------------------------------
// The property sheet and the wizard: three pages each, on templates of
// their own, which the application registers as a module does.

constexpr UINT IDD_DEMO_LINE = 2001;
constexpr UINT IDD_DEMO_FILL = 2002;
constexpr UINT IDD_DEMO_TEXT = 2003;
constexpr UINT IDD_DEMO_PAPER = 2011;
constexpr UINT IDD_DEMO_PAGES = 2012;
constexpr UINT IDD_DEMO_CONFIRM = 2013;
constexpr UINT IDC_LINE_WIDTH = 1100;
constexpr UINT IDC_LINE_SOLID = 1101;
constexpr UINT IDC_LINE_DASHED = 1102;
constexpr UINT IDC_LINE_DOTTED = 1103;
constexpr UINT IDC_LINE_SHADOW = 1104;
constexpr UINT IDC_FILL_NONE = 1110;
constexpr UINT IDC_FILL_SOLID = 1111;
constexpr UINT IDC_FILL_GRADIENT = 1112;
constexpr UINT IDC_FILL_CLEAR = 1113;
constexpr UINT IDC_TEXT_FACE = 1120;
constexpr UINT IDC_TEXT_SIZE = 1121;
constexpr UINT IDC_TEXT_BOLD = 1122;
constexpr UINT IDC_TEXT_ITALIC = 1123;
constexpr UINT IDC_PAPER_A4 = 1130;
constexpr UINT IDC_PAPER_B5 = 1131;
constexpr UINT IDC_PAPER_A3 = 1132;
constexpr UINT IDC_PAPER_WIDE = 1133;
constexpr UINT IDC_PAGE_COUNT = 1140;
constexpr UINT IDC_PAGE_COVER = 1141;
constexpr UINT IDC_CONFIRM_TEXT = 1150;

// Pages are child windows placed inside the sheet, hence WS_CHILD where the dialogs have WS_POPUP.
// The caption becomes the tab's label, or the title while a wizard shows the page.
CDialogTemplate DemoPageTemplate(const char* caption, int cx, int cy, std::vector<CDialogItemTemplate> items)
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932(caption);
    t.dwStyle = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_3DLOOK;
    t.cx = cx;
    t.cy = cy;
    t.items = std::move(items);
    return t;
}

const CDialogTemplateTable& DemoPageTemplates()
{
    // The lambda fills the table once, on the first call. Later calls return the same object, so
    // the CDemoApp destructor removes exactly the table that its constructor added.
    static const CDialogTemplateTable table = [] {
        const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
        CDialogTemplateTable t;
        // The shadow box carries WS_GROUP so that the radio group ends before it; the group's
        // index then covers solid, dashed and dotted.
        t.Add(IDD_DEMO_LINE,
              DemoPageTemplate("　線　", 212, 110,
                               {
                                   DemoItem("Static", IDC_STATIC, "線の太さ(&W):", SS_LEFT, 7, 9, 60, 8),
                                   DemoItem("Edit", IDC_LINE_WIDTH, "", edit | ES_NUMBER | ES_RIGHT, 70, 7, 30, 14),
                                   DemoItem("Static", IDC_STATIC, "ポイント (1～20)", SS_LEFT, 104, 9, 80, 8),
                                   DemoItem("Button", IDC_STATIC, "線の種類", BS_GROUPBOX, 7, 28, 198, 50),
                                   DemoItem("Button", IDC_LINE_SOLID, "実線(&S)",
                                            BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 41, 60, 10),
                                   DemoItem("Button", IDC_LINE_DASHED, "破線(&D)", BS_AUTORADIOBUTTON, 14, 53, 60, 10),
                                   DemoItem("Button", IDC_LINE_DOTTED, "点線(&O)", BS_AUTORADIOBUTTON, 14, 65, 60, 10),
                                   DemoItem("Button", IDC_LINE_SHADOW, "影を付ける(&H)",
                                            BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 7, 88, 90, 10),
                               }));
        // The three fill buttons form the group and yield 0 for none, 1 for solid and 2 for
        // gradient. As on the line page, the check box after them starts a new group.
        t.Add(IDD_DEMO_FILL,
              DemoPageTemplate(
                  "　塗りつぶし　", 212, 110,
                  {
                      DemoItem("Button", IDC_STATIC, "塗りつぶし", BS_GROUPBOX, 7, 7, 198, 50),
                      DemoItem("Button", IDC_FILL_NONE, "なし(&N)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 20,
                               80, 10),
                      DemoItem("Button", IDC_FILL_SOLID, "単色(&S)", BS_AUTORADIOBUTTON, 14, 32, 80, 10),
                      DemoItem("Button", IDC_FILL_GRADIENT, "グラデーション(&G)", BS_AUTORADIOBUTTON, 14, 44, 90, 10),
                      DemoItem("Button", IDC_FILL_CLEAR, "背景を透かす(&T)", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 7,
                               66, 100, 10),
                  }));
        t.Add(IDD_DEMO_TEXT,
              DemoPageTemplate(
                  "　文字　", 212, 110,
                  {
                      DemoItem("Static", IDC_STATIC, "フォント(&F):", SS_LEFT, 7, 9, 60, 8),
                      DemoItem("Edit", IDC_TEXT_FACE, "", edit, 70, 7, 130, 14),
                      DemoItem("Static", IDC_STATIC, "サイズ(&Z):", SS_LEFT, 7, 27, 60, 8),
                      DemoItem("Edit", IDC_TEXT_SIZE, "", edit | ES_NUMBER | ES_RIGHT, 70, 25, 30, 14),
                      DemoItem("Button", IDC_TEXT_BOLD, "太字(&B)", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 46, 60, 10),
                      DemoItem("Button", IDC_TEXT_ITALIC, "斜体(&I)", BS_AUTOCHECKBOX | WS_TABSTOP, 70, 46, 60, 10),
                  }));
        // The three wizard pages share the size 240 by 120, a little larger than the 212 by 110 of
        // the format sheet's pages.
        t.Add(IDD_DEMO_PAPER,
              DemoPageTemplate(
                  "新規作成ウィザード - 用紙", 240, 120,
                  {
                      DemoItem("Static", IDC_STATIC, "作成する図解の用紙を選んでください。", SS_LEFT, 7, 7, 226, 10),
                      DemoItem("Button", IDC_STATIC, "用紙サイズ", BS_GROUPBOX, 7, 22, 226, 52),
                      DemoItem("Button", IDC_PAPER_A4, "A4 (210 x 297 mm)(&A)",
                               BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 35, 120, 10),
                      DemoItem("Button", IDC_PAPER_B5, "B5 (182 x 257 mm)(&B)", BS_AUTORADIOBUTTON, 14, 47, 120, 10),
                      DemoItem("Button", IDC_PAPER_A3, "A3 (297 x 420 mm)(&3)", BS_AUTORADIOBUTTON, 14, 59, 120, 10),
                      DemoItem("Button", IDC_PAPER_WIDE, "横向きにする(&L)", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 7,
                               82, 100, 10),
                  }));
        t.Add(IDD_DEMO_PAGES,
              DemoPageTemplate(
                  "新規作成ウィザード - ページ", 240, 120,
                  {
                      DemoItem("Static", IDC_STATIC, "最初に作るページの数を入れてください。", SS_LEFT, 7, 7, 226, 10),
                      DemoItem("Static", IDC_STATIC, "ページ数(&P):", SS_LEFT, 7, 26, 60, 8),
                      DemoItem("Edit", IDC_PAGE_COUNT, "", edit | ES_NUMBER | ES_RIGHT, 70, 24, 30, 14),
                      DemoItem("Static", IDC_STATIC, "(1～99)", SS_LEFT, 104, 26, 60, 8),
                      DemoItem("Button", IDC_PAGE_COVER, "表紙のページを付ける(&C)", BS_AUTOCHECKBOX | WS_TABSTOP, 7,
                               46, 130, 10),
                  }));
        // The text of IDC_CONFIRM_TEXT is empty here because it depends on the earlier steps;
        // CDemoConfirmStep writes it each time the page is shown.
        t.Add(IDD_DEMO_CONFIRM,
              DemoPageTemplate(
                  "新規作成ウィザード - 確認", 240, 120,
                  {
                      DemoItem("Static", IDC_STATIC, "次の内容で図解を作成します。", SS_LEFT, 7, 7, 226, 10),
                      DemoItem("Static", IDC_CONFIRM_TEXT, "", SS_LEFT | SS_SUNKEN, 7, 22, 226, 50),
                      DemoItem("Static", IDC_STATIC, "［完了］をクリックすると作成します。", SS_LEFT, 7, 82, 226, 10),
                  }));
        return t;
    }();
    return table;
}

// A page whose changes enable the sheet's Apply, once it has been loaded.
class CDemoPage : public CPropertyPage
{
public:
    explicit CDemoPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
    BOOL OnInitDialog() override
    {
        // The base class loads the controls here, and setting an edit's text sends the same change
        // notice as typing does. The flag is raised afterwards, so opening the page does not
        // enable Apply.
        const BOOL bFocus = CPropertyPage::OnInitDialog();
        m_bLoaded = true;
        return bFocus;
    }
    // Target of the change entries in the three derived pages' command maps.
    void OnChanged()
    {
        if (m_bLoaded)
            SetModified();
    }

private:
    bool m_bLoaded = false;
};

class CDemoLinePage : public CDemoPage
{
public:
    CDemoLinePage() : CDemoPage(IDD_DEMO_LINE) {}
    int m_width = 2;
    // 0 solid, 1 dashed, 2 dotted, in the order of the buttons in the template.
    int m_style = 0;
    int m_shadow = 1;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_LINE_WIDTH, m_width);
        DDV_MinMaxInt(pDX, m_width, 1, 20);
        DDX_Radio(pDX, IDC_LINE_SOLID, m_style);
        DDX_Check(pDX, IDC_LINE_SHADOW, m_shadow);
    }
    DECLARE_COMMAND_MAP()
};
// Edits report through ON_EN_CHANGE and buttons through ON_BN_CLICKED, with one entry for each
// button of a radio group. A control added to the page without an entry would not enable Apply.
BEGIN_COMMAND_MAP(CDemoLinePage, CDemoPage)
ON_EN_CHANGE(IDC_LINE_WIDTH, &CDemoLinePage::OnChanged), ON_BN_CLICKED(IDC_LINE_SOLID, &CDemoLinePage::OnChanged),
    ON_BN_CLICKED(IDC_LINE_DASHED, &CDemoLinePage::OnChanged),
    ON_BN_CLICKED(IDC_LINE_DOTTED, &CDemoLinePage::OnChanged),
    ON_BN_CLICKED(IDC_LINE_SHADOW, &CDemoLinePage::OnChanged),
    END_COMMAND_MAP()

        class CDemoFillPage : public CDemoPage
{
public:
    CDemoFillPage() : CDemoPage(IDD_DEMO_FILL) {}
    // Solid fill; 0 would be none and 2 gradient.
    int m_fill = 1;
    int m_clear = 0;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, IDC_FILL_NONE, m_fill);
        DDX_Check(pDX, IDC_FILL_CLEAR, m_clear);
    }
    DECLARE_COMMAND_MAP()
};
BEGIN_COMMAND_MAP(CDemoFillPage, CDemoPage)
ON_BN_CLICKED(IDC_FILL_NONE, &CDemoFillPage::OnChanged), ON_BN_CLICKED(IDC_FILL_SOLID, &CDemoFillPage::OnChanged),
    ON_BN_CLICKED(IDC_FILL_GRADIENT, &CDemoFillPage::OnChanged),
    ON_BN_CLICKED(IDC_FILL_CLEAR, &CDemoFillPage::OnChanged),
    END_COMMAND_MAP()

        class CDemoTextPage : public CDemoPage
{
public:
    CDemoTextPage() : CDemoPage(IDD_DEMO_TEXT) {}
    CString m_face = Utf8ToCp932("ＭＳ Ｐゴシック");
    int m_size = 12;
    int m_bold = 0;
    int m_italic = 0;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEXT_FACE, m_face);
        // A Windows face name has room for LF_FACESIZE, 32, including the closing zero, which
        // leaves 31.
        DDV_MaxChars(pDX, m_face, 31);
        DDX_Text(pDX, IDC_TEXT_SIZE, m_size);
        DDV_MinMaxInt(pDX, m_size, 1, 400);
        DDX_Check(pDX, IDC_TEXT_BOLD, m_bold);
        DDX_Check(pDX, IDC_TEXT_ITALIC, m_italic);
    }
    DECLARE_COMMAND_MAP()
};
BEGIN_COMMAND_MAP(CDemoTextPage, CDemoPage)
ON_EN_CHANGE(IDC_TEXT_FACE, &CDemoTextPage::OnChanged), ON_EN_CHANGE(IDC_TEXT_SIZE, &CDemoTextPage::OnChanged),
    ON_BN_CLICKED(IDC_TEXT_BOLD, &CDemoTextPage::OnChanged), ON_BN_CLICKED(IDC_TEXT_ITALIC, &CDemoTextPage::OnChanged),
    END_COMMAND_MAP()

    // The format sheet owns its pages.
    class CDemoFormatSheet : public CPropertySheet
{
public:
    explicit CDemoFormatSheet(CWnd* pParent) : CPropertySheet(Utf8ToCp932("図形の書式").GetString(), pParent)
    {
        // The sheet is given the addresses of its own members, and the order of the calls is the
        // order of the tabs. The members are already constructed when this body runs.
        AddPage(&m_line);
        AddPage(&m_fill);
        AddPage(&m_text);
    }
    // The pages' windows go with the sheet's, before the pages do.
    ~CDemoFormatSheet() override { DestroyWindow(); }
    CDemoLinePage m_line;
    CDemoFillPage m_fill;
    CDemoTextPage m_text;
};

// The wizard's steps ask for the buttons they allow.
class CDemoPaperStep : public CPropertyPage
{
public:
    CDemoPaperStep() : CPropertyPage(IDD_DEMO_PAPER) {}
    // 0 is A4, 1 is B5 and 2 is A3; CDemoConfirmStep indexes its table of names with this value.
    int m_paper = 0;
    int m_wide = 0;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, IDC_PAPER_A4, m_paper);
        DDX_Check(pDX, IDC_PAPER_WIDE, m_wide);
    }
    BOOL OnSetActive() override
    {
        // The first step has nothing before it, so it offers Next without Back. Setting the
        // buttons on each activation also corrects them when the user comes back from a later
        // page.
        static_cast<CPropertySheet*>(GetParent())->SetWizardButtons(PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
};

class CDemoPagesStep : public CPropertyPage
{
public:
    CDemoPagesStep() : CPropertyPage(IDD_DEMO_PAGES) {}
    int m_count = 3;
    int m_cover = 1;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_PAGE_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 99);
        DDX_Check(pDX, IDC_PAGE_COVER, m_cover);
    }
    BOOL OnSetActive() override
    {
        // The middle step can go both ways.
        static_cast<CPropertySheet*>(GetParent())->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
};

class CDemoConfirmStep : public CPropertyPage
{
public:
    // Keeps references to the two earlier steps and not copies, so the summary shows whatever they
    // hold when this page is shown.
    CDemoConfirmStep(const CDemoPaperStep& paper, const CDemoPagesStep& pages)
        : CPropertyPage(IDD_DEMO_CONFIRM), m_paper(paper), m_pages(pages)
    {
    }
    BOOL OnSetActive() override
    {
        // The last step offers Finish in place of Next.
        static_cast<CPropertySheet*>(GetParent())->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        static const char* const kPapers[] = {"A4", "B5", "A3"};
        // A radio group with no button chosen gives -1, which would index before the table.
        // Clamping turns that into A4.
        const int paper = std::clamp(m_paper.m_paper, 0, 2);
        // With the starting values the text has three lines: A4 upright, 3 pages, cover included.
        // The parts are joined in UTF-8 and converted as a whole below; the line breaks are \r\n,
        // as Windows controls expect.
        const std::string summary = std::string("用紙: ") + kPapers[paper] + (m_paper.m_wide ? " 横向き" : " 縦向き") +
                                    "\r\nページ数: " + std::to_string(m_pages.m_count) +
                                    (m_pages.m_cover ? "\r\n表紙: あり" : "\r\n表紙: なし");
        SetDlgItemText(IDC_CONFIRM_TEXT, Utf8ToCp932(summary));
        return CPropertyPage::OnSetActive();
    }

private:
    // Must outlive this page; CDemoWizard sees to that by holding the three steps together.
    const CDemoPaperStep& m_paper;
    const CDemoPagesStep& m_pages;
};

class CDemoWizard : public CPropertySheet
{
public:
    explicit CDemoWizard(CWnd* pParent) : CPropertySheet(Utf8ToCp932("新規作成ウィザード").GetString(), pParent)
    {
        AddPage(&m_paper);
        AddPage(&m_pages);
        AddPage(&m_confirm);
        // Replaces the tabs with Back, Next and Finish. It has to be set before the window is made
        // by DoModal or Create.
        SetWizardMode();
    }
    // As in the format sheet, the windows go while the page members still exist; those are
    // destroyed after this body.
    ~CDemoWizard() override { DestroyWindow(); }
    CDemoPaperStep m_paper;
    CDemoPagesStep m_pages;
    // Declared last, so the two steps it refers to are constructed before it and destroyed after
    // it.
    CDemoConfirmStep m_confirm{m_paper, m_pages};
};

// Two views larger than their panes, side by side in a splitter: a grid of
// numbered squares in pixels, and a ruled sheet in tenths of a millimetre.
class CDemoGridView : public CScrollView
{
    DECLARE_DYNCREATE(CDemoGridView)
public:
    // 1200 by 900 pixels is exactly 24 columns and 18 rows of 50 pixel squares. One line step
    // moves by a square, one page step by 4 columns or 3 rows.
    CDemoGridView() { SetScrollSizes(MM_TEXT, CSize(1200, 900), CSize(200, 150), CSize(50, 50)); }
    void OnDraw(CDC* pDC) override
    {
        pDC->SetBkMode(TRANSPARENT);
        // The stock font belongs to the system and is not deleted; the font in use before is put
        // back at the end.
        CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
        for (int row = 0; row < 18; ++row)
        {
            for (int col = 0; col < 24; ++col)
            {
                const CRect cell(col * 50, row * 50, col * 50 + 50, row * 50 + 50);
                // The remainder stays below 0x40, so the sum lies between 0xC0 and 0xFF and fits a
                // byte. Row 17, column 23 gives 68 + 46 = 114, remainder 50, shade 0xF2.
                const BYTE shade = static_cast<BYTE>(0xC0 + (row * 4 + col * 2) % 0x40);
                // An even sum of row and column takes the bluish colour and an odd one the
                // yellowish, which makes a chequerboard.
                pDC->FillSolidRect(&cell, (row + col) % 2 == 0 ? RGB(shade, 0xE8, 0xFF) : RGB(0xFF, 0xF4, shade));
                CString label;
                label.Format("%d,%d", row, col);
                pDC->TextOut(cell.left + 6, cell.top + 18, label);
            }
        }
        pDC->SelectObject(pOldFont);
    }
};
IMPLEMENT_DYNCREATE(CDemoGridView, CScrollView)

class CDemoRulerView : public CScrollView
{
    DECLARE_DYNCREATE(CDemoRulerView)
public:
    // 200 x 150 mm; y grows upward, so the sheet lies below y = 0.
    CDemoRulerView() { SetScrollSizes(MM_LOMETRIC, CSize(2000, 1500)); }
    void OnDraw(CDC* pDC) override
    {
        // In units of 0.1 mm: 200 mm wide and 150 mm down. The bottom is negative because y grows
        // upward in this mapping mode.
        const CRect sheet(0, 0, 2000, -1500);
        pDC->FillSolidRect(&sheet, RGB(0xFF, 0xFF, 0xF4));
        CPen fine;
        // Width 0 gives a line one pixel thick at any scale, where a width of 1 would be taken as
        // 0.1 mm.
        fine.CreatePen(PS_SOLID, 0, RGB(0xA0, 0xC8, 0xE0));
        CPen bold;
        bold.CreatePen(PS_SOLID, 0, RGB(0x30, 0x60, 0xA0));
        // The original pen is remembered once, before the loop switches between the two, so the
        // pen restored at the end is neither of them.
        CPen* pOldPen = pDC->SelectObject(&fine);
        // Rules a line every 5 mm, bold at whole centimetres. For mm = 35 the fine pen draws at x
        // = 350 and y = -350.
        for (int mm = 0; mm <= 200; mm += 5)
        {
            pDC->SelectObject(mm % 10 == 0 ? &bold : &fine);
            pDC->MoveTo(mm * 10, 0);
            pDC->LineTo(mm * 10, -1500);
            // The sheet is wider than it is high, so past 150 mm only vertical lines remain to be
            // drawn.
            if (mm <= 150)
            {
                pDC->MoveTo(0, -mm * 10);
                pDC->LineTo(2000, -mm * 10);
            }
        }
        CBrush brush;
        brush.CreateSolidBrush(RGB(0xF0, 0x90, 0x60));
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pDC->Ellipse(400, -300, 900, -800); // 50 mm across
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }
};
IMPLEMENT_DYNCREATE(CDemoRulerView, CScrollView)

class CDemoSplitFrame : public CFrameWnd
{
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        // The splitter must exist before its panes are filled. The chain stops at the first step
        // that fails, and the false result makes the creation of the frame fail too. The left
        // column is given 260 pixels.
        return m_wndSplitter.CreateStatic(this, 1, 2) &&
               m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CDemoGridView), CSize(260, 0), pContext) &&
               m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CDemoRulerView), CSize(0, 0), pContext);
    }
    CSplitterWnd m_wndSplitter;
};

// ---- the list view and the tree view

constexpr UINT IDC_VIEWS_FILES = 1301;
constexpr UINT IDC_VIEWS_FOLDERS = 1302;
constexpr UINT IDC_VIEWS_ICONS = 1303;

CDialogTemplate DemoViewsTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("一覧とツリーの見本");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 330;
    t.cy = 196;
    // The two lists share one control class and differ in style: the files appear as a report with
    // columns, the parts as large icons with single selection.
    t.items = {
        DemoItem("Static", IDC_STATIC, "フォルダ(&T):", SS_LEFT, 7, 7, 100, 8),
        DemoItem("SysTreeView32", IDC_VIEWS_FOLDERS, "",
                 TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS | WS_BORDER |
                     WS_TABSTOP,
                 7, 17, 100, 152),
        DemoItem("Static", IDC_STATIC, "ファイル(&F):", SS_LEFT, 114, 7, 100, 8),
        DemoItem("SysListView32", IDC_VIEWS_FILES, "",
                 LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS | WS_BORDER | WS_TABSTOP, 114, 17, 209, 70),
        DemoItem("Static", IDC_STATIC, "部品(&P):", SS_LEFT, 114, 91, 100, 8),
        DemoItem("SysListView32", IDC_VIEWS_ICONS, "",
                 LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 114, 101, 209, 68),
        DemoItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 216, 175, 50, 14),
        DemoItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 273, 175, 50, 14),
    };
    return t;
}

// Four pictures of one size on magenta, the mask colour: a folder, a
// document, a circle and a triangle.
bool MakeDemoImages(CImageList& list, int cx)
{
    // One row of four square cells, each cx wide; the image list cuts the strip back into cells,
    // so the folder is image 0, the document 1, the circle 2 and the triangle 3.
    QImage strip(4 * cx, cx, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    // Smoothing would blend edge pixels with the magenta. Blended pixels no longer equal the mask
    // colour and would show as a pink fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The margin unit scales with the picture: 2 pixels at size 16 and 4 at size 32.
    const int m = cx / 8;
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 208, 64));
    // QPainter's outline covers one pixel more than the given width and height, hence the - 1. At
    // size 16 this draws from x = 2 to x = 13 and leaves 2 pixels free on either side.
    p.drawRect(m, 3 * m, cx - 2 * m - 1, cx - 4 * m - 1);
    p.drawRect(m, 2 * m, cx / 3, m);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(cx + 2 * m, m, cx - 4 * m - 1, cx - 2 * m - 1);
    p.setPen(QColor(0, 0, 192));
    // The text lines of the document. At size 16 they lie at y = 6, 8, 10 and 12. The minimum step
    // of 2 keeps the loop moving even for a size below 8, where m is 0.
    for (int y = 3 * m; y < cx - 2 * m; y += std::max(2, m))
        p.drawLine(cx + 3 * m, y, 2 * cx - 3 * m - 1, y);
    p.setPen(QColor(128, 0, 0));
    p.setBrush(QColor(224, 32, 32));
    p.drawEllipse(2 * cx + m, m, cx - 2 * m - 1, cx - 2 * m - 1);
    p.setPen(QColor(0, 96, 0));
    p.setBrush(QColor(32, 176, 64));
    const QPoint tri[] = {{3 * cx + cx / 2, m}, {4 * cx - m - 1, cx - m - 1}, {3 * cx + m, cx - m - 1}};
    p.drawPolygon(tri, 3);
    // Painting has to be finished before the strip is turned into a bitmap.
    p.end();
    CBitmap bitmap;
    return bitmap.CreateFromImage(strip) && list.Create(&bitmap, cx, 4, RGB(255, 0, 255));
}

class CDemoViewsDialog : public CDialog
{
public:
    explicit CDemoViewsDialog(CWnd* pParent) { InitModalIndirect(DemoViewsTemplate(), pParent); }

    BOOL OnInitDialog() override
    {
        // The 16 pixel set serves the tree and the file list, the 32 pixel set the parts list.
        MakeDemoImages(m_small, 16);
        MakeDemoImages(m_large, 32);

        auto* pTree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_VIEWS_FOLDERS));
        pTree->SetImageList(&m_small, TVSIL_NORMAL);
        // The two numbers are the pictures for the normal and the selected state. InsertItem
        // returns the handle under which the children below are added.
        HTREEITEM hDocs = pTree->InsertItem(Utf8ToCp932("マイ ドキュメント"), 0, 0);
        HTREEITEM hThemes = pTree->InsertItem(Utf8ToCp932("テーマ"), 0, 0, hDocs);
        pTree->InsertItem(Utf8ToCp932("2026年度 計画"), 0, 0, hThemes);
        pTree->InsertItem(Utf8ToCp932("ｻﾝﾌﾟﾙ"), 0, 0, hThemes);
        HTREEITEM hParts = pTree->InsertItem(Utf8ToCp932("部品集"), 0, 0, hDocs);
        pTree->InsertItem(Utf8ToCp932("矢印"), 2, 2, hParts);
        HTREEITEM hNet = pTree->InsertItem(Utf8ToCp932("ネットワーク"), 0, 0);
        // Gives the network entry an expand button although nothing has been inserted under it.
        // The mask limits the change to the child count, so the text and picture stay as they are.
        TVITEM placeholder{};
        placeholder.mask = TVIF_CHILDREN;
        placeholder.hItem = hNet;
        placeholder.cChildren = 1;
        pTree->SetItem(&placeholder);
        pTree->InsertItem(Utf8ToCp932("ごみ箱"), 3, 3);
        // Expanding comes after the children are inserted, since an item without any has nothing
        // to open.
        pTree->Expand(hDocs, TVE_EXPAND);
        pTree->Expand(hThemes, TVE_EXPAND);
        pTree->SelectItem(hThemes);

        auto* pFiles = static_cast<CListCtrl*>(GetDlgItem(IDC_VIEWS_FILES));
        pFiles->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        pFiles->SetImageList(&m_small, LVSIL_SMALL);
        pFiles->InsertColumn(0, Utf8ToCp932("名前"), LVCFMT_LEFT, 130);
        pFiles->InsertColumn(1, Utf8ToCp932("種類"), LVCFMT_LEFT, 96);
        pFiles->InsertColumn(2, Utf8ToCp932("大きさ"), LVCFMT_RIGHT, 60);
        struct File
        {
            const char* name;
            int image;
            const char* kind;
            const char* size;
        };
        // The number is the picture's index in the strip made by MakeDemoImages.
        const File files[] = {
            {"新しいフォルダ", 0, "フォルダ", ""}, {"年間計画.tvx", 1, "Tivane テーマ", "24 KB"},
            {"組織図.olv", 2, "図解", "8 KB"},     {"ﾒﾓ.dvt", 1, "テキスト", "1 KB"},
            {"工程表.dvp", 3, "工程表", "132 KB"},
        };
        for (const File& f : files)
        {
            // Inserting at the current count appends the row. The returned index is then used to
            // fill the second and third columns.
            const int n = pFiles->InsertItem(pFiles->GetItemCount(), Utf8ToCp932(f.name), f.image);
            pFiles->SetItemText(n, 1, Utf8ToCp932(f.kind));
            pFiles->SetItemText(n, 2, Utf8ToCp932(f.size));
        }
        // For the last column this width takes up the space left over in the list, beyond the 130
        // and 96 pixels of the first two.
        pFiles->SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
        // Check marks need LVS_EX_CHECKBOXES, which was set above before the rows were added.
        pFiles->SetCheck(1);
        pFiles->SetCheck(4);
        // The second value is the mask of the bits to change, so the check mark that the same
        // state word holds is left alone.
        pFiles->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

        auto* pIcons = static_cast<CListCtrl*>(GetDlgItem(IDC_VIEWS_ICONS));
        pIcons->SetImageList(&m_large, LVSIL_NORMAL);
        const char* const parts[] = {"フォルダ", "文書", "丸", "三角"};
        for (int i = 0; i < 4; ++i)
            pIcons->InsertItem(i, Utf8ToCp932(parts[i]), i);
        pIcons->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        return CDialog::OnInitDialog();
    }

private:
    // Members, so the pictures last as long as the dialog; the tree and list controls refer to the
    // image lists and do not take them over.
    CImageList m_small;
    CImageList m_large;
};

// ---- the dialog of the date controls, owner-drawn and bitmap buttons and
// image statics

constexpr UINT IDC_MORE_CALENDAR = 1401;
constexpr UINT IDC_MORE_DATE = 1402;
constexpr UINT IDC_MORE_LONGDATE = 1403;
constexpr UINT IDC_MORE_TIME = 1404;
constexpr UINT IDC_MORE_SWATCH = 1405;
constexpr UINT IDC_MORE_PLAY = 1406;
constexpr UINT IDC_MORE_PICTURE = 1407;
constexpr UINT IDC_MORE_ICON = 1408;

CDialogTemplate DemoMoreTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("日付と絵のコントロールの見本");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 300;
    t.cy = 170;
    // The swatch and the play button are both owner-drawn: the dialog paints the first in
    // WindowProc, and the second is taken over by a CBitmapButton in OnInitDialog.
    t.items = {
        DemoItem("SysMonthCal32", IDC_MORE_CALENDAR, "", WS_BORDER | WS_TABSTOP, 7, 7, 140, 120),
        DemoItem("Static", IDC_STATIC, "開始日(&S):", SS_LEFT, 156, 9, 50, 8),
        DemoItem("SysDateTimePick32", IDC_MORE_DATE, "", DTS_SHOWNONE | WS_TABSTOP, 208, 7, 85, 14),
        DemoItem("Static", IDC_STATIC, "期日(&D):", SS_LEFT, 156, 27, 50, 8),
        DemoItem("SysDateTimePick32", IDC_MORE_LONGDATE, "", DTS_LONGDATEFORMAT | WS_TABSTOP, 208, 25, 85, 14),
        DemoItem("Static", IDC_STATIC, "時刻(&T):", SS_LEFT, 156, 45, 50, 8),
        DemoItem("SysDateTimePick32", IDC_MORE_TIME, "", DTS_TIMEFORMAT | WS_TABSTOP, 208, 43, 85, 14),
        DemoItem("Static", IDC_STATIC, "色(&C):", SS_LEFT, 156, 65, 50, 8),
        DemoItem("Button", IDC_MORE_SWATCH, "", BS_OWNERDRAW | WS_TABSTOP, 208, 62, 40, 14),
        DemoItem("Button", IDC_MORE_PLAY, "", BS_OWNERDRAW | WS_TABSTOP, 254, 62, 20, 14),
        DemoItem("Static", IDC_MORE_PICTURE, "", SS_BITMAP | SS_NOTIFY, 156, 84, 60, 36),
        DemoItem("Static", IDC_MORE_ICON, "", SS_ICON, 225, 84, 20, 20),
        DemoItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 186, 149, 50, 14),
        DemoItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 243, 149, 50, 14),
    };
    return t;
}

class CDemoMoreDialog : public CDialog
{
public:
    explicit CDemoMoreDialog(CWnd* pParent) { InitModalIndirect(DemoMoreTemplate(), pParent); }
    ~CDemoMoreDialog() override
    {
        // The window goes first, while the icon and the bitmaps it shows still exist. The icon is
        // a bare handle and is then freed by hand; the check covers a dialog that was never
        // opened.
        DestroyWindow();
        if (m_hIcon != nullptr)
            DestroyIcon(m_hIcon);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* pCal = static_cast<CMonthCalCtrl*>(GetDlgItem(IDC_MORE_CALENDAR));
        // Fixed dates, today's included, make the dialog look the same on whatever day it is run.
        pCal->SetToday(COleDateTime(2026, 12, 14, 0, 0, 0));
        pCal->SetCurSel(COleDateTime(2026, 12, 24, 0, 0, 0));
        static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_MORE_DATE))->SetTime(COleDateTime(2026, 12, 24, 0, 0, 0));
        static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_MORE_LONGDATE))->SetTime(COleDateTime(2027, 3, 31, 0, 0, 0));
        static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_MORE_TIME))->SetTime(COleDateTime(2026, 12, 24, 18, 30, 0));

        // A play button of two bitmaps, up and down.
        QImage up(20, 20, QImage::Format_RGB32);
        up.fill(QColor(224, 224, 224));
        {
            // The inner block ends the painter before the image is copied and converted.
            QPainter p(&up);
            p.setPen(QColor(64, 64, 64));
            p.drawRect(0, 0, 19, 19);
            p.setBrush(QColor(0, 128, 0));
            const QPoint tri[] = {{6, 4}, {15, 10}, {6, 16}};
            p.drawPolygon(tri, 3);
        }
        // The pushed state is the same picture with its colours inverted.
        QImage down = up;
        down.invertPixels();
        m_play.m_bitmap.CreateFromImage(up);
        m_play.m_bitmapSel.CreateFromImage(down);
        // Ties the member object to the button that the template has already created. The two
        // bitmaps are loaded beforehand because SizeToContent takes the button's size from them.
        AfxSubclassDlgItem(&m_play, IDC_MORE_PLAY, this);
        m_play.SizeToContent();

        // A picture and an icon.
        QImage picture(90, 54, QImage::Format_RGB32);
        picture.fill(QColor(200, 230, 255));
        {
            QPainter p(&picture);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 200, 0));
            p.drawEllipse(60, 6, 20, 20);
            p.setBrush(QColor(40, 140, 60));
            const QPoint hill[] = {{0, 54}, {30, 20}, {60, 54}};
            p.drawPolygon(hill, 3);
            const QPoint hill2[] = {{35, 54}, {65, 28}, {90, 54}};
            p.drawPolygon(hill2, 3);
        }
        m_picture.CreateFromImage(picture);
        // The static control shows the bitmap, while m_picture goes on owning it.
        static_cast<CStatic*>(GetDlgItem(IDC_MORE_PICTURE))->SetBitmap(m_picture);
        // The icon has an alpha channel, so smoothed edges blend with the background and
        // antialiasing can be used, unlike in the masked strip of MakeDemoImages.
        QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(0, 0, 128));
            p.setBrush(QColor(64, 128, 255));
            p.drawEllipse(2, 2, 28, 28);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("i"));
        }
        m_hIcon = CreateIconFromImage(icon);
        static_cast<CStatic*>(GetDlgItem(IDC_MORE_ICON))->SetIcon(m_hIcon);
        return TRUE;
    }
    // The colour swatch: the dialog draws it, framed, and sunken while pushed.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Windows sends WM_DRAWITEM to the parent with the control's number in wParam. Other
        // messages, those of the play button included, go on to the base class.
        if (message == WM_DRAWITEM && wParam == IDC_MORE_SWATCH)
        {
            auto* pDIS = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            CDC* pDC = CDC::FromHandle(pDIS->hDC);
            CRect rc(pDIS->rcItem);
            // BF_ADJUST shrinks rc to the area inside the edge, and the deflation below leaves a
            // further 2 pixel gap, so the colour and the focus frame stay clear of the border.
            pDC->DrawEdge(&rc, (pDIS->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
            rc.DeflateRect(2, 2);
            CBrush brush;
            brush.CreateSolidBrush((pDIS->itemState & ODS_DISABLED) ? RGB(192, 192, 192) : RGB(220, 60, 60));
            pDC->FillRect(&rc, &brush);
            if (pDIS->itemState & ODS_FOCUS)
                pDC->DrawFocusRect(&rc);
            // TRUE reports the message as handled.
            return TRUE;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    CBitmapButton m_play;
    CBitmap m_picture;
    HICON m_hIcon = nullptr;
};

class CDemoMain : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CDemoMain)
public:
    void OnDemoDialog()
    {
        // The dialog lives on the stack and DoModal returns when it is closed, so nothing outlasts
        // the command. The handlers below work the same way.
        CDemoDialog dlg(this);
        dlg.DoModal();
    }
    void OnDemoLists()
    {
        CDemoListsDialog dlg(this);
        dlg.DoModal();
    }
    void OnDemoViews()
    {
        CDemoViewsDialog dlg(this);
        dlg.DoModal();
    }
    void OnDemoMore()
    {
        CDemoMoreDialog dlg(this);
        dlg.DoModal();
    }
    void OnDemoSheet()
    {
        CDemoFormatSheet sheet(this);
        sheet.DoModal();
    }
    void OnDemoWizard()
    {
        CDemoWizard wizard(this);
        wizard.DoModal();
    }
    // The splitter frame is a separate window that stays open beside this one; the pointer is not
    // needed here.
    void OnDemoSplitter() { CreateDemoSplitterFrame(); }
    void OnDemoCommonDialog(UINT nID)
    {
        // The distance from the first command is the enumerator's value, so 32932 gives 2. A null
        // result opens nothing.
        if (auto pDialog = CreateDemoCommonDialog(CDemoCommonDialog(nID - ID_DEMO_COMMON_FIRST), this))
            pDialog->DoModal();
    }
    DECLARE_COMMAND_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        // The base class goes first because the bars below are attached to this window. A return
        // of -1 makes Windows give up creating it.
        if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        // ID_SEPARATOR leaves a gap between the button for new documents and the rest.
        const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_SHAPE_NEXT, ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT};
        AddCommandToolBar(buttons, static_cast<int>(std::size(buttons)));
        // The leading separator is the wide pane for messages, the one SetMessageText writes to;
        // the others show Caps Lock and Num Lock.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!m_wndStatusBar.Create(this) ||
            !m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators))))
            return -1;
        SetMessageText(0xE001);
        return 0;
    }
    CStatusBar m_wndStatusBar;
};
IMPLEMENT_DYNCREATE(CDemoMain, CMDIFrameWnd)

BEGIN_COMMAND_MAP(CDemoMain, CMDIFrameWnd)
ON_COMMAND(ID_DEMO_DIALOG, &CDemoMain::OnDemoDialog), ON_COMMAND(ID_DEMO_LISTS, &CDemoMain::OnDemoLists),
    ON_COMMAND(ID_DEMO_VIEWS, &CDemoMain::OnDemoViews), ON_COMMAND(ID_DEMO_MORE, &CDemoMain::OnDemoMore),
    ON_COMMAND(ID_DEMO_SHEET, &CDemoMain::OnDemoSheet), ON_COMMAND(ID_DEMO_WIZARD, &CDemoMain::OnDemoWizard),
    ON_COMMAND(ID_DEMO_SPLITTER, &CDemoMain::OnDemoSplitter),
    ON_COMMAND_RANGE(ID_DEMO_COMMON_FIRST, ID_DEMO_COMMON_LAST, &CDemoMain::OnDemoCommonDialog), END_COMMAND_MAP()

} // namespace

CDemoApp::CDemoApp() : CWinApp(nullptr)
{
    // The tables must be registered before InitInstance runs, since LoadFrame and the document
    // template look up their strings, menu and keys there by number.
    AfxAddResourceTable(&Strings());
    AfxAddDialogTemplateTable(&DemoPageTemplates());
    AfxAddMenuResourceTable(&Menus());
    AfxAddAcceleratorResources(kAccelerators, std::size(kAccelerators));
    m_strAppName = Texts().mainTitle;
    // Points into the buffer of m_strAppName, so a change to that string must be followed by
    // setting this pointer again.
    m_pszAppName = m_strAppName.GetString();
}

CDemoApp::~CDemoApp()
{
    // The windows go before the tables their resources came from. The check covers an application
    // whose InitInstance was not run or failed. The tables are then removed in the reverse order
    // of their registration.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->DestroyWindow();
    AfxRemoveAcceleratorResources(kAccelerators);
    AfxRemoveMenuResourceTable(&Menus());
    AfxRemoveDialogTemplateTable(&DemoPageTemplates());
    AfxRemoveResourceTable(&Strings());
}

BOOL CDemoApp::InitInstance()
{
    // Has to come before OnFileNew, which uses this template to build the document, its child
    // frame and its view.
    AddDocTemplate(new CMultiDocTemplate(IDR_DEMOTYPE, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoChild),
                                         RUNTIME_CLASS(CDemoView)));
    auto* pMain = new CDemoMain;
    if (!pMain->LoadFrame(IDR_MAINFRAME))
        return FALSE;
    // Stored after LoadFrame has succeeded, so m_pMainWnd does not refer to a frame that failed.
    m_pMainWnd = pMain;
    pMain->MoveWindow(0, 0, 800, 520);
    pMain->ShowWindow(SW_SHOW);
    // Two documents, one in each colour scheme; the vertical tiling then sets them side by side.
    OnFileNew();
    OnFileNew();
    pMain->MDITile(MDITILE_VERTICAL);
    return TRUE;
}

std::unique_ptr<CDialog> CreateDemoDialog(CWnd* pParent)
{
    auto pDialog = std::make_unique<CDemoDialog>(pParent);
    CDialogTemplate t = DemoDialogTemplate();
    // The template has no WS_VISIBLE because DoModal shows the window by itself. A modeless dialog
    // would otherwise stay hidden.
    t.dwStyle |= WS_VISIBLE;
    // On failure the unique_ptr frees the dialog object and the caller gets null. On success the
    // caller owns it and must keep it for as long as the window is in use.
    if (!pDialog->CreateIndirect(t, pParent))
        return nullptr;
    return pDialog;
}

std::unique_ptr<CDialog> CreateDemoListsDialog(CWnd* pParent)
{
    auto pDialog = std::make_unique<CDemoListsDialog>(pParent);
    CDialogTemplate t = DemoListsTemplate();
    t.dwStyle |= WS_VISIBLE;
    if (!pDialog->CreateIndirect(t, pParent))
        return nullptr;
    return pDialog;
}

std::unique_ptr<CDialog> CreateDemoViewsDialog(CWnd* pParent)
{
    auto pDialog = std::make_unique<CDemoViewsDialog>(pParent);
    CDialogTemplate t = DemoViewsTemplate();
    t.dwStyle |= WS_VISIBLE;
    if (!pDialog->CreateIndirect(t, pParent))
        return nullptr;
    return pDialog;
}

// Works as CreateDemoDialog does. The date values and pictures are in place on return, because
// OnInitDialog runs while the window is being created.
std::unique_ptr<CDialog> CreateDemoMoreDialog(CWnd* pParent)
{
    auto pDialog = std::make_unique<CDemoMoreDialog>(pParent);
    CDialogTemplate t = DemoMoreTemplate();
    t.dwStyle |= WS_VISIBLE;
    if (!pDialog->CreateIndirect(t, pParent))
        return nullptr;
    return pDialog;
}

std::unique_ptr<CPropertySheet> CreateDemoPropertySheet(CWnd* pParent)
{
    auto pSheet = std::make_unique<CDemoFormatSheet>(pParent);
    // Create makes the sheet modeless, where CDemoMain::OnDemoSheet uses DoModal. The pages are
    // members of the sheet, so the returned pointer keeps them alive too.
    if (!pSheet->Create(pParent))
        return nullptr;
    return pSheet;
}

std::unique_ptr<CPropertySheet> CreateDemoWizard(CWnd* pParent)
{
    auto pWizard = std::make_unique<CDemoWizard>(pParent);
    if (!pWizard->Create(pParent))
        return nullptr;
    return pWizard;
}

CFrameWnd* CreateDemoSplitterFrame()
{
    auto* pFrame = new CDemoSplitFrame;
    // The arguments give a frame of 600 by 360 pixels at 60, 60. OnCreateClient has filled both
    // panes by the time this returns, so the GetPane calls below find their views.
    if (!pFrame->Create(nullptr, Texts().splitterTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 660, 420)))
        return nullptr; // a frame that fails deletes itself
    // Scrolled a little way in, so the picture shows the bars at work.
    static_cast<CScrollView*>(pFrame->m_wndSplitter.GetPane(0, 0))->ScrollToPosition(CPoint(120, 75));
    // Scroll positions are in the view's own units: 30 mm to the right and 20 mm down, negative
    // because y grows upward on this sheet.
    static_cast<CScrollView*>(pFrame->m_wndSplitter.GetPane(0, 1))->ScrollToPosition(CPoint(300, -200));
    // A plain pointer, because frames in this framework delete themselves; the caller must not
    // delete it.
    return pFrame;
}

namespace
{

// A pane beside the open dialog's file list, where the program shows its
// previews: it names the file under the cursor.
class CDemoPreviewPane : public CWnd
{
public:
    // Keeps the name for OnPaint and asks for a repaint; nothing is drawn here.
    void SetName(const CString& name)
    {
        m_strName = name;
        Invalidate();
    }
    void OnPaint() override
    {
        // A paint DC also marks the area as painted when it is destroyed. Without it Windows would
        // go on sending paint messages.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0xFF, 0xFF, 0xFF));
        dc.Draw3dRect(&rc, RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(8, 8, m_strName);
    }

private:
    CString m_strName;
};

class CDemoOpenDialog : public CFileDialog
{
public:
    CDemoOpenDialog(CWnd* pParent)
        : CFileDialog(TRUE, "tvx", nullptr, OFN_ENABLESIZING | OFN_ALLOWMULTISELECT, Texts().fileFilter, pParent)
    {
    }
    BOOL OnInitDialog() override
    {
        // The base class builds the dialog first; the pane then becomes its child and is placed to
        // the right of the file list.
        CFileDialog::OnInitDialog();
        m_pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 120), this, 1119);
        AddPane(&m_pane, CFileDialogPane::Right);
        return TRUE;
    }
    // Runs when the choice in the file list changes and passes the new name on to the pane.
    void OnFileNameChange() override { m_pane.SetName(GetFileName()); }

private:
    CDemoPreviewPane m_pane;
};

} // namespace

std::unique_ptr<CCommonDialog> CreateDemoCommonDialog(CDemoCommonDialog which, CWnd* pParent)
{
    // Makes the chosen dialog without opening it: the caller gets the object and decides when to
    // run it.
    switch (which)
    {
    case CDemoCommonDialog::Open:
        return std::make_unique<CDemoOpenDialog>(pParent);
    case CDemoCommonDialog::Save:
        // FALSE makes this a save dialog; it asks before a file that already exists is replaced.
        return std::make_unique<CFileDialog>(FALSE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                             Texts().fileFilter, pParent);
    case CDemoCommonDialog::Color:
        return std::make_unique<CColorDialog>(RGB(0x40, 0x80, 0xC0), CC_FULLOPEN, pParent);
    case CDemoCommonDialog::Font: {
        auto pDialog = std::make_unique<CFontDialog>(nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, pParent);
        const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
        // lfFaceName holds LF_FACESIZE bytes with the closing zero, so at most one fewer is
        // copied.
        std::strncpy(pDialog->m_cf.lpLogFont->lfFaceName, face, LF_FACESIZE - 1);
        // A negative height asks for characters 16 units high; a positive one would measure the
        // whole line cell.
        pDialog->m_cf.lpLogFont->lfHeight = -16;
        // Without this flag the dialog ignores the face and height set above.
        pDialog->m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        pDialog->SetSampleText(Texts().fontSample);
        return pDialog;
    }
    case CDemoCommonDialog::Print: {
        // FALSE asks for the print dialog and not the printer setup. PD_NOSELECTION turns off the
        // choice of printing a selection, and the limits below allow pages 1 to 2.
        auto pDialog =
            std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, pParent);
        pDialog->m_pd.nMinPage = 1;
        pDialog->m_pd.nMaxPage = 2;
        return pDialog;
    }
    case CDemoCommonDialog::PageSetup: {
        // PSD_MARGINS tells the dialog to start from rtMargin, given below as left, top, right,
        // bottom, in place of its default margins.
        auto pDialog = std::make_unique<CPageSetupDialog>(PSD_MARGINS, pParent);
        pDialog->m_psd.rtMargin = {2000, 2500, 2000, 2500};
        return pDialog;
    }
    case CDemoCommonDialog::Folder:
        return std::make_unique<CFolderDialog>(nullptr, nullptr, pParent);
    }
    // Reached for a value that matches none of the cases; OnDemoCommonDialog tests for it.
    return nullptr;
}

CMDIFrameWnd* CDemoApp::GetMainFrame() const
{
    // The cast holds because InitInstance stores a CDemoMain here. The result is null until
    // InitInstance has succeeded.
    return static_cast<CMDIFrameWnd*>(m_pMainWnd);
}

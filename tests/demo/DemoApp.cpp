#include "tests/demo/DemoApp.h"

#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Accelerators.h"
#include "framework/win/Button.h"
#include "framework/win/CmdUI.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Dialog.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/Keys.h"
#include "framework/win/MenuResource.h"
#include "framework/win/StatusBar.h"
#include "framework/win/View.h"

#include <iterator>

namespace
{

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DEMOTYPE = 129;
constexpr UINT ID_SHAPE_NEXT = 32900;
constexpr UINT ID_DEMO_DIALOG = 32901;

// Texts as the program's tables hold them: code page 932 made from UTF-8.
struct DemoTexts
{
    CString mainTitle = Utf8ToCp932("Tivane 窓の見本");
    CString docType = Utf8ToCp932("\n図解\n図解\n\n\n");
    CString idle = Utf8ToCp932("レディ");
    CString next = Utf8ToCp932("次の形に進みます\n次の形");
    CString file = Utf8ToCp932("ファイル(&F)");
    CString fileNew = Utf8ToCp932("新規作成(&N)\tCtrl+N");
    CString exit = Utf8ToCp932("アプリケーションの終了(&X)");
    CString shape = Utf8ToCp932("図形(&S)");
    CString nextShape = Utf8ToCp932("次の形(&N)\tF5");
    CString window = Utf8ToCp932("ウィンドウ(&W)");
    CString cascade = Utf8ToCp932("重ねて表示(&C)");
    CString tileH = Utf8ToCp932("上下に並べて表示(&H)");
    CString tileV = Utf8ToCp932("左右に並べて表示(&T)");
    CString dialog = Utf8ToCp932("ダイアログの見本(&D)...");
};

DemoTexts& Texts()
{
    static DemoTexts s_texts;
    return s_texts;
}

const CStringTable& Strings()
{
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
    static const MENUTEMPLATEITEM main[] = {
        {MF_POPUP, 0, Texts().file},
        {0, ID_FILE_NEW, Texts().fileNew},
        {MF_SEPARATOR, 0, nullptr},
        {MF_END, ID_APP_EXIT, Texts().exit},
        {MF_POPUP, 0, Texts().shape},
        {0, ID_SHAPE_NEXT, Texts().nextShape},
        {MF_END, ID_DEMO_DIALOG, Texts().dialog},
        {MF_POPUP | MF_END, 0, Texts().window},
        {0, ID_WINDOW_CASCADE, Texts().cascade},
        {0, ID_WINDOW_TILE_HORZ, Texts().tileH},
        {MF_END, ID_WINDOW_TILE_VERT, Texts().tileV},
    };
    static const CMenuResource menus[] = {{IDR_MAINFRAME, nullptr, main, std::size(main)},
                                          {IDR_DEMOTYPE, nullptr, main, std::size(main)}};
    static const CMenuResourceTable table(menus);
    return table;
}

const ACCEL kKeys[] = {{FVIRTKEY, VK_F5, ID_SHAPE_NEXT}, {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}};
const CAcceleratorResource kAccelerators[] = {{IDR_MAINFRAME, kKeys, std::size(kKeys)}};

// A document is its colour scheme and which shape comes first.
class CDemoDoc : public CDocument
{
    DECLARE_DYNCREATE(CDemoDoc)
    DECLARE_COMMAND_MAP()
public:
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        static int s_count = 0;
        m_nScheme = s_count++ % 2;
        return TRUE;
    }
    void OnShapeNext()
    {
        m_nFirst = (m_nFirst + 1) % 3;
        SetModifiedFlag();
        UpdateAllViews(nullptr);
    }
    int m_nScheme = 0;
    int m_nFirst = 0;
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)
BEGIN_COMMAND_MAP(CDemoDoc, CDocument)
ON_COMMAND(ID_SHAPE_NEXT, &CDemoDoc::OnShapeNext), END_COMMAND_MAP()

                                                       class CDemoView : public CView
{
    DECLARE_DYNCREATE(CDemoView)
public:
    void OnDraw(CDC* pDC) override
    {
        auto* pDoc = static_cast<CDemoDoc*>(GetDocument());
        const int scheme = pDoc != nullptr ? pDoc->m_nScheme : 0;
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
        CPen* pOldPen = pDC->SelectObject(&pen);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        const int w = rc.Width();
        const int h = rc.Height();
        for (int i = 0; i < 3; ++i)
        {
            const int kind = (pDoc != nullptr ? pDoc->m_nFirst + i : i) % 3;
            const CRect cell(10 + i * (w - 20) / 3, 20, 10 + (i + 1) * (w - 20) / 3 - 10, h - 20);
            if (kind == 0)
                pDC->Rectangle(&cell);
            else if (kind == 1)
                pDC->Ellipse(&cell);
            else
            {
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
constexpr UINT IDC_STATIC = 0xFFFF;

CDialogItemTemplate DemoItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    CDialogItemTemplate item;
    item.strClass = cls;
    item.nID = id;
    item.strText = Utf8ToCp932(utf8);
    item.dwStyle = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

CDialogTemplate DemoDialogTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("コントロールの見本");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 260;
    t.cy = 196;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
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
    explicit CDemoDialog(CWnd* pParent) { InitModalIndirect(DemoDialogTemplate(), pParent); }

    CString m_name = Utf8ToCp932("山田 太郎");
    CString m_password = "secret";
    int m_count = 12;
    CString m_note = Utf8ToCp932("読み取り専用の欄");
    CString m_memo = Utf8ToCp932("一行目\r\n二行目");
    int m_shadow = 1;
    int m_border = BST_INDETERMINATE;
    int m_align = 1;
    CBrush m_warningBrush;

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
        DDX_Radio(pDX, IDC_LEFT, m_align);
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        if (pWnd != nullptr && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_WARNING))
        {
            pDC->SetTextColor(RGB(0xC0, 0, 0));
            if (m_warningBrush.m_hObject == nullptr)
                m_warningBrush.CreateSolidBrush(RGB(0xFF, 0xF4, 0xC0));
            return m_warningBrush;
        }
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    void OnApply() { UpdateData(TRUE); }
    DECLARE_COMMAND_MAP()
};

BEGIN_COMMAND_MAP(CDemoDialog, CDialog)
ON_BN_CLICKED(IDC_APPLY, &CDemoDialog::OnApply), END_COMMAND_MAP()

                                                     class CDemoMain : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CDemoMain)
public:
    void OnDemoDialog()
    {
        CDemoDialog dlg(this);
        dlg.DoModal();
    }
    DECLARE_COMMAND_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_SHAPE_NEXT, ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT};
        AddCommandToolBar(buttons, static_cast<int>(std::size(buttons)));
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
ON_COMMAND(ID_DEMO_DIALOG, &CDemoMain::OnDemoDialog), END_COMMAND_MAP()

} // namespace

CDemoApp::CDemoApp() : CWinApp(nullptr)
{
    AfxAddResourceTable(&Strings());
    AfxAddMenuResourceTable(&Menus());
    AfxAddAcceleratorResources(kAccelerators, std::size(kAccelerators));
    m_strAppName = Texts().mainTitle;
    m_pszAppName = m_strAppName.GetString();
}

CDemoApp::~CDemoApp()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->DestroyWindow();
    AfxRemoveAcceleratorResources(kAccelerators);
    AfxRemoveMenuResourceTable(&Menus());
    AfxRemoveResourceTable(&Strings());
}

BOOL CDemoApp::InitInstance()
{
    AddDocTemplate(new CMultiDocTemplate(IDR_DEMOTYPE, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoChild),
                                         RUNTIME_CLASS(CDemoView)));
    auto* pMain = new CDemoMain;
    if (!pMain->LoadFrame(IDR_MAINFRAME))
        return FALSE;
    m_pMainWnd = pMain;
    pMain->MoveWindow(0, 0, 800, 520);
    pMain->ShowWindow(SW_SHOW);
    OnFileNew();
    OnFileNew();
    pMain->MDITile(MDITILE_VERTICAL);
    return TRUE;
}

std::unique_ptr<CDialog> CreateDemoDialog(CWnd* pParent)
{
    auto pDialog = std::make_unique<CDemoDialog>(pParent);
    CDialogTemplate t = DemoDialogTemplate();
    t.dwStyle |= WS_VISIBLE;
    if (!pDialog->CreateIndirect(t, pParent))
        return nullptr;
    return pDialog;
}

CMDIFrameWnd* CDemoApp::GetMainFrame() const
{
    return static_cast<CMDIFrameWnd*>(m_pMainWnd);
}

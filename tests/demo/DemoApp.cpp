#include "tests/demo/DemoApp.h"

#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Accelerators.h"
#include "framework/win/CmdUI.h"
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
        {MF_END, ID_SHAPE_NEXT, Texts().nextShape},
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

class CDemoMain : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CDemoMain)
public:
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

CMDIFrameWnd* CDemoApp::GetMainFrame() const
{
    return static_cast<CMDIFrameWnd*>(m_pMainWnd);
}

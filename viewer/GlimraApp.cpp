/*
 * Builds the viewer module on top of the general viewer classes: menus, dialog, toolbar and
 * accelerators made in code, the application with its two document types, the frame, and the class
 * factory. A host gets the factory from GlimraGetClassObject, and its CreateInstance makes viewers
 * that work on the given application. InitInstance must have run before a file is loaded, since it
 * adds the document templates and the toolbar loader the frame needs. Dropped files and
 * GlimraPostDropFile both end in the application's OpenDocumentFile, and closing the frame posts
 * the quit that ends the viewer's loop.
 */
#include "viewer/GlimraApp.h"

#include "document/ProgramElementServices.h"
#include "document/ViewerDoc.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Icon.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/Profile.h"
#include "framework/win/Accelerators.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Dialog.h"
#include "framework/win/DialogItem.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/DragDrop.h"
#include "framework/win/MenuResource.h"
#include "framework/win/MessageBox.h"
#include "framework/win/Messages.h"
#include "framework/win/Static.h"
#include "framework/win/WinDefs.h"
#include "model/element/ElementServices.h"
#include "model/render/ElementPaint.h"
#include "resources/Tamble/Tamble.h"
#include "viewer/GlimraStrings.h"
#include "views/viewer/OlvoFileView.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <string>

namespace
{

// Shared by controls that are not looked up by number, so it may repeat within a dialog.
constexpr UINT IDC_STATIC = 0xFFFF;

// Texts of the tables are written in UTF-8 here and kept in code page 932
// for as long as the module lives.
const char* Cp932(const char* pszUtf8)
{
    // A deque does not move its elements when it grows at the end, so the pointers handed out
    // earlier stay valid; in a vector short strings would move along with their text.
    static std::deque<std::string> s_texts;
    s_texts.emplace_back(Utf8ToCp932(pszUtf8).GetString());
    return s_texts.back().c_str();
}

const CMenuResourceTable& GlimraMenus()
{
    // The tree is written flat: MF_POPUP opens a level and MF_END marks the last item of one. The
    // zoom popup carries both, so when its own last item, 25%, has been read, the view menu ends
    // too. A new last item has to take over the MF_END.
    static const std::vector<MENUTEMPLATEITEM> items = {
        {MF_POPUP, 0, Cp932("ファイル(&F)")},
        {0, ID_GLIMRA_OPEN_WITH_APP, Cp932("アプリケーションから開く(&O)\tCtrl+O")},
        {MF_SEPARATOR, 0, nullptr},
        {MF_END, ID_GLIMRA_EXIT, Cp932("クイックビューアの終了\tAlt + F4")},
        {MF_POPUP, 0, Cp932("表示(&V)")},
        {0, ID_VIEW_TOOLBAR, Cp932("ツールバー(&T)")},
        {0, ID_VIEW_STATUS_BAR, Cp932("ステータスバー(&S)")},
        {0, ID_GLIMRA_PIN, Cp932("別のファイルに切り替え(&W)")},
        {MF_SEPARATOR, 0, nullptr},
        {MF_POPUP | MF_END, 0, Cp932("表示倍率(&Z)")},
        {0, ID_VIEWER_ZOOM_FIT, Cp932("ページ全体を表示(&P)")},
        {MF_SEPARATOR, 0, nullptr},
        {0, ID_VIEWER_ZOOM_100, Cp932("100%(&1)")},
        {0, ID_VIEWER_ZOOM_75, Cp932("75%(&7)")},
        {0, ID_VIEWER_ZOOM_50, Cp932("50%(&5)")},
        {MF_END, ID_VIEWER_ZOOM_25, Cp932("25%(&2)")},
        {MF_POPUP | MF_END, 0, Cp932("ヘルプ(&H)")},
        {0, ID_GLIMRA_HELP, Cp932("トピックの検索(&H)")},
        {MF_SEPARATOR, 0, nullptr},
        {MF_END, ID_GLIMRA_ABOUT, Cp932("バージョン情報(&A)")},
    };
    // Both document types show the same menu. The entries point into the item list, which
    // therefore has to be static as well.
    static const CMenuResource menus[] = {
        {IDR_GLIMRA_OLVO, nullptr, items.data(), items.size()},
        {IDR_GLIMRA_DORV, nullptr, items.data(), items.size()},
    };
    static const CMenuResourceTable table(menus);
    return table;
}

// This makes the key work; the Ctrl+O in the menu text is only a label, so the two must be changed
// together.
constexpr ACCEL kAccelerators[] = {{FVIRTKEY | FCONTROL, 'O', ID_GLIMRA_OPEN_WITH_APP}};
constexpr CAcceleratorResource kAcceleratorResources[] = {
    {IDR_GLIMRA_OLVO, kAccelerators, std::size(kAccelerators)},
    {IDR_GLIMRA_DORV, kAccelerators, std::size(kAccelerators)},
};

// The program's icon, carried in the module.
QImage ProgramIcon(int nSize)
{
    // A picture that is not square keeps its shape, so one side can come out smaller than nSize.
    return QImage(QStringLiteral(":/glimra/tivane.png"))
        .scaled(nSize, nSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

const CDialogTemplateTable& GlimraDialogs()
{
    // Built at the first call and kept, because the module state hands out its address.
    static const CDialogTemplateTable table = [] {
        CDialogTemplateTable t;
        CDialogTemplate about;
        about.strCaption = Cp932("Olvo ファイルビューア");
        about.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        about.cx = 200;
        about.cy = 78;
        // The icon has to stay the first item: CAboutDialog takes the dialog's first child for it.
        // Positions and sizes are in dialog units, not pixels.
        about.items = {
            MakeDialogItem("Static", IDC_STATIC, "", SS_ICON, 10, 10, 20, 20),
            MakeDialogItem("Static", IDC_STATIC, Cp932("Olvo ファイルビューア"), SS_LEFT, 40, 10, 100, 9),
            MakeDialogItem("Static", IDC_STATIC, "Version 1.00", SS_LEFT, 40, 22, 100, 9),
            MakeDialogItem("Static", IDC_STATIC, "Tivane", SS_LEFT, 40, 34, 100, 9),
            MakeDialogItem("Static", IDC_STATIC, "https://tivane.example/", SS_LEFT, 40, 46, 100, 9),
            MakeDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 10, 40, 14),
        };
        t.Add(IDD_GLIMRA_ABOUT, std::move(about));
        return t;
    }();
    return table;
}

// The tool bar's buttons and their 16 by 16 images, drawn here.
constexpr UINT kToolBarButtons[] = {
    ID_GLIMRA_OPEN_WITH_APP, ID_SEPARATOR, ID_VIEWER_ZOOM_IN, ID_VIEWER_ZOOM_OUT, ID_SEPARATOR,
    ID_GLIMRA_PIN,           ID_SEPARATOR, ID_GLIMRA_ABOUT};

// Paints one button at the origin; the caller has moved the painter to the button's cell and
// clipped it, so an image cannot run into its neighbour.
void DrawButtonImage(QPainter& p, UINT nID)
{
    // Without smoothing the one-pixel lines stay sharp at this small size.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0, 0, 0);
    switch (nID)
    {
    case ID_GLIMRA_OPEN_WITH_APP: // a folder opening
        p.fillRect(1, 4, 12, 10, QColor(255, 224, 96));
        p.setPen(ink);
        // With a one-pixel pen drawRect reaches one pixel beyond its size: height 9 from y = 4
        // ends on row 13, the last row fillRect has filled.
        p.drawRect(1, 4, 12, 9);
        p.drawLine(1, 4, 4, 2);
        p.drawLine(4, 2, 7, 2);
        p.drawLine(7, 2, 8, 4);
        break;
    case ID_VIEWER_ZOOM_IN:
    case ID_VIEWER_ZOOM_OUT: {
        QFont font(QStringLiteral("Sans"));
        // Both zoom buttons show the same letter; its size alone tells larger from smaller.
        font.setPixelSize(nID == ID_VIEWER_ZOOM_IN ? 15 : 9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case ID_GLIMRA_PIN: // a push pin
        p.fillRect(5, 1, 6, 6, QColor(200, 0, 0));
        p.setPen(ink);
        p.drawRect(5, 1, 5, 6);
        p.drawLine(3, 7, 12, 7);
        p.drawLine(8, 8, 8, 14);
        break;
    case ID_GLIMRA_ABOUT: // a question mark
        p.setPen(QColor(0, 0, 160));
        {
            QFont font(QStringLiteral("Sans"));
            font.setPixelSize(14);
            font.setBold(true);
            p.setFont(font);
        }
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    // An unknown command leaves its cell in the plain face colour.
    default:
        break;
    }
}

HBITMAP GlimraToolBarStrip()
{
    // Only real buttons have an image: of the eight entries three are separators, so the strip has
    // five cells and is 80 pixels wide.
    int nImages = 0;
    for (UINT nID : kToolBarButtons)
        nImages += nID != ID_SEPARATOR ? 1 : 0;
    QImage img(nImages * 16, 16, QImage::Format_RGB32);
    // Light grey is the button face.
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    int i = 0;
    for (UINT nID : kToolBarButtons)
    {
        if (nID == ID_SEPARATOR)
            continue;
        p.save();
        // The index counts images, not table entries: the pin is the sixth entry but the fourth
        // image, so it is drawn at x = 48.
        p.translate(i++ * 16, 0);
        p.setClipRect(QRect(0, 0, 16, 16));
        DrawButtonImage(p, nID);
        p.restore();
    }
    // The painter has to be finished before the image is read for the bitmap.
    p.end();
    CBitmap bmp;
    if (!bmp.CreateFromImage(img))
        return nullptr;
    // Detached, so that the local CBitmap does not delete the bitmap on return; it now belongs to
    // the caller.
    return static_cast<HBITMAP>(bmp.Detach());
}

void RegisterGlimraToolBar()
{
    static bool s_bDone = false;
    // One registration lasts for the whole run; another would only stack the same loader on top of
    // itself.
    if (s_bDone)
        return;
    s_bDone = true;
    // The loader in place is fetched first, so that the new one can pass on the numbers it does
    // not know.
    AfxToolBarResourceLoader previous = AfxSetToolBarResourceLoader(nullptr);
    AfxSetToolBarResourceLoader([previous](UINT nID, CToolBarTemplate& result) {
        if (nID != IDR_GLIMRA_OLVO)
            return previous ? previous(nID, result) : false;
        result.cxImage = 16;
        result.cyImage = 16;
        result.items.assign(std::begin(kToolBarButtons), std::end(kToolBarButtons));
        result.hBitmap = GlimraToolBarStrip();
        return result.hBitmap != nullptr;
    });
}

// Files dragged onto the frame come as a copy and reach it as WM_DROPFILES.
class CViewerDropTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        // While dragging only the kind of data is tested; the names are checked on the drop.
        return Accepts(pDataObject) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        return Accepts(pDataObject) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, CPoint) override
    {
        // The block leaves out names it cannot hold whole: the first file
        // would then be another one, so such a first file is refused.
        if (const QMimeData* pData = pDataObject->GetMimeData(); pData != nullptr && pData->hasUrls())
        {
            const QList<QUrl> urls = pData->urls();
            // Only the first file matters, as OnDropFiles opens no other. An entry that is not a
            // local file gets no name check and is left to the CF_HDROP data.
            if (!urls.isEmpty() && urls.front().isLocalFile())
            {
                const std::string path = urls.front().toLocalFile().toStdString();
                bool bLossless = false;
                const CString strPath = Utf8ToCp932(path, &bLossless);
                // The conversion is judged first, since the length means something only for a name
                // that came through whole. MAX_PATH counts the terminator: 259 bytes pass, 260 are
                // refused.
                UINT nRefusal = 0;
                if (!bLossless)
                    nRefusal = IDS_GLIMRA_NAME_UNREPRESENTABLE;
                else if (strPath.GetLength() >= MAX_PATH)
                    nRefusal = IDS_GLIMRA_NAME_TOO_LONG;
                if (nRefusal != 0)
                {
                    CString strText;
                    strText.Format(GlimraString(nRefusal),
                                   bLossless ? strPath.GetString() : Utf8ToCp932(path).GetString());
                    pWnd->MessageBox(strText, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
                    return FALSE;
                }
            }
        }
        HGLOBAL hDrop = pDataObject->GetGlobalData(CF_HDROP);
        if (hDrop == nullptr)
            return FALSE;
        // The message is handled before this returns, and OnDropFiles gives the handle back with
        // DragFinish, so it must not be touched afterwards. TRUE means the drop was delivered, not
        // that the file opened.
        pWnd->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
        return TRUE;
    }

private:
    static bool Accepts(COleDataObject* pDataObject)
    {
        return pDataObject->IsDataAvailable(CF_HDROP) ||
               (pDataObject->GetMimeData() != nullptr && pDataObject->GetMimeData()->hasUrls());
    }
};

class CAboutDialog : public CDialog
{
public:
    explicit CAboutDialog(CWnd* pParent) : CDialog(IDD_GLIMRA_ABOUT, pParent) {}
    ~CAboutDialog() override
    {
        // The dialog owns the icon and must keep it while the static shows it, so it goes only
        // with the dialog object.
        if (m_hIcon != nullptr)
            DestroyIcon(m_hIcon);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_hIcon = CreateIconFromImage(ProgramIcon(32));
        // The icon is the dialog's first static.
        if (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr && m_hIcon != nullptr)
            static_cast<CStatic*>(pChild)->SetIcon(m_hIcon);
        return TRUE;
    }

private:
    HICON m_hIcon = nullptr;
};

// The class factory: one object for the one class id, never aggregated.
class CGlimraClassFactory final : public fv::IClassFactory
{
public:
    explicit CGlimraClassFactory(CFileViewerApp* pApp) : m_pApp(pApp) {}
    fv::HRESULT QueryInterface(const fv::GUID& riid, void** ppv) override
    {
        if (ppv == nullptr)
            return fv::E_POINTER;
        *ppv = nullptr;
        if (!(riid == fv::IID_IUnknown || riid == fv::IID_IClassFactory))
            return fv::E_NOINTERFACE;
        *ppv = static_cast<fv::IClassFactory*>(this);
        AddRef();
        return fv::S_OK;
    }
    // The factory lives as long as the module.
    fv::ULONG AddRef() override { return 2; }
    // The fixed counts never reach zero, so a host's Release deletes nothing; the factory belongs
    // to GlimraGetClassObject.
    fv::ULONG Release() override { return 1; }
    fv::HRESULT CreateInstance(fv::IUnknown* pUnkOuter, const fv::GUID& riid, void** ppv) override
    {
        if (ppv == nullptr)
            return fv::E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter != nullptr)
            return fv::CLASS_E_NOAGGREGATION;
        auto* pViewer = new CFileViewer(m_pApp);
        // This reference holds the viewer during the query. If riid is supported the count goes 1,
        // 2, 1 and the caller keeps the last one; if not, the Release below takes it from 1 to 0
        // and the viewer deletes itself.
        fv::IUnknown* pUnknown = pViewer->NewReference();
        const fv::HRESULT hr = pUnknown->QueryInterface(riid, ppv);
        pUnknown->Release();
        return hr;
    }
    fv::HRESULT LockServer(int fLock) override
    {
        // Locks share one counter with the living viewers, so either kind keeps GlimraCanUnloadNow
        // at S_FALSE.
        if (fLock)
            GlimraLockModule();
        else
            GlimraUnlockModule();
        return fv::S_OK;
    }

private:
    CFileViewerApp* m_pApp;
};

} // namespace

CModuleState GlimraModuleState(CWinApp* pApp)
{
    // The tables are static and made on first use, so the state can be returned by value and its
    // pointers stay good after the call.
    CModuleState state;
    state.pStrings = &GlimraStringTable();
    state.pTemplates = &GlimraDialogs();
    state.pMenus = &GlimraMenus();
    state.pApp = pApp;
    return state;
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CGlimraApp, CFileViewerApp)
ON_COMMAND(ID_GLIMRA_OPEN_WITH_APP, &CGlimraApp::OnOpenWithApplication),
    ON_COMMAND(ID_GLIMRA_PIN, &CGlimraApp::OnTogglePinned),
    ON_UPDATE_COMMAND_UI(ID_GLIMRA_PIN, &CGlimraApp::OnUpdateTogglePinned),
    ON_COMMAND(ID_GLIMRA_HELP, &CGlimraApp::OnHelpSearch), ON_COMMAND(ID_GLIMRA_ABOUT, &CGlimraApp::OnAppAbout),
    END_COMMAND_MAP()

        CGlimraApp::CGlimraApp()
    : CFileViewerApp(GlimraString(IDS_GLIMRA_APP_TITLE))
{
}

CGlimraApp::~CGlimraApp()
{
    // Takes back what InitInstance added: the table is the module's own memory and must not be
    // searched once the module is gone.
    AfxRemoveAcceleratorResources(kAcceleratorResources);
}

BOOL CGlimraApp::InitInstance()
{
    SetProfileName(GetRegistryKeyName(), m_pszAppName);
    if (!CFileViewerApp::InitInstance())
        return FALSE;
    AfxAddAcceleratorResources(kAcceleratorResources, std::size(kAcceleratorResources));
    RegisterGlimraToolBar();
    // The documents' elements are drawn by the painters of their kinds and
    // take their dates and pictures through the element services, as in
    // the program; a host that brought its own keeps them.
    static CProgramElementServices s_services;
    static bool s_bPainters = false;
    // Guarded for the whole run, not for each application object, so a second application does not
    // register the painters again.
    if (!s_bPainters)
    {
        s_bPainters = true;
        RegisterKindPainters();
    }
    if (GetElementServices() == nullptr)
        SetElementServices(&s_services);
    // The application takes over both templates. They share the frame and the view and differ in
    // document class and resource number, which also selects the menu and the accelerators.
    AddDocTemplate(new CSingleDocTemplate(IDR_GLIMRA_OLVO, RUNTIME_CLASS(COlvoFileDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(COlvoFileView)));
    AddDocTemplate(new CSingleDocTemplate(IDR_GLIMRA_DORV, RUNTIME_CLASS(CDorvFileDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(COlvoFileView)));
    return TRUE;
}

CModuleState CGlimraApp::GetModuleState()
{
    return GlimraModuleState(this);
}

BOOL CGlimraApp::EnsureInitialized()
{
    // The flag is set before the call, so InitInstance runs once even if it fails; later calls
    // return the first result and no template is added twice.
    if (!m_bInitialized)
    {
        m_bInitialized = true;
        m_bInitResult = InitInstance();
    }
    return m_bInitResult;
}

void CGlimraApp::OnOpenWithApplication()
{
    OpenWithApplication();
}

void CGlimraApp::OnTogglePinned()
{
    // The present state is asked of the site each time, so the toggle also follows a pin that was
    // moved to another window meanwhile.
    SetPinned(!IsPinned());
}

void CGlimraApp::OnUpdateTogglePinned(CCmdUI* pCmdUI)
{
    // Without a site there is nobody to keep the pin, and SetPinned would do nothing.
    pCmdUI->Enable(m_pSite != nullptr);
    pCmdUI->SetCheck(IsPinned() ? 1 : 0);
}

// The platform's help file has no place here: the search opens our own
// guide in the desktop's browser, as the program's help does.
void CGlimraApp::OnHelpSearch()
{
    const CString strGuide = GetProgramFolderFile(kGlimraGuideFile);
    // With no path for the guide the command does nothing.
    if (!strGuide.IsEmpty())
        OpenWithDesktop(strGuide);
}

void CGlimraApp::OnAppAbout()
{
    CAboutDialog dlg(m_pMainWnd);
    dlg.DoModal();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFVFrameWnd, CFrameWnd)

BEGIN_COMMAND_MAP(CFVFrameWnd, CFrameWnd)
ON_MESSAGE(WM_DROPFILES, &CFVFrameWnd::OnDropFiles), ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFVFrameWnd::OnBarCheck),
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFVFrameWnd::OnBarCheck),
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFVFrameWnd::OnUpdateBarCheck),
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFVFrameWnd::OnUpdateBarCheck),
    END_COMMAND_MAP()

        CFVFrameWnd::CFVFrameWnd()
    : m_pApp(dynamic_cast<CFileViewerApp*>(AfxGetApp()))
{
}

CFVFrameWnd::~CFVFrameWnd() = default;

void CFVFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    // The loop of Show ends with one quit: the frame's going must not post
    // a second one that would end the next viewer's loop at once.
    if (pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    // Closing the documents can take this frame down with them, so nothing after it may use a
    // member. The quit then ends the loop in which FVShow waits.
    pApp->CloseAllDocuments(FALSE);
    PostQuitMessage(0);
}

void CFVFrameWnd::OnDestroy()
{
    // Closing has already taken the main window's place away, so the pin
    // is asked of the site by this window itself.
    fv::HANDLE hPinned = nullptr;
    // Only a pin on this very window is cleared; one that has passed to another window stays.
    if (m_pApp != nullptr && m_pApp->m_pSite != nullptr && m_pApp->m_pSite->GetPinnedWindow(&hPinned) == fv::S_OK &&
        hPinned == static_cast<fv::HANDLE>(this))
        m_pApp->m_pSite->SetPinnedWindow(nullptr);
    CFrameWnd::OnDestroy();
}

// The bar whose id the command has is shown or hidden.
BOOL CFVFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE tells the command routing that the command was not handled here, so it can look
    // further.
    if (pBar == nullptr)
        return FALSE;
    ShowControlBar(pBar, !pBar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFVFrameWnd::OnUpdateBarCheck(CCmdUI* pCmdUI)
{
    // A frame without that bar gets the menu item greyed and unchecked.
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    pCmdUI->Enable(pBar != nullptr);
    pCmdUI->SetCheck(pBar != nullptr && pBar->IsWindowVisible() ? 1 : 0);
}

LRESULT CFVFrameWnd::OnDropFiles(WPARAM wParam, LPARAM)
{
    auto hDrop = reinterpret_cast<HDROP>(wParam);
    if (hDrop == nullptr)
        return 0;
    char szPath[MAX_PATH] = {};
    // Without a buffer the call returns the name's length, not counting the terminator, so the
    // longest name that fits has MAX_PATH - 1 bytes.
    const UINT nLength = ::DragQueryFile(hDrop, 0, nullptr, 0);
    // The copy must have the length announced before; otherwise the name counts as incomplete and
    // is not opened.
    const bool bWhole = nLength > 0 && nLength < MAX_PATH && ::DragQueryFile(hDrop, 0, szPath, MAX_PATH) == nLength;
    ::DragFinish(hDrop);
    // The drop has already been given back, so only the local copy is used from here on. A name
    // that is too long gets a message, while an empty drop is passed over in silence.
    if (!bWhole)
    {
        if (nLength >= MAX_PATH)
        {
            CString strText;
            strText.Format(GlimraString(IDS_GLIMRA_NAME_TOO_LONG), "");
            MessageBox(strText, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
        }
        return 0;
    }
    if (m_pApp != nullptr)
        m_pApp->OpenDocumentFile(szPath);
    return 0;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMainFrame, CFVFrameWnd)

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFVFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The bars are laid out around the view by the frame's own layout.
    EnsureBarHost();
    // The bar has the same number for both document types, the one the loader of
    // RegisterGlimraToolBar answers; without that loader the frame could not be created.
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_GLIMRA_OLVO))
        return -1;
    // A single separator gives the status bar one pane, the stretching one for message text.
    static const UINT kIndicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 1))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    // The button leaves the usual framework margin around its image: 16 + 7 wide and 16 + 6 high.
    m_wndToolBar.SetSizes(CSize(23, 22), CSize(16, 16));
    // Made last, so a frame whose bars failed has no registration to undo; OnDestroy tests the
    // pointer for that case.
    m_pDropTarget = std::make_unique<CViewerDropTarget>();
    m_pDropTarget->Register(this);
    return 0;
}

void CMainFrame::OnDestroy()
{
    // Revoked while the window still exists, before the base class finishes the destruction.
    if (m_pDropTarget != nullptr)
        m_pDropTarget->Revoke();
    CFVFrameWnd::OnDestroy();
}

// ---------------------------------------------------------------------------

fv::HRESULT GlimraGetClassObject(CFileViewerApp* pApp, const fv::GUID& rclsid, const fv::GUID& riid, void** ppv)
{
    if (ppv == nullptr)
        return fv::E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == fv::CLSID_OlvoFileViewer))
        return fv::CLASS_E_CLASSNOTAVAILABLE;
    static CGlimraClassFactory* s_pFactory = nullptr;
    static CFileViewerApp* s_pFactoryApp = nullptr;
    // A factory is tied to one application. For a different one it is replaced, as its viewers
    // would otherwise be made on the former application.
    if (s_pFactory == nullptr || s_pFactoryApp != pApp)
    {
        delete s_pFactory;
        s_pFactory = new CGlimraClassFactory(pApp);
        s_pFactoryApp = pApp;
    }
    return s_pFactory->QueryInterface(riid, ppv);
}

fv::HRESULT GlimraCanUnloadNow()
{
    // S_FALSE is a success code too, so the caller has to compare the value and not just test for
    // failure.
    return GlimraModuleIsLocked() ? fv::S_FALSE : fv::S_OK;
}

int GlimraPostDropFile(CFileViewerApp* pApp, fv::HANDLE hwnd, const char* pszUtf8Path)
{
    // The handle must name the present main window; a drop meant for an earlier one is refused.
    if (pApp == nullptr || hwnd == nullptr || hwnd != static_cast<fv::HANDLE>(pApp->m_pMainWnd) ||
        pszUtf8Path == nullptr)
        return FALSE;
    bool bLossless = false;
    const CString strPath = Utf8ToCp932(pszUtf8Path, &bLossless);
    // The same limits as for a dragged file, but without a message: the caller only sees FALSE.
    if (!bLossless || strPath.IsEmpty() || strPath.GetLength() >= MAX_PATH)
        return FALSE;
    // As a posted drop: the open runs in the window's loop, not in the
    // caller's stack, and only while that window is still the main one.
    QTimer::singleShot(0, qApp, [pApp, hwnd, strPath] {
        // The path was copied into the closure, so the caller's buffer may be gone by now, but
        // pApp is a bare pointer and has to outlive the timer.
        if (hwnd == static_cast<fv::HANDLE>(pApp->m_pMainWnd))
            pApp->OpenDocumentFile(strPath);
    });
    // TRUE says only that the open is queued; whether it succeeds is not reported back.
    return TRUE;
}

// The viewer module as a quick-view host drives it: the order of calls and
// their results, the window Show places and runs until it closes, files
// dropped on it as the toolkit delivers drops, pinning through the host's
// site, the commands that hand files to the desktop, when the module may
// be unloaded, and golden pictures of whole pages at 50 %.
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "document/ViewerDoc.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Messages.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/ScratchFolder.h"
#include "tests/viewer/ViewerSamples.h"
#include "viewer/GlimraApp.h"
#include "views/viewer/OlvoFileView.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace file_viewer_test
{

namespace fs = std::filesystem;

// The host's site: it keeps the pinned window as the shell's host does.
class CRecordingSite final : public fv::IFileViewerSite
{
public:
    // Hands out itself for whatever interface is asked and counts a reference for it, as COM
    // demands of a successful query.
    fv::HRESULT QueryInterface(const fv::GUID&, void** ppv) override
    {
        *ppv = this;
        ++m_nRefs;
        return fv::S_OK;
    }
    fv::ULONG AddRef() override { return static_cast<fv::ULONG>(++m_nRefs); }
    // Only counts and deletes nothing, since the site is a local of the test. The viewer must have
    // let go before that test returns.
    fv::ULONG Release() override { return static_cast<fv::ULONG>(--m_nRefs); }
    fv::HRESULT SetPinnedWindow(fv::HANDLE hwnd) override
    {
        m_hPinned = hwnd;
        return fv::S_OK;
    }
    fv::HRESULT GetPinnedWindow(fv::HANDLE* phwnd) override
    {
        *phwnd = m_hPinned;
        return fv::S_OK;
    }
    // The window pinned last. Null means none, and closing a pinned window has to bring it back to
    // null.
    fv::HANDLE m_hPinned = nullptr;
    // Starts at 0 and not at 1, because the test's own hold is not counted. Zero at the end
    // therefore means that the viewer gave back each reference it took.
    int m_nRefs = 0;
};

// Returns a copy with its own storage, so a c_str taken from it inside a call's argument stays
// valid until that call returns.
std::u16string Wide(const fs::path& path)
{
    const QString text = QString::fromStdString(path.string());
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Reads up to the terminating zero, so the text has to end with one.
std::string Narrow(const char16_t* psz)
{
    return QString::fromUtf16(psz).toStdString();
}

// Plays the host: makes viewer objects through the class factory, loads files into them and runs
// Show with steps inside its loop. The app's public pointers let the tests look at the viewer's
// state, its frame and its document from outside.
class FileViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Set before the app and the documents below, which are built from elements.
        SetElementServices(&m_services);
        // Each message box is recorded and answered with OK, so none can stop the run waiting for
        // a user.
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_messages.push_back(Cp932ToUtf8(text.GetString()));
            return IDOK;
        });
        m_pApp = std::make_unique<CGlimraApp>();
        {
            // The app's module state is current only while it initialises; the block ends it
            // before the sample documents are written.
            CModuleStateGuard guard(m_pApp->GetModuleState());
            // A failure here ends SetUp at once, and the test body is then skipped.
            ASSERT_TRUE(m_pApp->EnsureInitialized());
        }
        SaveDocument(Root() / "first.olv", 2);
        SaveDocument(Root() / "second.olv", 3);
        SaveDocument(Root() / "CAPITAL.OLV", 1);
        // Written by the same code as the .olv files, so a viewer that refuses it can be going
        // only by its name.
        SaveDocument(Root() / "native.tvx", 1);
        WriteDorvBytes(Root() / "cards.dvp", DvpWithCards());
        WriteDorvBytes(Root() / "notes.txt", DorvBytes{'h', 'i'});
    }
    void TearDown() override
    {
        // The app goes first, while the hook still catches messages and the element services are
        // still set.
        m_pApp.reset();
        SetMessageBoxHook(m_previousHook);
        SetElementServices(nullptr);
    }

    // A document of nPages pages with a card each.
    void SaveDocument(const fs::path& path, int nPages)
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // Adds only as many pages as are missing, whatever number a new document starts with.
        while (doc.GetPageCount() < nPages)
            doc.GetPageList().AddPage();
        for (int i = 0; i < nPages; ++i)
        {
            // The page has to be made current first, so that each card lands on its own page:
            // "card 0" on the first, "card 1" on the second.
            doc.GetPageList().SetCurrent(i);
            auto* p = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
            p->SetText(("card " + std::to_string(i)).c_str());
            p->SetRect({20, 20, 120, 60});
            doc.AddObject(p);
        }
        // The loop leaves the last page current; the first is chosen again before the document is
        // saved.
        doc.GetPageList().SetCurrent(0);
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }

    fs::path Root() const { return m_scratch.Root(); }

    // A new viewer object as the host makes it: its persist-file part.
    fv::IPersistFile* NewViewer()
    {
        fv::IClassFactory* pFactory = nullptr;
        EXPECT_EQ(GlimraGetClassObject(m_pApp.get(), fv::CLSID_OlvoFileViewer, fv::IID_IClassFactory,
                                       reinterpret_cast<void**>(&pFactory)),
                  fv::S_OK);
        fv::IPersistFile* pFile = nullptr;
        EXPECT_EQ(pFactory->CreateInstance(nullptr, fv::IID_IPersistFile, reinterpret_cast<void**>(&pFile)), fv::S_OK);
        // The factory is needed only for the one creation. The caller receives the viewer with one
        // reference and has to release it.
        pFactory->Release();
        return pFile;
    }
    // Gives a borrowed pointer: the reference the query added is dropped again at once. It is good
    // only while the caller still holds pFile, and it must not be released.
    static fv::IFileViewerA* ViewerOf(fv::IPersistFile* pFile)
    {
        fv::IFileViewerA* pViewer = nullptr;
        EXPECT_EQ(pFile->QueryInterface(fv::IID_IFileViewerA, reinterpret_cast<void**>(&pViewer)), fv::S_OK);
        pViewer->Release();
        return pViewer;
    }
    // The viewer's step in the order of calls: 0 when new or after its window closed, 1 with a
    // file loaded, 2 after ShowInitialize. With no viewer alive it is -1.
    int State() const { return m_pApp->m_pFileViewer != nullptr ? m_pApp->m_pFileViewer->GetState() : -1; }
    CFrameWnd* Frame() const { return dynamic_cast<CFrameWnd*>(m_pApp->m_pMainWnd); }
    // Empty when there is no frame or the frame has no document, so a step may ask at any time.
    CString ShownPath() const
    {
        CDocument* pDoc = Frame() != nullptr ? Frame()->GetActiveDocument() : nullptr;
        return pDoc != nullptr ? pDoc->GetPathName() : CString();
    }

    // Show, with the steps run in its loop one after the other; the window
    // is closed after the last unless a step ended the loop.
    fv::HRESULT ShowRunning(fv::IFileViewerA* pViewer, fv::FVSHOWINFO& info, std::vector<std::function<void()>> steps,
                            bool bCloseAfter = true)
    {
        // Shared with the timer calls, since a step that ends the loop can leave a queued timer
        // behind that outlives this function.
        auto pending = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
        if (bCloseAfter)
            pending->push_back([this] {
                // A step may already have closed the window, and then there is nothing left to
                // close.
                if (Frame() != nullptr)
                    Frame()->SendMessage(WM_CLOSE);
            });
        // The chain holds itself only through its queued timers, so it goes
        // with the last step.
        auto next = std::make_shared<std::function<void(size_t)>>();
        *next = [pending, weakNext = std::weak_ptr<std::function<void(size_t)>>(next)](size_t i) {
            if (i >= pending->size())
                return;
            (*pending)[i]();
            // The next step waits for a later turn of the event loop, so whatever this step set
            // off with queued events gets its chance first. A self reference held strongly inside
            // the function would keep it alive for good.
            if (auto self = weakNext.lock())
                QTimer::singleShot(0, [self, i] { (*self)(i + 1); });
        };
        // Queued before Show, because Show does not return until its loop ends; the first step
        // runs from inside that loop.
        QTimer::singleShot(0, [next] { (*next)(0); });
        // The structure goes both ways: it tells Show where to place the window and carries back a
        // file that was dropped for the host.
        return pViewer->Show(&info);
    }

    // The toolkit's drop of files on the frame.
    void DropFiles(const std::vector<std::string>& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        QWidget* pWidget = Frame()->GetWidget();
        const QPoint at(pWidget->width() / 2, pWidget->height() / 2);
        // Enter, move and drop in the order Qt sends them. Each is handled before sendEvent
        // returns, so the data can live on this function's stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &drop);
    }

    // Brings a viewer to state 2: its frame exists and the file is loaded, but Show has yet to
    // run. The site has to outlive the viewer, and the caller releases the returned object.
    fv::IPersistFile* ShownViewer(const char* pszName, CRecordingSite& site)
    {
        fv::IPersistFile* pFile = NewViewer();
        EXPECT_EQ(pFile->Load(Wide(Root() / pszName).c_str(), 0), fv::S_OK);
        EXPECT_EQ(ViewerOf(pFile)->ShowInitialize(&site), fv::S_OK);
        return pFile;
    }

    // Folder and services are declared ahead of the app, so they outlast it even without TearDown.
    CScratchFolder m_scratch;
    CProgramElementServices m_services;
    MessageBoxHook m_previousHook;
    std::vector<std::string> m_messages;
    std::unique_ptr<CGlimraApp> m_pApp;
};

// The order of calls, their results and the state they leave, from a new
// object on.
TEST_F(FileViewerTest, CallsInAndOutOfOrder)
{
    enum Op
    {
        Load,
        ShowInitialize,
        Show,
        PrintTo,
        IsDirty,
        Save,
        TemplateIs,
    };
    struct Step
    {
        Op op;
        const char* file; // Load's file; TemplateIs's resource as text
        fv::HRESULT expected;
        // What State must give after the call; a refused call leaves it as it was.
        int stateAfter;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Show before ShowInitialize",
         {{Show, nullptr, fv::E_UNEXPECTED, 0},
          {Load, "first.olv", fv::S_OK, 1},
          {Show, nullptr, fv::E_UNEXPECTED, 1}}},
        {"Load twice", {{Load, "first.olv", fv::S_OK, 1}, {Load, "second.olv", fv::E_UNEXPECTED, 1}}},
        {"ShowInitialize before Load", {{ShowInitialize, nullptr, fv::E_UNEXPECTED, 0}}},
        {"the program's own kind is taken by neither template",
         {{Load, "native.tvx", fv::E_FAIL, 0}, {Load, "first.olv", fv::S_OK, 1}}},
        {"a file of no viewer kind", {{Load, "notes.txt", fv::E_FAIL, 0}}},
        {"a missing file", {{Load, "missing.olv", fv::E_FAIL, 0}}},
        {"a capital OLV goes to the first template",
         {{Load, "CAPITAL.OLV", fv::S_OK, 1}, {TemplateIs, "2", fv::S_OK, 1}}},
        {"a dvp goes to the second template", {{Load, "cards.dvp", fv::S_OK, 1}, {TemplateIs, "3", fv::S_OK, 1}}},
        {"printing and saving are not offered, in any state",
         {{PrintTo, nullptr, fv::E_NOTIMPL, 0},
          {IsDirty, nullptr, fv::S_FALSE, 0},
          {Save, nullptr, fv::E_NOTIMPL, 0},
          {Load, "first.olv", fv::S_OK, 1},
          {PrintTo, nullptr, fv::E_NOTIMPL, 1}}},
        {"a closed window lets a new Load in",
         {{Load, "first.olv", fv::S_OK, 1},
          {ShowInitialize, nullptr, fv::S_OK, 2},
          {Show, nullptr, fv::S_OK, 0},
          {Load, "second.olv", fv::S_OK, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh site and a fresh viewer for each case, but one app for all, so a case that left
        // something behind would show in the next.
        CRecordingSite site;
        fv::IPersistFile* pFile = NewViewer();
        fv::IFileViewerA* pViewer = ViewerOf(pFile);
        for (const Step& s : c.steps)
        {
            // TemplateIs makes no call that returns a result, so its steps expect this S_OK.
            fv::HRESULT hr = fv::S_OK;
            fv::FVSHOWINFO info{};
            switch (s.op)
            {
            case Load:
                hr = pFile->Load(Wide(Root() / s.file).c_str(), 0);
                break;
            case ShowInitialize:
                hr = pViewer->ShowInitialize(&site);
                break;
            case Show:
                info.iShow = SW_SHOWNORMAL;
                // Only in state 2 does Show open its loop, and then a queued step has to close the
                // window. In the other states it must refuse at once, and a direct call is enough.
                hr = State() == 2 ? ShowRunning(pViewer, info, {}) : pViewer->Show(&info);
                break;
            case PrintTo:
                hr = pViewer->PrintTo("printer", TRUE);
                break;
            case IsDirty:
                hr = pFile->IsDirty();
                break;
            case Save:
                hr = pFile->Save(nullptr, FALSE);
                break;
            case TemplateIs:
                ASSERT_NE(m_pApp->m_pDoc, nullptr);
                // The step's file field holds the expected resource id as text here, "2" for .olv
                // and "3" for .dvp.
                EXPECT_EQ(m_pApp->m_pDoc->GetDocTemplate()->GetResourceID(), static_cast<UINT>(std::stoi(s.file)));
                break;
            }
            // The step is a reference into the vector, so its address less that of the first
            // element is its index.
            EXPECT_EQ(hr, s.expected) << "step " << (&s - c.steps.data());
            EXPECT_EQ(State(), s.stateAfter) << "step " << (&s - c.steps.data());
        }
        pFile->Release();
        // The last release must clear the app's pointers in each case, including those where a
        // file was loaded but never shown.
        EXPECT_EQ(m_pApp->m_pFileViewer, nullptr);
        EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
        EXPECT_EQ(site.m_nRefs, 0) << "the site is held past Show";
    }
}

TEST_F(FileViewerTest, GetCurFileGivesTheLoadedNameInTheCallersBuffer)
{
    fv::IPersistFile* pFile = NewViewer();
    // Before a Load there is no name to give.
    EXPECT_EQ(pFile->GetCurFile(nullptr), fv::E_UNEXPECTED);
    ASSERT_EQ(pFile->Load(Wide(Root() / "first.olv").c_str(), 0), fv::S_OK);
    char16_t* pszName = nullptr;
    ASSERT_EQ(pFile->GetCurFile(&pszName), fv::S_OK);
    EXPECT_EQ(Narrow(pszName), (Root() / "first.olv").string());
    // The name is the caller's to free, and with free, so the viewer has to allocate it to match.
    std::free(pszName);
    pFile->Release();
}

// The window's place as SetWindowPos takes it: its corner and the size
// of the window inside the desktop's decoration.
QRect Placed(CFrameWnd* pFrame)
{
    // In Qt pos counts the desktop's frame while size leaves it out, which is why the two are
    // joined by hand here.
    QWidget* pWidget = pFrame->GetWidget();
    return QRect(pWidget->pos(), pWidget->size());
}

TEST_F(FileViewerTest, ShowPlacesTheWindowAtTheRectangleOrItsCornerWithTheDefaultSize)
{
    CRecordingSite site;
    fv::IPersistFile* pFile = ShownViewer("first.olv", site);
    CFrameWnd* pFrame = Frame();
    ASSERT_NE(pFrame, nullptr);
    // A known corner with a size other than the default, so the check below can tell a kept corner
    // from a changed size.
    pFrame->SetWindowPos(nullptr, 40, 30, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    const QRect before = Placed(pFrame);
    fv::FVSHOWINFO info{};
    info.iShow = SW_SHOWNORMAL;
    QRect seen;
    CString shown;
    EXPECT_EQ(ShowRunning(ViewerOf(pFile), info, {[&] {
                              // Read while Show runs, because the frame is gone once Show has
                              // returned.
                              seen = Placed(Frame());
                              shown = ShownPath();
                          }}),
              fv::S_OK);
    EXPECT_EQ(seen, QRect(before.topLeft(), QSize(kViewerDefaultWidth, kViewerDefaultHeight)));
    EXPECT_EQ(shown, CString((Root() / "first.olv").c_str()));
    pFile->Release();

    fv::IPersistFile* pSecond = ShownViewer("second.olv", site);
    info = {};
    info.iShow = SW_SHOWNORMAL;
    info.dwFlags = fv::FVSIF_RECT;
    info.rect = {100, 120, 420, 360};
    EXPECT_EQ(ShowRunning(ViewerOf(pSecond), info, {[&] { seen = Placed(Frame()); }}), fv::S_OK);
    // The rectangle gives edges and the result a size: 420 - 100 = 320 wide and 360 - 120 = 240
    // high.
    EXPECT_EQ(seen, QRect(100, 120, 320, 240));
    // The window was simply closed, so Show must clear the flags the host passed in and announce
    // no new file.
    EXPECT_EQ(info.dwFlags, 0u);
    pSecond->Release();
}

// Files dropped on the window: a file of a viewer kind is shown in the
// same frame, the shown file changes nothing, a file of another kind ends
// Show and goes back to the host with the window's place and pin.
TEST_F(FileViewerTest, DroppedFiles)
{
    // The name alone has 254 characters before the folder is added, and no such file is created.
    const std::string longName = (Root() / (std::string(250, 'n') + ".olv")).string();
    struct Case
    {
        const char* name;
        std::vector<std::string> dropped;
        bool pinned;
        // Also chooses the end of the case: with a name the helper closes the window, with null
        // the drop itself has to end Show.
        const char* shownAfter; // in the same frame; null: Show ended with the new file
        const char* handedBack;
        bool message;
    };
    const std::string first = (Root() / "first.olv").string();
    const std::string second = (Root() / "second.olv").string();
    const std::string dvp = (Root() / "cards.dvp").string();
    const std::string text = (Root() / "notes.txt").string();
    const std::string native = (Root() / "native.tvx").string();
    const Case cases[] = {
        {"the same kind replaces the document", {second}, false, "second.olv", nullptr, false},
        {"the file shown changes nothing", {first}, false, "first.olv", nullptr, false},
        {"only the first of several opens", {second, dvp}, false, "second.olv", nullptr, false},
        {"the other viewer kind opens in a frame of its template", {dvp}, false, "cards.dvp", nullptr, false},
        {"another kind goes back to the host", {text, second}, false, nullptr, "notes.txt", false},
        {"the pin goes back with it", {native}, true, nullptr, "native.tvx", false},
        {"a name the drop cannot hold whole is refused", {longName, second}, false, "first.olv", nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        CRecordingSite site;
        fv::IPersistFile* pFile = ShownViewer("first.olv", site);
        CFrameWnd* pFrameBefore = Frame();
        CDocument* pDocBefore = nullptr;
        fv::FVSHOWINFO info{};
        info.iShow = SW_SHOWNORMAL;
        info.dwFlags = c.pinned ? fv::FVSIF_PINNED : 0;
        CString shown;
        CFrameWnd* pFrameAfter = nullptr;
        CDocument* pDocAfter = nullptr;
        // The last argument is false when the file goes back to the host, because the window must
        // then stay open after Show.
        const fv::HRESULT hr = ShowRunning(ViewerOf(pFile), info,
                                           {[&] {
                                                pDocBefore = Frame()->GetActiveDocument();
                                                if (c.pinned)
                                                {
                                                    // The flag passed in has to pin the window before
                                                    // the first step runs, without the pin command.
                                                    EXPECT_EQ(site.m_hPinned, static_cast<fv::HANDLE>(Frame()));
                                                }
                                                DropFiles(c.dropped);
                                            },
                                            [&] {
                                                // Gives work posted by the drop time to finish. If
                                                // the drop ended Show, this step may still be queued
                                                // and run in the second ShowRunning below; the
                                                // variables it writes are still in scope there.
                                                QTest::qWait(20);
                                                pFrameAfter = Frame();
                                                shown = ShownPath();
                                                if (pFrameAfter != nullptr)
                                                    pDocAfter = pFrameAfter->GetActiveDocument();
                                            }},
                                           c.shownAfter != nullptr);
        EXPECT_EQ(hr, fv::S_OK);
        if (c.shownAfter != nullptr)
        {
            EXPECT_EQ(shown, CString((Root() / c.shownAfter).c_str()));
            // A .dvp belongs to the other template and gets that template's frame, so only files
            // of the same kind must keep frame and document.
            if (std::string(c.shownAfter) != "cards.dvp")
            {
                EXPECT_EQ(pFrameAfter, pFrameBefore) << "not the same frame";
                EXPECT_EQ(pDocAfter, pDocBefore) << "not the same document";
            }
            EXPECT_EQ(info.dwFlags & fv::FVSIF_NEWFILE, 0u);
            EXPECT_EQ(State(), 0);
        }
        else
        {
            // Must stop the test when it fails: the name and the pointer checked next mean
            // something only with this flag.
            ASSERT_TRUE(info.dwFlags & fv::FVSIF_NEWFILE);
            // Only the first file dropped is handed back; in the case with two, notes.txt and not
            // second.olv.
            EXPECT_EQ(Narrow(info.strNewFile), (Root() / c.handedBack).string());
            EXPECT_TRUE(info.dwFlags & fv::FVSIF_RECT);
            CRect rc;
            Frame()->GetWindowRect(&rc);
            // The window's place travels with the file, so the host can open the next viewer where
            // this one stood.
            EXPECT_EQ(CRect(info.rect.left, info.rect.top, info.rect.right, info.rect.bottom), rc);
            EXPECT_EQ((info.dwFlags & fv::FVSIF_PINNED) != 0, c.pinned);
            EXPECT_NE(info.punkRel, nullptr);
            // Back in the state before Show, so the same viewer can be shown again, as happens
            // below.
            EXPECT_EQ(State(), 2) << "the window stays for the host";
            EXPECT_EQ(site.m_hPinned != nullptr, c.pinned) << "the pin is the host's to carry over";
            // Stands for the host moving the pin elsewhere. Left set, it would upset the check
            // after the window has closed.
            site.m_hPinned = nullptr;
            // The reference handed out with the new file is the host's to release; kept, it would
            // hold the old viewer alive.
            if (info.punkRel != nullptr)
                info.punkRel->Release();
            // The host closes the window it no longer wants.
            info = {};
            info.iShow = SW_SHOWNORMAL;
            // With no steps of its own this Show only runs the helper's closing step, which takes
            // the viewer from 2 to 0.
            EXPECT_EQ(ShowRunning(ViewerOf(pFile), info, {}), fv::S_OK);
        }
        EXPECT_EQ(m_messages.empty(), !c.message);
        EXPECT_EQ(site.m_hPinned, nullptr) << "a closed window stays pinned";
        pFile->Release();
        // Each case has to leave no main window, as the next one creates its own.
        EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    }
}

// Pinning through the command: it needs the host's site, is checked while
// pinned, and the window takes the pin away when it closes.
TEST_F(FileViewerTest, PinCommandAndClosingWhilePinned)
{
    CRecordingSite site;
    fv::IPersistFile* pFile = ShownViewer("first.olv", site);
    fv::FVSHOWINFO info{};
    info.iShow = SW_SHOWNORMAL;
    fv::HANDLE pinnedWhileOpen = nullptr;
    fv::HANDLE frame = nullptr;
    bool bCheckedWhilePinned = false;
    EXPECT_EQ(ShowRunning(ViewerOf(pFile), info, {[&] {
                              frame = Frame();
                              // SendMessage returns after the command has run, so the site and the
                              // check mark can be read on the next lines.
                              Frame()->SendMessage(WM_COMMAND, ID_GLIMRA_PIN);
                              pinnedWhileOpen = site.m_hPinned;
                              bCheckedWhilePinned = m_pApp->IsPinned() != FALSE;
                          }}),
              fv::S_OK);
    EXPECT_EQ(pinnedWhileOpen, frame);
    EXPECT_TRUE(bCheckedWhilePinned);
    // Nobody pressed the pin command a second time; closing the window took the pin away.
    EXPECT_EQ(site.m_hPinned, nullptr);
    pFile->Release();

    // Without a site there is nothing to pin to.
    EXPECT_FALSE(m_pApp->SetPinned(TRUE));
    EXPECT_FALSE(m_pApp->IsPinned());
}

TEST_F(FileViewerTest, TheModuleMayGoOnlyWhenNoViewerLivesAndNothingLocksIt)
{
    EXPECT_EQ(GlimraCanUnloadNow(), fv::S_OK);
    fv::IPersistFile* pFile = NewViewer();
    EXPECT_EQ(GlimraCanUnloadNow(), fv::S_FALSE);
    fv::IFileViewerA* pViewer = nullptr;
    ASSERT_EQ(pFile->QueryInterface(fv::IID_IFileViewerA, reinterpret_cast<void**>(&pViewer)), fv::S_OK);
    // The first interface goes while the second is still held. Both count on the same object, so
    // the module has to stay until the last one is released.
    pFile->Release();
    EXPECT_EQ(GlimraCanUnloadNow(), fv::S_FALSE) << "one reference is left";
    pViewer->Release();
    EXPECT_EQ(GlimraCanUnloadNow(), fv::S_OK);

    fv::IClassFactory* pFactory = nullptr;
    ASSERT_EQ(GlimraGetClassObject(m_pApp.get(), fv::CLSID_OlvoFileViewer, fv::IID_IClassFactory,
                                   reinterpret_cast<void**>(&pFactory)),
              fv::S_OK);
    pFactory->LockServer(TRUE);
    EXPECT_EQ(GlimraCanUnloadNow(), fv::S_FALSE);
    pFactory->LockServer(FALSE);
    // The factory pointer is still held here. A reference to the factory alone therefore does not
    // keep the module loaded; only its lock does.
    EXPECT_EQ(GlimraCanUnloadNow(), fv::S_OK);

    void* pOther = nullptr;
    // An id other than the viewer's class, which the module has to turn down.
    const fv::GUID otherClass = {0x21D87907, 0x06A2, 0x11D4, {0xA8, 0x2F, 0x00, 0x00, 0x21, 0xD0, 0xB6, 0xFF}};
    EXPECT_EQ(GlimraGetClassObject(m_pApp.get(), otherClass, fv::IID_IClassFactory, &pOther),
              fv::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(pOther, nullptr);
}

// Ctrl+O and the help search hand files to the desktop's opener; without
// one, the first says which file it could not open.
TEST_F(FileViewerTest, OpenWithApplicationAndTheGuideGoToTheDesktopOpener)
{
    CRecordingSite site;
    {
        // Takes the place of the desktop's opener until the block ends, and records what it was
        // asked to open.
        CRecordingOpener opener(Root() / "with");
        fv::IPersistFile* pFile = ShownViewer("second.olv", site);
        fv::FVSHOWINFO info{};
        info.iShow = SW_SHOWNORMAL;
        EXPECT_EQ(ShowRunning(ViewerOf(pFile), info,
                              {[&] {
                                   // The window is brought to the front first, so that the key
                                   // reaches it as a shortcut.
                                   Frame()->SetForegroundWindow();
                                   QTest::keyClick(Frame()->GetWidget(), Qt::Key_O, Qt::ControlModifier);
                               },
                               [&] { Frame()->SendMessage(WM_COMMAND, ID_GLIMRA_HELP); }}),
                  fv::S_OK);
        const std::vector<std::string> opened = opener.Opened(2);
        // Must stop the test when it fails, as the next lines read two entries.
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[0], (Root() / "second.olv").string());
        // Only the file name is compared, as the folder depends on where the program finds its
        // guide; the next check makes sure that the file is really there.
        EXPECT_EQ(fs::path(opened[1]).filename(), kGlimraGuideFile);
        EXPECT_TRUE(fs::exists(opened[1]));
        EXPECT_TRUE(m_messages.empty());
        pFile->Release();
    }
    {
        // With false there is no opener to take the file, so the command has to report the failure
        // in a message.
        CRecordingOpener opener(Root() / "without", false);
        fv::IPersistFile* pFile = ShownViewer("second.olv", site);
        fv::FVSHOWINFO info{};
        info.iShow = SW_SHOWNORMAL;
        EXPECT_EQ(
            ShowRunning(ViewerOf(pFile), info, {[&] { Frame()->SendMessage(WM_COMMAND, ID_GLIMRA_OPEN_WITH_APP); }}),
            fv::S_OK);
        // One message exactly. The first block left none, so it can only come from this command.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "Error executing " + (Root() / "second.olv").string());
        pFile->Release();
    }
}

// Whole pages at 50 % as the viewer's window shows them, an older idea file
// and a ".dvp" (tests/fixtures/viewer/glimra-*.png; TIVANE_UPDATE_GOLDEN=1
// rewrites them, look before keeping).
TEST_F(FileViewerTest, GoldenPagesAtHalfSize)
{
    // The older product's name for the program's format, with a real page.
    fs::copy_file(fs::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx", Root() / "sample.olv");
    for (const char* pszName : {"sample.olv", "cards.dvp"})
    {
        SCOPED_TRACE(pszName);
        CRecordingSite site;
        fv::IPersistFile* pFile = ShownViewer(pszName, site);
        fv::FVSHOWINFO info{};
        info.iShow = SW_SHOWNORMAL;
        info.dwFlags = fv::FVSIF_RECT;
        // Large enough for a whole page at 50 %, which the size checks after Show confirm.
        info.rect = {0, 0, 700, 760};
        QImage picture;
        CSize total, client;
        int nZoom = 0;
        // Zoom and picture are separate steps, so events raised by the new zoom can be handled
        // before the view is measured.
        EXPECT_EQ(ShowRunning(ViewerOf(pFile), info,
                              {[&] { Frame()->SendMessage(WM_COMMAND, ID_VIEWER_ZOOM_50); },
                               [&] {
                                   auto* pView = dynamic_cast<COlvoFileView*>(Frame()->GetActiveView());
                                   // Inside the lambda this leaves only the step and not the test.
                                   // The zoom then stays 0 and the check for 50 fails too.
                                   ASSERT_NE(pView, nullptr);
                                   nZoom = pView->GetZoom();
                                   total = pView->GetTotalSize();
                                   CRect rc;
                                   pView->GetClientRect(&rc);
                                   client = rc.Size();
                                   // Repaints the view at once, so the picture does not show what
                                   // was drawn before the zoom.
                                   pView->Invalidate(TRUE);
                                   pView->UpdateWindow();
                                   picture = pView->GetWidget()->grab().toImage();
                               }}),
                  fv::S_OK);
        EXPECT_EQ(nZoom, 50);
        // Nothing scrolled away: the whole page is in the picture.
        EXPECT_LE(total.cx, client.cx);
        EXPECT_LE(total.cy, client.cy);
        // The extension without its dot names the picture: sample.olv gives glimra-olv and
        // cards.dvp gives glimra-dvp.
        const std::string name = std::string("glimra-") + fs::path(pszName).extension().string().substr(1);
        EXPECT_TRUE(MatchesGoldenPicture(picture, fs::path(TIVANE_FIXTURES) / "viewer" / (name + ".png"),
                                         "viewer-failures/" + name));
        // Saved whether or not it matched, so there is a picture to look at after each run.
        picture.save(QString::fromStdString(std::string(TIVANE_BINARY_DIR) + "/" + name + ".png"));
        pFile->Release();
    }
}

} // namespace file_viewer_test

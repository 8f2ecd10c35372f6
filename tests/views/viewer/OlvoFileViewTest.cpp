// The read-only preview over real viewer documents loaded from the samples:
// the fit zoom and its zoom list, the zoom commands, the smallest fit, the
// page-turning corner clicked through three pages, indexes outside the
// page list, the folder summary over a real folder and the information of
// a real file; golden pictures of the three things it shows.
#include "views/viewer/OlvoFileView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "document/ViewerDoc.h"
#include "foundation/files/FolderContents.h"
#include "framework/gdi/GdiObject.h"
#include "framework/storage/Storage.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/PrintInfo.h"
#include "model/render/ElementPaint.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/MouseInput.h"
#include "tests/support/ProgramDocumentTest.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace olvo_file_view_test
{

namespace fs = std::filesystem;

namespace
{

fs::path Sample(const char* name)
{
    return fs::path(TIVANE_SOURCE_DIR) / "samples" / name;
}

fs::path Golden(const std::string& name)
{
    return fs::path(TIVANE_FIXTURES) / "viewer" / (name + ".png");
}

class OlvoFileView : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
    }
    void TearDown() override
    {
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        m_docs.clear();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    // A viewer document read from the file, kept by the test.
    COlvoFileDoc* Load(const fs::path& path)
    {
        auto pDoc = std::make_unique<COlvoFileDoc>();
        pDoc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(pDoc->LoadFile(path.c_str()));
        m_docs.push_back(std::move(pDoc));
        return m_docs.back().get();
    }
    // The first sample saved with nPages pages on A4 portrait paper (2100 x
    // 2970 tenths of a millimetre), to a scratch file.
    fs::path SampleWithPages(int nPages)
    {
        COlvoDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Sample("affinity-diagram.tvx").c_str()));
        while (doc.GetPageCount() > nPages)
            doc.DeletePage(doc.GetPageCount() - 1);
        while (doc.GetPageCount() < nPages)
            doc.InsertPage(doc.GetPageCount(), ("P" + std::to_string(doc.GetPageCount() + 1)).c_str());
        for (int i = 0; i < nPages; ++i)
        {
            PageModeData* pForm = doc.GetPage(i)->GetForm();
            EXPECT_NE(pForm, nullptr);
            if (pForm != nullptr)
            {
                pForm->Form.Width = 2100;
                pForm->Form.Height = 2970;
            }
        }
        const fs::path path = scratch.Root() / ("pages" + std::to_string(nPages) + ".tvx");
        EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        return path;
    }

    // The view over the client area of a host of the size, attached to the
    // document (when given).
    COlvoFileView& Make(CDocument* pDoc, CSize size)
    {
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        EXPECT_TRUE(
            m_host.CreateEx(0, nullptr, "preview", WS_POPUP | WS_VISIBLE, CRect(CPoint(0, 0), size), nullptr, 0));
        m_pView = new COlvoFileView;
        CCreateContext context;
        context.m_pCurrentDoc = pDoc;
        EXPECT_TRUE(m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), size), &m_host,
                                    AFX_IDW_PANE_FIRST, &context));
        m_pView->OnInitialUpdate();
        Paint();
        return *m_pView;
    }
    QImage Paint()
    {
        m_pView->Invalidate(TRUE);
        m_pView->UpdateWindow();
        PumpPending();
        return m_pView->GetWidget()->grab().toImage();
    }
    void Command(UINT nID)
    {
        m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        Paint();
    }
    int Checked(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pView, FALSE);
        return ui.m_nCheck;
    }
    void Click(QPoint at) { MouseClick(m_pView->GetWidget(), at); }
    // Points in the lower-left and upper-right halves of the corner.
    QPoint NextHalf()
    {
        const CRect rc = m_pView->GetCornerRect();
        return QPoint(rc.left + 3, rc.bottom - 3);
    }
    QPoint PreviousHalf()
    {
        const CRect rc = m_pView->GetCornerRect();
        return QPoint(rc.right - 3, rc.top + 3);
    }

    std::vector<std::unique_ptr<COlvoFileDoc>> m_docs;
    CWnd m_host;
    COlvoFileView* m_pView = nullptr; // goes with its window
};

// An A4 page is 711 x 1005 pixels at 100 %: the fit zoom of a window, the
// zoom list built round it, and the scroll sizes at 100 %.
TEST_F(OlvoFileView, FitZoomAndZoomList)
{
    COlvoFileDoc* pDoc = Load(SampleWithPages(1));
    const PageModeData* pForm = pDoc->GetPageList().GetPage(0)->GetForm();
    ASSERT_NE(pForm, nullptr);
    ASSERT_EQ(pForm->Form.Width, 2100);
    ASSERT_EQ(pForm->Form.Height, 2970);
    struct Case
    {
        const char* name;
        CSize size;
        int nFit;
        std::vector<short> list;
    };
    // (640 - 32) x 100 / 1005 = 60; (1238 - 32) x 100 / 1005 = 120.
    const Case cases[] = {
        {"fit 60", CSize(500, 640), 60, {25, 50, 60, 75, 100}},
        {"fit 120", CSize(900, 1238), 120, {25, 50, 75, 100}},
        {"fit 50", CSize(500, 537), 50, {25, 50, 50, 75, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoFileView& view = Make(pDoc, c.size);
        EXPECT_EQ(view.GetFitZoom(), c.nFit);
        EXPECT_EQ(view.GetZoom(), c.nFit);
        EXPECT_EQ(view.GetZoomList(), c.list);
        EXPECT_EQ(Checked(ID_VIEWER_ZOOM_FIT), 1);
    }
    // At 100 % the paper and 16 pixels round it scroll.
    COlvoFileView& view = Make(pDoc, CSize(400, 300));
    Command(ID_VIEWER_ZOOM_100);
    EXPECT_EQ(view.GetZoom(), 100);
    EXPECT_EQ(view.GetTotalSize(), CSize(711 + 32, 1005 + 32));
    EXPECT_EQ(Checked(ID_VIEWER_ZOOM_100), 1);
    EXPECT_EQ(Checked(ID_VIEWER_ZOOM_FIT), 0);
}

TEST_F(OlvoFileView, ZoomCommandsStepThroughTheList)
{
    COlvoFileDoc* pDoc = Load(SampleWithPages(1));
    COlvoFileView& view = Make(pDoc, CSize(500, 640));
    ASSERT_EQ(view.GetZoomList(), (std::vector<short>{25, 50, 60, 75, 100}));
    struct Case
    {
        UINT nFrom; // a fixed zoom command first
        UINT nStep;
        int nZoom;
    };
    const Case cases[] = {
        {ID_VIEWER_ZOOM_75, ID_VIEWER_ZOOM_IN, 100},  {ID_VIEWER_ZOOM_75, ID_VIEWER_ZOOM_OUT, 60},
        {ID_VIEWER_ZOOM_100, ID_VIEWER_ZOOM_IN, 100}, {ID_VIEWER_ZOOM_25, ID_VIEWER_ZOOM_OUT, 25},
        {ID_VIEWER_ZOOM_50, ID_VIEWER_ZOOM_IN, 60},   {ID_VIEWER_ZOOM_FIT, ID_VIEWER_ZOOM_IN, 75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFrom * 100000 + c.nStep);
        Command(c.nFrom);
        Command(c.nStep);
        EXPECT_EQ(view.GetZoom(), c.nZoom);
    }
    // A fixed zoom stays through a resize; the fit zoom follows one.
    Command(ID_VIEWER_ZOOM_50);
    m_pView->MoveWindow(0, 0, 900, 1238);
    Paint();
    EXPECT_EQ(view.GetZoom(), 50);
    Command(ID_VIEWER_ZOOM_FIT);
    m_pView->MoveWindow(0, 0, 500, 640);
    // The scroll sizes of the larger window show bars until the page is
    // fitted again without them.
    Paint();
    EXPECT_EQ(view.GetZoom(), 60);
}

TEST_F(OlvoFileView, TheFitIsAtLeastFivePercentAndStaysSoOnResizing)
{
    COlvoFileDoc* pDoc = Load(SampleWithPages(1));
    COlvoFileView& view = Make(pDoc, CSize(60, 62));
    EXPECT_EQ(view.GetFitZoom(), 5);
    EXPECT_EQ(view.GetZoom(), 5);
    EXPECT_EQ(view.GetZoomList(), (std::vector<short>{5, 25, 50, 75, 100}));
    m_pView->MoveWindow(0, 0, 500, 640);
    Paint();
    EXPECT_EQ(view.GetZoom(), 5);
}

// Three pages: the corner shows the first, a middle and the last page;
// clicks in its halves turn the pages, the fit zoom coming back with each
// turn while it was in use.
TEST_F(OlvoFileView, ThePageCornerTurnsThePages)
{
    COlvoFileDoc* pDoc = Load(SampleWithPages(3));
    ASSERT_EQ(pDoc->GetPageList().GetCount(), 3);
    COlvoFileView& view = Make(pDoc, CSize(500, 640));
    EXPECT_EQ(view.GetCornerBitmap(), IDB_PAGE_CORNER_FIRST);
    const CRect first = view.GetCornerRect();
    ASSERT_FALSE(first.IsRectEmpty());
    // The corner's right edge lies a pixel inside the paper's: 60 % of
    // 711 wide, centred in 500.
    EXPECT_EQ(first.right, (500 - 711 * 60 / 100) / 2 + 711 * 60 / 100 - 1);

    Click(PreviousHalf()); // no page before the first
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 0);
    Click(NextHalf());
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 1);
    EXPECT_EQ(view.GetCornerBitmap(), IDB_PAGE_CORNER_MIDDLE);
    EXPECT_EQ(view.GetZoom(), 60);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Click(NextHalf());
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 2);
    EXPECT_EQ(view.GetCornerBitmap(), IDB_PAGE_CORNER_LAST);
    Click(NextHalf()); // no page after the last
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 2);
    Click(PreviousHalf());
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 1);

    // A fixed zoom stays through a turn.
    Command(ID_VIEWER_ZOOM_25);
    Click(NextHalf());
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 2);
    EXPECT_EQ(view.GetZoom(), 25);
}

TEST_F(OlvoFileView, OnePageAndGanttFilesHaveNoTurningCorner)
{
    COlvoFileDoc* pOne = Load(SampleWithPages(1));
    COlvoFileView& view = Make(pOne, CSize(500, 640));
    EXPECT_EQ(view.GetCornerBitmap(), IDB_PAGE_CORNER_SINGLE);
    Click(NextHalf());
    Paint();
    EXPECT_EQ(view.GetPageIndex(), 0);

    // The same pages in a stream of the Gantt product show no corner.
    std::vector<BYTE> bytes;
    {
        CRootStorage root;
        ASSERT_TRUE(root.Open(SampleWithPages(3).c_str()));
        ASSERT_TRUE(root.ReadStream("Contents", bytes));
    }
    ASSERT_GT(bytes.size(), 4U);
    std::memcpy(bytes.data(), "QMRL", 4);
    const fs::path qmrl = scratch.Root() / "gantt.tvx";
    {
        CRootStorage root;
        ASSERT_TRUE(root.Create(qmrl.c_str()));
        root.WriteStream("Contents", bytes.data(), bytes.size());
        root.Commit();
    }
    COlvoFileDoc* pQmrl = Load(qmrl);
    ASSERT_TRUE(pQmrl->IsQmrlFile());
    COlvoFileView& gantt = Make(pQmrl, CSize(500, 640));
    EXPECT_EQ(gantt.GetCornerBitmap(), 0U);
    EXPECT_TRUE(gantt.GetCornerRect().IsRectEmpty());
}

// Only an index of a page of the list shows a page; any other says the file
// cannot be shown, as a document without pages does.
TEST_F(OlvoFileView, AnIndexOutsideThePagesSaysThereIsNothingToShow)
{
    COlvoFileDoc* pEmpty = Load(SampleWithPages(1));
    pEmpty->GetPageList().RemoveAll();
    Make(pEmpty, CSize(400, 300));
    const QImage nothing = Paint();

    COlvoFileDoc* pDoc = Load(SampleWithPages(3));
    for (int nIndex : {-1, 3, -100})
    {
        SCOPED_TRACE(nIndex);
        COlvoFileView& view = Make(pDoc, CSize(400, 300));
        const QPoint oldCorner = NextHalf();
        view.SetPageIndex(nIndex);
        EXPECT_EQ(Paint(), nothing);
        EXPECT_EQ(view.GetCornerBitmap(), 0U);
        // The corner no longer shown turns no page.
        Click(oldCorner);
        Paint();
        EXPECT_EQ(view.GetPageIndex(), nIndex);
    }
    // Without a document there is nothing to say.
    Make(nullptr, CSize(400, 300));
    const QImage blank = Paint();
    EXPECT_NE(blank, nothing);
    EXPECT_EQ(blank.pixel(200, 150) & 0xFFFFFF, 0x808080U);
}

TEST_F(OlvoFileView, ResetForgetsEverythingAndLeavesTheDocument)
{
    COlvoFileDoc* pDoc = Load(SampleWithPages(3));
    COlvoFileView& view = Make(pDoc, CSize(500, 640));
    Click(NextHalf());
    Paint();
    view.SetFolder("/tmp", FolderContentCounts{});
    view.ResetView();
    EXPECT_EQ(view.GetDocument(), nullptr);
    EXPECT_EQ(view.GetPageIndex(), 0);
    EXPECT_EQ(view.GetZoom(), 0);
    EXPECT_EQ(view.GetFitZoom(), 0);
    EXPECT_TRUE(view.GetZoomList().empty());
    EXPECT_TRUE(view.GetFolderPath().IsEmpty());
    EXPECT_EQ(pDoc->GetFirstViewPosition(), nullptr);
}

// No drop is taken; a printer that takes bitmaps is accepted without a
// word, and the view prints nothing on it.
TEST_F(OlvoFileView, DropsAreRefusedAndNothingIsPrinted)
{
    COlvoFileDoc* pDoc = Load(SampleWithPages(1));
    COlvoFileView& view = Make(pDoc, CSize(400, 300));
    EXPECT_EQ(view.OnDragEnter(nullptr, 0, CPoint(10, 10)), DROPEFFECT_NONE);
    EXPECT_EQ(view.OnDragOver(nullptr, 0, CPoint(10, 10)), DROPEFFECT_NONE);
    EXPECT_FALSE(view.OnDrop(nullptr, DROPEFFECT_COPY, CPoint(10, 10)));

    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bits;
    ASSERT_TRUE(bits.CreateCompatibleBitmap(&screen, 20, 20));
    CBitmap* pOld = mem.SelectObject(&bits);
    mem.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
    CPrintInfo info;
    EXPECT_TRUE(view.OnPreparePrinting(&info, &mem));
    EXPECT_FALSE(view.OnPreparePrinting(&info, nullptr));
    view.OnPrint(&mem, &info);
    EXPECT_EQ(mem.GetPixel(10, 10), RGB(1, 2, 3));
    EXPECT_TRUE(messages.empty());
    mem.SelectObject(pOld);
}

// A long folder path breaks after its last separators, each line but the
// last ending with the one it was broken after; a name too wide alone is
// drawn whole.
TEST_F(OlvoFileView, FolderPathsBreakAfterASeparator)
{
    Make(nullptr, CSize(200, 100));
    CClientDC dc(m_pView);
    dc.SelectObject(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
    const auto Lines = [&](const char* path, int width) {
        std::vector<std::string> v;
        for (const CString& s : COlvoFileView::BreakFolderPath(&dc, J(path), width))
            v.push_back(U(s));
        return v;
    };
    const int w = dc.GetTextExtent(CString("/home/user/documents")).cx;
    EXPECT_EQ(Lines("/home/user/documents", w), (std::vector<std::string>{"/home/user/documents"}));
    EXPECT_EQ(Lines("/home/user/documents/ideas/2026", w),
              (std::vector<std::string>{"/home/user/documents/", "ideas/2026"}));
    EXPECT_EQ(Lines("C:\\Users\\tivane\\My Documents\\plans", dc.GetTextExtent(CString("C:\\Users\\tivane\\")).cx),
              (std::vector<std::string>{"C:\\Users\\tivane\\", "My Documents\\", "plans"}));
    // 表 ends in the byte of a backslash: it is no separator.
    EXPECT_EQ(Lines("/data/表表表表表表/x", dc.GetTextExtent(J("/data/表表表表表表")).cx),
              (std::vector<std::string>{"/data/表表表表表表/", "x"}));
    EXPECT_EQ(Lines("/averyveryverylongfoldername", 20), (std::vector<std::string>{"/averyveryverylongfoldername"}));
}

TEST_F(OlvoFileView, FileTimesShowMorningAndAfternoon)
{
    struct Case
    {
        int nHour, nMinute;
        const char* text;
    };
    const Case cases[] = {
        {0, 5, "26/12/15 午前 12:05"},
        {9, 30, "26/12/15 午前 09:30"},
        {12, 0, "26/12/15 午後 12:00"},
        {23, 59, "26/12/15 午後 11:59"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(U(COlvoFileView::FormatInfoTime(CTime(2026, 12, 15, c.nHour, c.nMinute, 0))), c.text);
    }
}

// The three things the preview shows, as pictures.
TEST_F(OlvoFileView, GoldenPictures)
{
    // One page fitted.
    COlvoFileDoc* pDoc = Load(SampleWithPages(3));
    Make(pDoc, CSize(420, 340));
    EXPECT_TRUE(MatchesGoldenPicture(Paint(), Golden("page"), "viewer-failures/page"));
    Paint().save(QStringLiteral(TIVANE_BINARY_DIR "/views-viewer-page.png"));

    // A real folder's counts under a path that needs two lines.
    const fs::path folder = scratch.Root() / "documents";
    fs::create_directories(folder);
    for (const char* name : {"affinity-diagram.tvx", "cause-and-effect.tvx", "gantt-chart.tvx"})
        fs::copy_file(Sample(name), folder / name);
    fs::copy_file(Sample("affinity-diagram.tvx"), folder / "old.olv");
    std::ofstream(folder / "notes.dvt") << "notes\n";
    FolderContentCounts counts;
    CountFolderContents(folder.c_str(), counts, false);
    EXPECT_EQ(counts.m_nTvxFiles, 3);
    EXPECT_EQ(counts.m_nOlvFiles, 1);
    EXPECT_EQ(counts.m_nDvpFiles, 0);
    EXPECT_EQ(counts.m_nDvtFiles, 1);
    COlvoFileView& folderView = Make(nullptr, CSize(260, 200));
    folderView.SetFolder(J("/home/tivane/ドキュメント/アイデア/二〇二六年の計画"), counts);
    EXPECT_TRUE(MatchesGoldenPicture(Paint(), Golden("folder"), "viewer-failures/folder"));
    Paint().save(QStringLiteral(TIVANE_BINARY_DIR "/views-viewer-folder.png"));

    // A real file's information, its times fixed for the picture.
    DocumentFileInfo info;
    const fs::path file = folder / "affinity-diagram.tvx";
    ASSERT_TRUE(GetDocumentFileInfo(file.c_str(), info, true));
    EXPECT_EQ(info.m_status.m_size, fs::file_size(file));
    info.m_status.m_ctime = CTime(2026, 4, 1, 9, 30, 0);
    info.m_status.m_mtime = CTime(2026, 12, 15, 18, 5, 0);
    COlvoFileView& infoView = Make(nullptr, CSize(320, 160));
    infoView.SetDocumentInfo(info);
    EXPECT_TRUE(MatchesGoldenPicture(Paint(), Golden("file-information"), "viewer-failures/file-information"));
    Paint().save(QStringLiteral(TIVANE_BINARY_DIR "/views-viewer-file-information.png"));

    // Nothing to show for a document without pages.
    COlvoFileDoc* pEmpty = Load(SampleWithPages(1));
    pEmpty->GetPageList().RemoveAll();
    Make(pEmpty, CSize(260, 160));
    Paint().save(QStringLiteral(TIVANE_BINARY_DIR "/views-viewer-nothing.png"));
}

} // namespace

} // namespace olvo_file_view_test

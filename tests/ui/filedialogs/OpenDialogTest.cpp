// The program's open dialog driven offscreen over real documents: the page
// and information previews, documents open in the program previewed from
// memory, damaged files, the mode buttons and their setting, the double
// click, OK during a load, the list's menu and its callback, the document's
// save-as through the factory, and what the user reads and types: the
// toolkit's words in Japanese, the detail columns' widths, a path typed at
// full speed and a clicked document's preview.
#include "ui/filedialogs/OlvoFileDialog.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "document/ViewerDoc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Menu.h"
#include "framework/win/ToolkitTranslations.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/ui/filedialogs/FileDialogTestSupport.h"
#include "views/viewer/OlvoFileView.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace open_dialog_test
{

namespace fs = std::filesystem;

namespace
{

// The samples lie in the source tree and are meant to stay as they are: the tests copy them to
// their own folder, or open them there and save elsewhere.
fs::path Sample(const char* name)
{
    return fs::path(TIVANE_SOURCE_DIR) / "samples" / name;
}

// Gives each test an empty folder for its files, runs the dialog over it through Run, and offers
// ways to look at the preview. A test acts and gathers values while the dialog is up and mostly
// checks them after Run has returned, since a failed ASSERT in the function leaves only that
// function.
class OpenDialogTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        // The previews draw real pages and the dialog loads its texts and icons, so the painters
        // and the program's resources have to be registered before a dialog is made.
        RegisterKindPainters();
        RegisterProgramResources();
        // The settings are shared by the whole process and the mode buttons write to them, so the
        // mode is kept here and put back in TearDown.
        m_nSavedMode = GetProgramSettings().FileDialogMode;
        // A folder of its own inside the scratch folder, so the list shows only what the test put
        // there and row counts can be relied on.
        m_folder = scratch.Root() / "docs";
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        GetProgramSettings().FileDialogMode = m_nSavedMode;
        // One test installs a finder that returns its own local document; it must not be asked
        // once that document is gone.
        COlvoFileDialog::SetOpenDocumentFinder(nullptr);
        // Undo files may still be being written by documents a test opened, so the writers finish
        // before the base class takes its part down.
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    // The name may hold a subfolder, as in "inner/gantt.tvx", but that folder has to exist
    // already: copy_file creates none and throws.
    void CopySample(const char* sample, const char* name)
    {
        fs::copy_file(Sample(sample), m_folder / name, fs::copy_options::overwrite_existing);
    }
    // Binary, so that damaged bytes reach the disk exactly as given; the file is closed on return
    // and can be listed at once.
    void WriteFile(const char* name, const std::string& bytes)
    {
        std::ofstream out(m_folder / name, std::ios::binary);
        out << bytes;
    }
    CString PathOf(const char* name) const { return CString((m_folder / name).c_str()); }

    INT_PTR Run(COlvoFileDialog& dlg, std::function<void()> action, int nGiveUpMs = 15000)
    {
        // lpstrInitialDir keeps only a pointer, so the string has to live in this function until
        // the dialog has ended.
        const CString strFolder(m_folder.c_str());
        dlg.m_ofn.lpstrInitialDir = strFolder;
        // Every file, whatever its type.
        dlg.m_ofn.nFilterIndex = 6;
        // The action is moved on and runs while the dialog is up. It should end the dialog itself;
        // nGiveUpMs is the limit for one that does not.
        return RunFileDialog(dlg, std::move(action), nGiveUpMs);
    }
    static CString Filter() { return LoadProgramString(40054); }

    // Selects the item and waits until any preview load has ended.
    static bool Choose(COlvoFileDialog& dlg, const char* name)
    {
        // False means only that the list has no such item; the callers assert on it before they
        // look at the preview.
        if (!SelectListItem(dlg, QString::fromUtf8(name)))
            return false;
        // The first pump lets the selection start its load. Without it the wait could find no
        // loader running yet and end at once.
        PumpPending();
        PumpUntil([&] { return !dlg.IsLoaderRunning(); }, 10000);
        // The second pump delivers what the finished load left queued, so the view already has its
        // document when the caller looks.
        PumpPending();
        return true;
    }

    // The pixels of the view that are not its background.
    static int InkPixels(COlvoFileDialog& dlg)
    {
        COlvoFileView* pView = dlg.GetPreviewView();
        // -1 keeps "there is no view" apart from 0, a view that is blank.
        if (pView == nullptr)
            return -1;
        // The view is marked dirty and painted on the spot, so the count is of its present content
        // and not of an earlier picture.
        pView->Invalidate();
        pView->UpdateWindow();
        const QImage image = pView->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const COLORREF bg = pView->GetBackgroundColor();
        // A COLORREF holds blue in the high byte and a QRgb holds red there, so the colour is
        // rebuilt channel by channel before pixels are compared with it.
        const QRgb back = qRgb(GetRValue(bg), GetGValue(bg), GetBValue(bg));
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    // Distinct colours of the view: a drawn page has paper, ink and fills.
    static int ColourCount(COlvoFileDialog& dlg)
    {
        // Looks at every second pixel in both directions and stops collecting at 64 colours, which
        // keeps the linear search short. The tests only ask for more than 3, so the exact number
        // does not matter.
        const QImage image = dlg.GetPreviewView()->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<QRgb> seen;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end() && seen.size() < 64)
                    seen.push_back(image.pixel(x, y));
        return static_cast<int>(seen.size());
    }
    // Null when the view has no document loaded from a file. That is also so in information mode
    // and for a document previewed from memory. The view itself must exist.
    static CViewerDoc* ShownDocument(COlvoFileDialog& dlg)
    {
        return dynamic_cast<CViewerDoc*>(dlg.GetPreviewView()->GetDocument());
    }
    static void Shoot(COlvoFileDialog& dlg, const char* name)
    {
        dlg.GetQtDialog()->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromLatin1(name));
    }

    int m_nSavedMode = 2;
    fs::path m_folder;
};

// ---- the previews

TEST_F(OpenDialogTest, PageImageModeLoadsAndDrawsTheFirstPage)
{
    GetProgramSettings().FileDialogMode = 2;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    CopySample("cause-and-effect.tvx", "cause.tvx");
    WriteFile("notes.txt", "plain text");
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    // Filled while the dialog is up and checked after it has closed. The starting values are
    // failing ones, so an action that stops early cannot pass.
    struct Seen
    {
        int nPages = 0;
        int nColours = 0;
        CString strPath;
        bool bCauseShown = false;
        bool bTextShowsNothing = false;
    } seen;
    COLORREF crBack = 0;
    Run(dlg, [&] {
        ASSERT_TRUE(Choose(dlg, "affinity.tvx"));
        // The loader may end before the view has taken the document over, so its arrival is
        // awaited apart from Choose.
        ASSERT_TRUE(PumpUntil([&] { return ShownDocument(dlg) != nullptr; }, 10000));
        seen.nPages = ShownDocument(dlg)->GetPageList().GetCount();
        seen.nColours = ColourCount(dlg);
        seen.strPath = COlvoFileDialog::GetPreviewedPath();
        crBack = dlg.GetPreviewView()->GetBackgroundColor();
        Shoot(dlg, "open-dialog-page.png");
        // The next choice replaces the document shown.
        ASSERT_TRUE(Choose(dlg, "cause.tvx"));
        PumpUntil([&] { return ShownDocument(dlg) != nullptr; }, 10000);
        // The path is compared too, as a preview of affinity.tvx that was merely left standing
        // would also have a document and enough colours.
        seen.bCauseShown = ShownDocument(dlg) != nullptr && ShownDocument(dlg)->GetPathName() == PathOf("cause.tvx") &&
                           ColourCount(dlg) > 3;
        // A file of no document kind shows nothing.
        ASSERT_TRUE(Choose(dlg, "notes.txt"));
        // The old document must be gone as well: cause.tvx was on show just before, so an
        // unchanged view would fail here.
        seen.bTextShowsNothing = ShownDocument(dlg) == nullptr && !dlg.IsLoaderRunning();
        dlg.GetQtDialog()->reject();
    });
    EXPECT_GT(seen.nPages, 0);
    // Paper, lines and fills besides the background.
    EXPECT_GT(seen.nColours, 3);
    EXPECT_EQ(seen.strPath, PathOf("affinity.tvx"));
    // The page preview lies on the button shadow colour, the information preview on the button
    // face; the next test checks the other half.
    EXPECT_EQ(crBack, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_TRUE(seen.bCauseShown);
    EXPECT_TRUE(seen.bTextShowsNothing);
}

TEST_F(OpenDialogTest, InformationModeShowsTheFilesRecord)
{
    // Mode 1 reads only the file's record. No loader runs and the view has no document, so the ink
    // counted below can come only from the text it draws.
    GetProgramSettings().FileDialogMode = 1;
    CopySample("gantt-chart.tvx", "gantt.tvx");
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    DocumentFileInfo shown;
    int nInk = 0;
    bool bNoLoader = false;
    COLORREF crBack = 0;
    Run(dlg, [&] {
        ASSERT_TRUE(Choose(dlg, "gantt.tvx"));
        shown = dlg.GetPreviewView()->GetDocumentInfo();
        bNoLoader = !dlg.IsLoaderRunning() && ShownDocument(dlg) == nullptr;
        nInk = InkPixels(dlg);
        crBack = dlg.GetPreviewView()->GetBackgroundColor();
        Shoot(dlg, "open-dialog-info.png");
        dlg.GetQtDialog()->reject();
    });
    // The expected record is read again from the same file outside the dialog, so the test follows
    // the sample if that changes.
    DocumentFileInfo expected;
    ASSERT_TRUE(GetDocumentFileInfo(PathOf("gantt.tvx"), expected, true));
    EXPECT_EQ(shown.m_strPath, PathOf("gantt.tvx"));
    EXPECT_EQ(shown.m_strTitle, expected.m_strTitle);
    EXPECT_EQ(shown.m_status.m_size, expected.m_status.m_size);
    EXPECT_TRUE(bNoLoader);
    EXPECT_GT(nInk, 50);
    EXPECT_EQ(crBack, GetSysColor(COLOR_BTNFACE));
}

// A document the program has open is shown as it is in memory: here the
// file on disk cannot even be read.
TEST_F(OpenDialogTest, OpenDocumentsArePreviewedFromMemory)
{
    // The bytes on disk are no document, so a title or a drawn page can come only from the one in
    // memory.
    WriteFile("open.tvx", "not a document");
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Sample("affinity-diagram.tvx").c_str()));
    // Changed only in memory and not saved, so this title is in no file, the sample included.
    doc.GetDocumentInfo().m_strTitle = J("メモリの題");
    // The finder is a plain function pointer, so the lambda may capture nothing and gets at the
    // document through statics. They are assigned apart from their declaration because a static's
    // initialiser runs only once.
    static COlvoDoc* s_pDoc = nullptr;
    static CString s_strPath;
    s_pDoc = &doc;
    s_strPath = PathOf("open.tvx");
    // The paths are compared without regard to case; a null answer means the document is not open
    // and the file itself is to be read.
    COlvoFileDialog::SetOpenDocumentFinder(
        [](const char* pszPath) { return CString(pszPath).CompareNoCase(s_strPath) == 0 ? s_pDoc : nullptr; });
    for (const int nMode : {1, 2})
    {
        GetProgramSettings().FileDialogMode = nMode;
        COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
        CString strTitle;
        int nColours = 0;
        bool bFromMemory = false;
        Run(dlg, [&] {
            ASSERT_TRUE(Choose(dlg, "open.tvx"));
            // Nothing is read from the file.
            bFromMemory = !dlg.IsLoaderRunning() && ShownDocument(dlg) == nullptr;
            strTitle = dlg.GetPreviewView()->GetDocumentInfo().m_strTitle;
            nColours = ColourCount(dlg);
            dlg.GetQtDialog()->reject();
        });
        SCOPED_TRACE(nMode);
        EXPECT_TRUE(bFromMemory);
        if (nMode == 1)
        {
            EXPECT_EQ(U(strTitle), "メモリの題");
        }
        else
        {
            EXPECT_GT(nColours, 3);
        }
    }
}

TEST_F(OpenDialogTest, DamagedFilesPreviewNothingAndTheDialogGoesOn)
{
    GetProgramSettings().FileDialogMode = 2;
    CopySample("affinity-diagram.tvx", "good.tvx");
    std::string bytes;
    {
        std::ifstream in(Sample("affinity-diagram.tvx"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Makes sure the sample is long enough for the damage below: half of it is then more than 2048
    // bytes, and the garbling reaches well past byte 512.
    ASSERT_GT(bytes.size(), 4096u);
    WriteFile("half.tvx", bytes.substr(0, bytes.size() / 2));
    // The first 512 bytes stay whole, so the file still begins like a document. After that each
    // seventh byte is changed; XOR with 0x5A alters whatever it meets, so 0x00 becomes 0x5A and
    // 0x5A becomes 0x00.
    std::string garbled = bytes;
    for (size_t i = 512; i < garbled.size(); i += 7)
        garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
    WriteFile("garbled.tvx", garbled);
    WriteFile("noise.olv", std::string(3000, '\xEE'));
    WriteFile("empty.tvx", "");
    WriteFile("noise.dvp", std::string(600, '\x01'));
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    std::vector<std::string> shownPages;
    bool bGoodAfter = false;
    Run(dlg, [&] {
        // One dialog goes through all the damaged files in turn, so what one of them leaves behind
        // would disturb the next, and at last the good one.
        for (const char* name : {"noise.olv", "empty.tvx", "noise.dvp", "half.tvx", "garbled.tvx"})
        {
            ASSERT_TRUE(Choose(dlg, name)) << name;
            PumpPending();
            InkPixels(dlg); // the view paints whatever it holds
            CViewerDoc* pDoc = ShownDocument(dlg);
            // The name is stored with the count, so a failure names its file; no document counts
            // as 0 pages.
            shownPages.push_back(std::string(name) + ":" +
                                 std::to_string(pDoc != nullptr ? pDoc->GetPageList().GetCount() : 0));
        }
        ASSERT_TRUE(Choose(dlg, "good.tvx"));
        bGoodAfter = PumpUntil([&] { return ShownDocument(dlg) != nullptr; }, 10000) && ColourCount(dlg) > 3;
        dlg.GetQtDialog()->reject();
    });
    ASSERT_EQ(shownPages.size(), 5u);
    // Files that are no document show no page at all.
    EXPECT_EQ(shownPages[0], "noise.olv:0");
    EXPECT_EQ(shownPages[1], "empty.tvx:0");
    EXPECT_EQ(shownPages[2], "noise.dvp:0");
    EXPECT_TRUE(bGoodAfter);
}

// ---- the mode buttons

TEST_F(OpenDialogTest, ModeButtonsSwitchThePaneAndStoreTheSetting)
{
    GetProgramSettings().FileDialogMode = 0;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    // One snapshot of the setting, the pane, the dialog's width and both buttons, taken after each
    // click. The five snapshots belong to modes 0, 1, 0, 2 and 1 in that order.
    struct Step
    {
        int nMode;
        bool bPane;
        int nWidth;
        bool bInfo;
        bool bPage;
        int nPaneWidth;
    };
    std::vector<Step> steps;
    int nSavedMinWidth = 0;
    bool bInfoShown = false;
    Run(dlg, [&] {
        PumpPending();
        QWidget* pPane = dlg.GetPreviewPane().GetWidget();
        // Pumps first, because showing or hiding the pane changes the layout and the widths are
        // right only once that has been handled.
        const auto record = [&] {
            PumpPending();
            steps.push_back({GetProgramSettings().FileDialogMode, pPane->isVisible(), dlg.GetQtDialog()->width(),
                             dlg.GetModeButton(COlvoFileDialog::kInfoButton)->isChecked(),
                             dlg.GetModeButton(COlvoFileDialog::kPageButton)->isChecked(), pPane->width()});
        };
        // The smallest width the dialog keeps for itself; without the pane it opens at this width
        // and may not shrink below it.
        nSavedMinWidth = dlg.GetSavedMinSize().cx;
        // Chosen while there is no pane, so the first click on the information button must show a
        // file that was selected before the pane came.
        ASSERT_TRUE(Choose(dlg, "affinity.tvx"));
        record();
        QTest::mouseClick(dlg.GetModeButton(COlvoFileDialog::kInfoButton), Qt::LeftButton);
        record();
        bInfoShown = dlg.GetPreviewView()->GetDocumentInfo().m_strPath == PathOf("affinity.tvx");
        QTest::mouseClick(dlg.GetModeButton(COlvoFileDialog::kInfoButton), Qt::LeftButton);
        record();
        QTest::mouseClick(dlg.GetModeButton(COlvoFileDialog::kPageButton), Qt::LeftButton);
        record();
        QTest::mouseClick(dlg.GetModeButton(COlvoFileDialog::kInfoButton), Qt::LeftButton);
        record();
        dlg.GetQtDialog()->reject();
    });
    ASSERT_EQ(steps.size(), 5u);
    // Mode 0: the dialog opens at its width without the pane.
    EXPECT_EQ(steps[0].nMode, 0);
    EXPECT_FALSE(steps[0].bPane);
    // With no pane the width is exactly the kept minimum; the later widths are measured against
    // this one.
    EXPECT_EQ(steps[0].nWidth, nSavedMinWidth);
    EXPECT_FALSE(steps[0].bInfo || steps[0].bPage);
    // The information button adds the pane, as wide as the list is high.
    EXPECT_EQ(steps[1].nMode, 1);
    EXPECT_TRUE(steps[1].bPane);
    EXPECT_GT(steps[1].nWidth, steps[0].nWidth + 40);
    EXPECT_TRUE(steps[1].bInfo);
    EXPECT_FALSE(steps[1].bPage);
    EXPECT_TRUE(bInfoShown);
    // Pressed again it takes the pane away, narrowing by its width + 8.
    EXPECT_EQ(steps[2].nMode, 0);
    EXPECT_FALSE(steps[2].bPane);
    // With a minimum of 600, a width of 850 and a pane of 242, taking the pane away gives 850 -
    // 250 = 600. Were the pane 260 wide the sum would be 582, and the minimum of 600 would hold.
    EXPECT_EQ(steps[2].nWidth, std::max(nSavedMinWidth, steps[1].nWidth - (steps[1].nPaneWidth + 8)));
    EXPECT_FALSE(steps[2].bInfo || steps[2].bPage);
    // The page button brings it back in mode 2; the other button switches.
    EXPECT_EQ(steps[3].nMode, 2);
    EXPECT_TRUE(steps[3].bPane);
    EXPECT_TRUE(steps[3].bPage);
    EXPECT_FALSE(steps[3].bInfo);
    EXPECT_EQ(steps[4].nMode, 1);
    EXPECT_TRUE(steps[4].bPane);
    // Going from page to information only changes what the pane shows, so the width must not move.
    EXPECT_EQ(steps[4].nWidth, steps[3].nWidth);
    EXPECT_TRUE(steps[4].bInfo);
    EXPECT_FALSE(steps[4].bPage);
}

// ---- ending the dialog

TEST_F(OpenDialogTest, DoubleClickOnAFileIsOkAndOnAFolderOpensIt)
{
    GetProgramSettings().FileDialogMode = 1;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    // The folder is made first, since CopySample cannot create it.
    fs::create_directories(m_folder / "inner");
    CopySample("gantt-chart.tvx", "inner/gantt.tvx");
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    QString folderAfter;
    const auto doubleClick = [&](const char* name) {
        // Selecting the item makes it the current one, and its rectangle is then asked for through
        // currentIndex.
        ASSERT_TRUE(SelectListItem(dlg, QString::fromUtf8(name)));
        PumpPending();
        // The list shown: the plain list or the detail view.
        QAbstractItemView* pList = FileList(dlg);
        // Qt's dialog has a plain list and a detail tree, and only the visible one can take the
        // click. Both lie over the same files, but their rows are in different places.
        auto* pTree = dlg.GetFileDialogWidget()->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (pTree != nullptr && pTree->isVisible())
            pList = pTree;
        const QRect rc = pList->visualRect(pList->currentIndex());
        // The rectangle is in the viewport's coordinates, so the click is sent to the viewport and
        // not to the list around it.
        QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    };
    const INT_PTR nResult = Run(dlg, [&] {
        doubleClick("inner");
        // The new folder has to be open before gantt.tvx is looked for, as the item exists only in
        // that folder's list.
        PumpUntil([&] { return dlg.GetFileDialogWidget()->directory().dirName() == QStringLiteral("inner"); });
        folderAfter = dlg.GetFileDialogWidget()->directory().dirName();
        // Nothing here accepts the dialog: the double click itself has to end it with IDOK.
        doubleClick("gantt.tvx");
    });
    EXPECT_EQ(folderAfter, QStringLiteral("inner"));
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.GetPathName(), CString((m_folder / "inner" / "gantt.tvx").c_str()));
}

// OK while a large document loads: the load is asked to stop, and the
// dialog ends once the worker has.
TEST_F(OpenDialogTest, OkDuringALoadStopsItAndWaits)
{
    GetProgramSettings().FileDialogMode = 2;
    {
        // The block closes the big document before the dialog loads its file, so the preview reads
        // the disk and not an open document.
        COlvoDoc big;
        ASSERT_TRUE(big.OnOpenDocument(Sample("affinity-diagram.tvx").c_str()));
        // 3000 pages make the load long enough to be still running when OK comes; with a small
        // file bLoadingAtOk could be false and the test would show nothing.
        while (big.GetPageCount() < 3000)
            ASSERT_NE(big.InsertPage(big.GetPageCount(), "P"), nullptr);
        ASSERT_TRUE(big.OnSaveDocument(PathOf("big.tvx")));
    }
    CopySample("cause-and-effect.tvx", "small.tvx");
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    bool bLoadingAtOk = false;
    bool bHeldOpen = false;
    const INT_PTR nResult = Run(dlg, [&] {
        // SelectListItem and not Choose, which would wait for the load to end. The small file
        // comes first, so the big one is also chosen right on the heels of another load.
        ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("small.tvx")));
        ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("big.tvx")));
        // Read just before OK with no pumping in between, so it tells the state that OK really
        // meets.
        bLoadingAtOk = dlg.IsLoaderRunning();
        dlg.GetQtDialog()->accept();
        // The dialog must still be up right after accept() has returned; it closes later, when the
        // worker has stopped. The pointer is tested first in case the dialog is already gone.
        bHeldOpen = dlg.GetQtDialog() != nullptr && dlg.GetQtDialog()->isVisible();
    });
    EXPECT_TRUE(bLoadingAtOk);
    EXPECT_TRUE(bHeldOpen);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_FALSE(dlg.IsLoaderRunning());
    EXPECT_EQ(dlg.GetPathName(), PathOf("big.tvx"));
}

// ---- the list's menu and the callback

TEST_F(OpenDialogTest, ListMenuOffersOpenThenTheThreeCommandsAndPrintEndsWithOk)
{
    GetProgramSettings().FileDialogMode = 1;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    WriteFile("notes.txt", "plain text");
    COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
    std::vector<std::string> documentItems;
    std::vector<std::string> textItems;
    // Opens the menu over the named item, notes its entries with "-" for a separator and, if
    // asked, triggers one of them before closing the menu.
    const auto menuOf = [&](const char* name, std::vector<std::string>& items, const char* choose) {
        QListView* pList = FileList(dlg);
        ASSERT_TRUE(SelectListItem(dlg, QString::fromUtf8(name)));
        const QRect rc = pList->visualRect(pList->currentIndex());
        // Set up before the event is sent, because an open menu may hold the call until it closes.
        WhenPopupShown([&items, choose](QMenu* pMenu) {
            QAction* pChosen = nullptr;
            for (QAction* a : pMenu->actions())
            {
                items.push_back(a->isSeparator() ? std::string("-") : a->text().toStdString());
                if (choose != nullptr && a->text() == QString::fromUtf8(choose))
                    pChosen = a;
            }
            // Triggered after the walk through the entries is done: the command ends the dialog,
            // and the walk should not go on over a menu that may be going away.
            if (pChosen != nullptr)
                pChosen->trigger();
            pMenu->close();
        });
        // The event carries the point twice, in the viewport's coordinates to find the item and in
        // the screen's to place the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, rc.center(), pList->viewport()->mapToGlobal(rc.center()));
        QApplication::sendEvent(pList->viewport(), &event);
    };
    const INT_PTR nResult = Run(dlg, [&] {
        // The text file goes first, since the print command on the document ends the dialog.
        menuOf("notes.txt", textItems, nullptr);
        menuOf("affinity.tvx", documentItems, "印刷(&P)");
    });
    // At least four and not exactly four, as entries of the toolkit may follow. Fatal, because the
    // first four are read next.
    ASSERT_GE(documentItems.size(), 4u);
    EXPECT_EQ(documentItems[0], "開く(&O)");
    EXPECT_EQ(documentItems[1], "読み取り専用で開く(&E)");
    EXPECT_EQ(documentItems[2], "コピーとして開く(&Y)");
    EXPECT_EQ(documentItems[3], "印刷(&P)");
    // Other files get no commands of the program.
    ASSERT_FALSE(textItems.empty());
    EXPECT_EQ(textItems[0], "開く(&O)");
    EXPECT_EQ(std::count(textItems.begin(), textItems.end(), "印刷(&P)"), 0);
    EXPECT_EQ(nResult, IDOK);
    // Print must set its own flag alone; neither the copy nor the read-only flag may come along
    // with it.
    EXPECT_TRUE(dlg.IsPrint());
    EXPECT_FALSE(dlg.IsOpenAsCopy());
    EXPECT_FALSE(dlg.GetReadOnlyPref());
    EXPECT_EQ(dlg.GetPathName(), PathOf("affinity.tvx"));
}

TEST_F(OpenDialogTest, InvokedVerbsSetTheFlagsAndPressOk)
{
    GetProgramSettings().FileDialogMode = 0;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    struct Case
    {
        UINT nVerb;
        INT_PTR nResult;
        BOOL bHandled;
        bool bReadOnly;
        bool bCopy;
        bool bPrint;
    };
    // Verb 0 opens read-only, 1 as a copy and 2 for printing, each with just its own flag. 3 is
    // the first number past them: it is not handled and the dialog stays open.
    const Case cases[] = {
        {0, IDOK, TRUE, true, false, false},
        {1, IDOK, TRUE, false, true, false},
        {2, IDOK, TRUE, false, false, true},
        {3, IDCANCEL, FALSE, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nVerb);
        // OFN_READONLY starts the dialog with its read-only box ticked, so verbs 1 and 2 have to
        // clear it and not merely leave it alone.
        COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING | OFN_READONLY, Filter());
        // Neither TRUE nor FALSE, so a function that stopped before the call cannot pass for an
        // answer.
        BOOL bHandled = -1;
        const INT_PTR nResult = Run(dlg, [&] {
            ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("affinity.tvx")));
            PumpPending();
            CMINVOKECOMMANDINFO info;
            // The verb is a number carried in the pointer, as the shell does it, and not the
            // address of a text.
            info.lpVerb = MAKEINTRESOURCE(c.nVerb);
            bHandled = GetContextMenuHandler()->InvokeCommand(&info);
            if (!bHandled)
            {
                // The box was cleared all the same.
                auto* pBox = dlg.GetFileDialogWidget()->findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
                EXPECT_TRUE(pBox != nullptr && !pBox->isChecked());
                // An unhandled verb presses nothing, so the test closes the dialog, which is where
                // the IDCANCEL in the table comes from.
                dlg.GetQtDialog()->reject();
            }
        });
        EXPECT_EQ(bHandled, c.bHandled);
        EXPECT_EQ(nResult, c.nResult);
        // The flags are compared only after OK, when the dialog has a result to describe.
        if (nResult == IDOK)
        {
            EXPECT_EQ(dlg.GetReadOnlyPref() != FALSE, c.bReadOnly);
            EXPECT_EQ(dlg.IsOpenAsCopy(), c.bCopy);
            EXPECT_EQ(dlg.IsPrint(), c.bPrint);
        }
    }
}

TEST_F(OpenDialogTest, CommandStringsAndTheRegistration)
{
    COlvoFileDialog first(TRUE);
    EXPECT_EQ(GetContextMenuHandler(), first.GetContextMenuCallback());
    {
        // The newest dialog's registration wins; its end clears it.
        COlvoFileDialog second(TRUE);
        EXPECT_EQ(GetContextMenuHandler(), second.GetContextMenuCallback());
    }
    // The end of the second dialog leaves no handler at all; the first one's registration does not
    // come back, though that dialog is still there.
    EXPECT_EQ(GetContextMenuHandler(), nullptr);

    // Taken from the first dialog itself, so the rest of the test works without a registered
    // handler.
    CContextMenuCallback* pCallback = first.GetContextMenuCallback();
    struct Case
    {
        UINT_PTR nOffset;
        UINT uType;
        const char* expected;
    };
    // Offsets 0 to 2 are the program's three commands; -1, as an unsigned value the largest there
    // is, asks for the texts of the plain open command.
    const Case cases[] = {
        {0, GCS_VERBA, "読み取り専用で開く"},
        {0, GCS_HELPTEXTA, "選択されているテーマを読み取り専用で開く"},
        {1, GCS_VERBA, "コピーとして開く"},
        {2, GCS_HELPTEXTA, "選択されているテーマを印刷する"},
        {static_cast<UINT_PTR>(-1), GCS_VERBA, "開く"},
        {static_cast<UINT_PTR>(-1), GCS_HELPTEXTA, "選択されている項目を開く"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        char buffer[128] = "x";
        EXPECT_TRUE(pCallback->GetCommandString(c.nOffset, c.uType, buffer, sizeof buffer));
        EXPECT_EQ(U(CString(buffer)), c.expected);
        WCHAR wide[64] = {};
        // The wide kinds lie 4 above the narrow ones, so GCS_VERBA 0 becomes GCS_VERBW 4 and
        // GCS_HELPTEXTA 1 becomes 5. The size counts characters here, 64 for this buffer, not its
        // bytes.
        EXPECT_TRUE(pCallback->GetCommandString(c.nOffset, c.uType + 4, reinterpret_cast<LPSTR>(wide), 64));
        EXPECT_EQ(QString::fromUtf16(wide), QString::fromUtf8(c.expected));
    }
    // Copies stop at the buffer, never inside a character.
    char small[6] = "xxxxx";
    EXPECT_TRUE(pCallback->GetCommandString(1, GCS_VERBA, small, 6));
    EXPECT_EQ(U(CString(small)), "コピ");
    // Filled with ones, so the closing zero must really be written: two characters and the zero
    // fill the three places.
    WCHAR wsmall[3] = {1, 1, 1};
    EXPECT_TRUE(pCallback->GetCommandString(1, GCS_VERBW, reinterpret_cast<LPSTR>(wsmall), 3));
    EXPECT_EQ(QString::fromUtf16(wsmall), QString::fromUtf8("コピ"));
    // Other offsets and kinds.
    char other[16] = "keep";
    // An offset past the commands is refused and the buffer keeps what it held.
    EXPECT_FALSE(pCallback->GetCommandString(3, GCS_VERBA, other, sizeof other));
    EXPECT_STREQ(other, "keep");
    // Kind 2, GCS_VALIDATEA, only asks whether the command exists: the answer is yes and no text
    // is written.
    EXPECT_TRUE(pCallback->GetCommandString(0, 2, other, sizeof other));
    EXPECT_STREQ(other, "keep");

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "a");
    menu.AppendMenu(MF_STRING, 101, "b");
    // Inserted at position 1 with ids from 500 on. The result counts the entries added, 3, so they
    // take 500 to 502 between the two that were there, and an id less 500 is the command's offset.
    EXPECT_EQ(pCallback->QueryContextMenu(&menu, 1, 500, 600, 0), 3u);
    ASSERT_EQ(menu.GetMenuItemCount(), 5);
    const UINT ids[] = {100, 500, 501, 502, 101};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(menu.GetMenuItemID(i), ids[i]);
    CString text;
    menu.GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(U(text), "コピーとして開く(&Y)");
}

// ---- what the user reads and types

// Takes the toolkit's translations out again: the tests after these see the
// toolkit as it comes.
struct ToolkitTranslationsScope
{
    ~ToolkitTranslationsScope()
    {
        // The translators are direct children of the application. findChildren returns a list of
        // its own, so deleting them during the walk does not disturb it; others without the
        // qtbase_ name stay.
        for (QTranslator* p : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly))
            if (p->objectName().startsWith(QStringLiteral("qtbase_")))
            {
                QCoreApplication::removeTranslator(p);
                delete p;
            }
    }
};

// "treeView" is the name Qt's own dialog gives its detail list; the helpers here count on that
// dialog and its object names.
QTreeView* DetailList(COlvoFileDialog& dlg)
{
    return dlg.GetFileDialogWidget()->findChild<QTreeView*>(QStringLiteral("treeView"));
}

QLineEdit* NameBox(COlvoFileDialog& dlg)
{
    return dlg.GetFileDialogWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString AcceptButtonText(COlvoFileDialog& dlg)
{
    // The button is found by its role and not by its text, because the text is what the callers
    // want to see change. Without a button box or such a button the answer is empty.
    if (auto* pBox = dlg.GetFileDialogWidget()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* pButton : pBox->buttons())
            if (pBox->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                return pButton->text();
    return QString();
}

// The columns of the detail list narrower than their texts.
std::vector<int> NarrowColumns(QTreeView* pTree)
{
    // A column needs the wider of its cells' hint and its header's: 80 pixels are too narrow for
    // texts of 95 under a header of 60. An empty result means that all columns fit.
    std::vector<int> narrow;
    for (int i = 0; i < pTree->header()->count(); ++i)
        if (pTree->columnWidth(i) <
            std::max(static_cast<QAbstractItemView*>(pTree)->sizeHintForColumn(i), pTree->header()->sectionSizeHint(i)))
            narrow.push_back(i);
    return narrow;
}

// Waits until the list shows the folder's files with their details.
bool ListShows(COlvoFileDialog& dlg, int nRows)
{
    QTreeView* pTree = DetailList(dlg);
    // The model reads a folder in the background, so the rows arrive some time after the dialog is
    // up. Folders count as rows too; false means that the time ran out.
    return PumpUntil([&] { return pTree->model()->rowCount(pTree->rootIndex()) >= nRows; }, 5000);
}

TEST_F(OpenDialogTest, TheToolkitsWordsAreJapaneseOnceItsTranslationsAreLoaded)
{
    // Made before anything is loaded, so the translations go out again even when an ASSERT ends
    // the test early.
    ToolkitTranslationsScope scope;
    // Nothing is loaded for a language the system has no file of, nor for a
    // name that is no language.
    EXPECT_FALSE(AfxLoadToolkitTranslations("xx"));
    EXPECT_FALSE(AfxLoadToolkitTranslations("../translations/qtbase_ja"));
    EXPECT_FALSE(AfxLoadToolkitTranslations(""));
    ASSERT_TRUE(AfxLoadToolkitTranslations("ja")) << "qt6-translations-l10n is missing (scripts/install-deps.sh)";
    // Loading the same language a second time must also succeed.
    EXPECT_TRUE(AfxLoadToolkitTranslations("ja"));

    GetProgramSettings().FileDialogMode = 2;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    fs::create_directories(m_folder / "inner");
    for (const BOOL bOpen : {TRUE, FALSE})
    {
        SCOPED_TRACE(bOpen ? "open" : "save");
        COlvoFileDialog dlg(bOpen, "tvx", nullptr, OFN_ENABLESIZING, Filter());
        QStringList headers;
        QString fileButton;
        QString folderButton;
        Run(dlg, [&] {
            // Two rows: the document and the folder "inner".
            ASSERT_TRUE(ListShows(dlg, 2));
            QAbstractItemModel* pModel = DetailList(dlg)->model();
            for (int i = 0; i < pModel->columnCount(); ++i)
                headers << pModel->headerData(i, Qt::Horizontal).toString();
            // Read before anything is typed, while the button still has the dialog's own word.
            fileButton = AcceptButtonText(dlg);
            // A typed folder turns the button into the toolkit's "Open".
            NameBox(dlg)->setFocus();
            // The closing slash makes the text name the folder itself. The save dialog too must
            // then offer to open instead of to save.
            QTest::keyClicks(NameBox(dlg), QString::fromStdString((m_folder / "inner").string()) + u'/');
            // The button's text follows the typing only after pending events have been handled.
            PumpPending();
            folderButton = AcceptButtonText(dlg);
            dlg.GetQtDialog()->reject();
        });
        EXPECT_EQ(headers.join(u'|').toStdString(), std::string("名前|サイズ|タイプ|更新日"));
        EXPECT_EQ(fileButton.toStdString(), std::string(bOpen ? "開く(&O)" : "保存(&S)"));
        EXPECT_EQ(folderButton.toStdString(), std::string("開く(&O)"));
    }
}

// Every column of the detail list shows its texts whole, and the name takes
// the room left, also after the dialog is widened.
TEST_F(OpenDialogTest, DetailColumnsAreAsWideAsTheirTexts)
{
    // Without the preview pane a wider dialog widens the list.
    GetProgramSettings().FileDialogMode = 0;
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    // A size of several digits and a unit.
    {
        // Creates an empty file. The block closes it before it is resized.
        std::ofstream big(m_folder / "big.bin", std::ios::binary);
    }
    // Grown to 14,000,000 bytes without writing them, which is enough to give the size column a
    // long text.
    fs::resize_file(m_folder / "big.bin", 14'000'000);
    for (const BOOL bOpen : {TRUE, FALSE})
    {
        SCOPED_TRACE(bOpen ? "open" : "save");
        COlvoFileDialog dlg(bOpen, "tvx", nullptr, OFN_ENABLESIZING, Filter());
        // Width and need are taken together while the dialog is up, as neither can be asked for
        // once it has closed.
        struct Column
        {
            int nWidth;
            int nNeeded;
        };
        std::vector<Column> columns;
        int nViewport = 0;
        int nWiderName = 0;
        int nWiderRoom = 0;
        Run(dlg, [&] {
            ASSERT_TRUE(ListShows(dlg, 2));
            QTreeView* pTree = DetailList(dlg);
            ASSERT_TRUE(pTree->isVisible());
            // The details come as the folder is read.
            PumpUntil([&] { return !pTree->model()->index(0, 3, pTree->rootIndex()).data().toString().isEmpty(); });
            // The widths are fitted after the details arrive, so a little more time passes before
            // they are measured.
            QTest::qWait(300);
            for (int i = 0; i < pTree->header()->count(); ++i)
                columns.push_back(
                    {pTree->columnWidth(i), std::max(static_cast<QAbstractItemView*>(pTree)->sizeHintForColumn(i),
                                                     pTree->header()->sectionSizeHint(i))});
            nViewport = pTree->viewport()->width();
            Shoot(dlg, bOpen ? "open-dialog-columns.png" : "save-dialog-columns.png");
            const int nNameBefore = pTree->columnWidth(0);
            // 600 pixels more for the dialog; without a preview pane the list gets the added room,
            // and how much of it is measured by the viewport and not assumed.
            dlg.GetQtDialog()->resize(dlg.GetQtDialog()->width() + 600, dlg.GetQtDialog()->height());
            PumpPending();
            nWiderName = pTree->columnWidth(0) - nNameBefore;
            nWiderRoom = pTree->viewport()->width() - nViewport;
            dlg.GetQtDialog()->reject();
        });
        ASSERT_EQ(columns.size(), 4u);
        int nAll = 0;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            EXPECT_GE(columns[i].nWidth, columns[i].nNeeded) << "column " << i;
            nAll += columns[i].nWidth;
        }
        // No room is left over: the name takes it.
        EXPECT_GE(nAll, nViewport);
        EXPECT_GT(nWiderRoom, 0);
        // An overflow is used up first. If the columns take 520 in a viewport of 500 and the room
        // grows by 600, the first 20 pixels only end the overflow, so the name has to grow by at
        // least 580.
        EXPECT_GE(nWiderName, nWiderRoom - (nAll - nViewport));
    }
}

// A path typed at full speed into the name box keeps every character: the
// completions wait for a pause in the typing (a popup opening grabs the
// keyboard, which costs an input method the keys it holds), then show; the
// same path typed at a person's pace is the yardstick.
TEST_F(OpenDialogTest, TypedPathsKeepEveryCharacterAndCompletionsWaitForAPause)
{
    GetProgramSettings().FileDialogMode = 2;
    // "a" and "ab", "docs" and "docs2" share their beginnings, so at both levels the typed text
    // has more than one completion to offer.
    fs::create_directories(m_folder / "a" / "docs");
    fs::create_directories(m_folder / "ab");
    fs::create_directories(m_folder / "a" / "docs2");
    CopySample("affinity-diagram.tvx", "a/docs/affinity.tvx");
    CopySample("affinity-diagram.tvx", "a/alpha.tvx");
    // The closing slash leaves the completions of the folder's content to be offered after the
    // last key.
    const QString typed = QString::fromStdString((m_folder / "a" / "docs").string()) + u'/';
    // 0 sends the keys without a pause, 1 hardly waits and 30 is the slow yardstick. Even at 30 ms
    // between keys no popup may open, so the pause the completions wait for must be longer than
    // that.
    for (const int nPaceMs : {0, 1, 30})
    {
        SCOPED_TRACE(nPaceMs);
        COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
        QString text;
        // These begin with failing values, and the first is set to false only when the typing
        // really starts; a function that stops early therefore cannot pass.
        bool bPopupWhileTyping = true;
        bool bPopupAfterPause = false;
        bool bPopupAfterEnter = true;
        QString folderAfterEnter;
        std::vector<int> narrowAfterEnter{-1};
        Run(dlg, [&] {
            ASSERT_TRUE(ListShows(dlg, 1));
            QWidget* pDialog = dlg.GetQtDialog();
            pDialog->activateWindow();
            // Keys sent to the window go on to its focused widget, so the window has to be active
            // and the name box focused before the first one.
            ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog));
            NameBox(dlg)->setFocus();
            PumpPending();
            // Keys to the window, as the display sends them: the toolkit
            // hands them to the box or to its completion popup.
            bPopupWhileTyping = false;
            for (const QChar c : typed)
            {
                QTest::keyClick(pDialog->windowHandle(), c.toLatin1());
                // Looked at after each key and kept once true, so a popup that opens and closes
                // again in mid-path is still noticed.
                bPopupWhileTyping = bPopupWhileTyping || QApplication::activePopupWidget() != nullptr;
                if (nPaceMs > 0)
                    QTest::qWait(nPaceMs);
            }
            // With the keys at rest the popup must come by itself within two seconds.
            bPopupAfterPause = PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
            // Read while the popup is open and before Enter, as the text goes when the folder is
            // opened.
            text = NameBox(dlg)->text();
            // Enter opens the folder typed, and its completions go with the
            // text: the list takes the next click.
            QTest::keyClick(pDialog->windowHandle(), Qt::Key_Return);
            PumpUntil([&] { return dlg.GetFileDialogWidget()->directory().dirName() == QStringLiteral("docs"); });
            // A completion still waiting for its pause could open a popup late; 600 ms gives it
            // the time to show itself.
            QTest::qWait(600);
            bPopupAfterEnter = QApplication::activePopupWidget() != nullptr;
            // The folder was read for the completions already.
            narrowAfterEnter = NarrowColumns(DetailList(dlg));
            folderAfterEnter = dlg.GetFileDialogWidget()->directory().dirName();
            dlg.GetQtDialog()->reject();
        });
        EXPECT_EQ(text.toStdString(), typed.toStdString());
        EXPECT_FALSE(bPopupWhileTyping);
        EXPECT_TRUE(bPopupAfterPause);
        EXPECT_EQ(folderAfterEnter, QStringLiteral("docs"));
        EXPECT_FALSE(bPopupAfterEnter);
        // The message is built only when the check fails, and then the list has a first element,
        // so front() is not called on an empty one.
        EXPECT_TRUE(narrowAfterEnter.empty()) << narrowAfterEnter.front();
    }
}

// A click on a document previews it: the click makes the item current
// before it selects it.
TEST_F(OpenDialogTest, AClickedDocumentIsPreviewed)
{
    CopySample("affinity-diagram.tvx", "affinity.tvx");
    CopySample("cause-and-effect.tvx", "cause.tvx");
    for (const int nMode : {2, 1})
    {
        SCOPED_TRACE(nMode);
        GetProgramSettings().FileDialogMode = nMode;
        COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, Filter());
        std::vector<CString> shown;
        Run(dlg, [&] {
            ASSERT_TRUE(ListShows(dlg, 2));
            QTreeView* pTree = DetailList(dlg);
            for (const char* name : {"affinity.tvx", "cause.tvx"})
            {
                // Looks from the first row of the folder shown for one exact name. The index is
                // needed because the click must land on the row itself.
                const QModelIndexList found =
                    pTree->model()->match(pTree->model()->index(0, 0, pTree->rootIndex()), Qt::DisplayRole,
                                          QString::fromUtf8(name), 1, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                // A real mouse click and not a call that selects: only the click brings the order
                // in which the item becomes current before it is selected.
                QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  pTree->visualRect(found.front()).center());
                PumpUntil([&] { return !dlg.IsLoaderRunning(); }, 10000);
                PumpPending();
                // The two modes show the file in different places: mode 2 through a viewer
                // document, mode 1 through the record in the view. An empty string stands for no
                // document.
                if (nMode == 2)
                    shown.push_back(ShownDocument(dlg) != nullptr ? ShownDocument(dlg)->GetPathName() : CString());
                else
                    shown.push_back(dlg.GetPreviewView()->GetDocumentInfo().m_strPath);
                if (nMode == 2 && ShownDocument(dlg) != nullptr)
                {
                    EXPECT_GT(ColourCount(dlg), 3);
                }
            }
            dlg.GetQtDialog()->reject();
        });
        // Fatal: if the function stopped early there would be fewer than two entries to read.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], PathOf("affinity.tvx"));
        EXPECT_EQ(shown[1], PathOf("cause.tvx"));
    }
}

// The document's save-as asks the factory the program installs.
TEST_F(OpenDialogTest, SaveAsUsesTheProgramsDialogThroughTheFactory)
{
    GetProgramSettings().FileDialogMode = 2;
    // From here on the document's save-as gets its dialog from this function. The setting is
    // global, so it is taken back as soon as DoSave returns.
    AfxSetFileDialogFactory(&COlvoFileDialog::CreateProgramDialog);
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    bool bOurs = false;
    // Both timers belong to this object. When the test ends it goes, and with it the 15 second
    // timer if that has not fired, so it cannot close a dialog of a later test.
    QObject scope;
    // DoSave blocks in its dialog, so the answer is queued beforehand and runs once events are
    // being handled; it then waits until a file dialog is the active modal widget.
    QTimer::singleShot(0, &scope, [&] {
        PumpUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr)
            return;
        // The page preview button is what marks the program's own dialog; the toolkit's plain one
        // has none.
        bOurs = pDialog->findChild<QToolButton*>(QStringLiteral("previewPageButton")) != nullptr;
        pDialog->setDirectory(QString::fromStdString(m_folder.string()));
        // Given without an extension, while the file looked for at the end is saved.tvx: the
        // extension has to be added on the way.
        pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("saved"));
        static_cast<QDialog*>(pDialog)->accept();
    });
    // The way out if the dialog is not answered: after 15 seconds whatever modal dialog is up gets
    // rejected, DoSave returns and the checks fail instead of the test hanging.
    QTimer::singleShot(15000, &scope, [] {
        if (auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pModal->reject();
    });
    const BOOL bSaved = doc.DoSave(nullptr, TRUE);
    AfxSetFileDialogFactory(nullptr);
    EXPECT_TRUE(bOurs);
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(fs::exists(m_folder / "saved.tvx"));
}

} // namespace

} // namespace open_dialog_test

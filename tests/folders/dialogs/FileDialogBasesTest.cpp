// The file dialog bases driven offscreen: the place bar's places and clicks,
// the list kept four places high and the minimum sizes, items whose file is
// gone taken out after a folder change, and the preview pane's widening.
#include "folders/dialogs/NewFileDialog.h"
#include "folders/dialogs/PlaceBar.h"
#include "folders/dialogs/PreviewFileDialog.h"
#include "framework/core/CodePage.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace file_dialog_bases_test
{

namespace
{

class FileDialogBasesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The program's data folder (where the recent links live) in a
        // scratch home, before anything reads it.
        static QTemporaryDir home;
        ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        EnsureQtApp();
        RegisterProgramResources();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = FromQString(m_dir.path());
    }

    // Runs the dialog; the action runs once it is up and a dialog it leaves
    // open is cancelled after a while.
    INT_PTR Run(CFileDialog& dlg, std::function<void()> action)
    {
        dlg.m_ofn.lpstrInitialDir = m_folder;
        QObject scope;
        QTimer::singleShot(0, &scope, [action] { action(); });
        QTimer::singleShot(8000, &scope, [&dlg] {
            if (dlg.GetQtDialog() != nullptr)
                dlg.GetQtDialog()->reject();
        });
        return dlg.DoModal();
    }
    void Touch(const char* name)
    {
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    CString m_folder;
};

QSplitter* ListArea(CFileDialog& dlg)
{
    return dlg.GetFileDialogWidget()->findChild<QSplitter*>(QStringLiteral("splitter"));
}

// A press and release as the mouse gives them, on cells of the bar.
void ClickPlaces(CPlaceBar& bar, int nDown, int nUp)
{
    QWidget* w = bar.GetWidget();
    const CRect rcDown = bar.GetPlaceRect(nDown);
    const CRect rcUp = bar.GetPlaceRect(nUp);
    const QPoint down(rcDown.CenterPoint().x, rcDown.CenterPoint().y);
    const QPoint up(rcUp.CenterPoint().x, rcUp.CenterPoint().y);
    QTest::mouseMove(w, down);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, down);
    QTest::mouseMove(w, up);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, up);
}

bool RowShown(QListView* pList, const QString& name)
{
    QAbstractItemModel* pModel = pList->model();
    for (int row = 0; row < pModel->rowCount(pList->rootIndex()); ++row)
        if (pModel->index(row, 0, pList->rootIndex()).data().toString() == name)
            return !pList->isRowHidden(row);
    return false;
}

} // namespace

TEST_F(FileDialogBasesTest, PlaceBarShowsFourPlacesAndTheListIsFourPlacesHigh)
{
    CNewFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
    std::vector<std::string> labels;
    int nListHeight = 0;
    int nNeeded = 0;
    QSize minimum;
    QSize narrowed;
    bool bQtSideBarShown = true;
    Run(dlg, [&] {
        QDialog* pFrame = dlg.GetQtDialog();
        CPlaceBar* pBar = dlg.GetPlaceBar();
        ASSERT_NE(pBar, nullptr);
        for (int i = 0; i < CPlaceBar::kPlaceCount; ++i)
            labels.push_back(U(pBar->GetPlaceLabel(i)));
        PumpPending();
        nNeeded = dlg.GetNeededListHeight();
        nListHeight = ListArea(dlg)->height();
        minimum = pFrame->minimumSize();
        pFrame->resize(minimum.width() - 100, minimum.height() - 100);
        narrowed = pFrame->size();
        if (auto* pSide = pFrame->findChild<QWidget*>(QStringLiteral("sidebar")))
            bQtSideBarShown = pSide->isVisible();
        pFrame->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/dialog-new-file.png"));
        pFrame->reject();
    });
    EXPECT_EQ(labels, (std::vector<std::string>{"最近使ったファイル", "ドキュメント", "コンピュータ", "ネットワーク"}));
    EXPECT_FALSE(bQtSideBarShown);
    EXPECT_GE(nListHeight, nNeeded);
    // The dialog cannot be made smaller than it opened.
    EXPECT_EQ(minimum, QSize(dlg.GetInitialSize().cx, dlg.GetInitialSize().cy));
    EXPECT_EQ(narrowed, minimum);
}

// A dialog that opens at a given height, as a remembered size would.
class CSizedFileDialog : public CNewFileDialog
{
public:
    explicit CSizedFileDialog(int nHeight)
        : CNewFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr), m_nHeight(nHeight)
    {
    }
    BOOL OnInitDialog() override
    {
        GetQtDialog()->resize(640, m_nHeight);
        return CNewFileDialog::OnInitDialog();
    }
    int m_nHeight;
};

TEST_F(FileDialogBasesTest, TheDialogGrowsByTheListsShortfallOnly)
{
    // Opened low, the list is below four places: the dialog grows until the
    // list has exactly that height; opened tall, it keeps its size.
    for (const int nHeight : {200, 900})
    {
        CSizedFileDialog dlg(nHeight);
        int nList = 0;
        int nNeeded = 0;
        Run(dlg, [&] {
            PumpPending();
            nList = ListArea(dlg)->height();
            nNeeded = dlg.GetNeededListHeight();
            dlg.GetQtDialog()->reject();
        });
        if (nHeight == 200)
        {
            EXPECT_GT(dlg.GetInitialSize().cy, nHeight);
            EXPECT_EQ(nList, nNeeded);
        }
        else
        {
            EXPECT_EQ(dlg.GetInitialSize().cy, nHeight);
            EXPECT_GT(nList, nNeeded);
        }
        EXPECT_EQ(dlg.GetMinSize(), dlg.GetInitialSize());
    }
}

TEST_F(FileDialogBasesTest, AClickOnAPlaceShowsItsFolderAndADragToAnotherPlaceDoesNothing)
{
    CNewFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
    CString afterDrag;
    CString afterClick;
    CString afterRecent;
    int nSelected = -2;
    CString strRecent;
    Run(dlg, [&] {
        CPlaceBar* pBar = dlg.GetPlaceBar();
        ASSERT_NE(pBar, nullptr);
        PumpPending();
        // Down on "コンピュータ", up on "ネットワーク": nothing is chosen.
        ClickPlaces(*pBar, 2, 3);
        PumpPending();
        afterDrag = dlg.GetFolderPath();
        ClickPlaces(*pBar, 2, 2);
        PumpPending();
        afterClick = dlg.GetFolderPath();
        ClickPlaces(*pBar, 0, 0);
        PumpPending();
        afterRecent = dlg.GetFolderPath();
        nSelected = pBar->GetSelectedPlace();
        strRecent = pBar->GetPlaceFolder(0);
        dlg.GetQtDialog()->reject();
    });
    EXPECT_EQ(afterDrag, m_folder);
    EXPECT_EQ(afterClick, CString("/"));
    ASSERT_FALSE(strRecent.IsEmpty());
    EXPECT_EQ(afterRecent, strRecent);
    // The folder shown is the recent place's, so it stays selected.
    EXPECT_EQ(nSelected, 0);
}

TEST_F(FileDialogBasesTest, RecentDocumentsAreLinksAndGoneFilesLeaveTheList)
{
    Touch("kept.tvx");
    Touch("vanishing.tvx");
    // A link to a recent document, and one whose document is gone.
    ASSERT_TRUE(CPlaceBar::AddRecentDocument(m_folder + "/kept.tvx"));
    ASSERT_TRUE(CPlaceBar::AddRecentDocument(m_folder + "/gone.tvx"));
    const CString strRecent = CPlaceBar::GetRecentFolder();
    char target[512] = {};
    ASSERT_GT(::readlink(strRecent + "/kept.tvx", target, sizeof(target) - 1), 0);
    EXPECT_EQ(CString(target), m_folder + "/kept.tvx");

    CNewFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
    bool bHiddenAtOnce = false;
    bool bVanishedShownBefore = false;
    bool bVanishedShownAfter = true;
    bool bKeptShown = false;
    bool bRecentKept = false;
    bool bRecentGone = true;
    Run(dlg, [&] {
        auto* pList = dlg.GetFileDialogWidget()->findChild<QListView*>(QStringLiteral("listView"));
        PumpUntil([&] { return RowShown(pList, QStringLiteral("vanishing.tvx")); });
        bVanishedShownBefore = RowShown(pList, QStringLiteral("vanishing.tvx"));
        // The file goes behind the list's back; the next folder change
        // hides the list and takes the item out 100 ms later.
        QFile::remove(m_dir.filePath(QStringLiteral("vanishing.tvx")));
        dlg.SetFolder(m_folder);
        bHiddenAtOnce = !dlg.GetListWidget()->isVisible();
        QTest::qWait(250);
        bVanishedShownAfter = RowShown(pList, QStringLiteral("vanishing.tvx"));
        bKeptShown = RowShown(pList, QStringLiteral("kept.tvx")) && dlg.GetListWidget()->isVisible();
        dlg.SetFolder(strRecent);
        QTest::qWait(250);
        PumpUntil([&] { return RowShown(pList, QStringLiteral("kept.tvx")); });
        QTest::qWait(150);
        bRecentKept = RowShown(pList, QStringLiteral("kept.tvx"));
        bRecentGone = RowShown(pList, QStringLiteral("gone.tvx"));
        dlg.GetQtDialog()->reject();
    });
    EXPECT_TRUE(bVanishedShownBefore);
    EXPECT_TRUE(bHiddenAtOnce);
    EXPECT_FALSE(bVanishedShownAfter);
    EXPECT_TRUE(bKeptShown);
    EXPECT_TRUE(bRecentKept);
    EXPECT_FALSE(bRecentGone);
}

TEST_F(FileDialogBasesTest, PreviewPaneWidensTheDialogWhichMayNarrowBackToItsSizeWithout)
{
    CPreviewFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
    QSize opened;
    QSize minimum;
    QSize narrowed;
    int nPaneWidth = 0;
    int nPaneHeight = 0;
    Run(dlg, [&] {
        QDialog* pFrame = dlg.GetQtDialog();
        PumpPending();
        opened = pFrame->size();
        minimum = pFrame->minimumSize();
        nPaneWidth = dlg.GetPreviewPane().GetWidget()->width();
        nPaneHeight = dlg.GetPreviewPane().GetWidget()->height();
        pFrame->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/dialog-preview-file.png"));
        pFrame->resize(1, 1);
        PumpPending();
        narrowed = pFrame->size();
        pFrame->reject();
    });
    const CSize saved = dlg.GetSavedMinSize();
    EXPECT_EQ(minimum, QSize(saved.cx, saved.cy));
    EXPECT_EQ(narrowed, minimum);
    EXPECT_GT(opened.width(), saved.cx);
    // The pane starts about as wide as the list is high.
    EXPECT_GT(nPaneWidth, nPaneHeight / 2);
}

} // namespace file_dialog_bases_test

// The picture import dialog driven offscreen: the preview scales pictures
// down (never up) and centres them, plays animated GIFs in a loop, stops at
// the next choice, and shows nothing for a file past the picture limit.
#include "ui/filedialogs/ImportImageDialog.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/ui/filedialogs/FileDialogTestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace import_image_dialog_test
{

namespace
{

// Feeds the import dialog pictures from a temporary folder and watches its preview. A test writes
// or copies files into m_dir, opens the dialog there through Run, picks files with SelectListItem
// and pumps events before it asks the dialog what is shown. Results are gathered in locals during
// the run and mostly compared after it. An ASSERT inside an action leaves only the action, so the
// dialog then stays open until the time limit in RunFileDialog rejects it.
class ImportImageDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureQtApp();
        RegisterProgramResources();
    }
    // A fatal failure here keeps the test body from running, so no test works without its folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The file format follows from the extension in the name. A failed ASSERT ends only this
    // helper, not the test that called it.
    void SavePicture(const char* name, int cx, int cy)
    {
        QImage image(cx, cy, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        ASSERT_TRUE(image.save(m_dir.filePath(QString::fromLatin1(name))));
    }
    // QFile::copy refuses to overwrite, so a name can be used once per folder.
    void CopyFixture(const char* fixture, const char* name)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIVANE_FIXTURES "/images/") + QString::fromLatin1(fixture),
                                m_dir.filePath(QString::fromLatin1(name))));
    }
    INT_PTR Run(CImportImageDialog& dlg, std::function<void()> action)
    {
        const CString strFolder = FromQString(m_dir.path());
        // Only the pointer is stored. The string lasts long enough because RunFileDialog returns
        // after the dialog has closed.
        dlg.m_ofn.lpstrInitialDir = strFolder;
        // Every file, whatever its type.
        dlg.m_ofn.nFilterIndex = 7;
        return RunFileDialog(dlg, std::move(action));
    }

    // Each test has its own fixture object, so it starts with an empty folder that is removed
    // afterwards.
    QTemporaryDir m_dir;
};

CRect PaneClient(CImportImageDialog& dlg)
{
    CRect rc;
    dlg.GetPreviewPane().GetClientRect(&rc);
    return rc;
}

// Taken from the widget's position in its parent, with right and bottom just past the last pixel
// as CRect has them, so Width and Height equal the widget's size.
CRect PictureRect(CImportImageDialog& dlg)
{
    QWidget* w = dlg.GetPictureWindow().GetWidget();
    return CRect(w->x(), w->y(), w->x() + w->width(), w->y() + w->height());
}

} // namespace

TEST_F(ImportImageDialogTest, PicturesAreScaledDownToThePaneNeverUpAndCentred)
{
    SavePicture("small.bmp", 50, 30);
    CImportImageDialog dlg(LoadProgramString(40120), LoadProgramString(40118));
    CRect rcPane;
    CSize wideShown;
    CSize smallShown;
    CRect smallRect;
    bool bWideShown = false;
    std::string readOnlyText;
    std::string title;
    Run(dlg, [&] {
        PumpPending();
        // The pane has its size only once the dialog is up, which is why the wide picture is made
        // inside the action.
        rcPane = PaneClient(dlg);
        // Twice as wide as the pane and half its width high: it is shown at
        // half size, as 400 x 100 in a 200 x 200 pane gives 200 x 50.
        SavePicture("wide.png", 2 * rcPane.Width(), rcPane.Width() / 2);
        // The file appeared while the dialog was open; SelectListItem waits for the list to pick
        // it up.
        ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("wide.png")));
        PumpPending();
        wideShown = dlg.GetDisplaySize();
        bWideShown = dlg.IsPictureShown();
        dlg.GetQtDialog()->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/dialog-import-image.png"));
        ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("small.bmp")));
        PumpPending();
        smallShown = dlg.GetDisplaySize();
        smallRect = PictureRect(dlg);
        // If the box is missing the text stays empty and the comparison after the run fails.
        if (auto* pBox = dlg.GetFileDialogWidget()->findChild<QCheckBox*>(QStringLiteral("readOnlyBox")))
            readOnlyText = pBox->text().toStdString();
        title = dlg.GetQtDialog()->windowTitle().toStdString();
        dlg.GetQtDialog()->reject();
    });
    // Makes sure the action measured a real pane before its size is used in the sums below.
    ASSERT_GT(rcPane.Width(), 40);
    EXPECT_TRUE(bWideShown);
    EXPECT_EQ(wideShown, CSize(rcPane.Width(), rcPane.Width() / 2 / 2));
    EXPECT_EQ(smallShown, CSize(50, 30));
    // In a 200 x 200 pane the 50 x 30 picture keeps its size and sits at (200 - 50) / 2 = 75 and
    // (200 - 30) / 2 = 85.
    EXPECT_EQ(smallRect, CRect(CPoint((rcPane.Width() - 50) / 2, (rcPane.Height() - 30) / 2), CSize(50, 30)));
    EXPECT_EQ(readOnlyText, "ファイル名のみを保存する(&R)");
    EXPECT_EQ(title, "図版の挿入");
}

TEST_F(ImportImageDialogTest, AnimatedGifLoopsAndTheNextChoiceStopsIt)
{
    CopyFixture("gif_anim.gif", "anim.gif");
    SavePicture("still.bmp", 20, 20);
    CImportImageDialog dlg(nullptr, LoadProgramString(40118));
    std::vector<int> frames;
    bool bLooped = false;
    bool bStopped = false;
    int nDelayAtStart = -1;
    Run(dlg, [&] {
        ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("anim.gif")));
        PumpPending();
        nDelayAtStart = dlg.GetFrameDelay();
        // Has to be read soon after the choice, as the first frame lasts only 100 ms.
        frames.push_back(dlg.GetFrameIndex());
        // Frames 0, 1, 2 for 100, 200 and 300 ms, then 0 again.
        PumpUntil([&] { return dlg.GetFrameIndex() == 1; }, 2000);
        // The index is recorded even if the wait ran out, so a frame that never came shows up in
        // the list compared below.
        frames.push_back(dlg.GetFrameIndex());
        PumpUntil([&] { return dlg.GetFrameIndex() == 2; }, 2000);
        frames.push_back(dlg.GetFrameIndex());
        bLooped = PumpUntil([&] { return dlg.GetFrameIndex() == 0; }, 2000);
        ASSERT_TRUE(SelectListItem(dlg, QStringLiteral("still.bmp")));
        PumpPending();
        // First half of the check: the animation is off as soon as the still picture is chosen.
        bStopped = !dlg.IsAnimating() && dlg.GetFrameIndex() == 0;
        // Longer than the longest frame, 300 ms, so a timer left running would have moved the
        // index by now.
        QTest::qWait(350);
        bStopped = bStopped && dlg.GetFrameIndex() == 0 && dlg.GetDisplaySize() == CSize(20, 20);
        dlg.GetQtDialog()->reject();
    });
    // GIF delays are in hundredths of a second, so 10 is the 100 ms of the first frame.
    EXPECT_EQ(nDelayAtStart, 10);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(bLooped);
    EXPECT_TRUE(bStopped);
}

// Three files that must not be shown, each for a different reason: one byte over the size limit,
// no bytes at all, and a GIF that breaks off after ten bytes. The inner blocks close the files
// before the dialog reads them.
TEST_F(ImportImageDialogTest, FilesPastTheLimitEmptyOrDamagedShowNothing)
{
    {
        QFile big(m_dir.filePath(QStringLiteral("huge.bmp")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Sparse: the length is claimed, the disk is not used.
        ASSERT_TRUE(big.resize(static_cast<qint64>(CImportImageDialog::kMaxPictureBytes) + 1));
    }
    {
        QFile empty(m_dir.filePath(QStringLiteral("empty.png")));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        QFile damaged(m_dir.filePath(QStringLiteral("damaged.gif")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The length is given because the data holds zero bytes, at the first of which a plain
        // string write would stop.
        damaged.write("GIF89a\x10\x00\x10\x00", 10);
    }
    SavePicture("fine.bmp", 16, 16);
    CImportImageDialog dlg(nullptr, LoadProgramString(40118));
    struct Seen
    {
        bool bShown;
        size_t nBytes;
    };
    std::vector<Seen> seen;
    Run(dlg, [&] {
        // A good picture comes before each bad file, so an empty preview must come from clearing
        // it and not from the start state. It also shows that the preview recovers after a bad
        // file.
        for (const char* name : {"fine.bmp", "huge.bmp", "fine.bmp", "empty.png", "fine.bmp", "damaged.gif"})
        {
            ASSERT_TRUE(SelectListItem(dlg, QString::fromLatin1(name)));
            PumpPending();
            seen.push_back({dlg.IsPictureShown(), dlg.GetImageBytes().size()});
        }
        dlg.GetQtDialog()->reject();
    });
    // Guards the indexing below: if a selection failed, the action ended early and the list is
    // shorter.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(seen[0].bShown);
    EXPECT_FALSE(seen[1].bShown);
    // For the oversized file the dialog must also hold no bytes, not merely hide the picture.
    EXPECT_EQ(seen[1].nBytes, 0u);
    EXPECT_TRUE(seen[2].bShown);
    EXPECT_FALSE(seen[3].bShown);
    EXPECT_TRUE(seen[4].bShown);
    EXPECT_FALSE(seen[5].bShown);
}

} // namespace import_image_dialog_test

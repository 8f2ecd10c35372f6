// Recovery at start-up: the scan finds the copies of instances that ended
// without cleaning up, the dialog lists those that read as documents (and
// never writes to them), and restores the rows the user picks.
#include "framework/os/FileHold.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/Profile.h"
#include "framework/storage/Storage.h"
#include "framework/win/ListCtrl.h"
#include "model/settings/ProgressFileList.h"
#include "resources/Program/AppCommandDialogs.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/RecoveryDialog.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/CompoundFileBytes.h"
#include "tests/support/OtherInstance.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>

// This file's own names, apart from those of the files built with it.
namespace recovery_test
{

namespace fs = std::filesystem;

namespace
{

// Builds the start of a "Contents" stream: four magic bytes, two zero bytes, then one default
// settings record, 6 + RecordSize bytes together. With a wrong magic such as Xlvo the rest stays
// well formed, so the magic alone is the reason to reject it. The argument must have at least four
// characters.
std::string ContentsWithMagic(const char* magic)
{
    DocumentSettings settings;
    std::string s(magic, 4);
    s += std::string(2, '\0');
    s += std::string(reinterpret_cast<const char*>(&settings), DocumentSettings::RecordSize);
    return s;
}

class RecoveryTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        m_root = CInstanceFolder::GetUserRoot();
        ASSERT_FALSE(m_root.IsEmpty());
    }

    // The folder of an instance that ended without cleaning up.
    fs::path EndedInstanceFolder()
    {
        // Starts another instance, notes its folder, then ends it. The folder has to stay behind,
        // since the tests go on to put copies in it.
        COtherInstance ended(m_root, {});
        const fs::path folder = ended.Folder();
        EXPECT_EQ(ended.End(), 0);
        return folder;
    }

    // Reads the copy's "Contents" by hand into a row as the dialog shows it.
    static void AddEntry(int n, const fs::path& file, const fs::path& temp)
    {
        // Stores entry n of the progress list, which pairs a document's own path with the path of
        // its temporary copy. The calls here number from 1.
        WriteProgressFileEntry(n, file.c_str(), temp.c_str());
    }
    // The count is kept apart from the entries, so a test that writes entries by hand has to set
    // it as well.
    static void SetCount(int n) { WriteProfileInt(LoadProgramString(40200), "Count", n); }

    std::vector<std::string> RowCaptions(const COlvoApp& app)
    {
        // The dialog is never shown: CollectRows alone reads the copies and picks the rows, which
        // lets the tests check the choice without a modal loop.
        CRecoveryDialog dlg(nullptr, app.GetRecoveryPaths(), app.GetRecoveryTimes());
        dlg.CollectRows();
        std::vector<std::string> captions;
        for (const CRecoveryDialog::Row& row : dlg.GetRows())
            captions.push_back(Utf8(row.strCaption));
        return captions;
    }

    // Clicks the list's row where a user would.
    static void ClickRow(CDialog& dlg, int nRow)
    {
        auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_RECOVERY_LIST));
        CRect rc;
        pList->GetItemRect(nRow, &rc, LVIR_BOUNDS);
        QWidget* w = pList->GetWidget();
        // Qt item views take mouse events on their viewport, a child found by this name. The row's
        // rectangle is in the list's coordinates, so the point is mapped into the viewport's;
        // without a viewport the click goes to the list itself.
        QWidget* view = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        QWidget* target = view != nullptr ? view : w;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                          target->mapFrom(w, QPoint(rc.left + 10, rc.CenterPoint().y)));
        PumpPending();
    }

    CString m_root;
};

} // namespace

TEST_F(RecoveryTest, ScanOffersOnlyReadableCopiesOfEndedInstances)
{
    const fs::path ended = EndedInstanceFolder();
    ASSERT_FALSE(ended.empty());
    // Stays in scope to the end of the test, so that its folder counts as in use during the scan.
    COtherInstance running(m_root, {});
    const fs::path live = running.Folder();
    ASSERT_FALSE(live.empty());

    const fs::path valid = ended / "Olvo00000001.tmp";
    SaveDocument(valid, "テーマ", "会議のメモ");
    const fs::path magic = ended / "Olvo00000002.tmp";
    WriteBytes(magic, TablesFirstCompoundFile(ContentsWithMagic("Xlvo")));
    const fs::path text = ended / "Olvo00000003.tmp";
    WriteBytes(text, "not a compound file");
    const fs::path noContents = ended / "Olvo00000004.tmp";
    {
        // A readable compound file that holds a stream, but not "Contents". The block closes the
        // storage before the file's bytes are read for comparison.
        CRootStorage root;
        ASSERT_TRUE(root.Create(noContents.c_str()));
        CStorageStream other;
        ASSERT_TRUE(other.CreateStream(root, "Other"));
        other.Close();
        root.Commit();
    }
    const fs::path back = ended / "Back00000005.tmp";
    SaveDocument(back, "テーマ", "");
    const fs::path liveCopy = live / "Olvo00000006.tmp";
    SaveDocument(liveCopy, "テーマ", "走っている");
    const fs::path liveBack = live / "Back00000007.tmp";
    SaveDocument(liveBack, "テーマ", "走っている");
    // Lies in no instance's folder, so its entry in the progress list must not be enough to offer
    // it.
    const fs::path outside = scratch.Root() / "Back00000008.tmp";
    SaveDocument(outside, "テーマ", "外");
    AddEntry(1, scratch.Root() / "plan.tvx", back);
    AddEntry(2, scratch.Root() / "running.tvx", liveBack);
    AddEntry(3, scratch.Root() / "outside.tvx", outside);
    SetCount(3);

    std::map<fs::path, std::string> before;
    for (const fs::path& p : {valid, magic, text, noContents, back, liveCopy, liveBack, outside})
        before[p] = ReadBytes(p);

    ASSERT_TRUE(m_app->CollectRecoveryCopies());
    std::vector<std::string> paths;
    for (const CString& p : m_app->GetRecoveryPaths())
        paths.push_back(p.GetString());
    // The four Olvo files of the ended instance come first, then the Back file named by entry 1.
    // The two copies of the running instance and the outside one are dropped. Damaged files are
    // still in this list; they go when the dialog collects its rows.
    EXPECT_EQ(paths, (std::vector<std::string>{valid, magic, text, noContents, back}));
    const QRegularExpression timeText(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (const CString& t : m_app->GetRecoveryTimes())
        EXPECT_TRUE(timeText.match(QString::fromLatin1(t.GetString())).hasMatch()) << t.GetString();
    // From 3 to 0: the scan resets the count alone, and the entries themselves stay readable.
    EXPECT_EQ(GetProgressFileCount(), 0);
    EXPECT_EQ(ReadProgressFileEntries().size(), 3u) << "the entries stay for the next normal exit";

    // Listed by caption, or by path without one; the damaged ones left out.
    EXPECT_EQ(RowCaptions(*m_app), (std::vector<std::string>{"会議のメモ", back.string()}));
    // Opening a compound file can alter it, so the bytes are compared with those read before the
    // scan, for rejected files too.
    for (const auto& [path, bytes] : before)
        EXPECT_EQ(ReadBytes(path), bytes) << path << " was changed by looking at it";
    CRootStorage reread;
    ASSERT_TRUE(reread.Open(noContents.c_str(), CRootStorage::modeRead));
    EXPECT_FALSE(reread.HasStream("Contents"));
}

TEST_F(RecoveryTest, WithoutQualifyingCopiesNoDialogShows)
{
    const fs::path ended = EndedInstanceFolder();
    WriteBytes(ended / "Olvo00000001.tmp", "damaged");
    // Collecting does not check contents, so one damaged copy is enough for success;
    // ShowRecoveryDialog then finds no row to list.
    ASSERT_TRUE(m_app->CollectRecoveryCopies());
    bool bShown = false;
    // Should a dialog appear after all, it is closed at once, so the test fails instead of waiting
    // in a modal loop.
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bShown = true;
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(m_app->ShowRecoveryDialog(), IDCANCEL);
    PumpPending();
    EXPECT_FALSE(bShown);
}

TEST_F(RecoveryTest, DialogRestoresTheChosenRowAsAnUntitledModifiedDocument)
{
    const fs::path ended = EndedInstanceFolder();
    SaveDocument(ended / "Olvo00000001.tmp", "企画の島", "企画");
    SaveDocument(ended / "Olvo00000002.tmp", "予算の島", "予算");
    ASSERT_TRUE(m_app->CollectRecoveryCopies());

    struct Seen
    {
        // The starting values are the opposite of what is expected, so the checks fail if the
        // callback never runs.
        bool bOkAtFirst = true;
        bool bOkAfterClick = false;
        std::vector<std::string> rows;
    } seen;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_RECOVERY_LIST));
        for (int i = 0; i < pList->GetItemCount(); ++i)
            seen.rows.push_back(Utf8(pList->GetItemText(i, 0)));
        seen.bOkAtFirst = dlg.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        // Row 1 is the second copy, the one titled 予算の島, which must be the one document opened.
        ClickRow(dlg, 1);
        seen.bOkAfterClick = dlg.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        SaveAppShot(dlg, "recovery-dialog-898");
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(m_app->ShowRecoveryDialog(), IDOK);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"企画", "予算"}));
    EXPECT_FALSE(seen.bOkAtFirst) << "復元 waits for a row";
    EXPECT_TRUE(seen.bOkAfterClick);

    const std::vector<COlvoDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(Title(docs[0]), "予算の島");
    EXPECT_TRUE(docs[0]->IsModified());
    EXPECT_TRUE(docs[0]->GetPathName().IsEmpty()) << "a save asks for a name";
    EXPECT_TRUE(m_app->recent.empty());
    EXPECT_TRUE(messages.empty());

    // Command 33525 offers the lists of start-up again, and "すべて復元"
    // restores every row.
    WhenDialogShown(nullptr, [&](CDialog& dlg) { ClickItem(dlg, IDC_RECOVERY_ALL); });
    // The document restored before stays open and both rows are restored again, 予算の島 included: 1 +
    // 2 = 3.
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_RECOVERY_FILES, 0), 0);
    PumpPending();
    EXPECT_EQ(Documents().size(), 3u);
}

TEST_F(RecoveryTest, DoNotRestoreOpensNothing)
{
    const fs::path ended = EndedInstanceFolder();
    SaveDocument(ended / "Olvo00000001.tmp", "企画の島", "企画");
    ASSERT_TRUE(m_app->CollectRecoveryCopies());
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        ClickRow(dlg, 0);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(m_app->ShowRecoveryDialog(), IDCANCEL);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(fs::exists(ended / "Olvo00000001.tmp")) << "left for the next normal exit";
}

TEST_F(RecoveryTest, RegisteringADocumentTakesOneEntryAndKeepsItsCopyOnANewPath)
{
    const fs::path first = scratch.Root() / "first.tvx";
    SaveDocument(first, "テーマ");
    // Switched on before the document is opened, because the entry and a copy with data in it are
    // expected straight after.
    GetProgramSettings().SystemConfig.BackgroundSave = TRUE;
    COlvoDoc* pDoc = m_app->OpenDocumentEx(first.c_str(), AppOpenNormal);
    ASSERT_NE(pDoc, nullptr);
    std::vector<ProgressFileEntry> entries = ReadProgressFileEntries();
    ASSERT_EQ(entries.size(), 1u);
    const CString strTemp = entries[0].strTemp;
    EXPECT_EQ(GetProgressFileCount(), 1);
    EXPECT_GT(fs::file_size(strTemp.GetString()), 0u) << "the copy was written";

    m_app->RegisterRecoveryEntry(pDoc);
    EXPECT_EQ(ReadProgressFileEntries().size(), 1u);

    // Saved under another name: the same entry, the same copy.
    const fs::path second = scratch.Root() / "second.tvx";
    // The new file is put on disk first, so that registering can take its hold on it.
    SaveDocument(second, "テーマ");
    pDoc->SetPathName(second.c_str());
    // Registering again finds the document's entry under its changed path and rewrites strFile
    // while strTemp stays, so the copy already made still belongs to the document.
    m_app->RegisterRecoveryEntry(pDoc);
    entries = ReadProgressFileEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strFile, CString(second.c_str()));
    EXPECT_EQ(entries[0].strTemp, strTemp);
    EXPECT_EQ(GetProgressFileCount(), 1);
    // The hold moved with the name.
    EXPECT_EQ(TestFileExclusive(second.c_str()), FileExclusiveHeld);
    EXPECT_EQ(TestFileExclusive(first.c_str()), FileExclusiveFree);
}

} // namespace recovery_test

// The common dialogs driven without a person: each runs modally and a timer
// started before DoModal works its Qt widgets, as a user would, then reads
// back what the program reads.
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/FontMap.h"
#include "framework/win/ColorDialog.h"
#include "framework/win/FileDialog.h"
#include "framework/win/FolderDialog.h"
#include "framework/win/FontDialog.h"
#include "framework/win/PageSetupDialog.h"
#include "framework/win/PrintDialog.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace common_dialog_test
{

namespace
{

// A text of the program's own string table, read from its source file so
// that the filters tested are the ones the program passes.
CString ProgramString(int nID)
{
    // The file is read again from the top on each call. Every line looked for has the form of an
    // id, a tab and the text.
    std::ifstream in(TIVANE_SOURCE_DIR "/resources/Program/ProgramStrings.txt");
    std::string line;
    // The tab belongs to the key, so that looking for 4005 cannot stop at the line of 40054. The
    // search is tied to position 0, which makes it a test of the line's beginning.
    const std::string key = std::to_string(nID) + "\t";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return J(line.substr(key.size()).c_str());
    // Records a failure but does not stop the test, which goes on with an empty string and so
    // without filters.
    ADD_FAILURE() << "no string " << nID;
    return CString();
}

// One call of the message box hook. The texts are stored converted, so they can be compared with
// the literals of this file.
struct Box
{
    std::string text;
    std::string caption;
    UINT flags;
};

class CommonDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = FromQString(m_dir.path());
        // No box is shown: the call is recorded and answered from m_answers, or with IDOK once
        // that is empty. The hook holds this fixture's address, so TearDown has to put the former
        // hook back before the fixture goes.
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString& caption, UINT flags) {
            m_boxes.push_back({U(text), U(caption), flags});
            return m_answers.empty() ? IDOK : Next();
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    // Takes the oldest answer off the queue. There must be one, and the hook checks that before
    // calling.
    int Next()
    {
        const int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }

    // Runs the dialog modally; the action runs once it is up. A dialog the
    // action leaves open is cancelled after a while so a failure cannot hang.
    INT_PTR RunModal(CCommonDialog& dlg, std::function<void()> action)
    {
        // Context of both timers, destroyed when this function returns. The five-second guard
        // therefore cannot fire during a later test and touch a dialog that no longer exists.
        QObject scope;
        // A timer of 0 ms fires as soon as DoModal's event loop turns, when the widgets exist. An
        // ASSERT inside an action leaves only the action; the dialog then stays up until the guard
        // rejects it, and the caller sees IDCANCEL.
        QTimer::singleShot(0, &scope, [action] { action(); });
        QTimer::singleShot(5000, &scope, [&dlg] {
            if (dlg.GetQtDialog() != nullptr)
                dlg.GetQtDialog()->reject();
        });
        return dlg.DoModal();
    }

    // The scratch folder as the program holds it, and a file in it.
    const CString& Folder() const { return m_folder; }
    CString Path(const char* utf8Name) const { return Folder() + "/" + J(utf8Name); }
    // Makes an empty file, or empties an existing one. A folder named in the path has to exist
    // already. The ASSERT ends only this helper, not the calling test.
    void Touch(const char* utf8Name) const
    {
        QFile f(m_dir.filePath(QString::fromUtf8(utf8Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // A fresh folder for each test, deleted with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    // Held as a member because the dialogs are given it through lpstrInitialDir, which is a bare
    // pointer. The text has to live as long as the dialog that reads it.
    CString m_folder;
    std::vector<Box> m_boxes;
    // Answers for the coming boxes, used from the front: {IDNO, IDYES} refuses the first question
    // and agrees to the second.
    std::vector<int> m_answers;
    MessageBoxHook m_previousHook;
};

// Qt's own file dialog gives its parts fixed object names such as fileNameEdit, fileTypeCombo,
// listView and splitter. The tests find the widgets by these names, and the result is null if
// there is no such child.
QLineEdit* NameBox(CFileDialog& dlg)
{
    return dlg.GetFileDialogWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types a name as the user would and presses OK.
void TypeAndOk(CFileDialog& dlg, const char* utf8)
{
    // The dialog may still be open afterwards: a folder, a missing file or a refused overwrite
    // keeps it up. Several tests use this to type a second name.
    NameBox(dlg)->setText(QString::fromUtf8(utf8));
    dlg.GetQtDialog()->accept();
}

// Makes the named item of a file list the current and only selected one,
// as a click does.
void ClickItem(QAbstractItemView* pList, const char* name)
{
    // Rows are counted below the view's root index, which stands for the folder on show. The model
    // fills while events run, so callers pump until the expected rows are there.
    QAbstractItemModel* pModel = pList->model();
    for (int row = 0; row < pModel->rowCount(pList->rootIndex()); ++row)
    {
        const QModelIndex index = pModel->index(row, 0, pList->rootIndex());
        if (index.data().toString() == QString::fromUtf8(name))
        {
            // Goes through the selection model so that both the current item and the selection
            // change and their signals are sent, which is what the dialog listens to.
            pList->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
    ADD_FAILURE() << "no item " << name;
}

} // namespace

// ---------------------------------------------------------------------------
// Filters

TEST(FileFilterTest, FilterTextsSplitAsThePlatformReadsThem)
{
    // The expect map is sparse: only the positions listed are compared, and an empty map checks
    // the count alone.
    struct Row
    {
        const char* name;
        CString filter;
        size_t count;
        std::map<size_t, std::pair<std::string, std::vector<std::string>>> expect; // index -> (description, patterns)
    };
    // Builds 300 filters, "T0|*.t0|" to "T299|*.t299|", to go past the limit. 256 of them are
    // kept, so the last one has index 255 and the description T255.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "T" + std::to_string(i) + "|*.t" + std::to_string(i) + "|";
    // Some rows depend on single bytes. In code page 932 the first character of ポスター is 0x83 0x7C,
    // and 0x7C is also '|', so a split by bytes would cut it in half. In "A| ; ;|B|*.b||" the
    // patterns of A come to nothing, A is dropped and B moves up to index 0. In "A|*.a||B|*.b||"
    // the empty piece after *.a ends the list before B.
    const std::vector<Row> rows = {
        {"export types (40235)",
         ProgramString(40235),
         9,
         {{0, {"TABインデント形式テキスト (*.dvt)", {"*.dvt"}}}, {8, {"テンプレート (*.dvm)", {"*.dvm"}}}}},
        {"open (40054): several patterns",
         ProgramString(40054),
         6,
         {{4, {"読み込み可能なファイル (*.tvx;*.olv;*.dvp;*.dvt)", {"*.tvx", "*.olv", "*.dvp", "*.dvt"}}},
          {5, {"すべてのファイル(*.*)", {"*.*"}}}}},
        {"hyperlink (40128): blanks after ';' trimmed",
         ProgramString(40128),
         7,
         {{2, {"インターネット ファイル (*.html; *.htm)", {"*.html", "*.htm"}}}}},
        {"pictures: a pattern without its dot",
         J("ビットマップ (*.bmp;*.dib;*.rle)|*bmp;*.dib;*.rle|すべてのファイル(*.*)|*.*||"),
         2,
         {{0, {"ビットマップ (*.bmp;*.dib;*.rle)", {"*bmp", "*.dib", "*.rle"}}}}},
        {"'|' as a trail byte does not split", J("ポスター|*.pst||"), 1, {{0, {"ポスター", {"*.pst"}}}}},
        {"no closing bars", CString("Text|*.txt"), 1, {{0, {"Text", {"*.txt"}}}}},
        {"a description without patterns is dropped", CString("Text|*.txt|Lonely|"), 1, {}},
        {"an empty piece ends the list", CString("A|*.a||B|*.b||"), 1, {{0, {"A", {"*.a"}}}}},
        {"an empty first piece: no filters", CString("|*.a|B|*.b||"), 0, {}},
        {"only separators in the patterns", CString("A| ; ;|B|*.b||"), 1, {{0, {"B", {"*.b"}}}}},
        {"a lead byte at the very end", CString("A|*.a\x83"), 1, {{0, {"A", {"*.a\x83"}}}}},
        {"at most 256 filters", CString(many.c_str()), 256, {{255, {"T255", {"*.t255"}}}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<CFileDialogFilter> filters = AfxParseFileFilter(row.filter);
        // Fatal, because the loop below indexes the vector by the positions listed in the row.
        ASSERT_EQ(filters.size(), row.count);
        for (const auto& [index, want] : row.expect)
        {
            EXPECT_EQ(U(filters[index].strDescription), want.first);
            // Patterns are compared as raw bytes and not through U: one row ends in 0x83, a lead
            // byte without its second byte, which is no complete character to convert.
            std::vector<std::string> patterns;
            for (const CString& p : filters[index].patterns)
                patterns.push_back(p.Str());
            EXPECT_EQ(patterns, want.second);
        }
    }
    EXPECT_TRUE(AfxParseFileFilter(nullptr).empty());
}

TEST_F(CommonDialogTest, TheTypeListShowsTheDescriptionsAndTheListMatchesWithoutCase)
{
    // Two files of the type wanted, one with its extension in capitals, and one that the type has
    // to hide. The correct count is therefore 2, neither 1 nor 3.
    Touch("a.DVT");
    Touch("b.dvt");
    Touch("c.pdf");
    CFileDialog dlg(FALSE, "dvt", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, ProgramString(40235));
    dlg.m_ofn.lpstrInitialDir = Folder();
    // Counts from 1, as in OPENFILENAME, so 2 appears as index 1 of the type list.
    dlg.m_ofn.nFilterIndex = 2;
    std::vector<std::string> shown;
    int rows = -1;
    RunModal(dlg, [&] {
        QFileDialog* pDialog = dlg.GetFileDialogWidget();
        auto* pTypes = pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < pTypes->count(); ++i)
            shown.push_back(pTypes->itemText(i).toStdString());
        EXPECT_EQ(pTypes->currentIndex(), 1);
        // Back to the first type: the two text files, whatever their case.
        pTypes->setCurrentIndex(0);
        // Changing the combo box from code does not send activated, the signal of a user's choice.
        // Selecting the name filter is what applies the type to the list.
        pDialog->selectNameFilter(pDialog->nameFilters().front());
        auto* pList = pDialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        // The folder is read in the background, so events are pumped for up to three seconds. The
        // count is read once more afterwards, so a wrong number is reported as a number and not
        // merely as a timeout.
        PumpUntil([&] { return pList->model()->rowCount(pList->rootIndex()) == 2; }, 3000);
        rows = pList->model()->rowCount(pList->rootIndex());
        pDialog->reject();
    });
    // Fatal, since shown[0] and shown[1] are read next; it would be empty if the action had not
    // run.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[0], "TABインデント形式テキスト (*.dvt)");
    EXPECT_EQ(shown[1], "PDF (*.pdf)");
    EXPECT_EQ(rows, 2);
}

// ---------------------------------------------------------------------------
// Names: default extension, existence, overwriting

TEST_F(CommonDialogTest, TypedNamesGetTheExtensionThePlatformWouldAppend)
{
    Touch("notes");
    Touch("doc.tvx");
    // filterIndex counts from 1 into the program's six types for opening. The result is the bare
    // name, which the loop joins to the folder for the full path.
    struct Row
    {
        const char* name;
        BOOL bOpen;
        const char* defExt;
        DWORD filterIndex;
        const char* typed;
        const char* result;
    };
    // A type with a single pattern gives its own extension: type 3 turns "report" into report.dvp
    // although the default is tvx. Type 5 has several patterns and type 6 is *.*, so both fall
    // back to the default. On opening, "notes" exists as typed and stays so, while "doc" does not
    // and becomes doc.tvx.
    const Row rows[] = {
        {"save: the chosen type's extension", FALSE, "tvx", 1, "report", "report.tvx"},
        {"save: another type chosen", FALSE, "tvx", 3, "report", "report.dvp"},
        {"save: a type of every file takes the default", FALSE, "tvx", 6, "report", "report.tvx"},
        {"save: a type of several patterns takes the default", FALSE, "tvx", 5, "report", "report.tvx"},
        {"save: an extension typed is kept", FALSE, "tvx", 1, "report.txt", "report.txt"},
        {"save: a final dot asks for none", FALSE, "tvx", 1, "report.", "report"},
        {"save: no default extension, none appended", FALSE, nullptr, 1, "report", "report"},
        {"open: a name that exists as typed", TRUE, "tvx", 1, "notes", "notes"},
        {"open: the name with its extension", TRUE, "tvx", 1, "doc", "doc.tvx"},
        {"save: Japanese name", FALSE, "tvx", 1, "議事録", "議事録.tvx"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CFileDialog dlg(row.bOpen, row.defExt, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, ProgramString(40054));
        dlg.m_ofn.lpstrInitialDir = Folder();
        dlg.m_ofn.nFilterIndex = row.filterIndex;
        EXPECT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, row.typed); }), IDOK);
        EXPECT_EQ(U(dlg.GetPathName()), U(Path(row.result)));
        EXPECT_EQ(U(dlg.GetFileName()), row.result);
    }
    // Checked after all rows: neither a new name nor an existing one may ask anything when no
    // overwrite prompt was requested.
    EXPECT_TRUE(m_boxes.empty());
}

// A subclass that hears the type change, as the export dialog's caller
// reads the type chosen.
class CTypeWatchingDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    // Stores the index as it stands at the moment of the call, which shows that m_ofn is already
    // up to date when a subclass hears of the change.
    void OnTypeChange() override { m_types.push_back(m_ofn.nFilterIndex); }
    std::vector<DWORD> m_types;
};

TEST_F(CommonDialogTest, TheTypeTheUserChoosesGivesTheExtensionAndTheIndex)
{
    CTypeWatchingDialog dlg(FALSE, "dvt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                            ProgramString(40235));
    dlg.m_ofn.lpstrInitialDir = Folder();
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           auto* pTypes =
                               dlg.GetFileDialogWidget()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                           // The user picks "PDF (*.pdf)" from the list.
                           pTypes->setCurrentIndex(1);
                           // Sent by hand because setCurrentIndex alone does not emit it, whereas
                           // a user's choice does.
                           emit pTypes->activated(1);
                           TypeAndOk(dlg, "report");
                       }),
              IDOK);
    // One notification and no more, with the index counted from 1. The PDF type then overrides the
    // default extension, so "report" becomes report.pdf.
    EXPECT_EQ(dlg.m_types, std::vector<DWORD>{2});
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_EQ(U(dlg.GetFileName()), "report.pdf");
    // The flag is set because the returned extension, pdf, is not the default one, dvt.
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(CommonDialogTest, OverwritePromptAndMissingFilesKeepTheDialogOpen)
{
    Touch("old.tvx");
    {
        SCOPED_TRACE("overwrite: No stays, Yes returns");
        CFileDialog dlg(FALSE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                        ProgramString(40054));
        dlg.m_ofn.lpstrInitialDir = Folder();
        // Needs a name of its own: lpstrTitle only points to the text, so a temporary would be
        // gone before DoModal reads it.
        const CString title = J("名前を付けて保存");
        dlg.m_ofn.lpstrTitle = title;
        // The first OK meets No and has to leave the dialog open; the second meets Yes and ends
        // it.
        m_answers = {IDNO, IDYES};
        bool bOpenAfterNo = false;
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               TypeAndOk(dlg, "old");
                               // Can be read right after accept, as the hook answers the question
                               // within that call.
                               bOpenAfterNo = dlg.GetFileDialogWidget()->isVisible();
                               TypeAndOk(dlg, "old");
                           }),
                  IDOK);
        EXPECT_TRUE(bOpenAfterNo);
        ASSERT_EQ(m_boxes.size(), 2u);
        // "old" got its extension before the check, so the question names the full path of
        // old.tvx. The caption is the dialog's own title, and the mask leaves just the buttons out
        // of the box's flags.
        EXPECT_EQ(m_boxes[0].text, U(Path("old.tvx")) + " は既に存在します。\n上書きしますか?");
        EXPECT_EQ(m_boxes[0].caption, "名前を付けて保存");
        EXPECT_EQ(m_boxes[0].flags & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(U(dlg.GetPathName()), U(Path("old.tvx")));
    }
    // Each block counts its boxes from zero.
    m_boxes.clear();
    {
        SCOPED_TRACE("no prompt asked for: none shown");
        CFileDialog dlg(FALSE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, ProgramString(40054));
        dlg.m_ofn.lpstrInitialDir = Folder();
        EXPECT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, "old.tvx"); }), IDOK);
        EXPECT_TRUE(m_boxes.empty());
    }
    {
        SCOPED_TRACE("open: a file that must exist");
        // "missing" also gets its extension before the search for the file. The answer queue is
        // empty by now, so the notice is answered with IDOK.
        CFileDialog dlg(TRUE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                        ProgramString(40054));
        dlg.m_ofn.lpstrInitialDir = Folder();
        bool bOpenAfterMissing = false;
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               TypeAndOk(dlg, "missing");
                               bOpenAfterMissing = dlg.GetFileDialogWidget()->isVisible();
                               TypeAndOk(dlg, "old");
                           }),
                  IDOK);
        EXPECT_TRUE(bOpenAfterMissing);
        ASSERT_EQ(m_boxes.size(), 1u);
        // Compares the beginning only: the path and the line break after it. The wording that
        // follows is left open.
        EXPECT_EQ(m_boxes[0].text.rfind(U(Path("missing.tvx")) + "\n", 0), 0u);
        EXPECT_EQ(U(dlg.GetPathName()), U(Path("old.tvx")));
    }
}

TEST_F(CommonDialogTest, OkOnAFolderOpensItAndCancelReturnsNothing)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    CFileDialog dlg(FALSE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, ProgramString(40054));
    dlg.m_ofn.lpstrInitialDir = Folder();
    CString folderAfter;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           // A folder's name opens the folder and does not end the dialog. The new
                           // folder is read while the dialog is up, and the action then has to
                           // reject it, since OK did not close it.
                           TypeAndOk(dlg, "sub");
                           folderAfter = dlg.GetFolderPath();
                           dlg.GetFileDialogWidget()->reject();
                       }),
              IDCANCEL);
    EXPECT_EQ(U(folderAfter), U(Path("sub")));
    EXPECT_EQ(dlg.GetPathName(), CString());
}

// ---------------------------------------------------------------------------
// Results

TEST_F(CommonDialogTest, PathPartsOfTheChosenFile)
{
    Touch("議事録.v2.tvx");
    Touch("README");
    struct Row
    {
        const char* typed;
        const char* name;
        const char* ext;
        const char* title;
    };
    // The extension starts after the last dot, so "議事録.v2.tvx" has the extension tvx and the title
    // "議事録.v2". README has no dot: its extension is empty and its title equals its name.
    const Row rows[] = {
        {"議事録.v2.tvx", "議事録.v2.tvx", "tvx", "議事録.v2"},
        {"README", "README", "", "README"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        // No default extension is given here, as otherwise one might be added to README.
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
        dlg.m_ofn.lpstrInitialDir = Folder();
        ASSERT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, row.typed); }), IDOK);
        EXPECT_EQ(U(dlg.GetPathName()), U(Path(row.typed)));
        EXPECT_EQ(U(dlg.GetFileName()), row.name);
        EXPECT_EQ(U(dlg.GetFileExt()), row.ext);
        EXPECT_EQ(U(dlg.GetFileTitle()), row.title);
        // nFileOffset counts bytes from the start of lpstrFile to the name, so reading from there
        // gives the name alone. lpstrFileTitle keeps the extension, unlike GetFileTitle.
        EXPECT_EQ(U(CString(dlg.m_ofn.lpstrFile + dlg.m_ofn.nFileOffset)), row.name);
        EXPECT_EQ(U(CString(dlg.m_ofn.lpstrFileTitle)), row.name);
    }
}

TEST_F(CommonDialogTest, InitialFolderAndNameAndTheCurrentFolderAfterOk)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("other")));
    Touch("other/start.tvx");
    {
        SCOPED_TRACE("the initial name's folder wins over the initial folder");
        const CString initial = Path("other/start.tvx");
        CFileDialog dlg(TRUE, "tvx", initial, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, ProgramString(40054));
        // Points to the parent folder on purpose: the dialog must nevertheless open in "other",
        // the folder of the initial name.
        dlg.m_ofn.lpstrInitialDir = Folder();
        CString folder;
        CString during;
        QString typed;
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               // The getters are called while the dialog is running, so they have
                               // to answer from its present state and not from the result of an
                               // OK.
                               folder = dlg.GetFolderPath();
                               during = dlg.GetPathName();
                               typed = NameBox(dlg)->text();
                               dlg.GetQtDialog()->accept();
                           }),
                  IDOK);
        EXPECT_EQ(U(folder), U(Path("other")));
        EXPECT_EQ(U(during), U(initial));
        EXPECT_EQ(typed, QStringLiteral("start.tvx"));
        EXPECT_EQ(U(dlg.GetPathName()), U(initial));
    }
    {
        SCOPED_TRACE("without OFN_NOCHANGEDIR the current folder follows");
        // The current folder belongs to the whole process. It is put back at the end because the
        // scratch folder it would otherwise point to is deleted with the fixture.
        const QString before = QDir::currentPath();
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr);
        // Named for the same reason as any text given to m_ofn: the structure keeps a pointer, and
        // a temporary would not last until DoModal.
        const CString other = Path("other");
        dlg.m_ofn.lpstrInitialDir = other;
        EXPECT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, "start.tvx"); }), IDOK);
        // Compared in canonical form, since the path to the temporary folder may lead through
        // symbolic links.
        EXPECT_EQ(QDir::currentPath(), QDir(m_dir.filePath(QStringLiteral("other"))).canonicalPath());
        QDir::setCurrent(before);
    }
}

TEST_F(CommonDialogTest, MultipleSelectionReturnsTheFolderAndEachName)
{
    for (const char* name : {"a.tvx", "b.tvx", "c 3.tvx"})
        Touch(name);
    {
        SCOPED_TRACE("two files");
        CFileDialog dlg(TRUE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR,
                        ProgramString(40054));
        dlg.m_ofn.lpstrInitialDir = Folder();
        // Quotes mark out the single names, which is what allows the blank inside "c 3.tvx".
        ASSERT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, "\"a.tvx\" \"c 3.tvx\""); }), IDOK);
        // "folder\0a.tvx\0c 3.tvx\0\0", as the platform writes it.
        const std::string folder = Folder().Str();
        // The length is the folder plus 1 for its null, 6 for "a.tvx" with its null, 8 for "c
        // 3.tvx" with its null, and 1 for the closing null. The last four add up to the 16 given
        // below, where an explicit length is needed because the text contains nulls.
        const std::string buffer(dlg.m_ofn.lpstrFile, folder.size() + 1 + 6 + 8 + 1);
        EXPECT_EQ(buffer, folder + std::string("\0a.tvx\0c 3.tvx\0\0", 16));
        // Just past the null after the folder, where the first name begins.
        EXPECT_EQ(dlg.m_ofn.nFileOffset, folder.size() + 1);
        std::vector<std::string> paths;
        // GetNextPathName joins the folder to each name and moves pos on; pos is null after the
        // last one, which ends the loop.
        for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;)
            paths.push_back(U(dlg.GetNextPathName(pos)));
        EXPECT_EQ(paths, (std::vector<std::string>{U(Path("a.tvx")), U(Path("c 3.tvx"))}));
    }
    {
        SCOPED_TRACE("one file in a multiple-selection dialog: its full path");
        CFileDialog dlg(TRUE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR, nullptr);
        dlg.m_ofn.lpstrInitialDir = Folder();
        ASSERT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, "b"); }), IDOK);
        POSITION pos = dlg.GetStartPosition();
        EXPECT_EQ(U(dlg.GetNextPathName(pos)), U(Path("b.tvx")));
        // With a single file the buffer holds one full path, so the first call already uses up the
        // list.
        EXPECT_EQ(pos, nullptr);
    }
    {
        SCOPED_TRACE("a buffer too small fails the dialog");
        char small[16] = {};
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR, nullptr);
        dlg.m_ofn.lpstrInitialDir = Folder();
        dlg.m_ofn.lpstrFile = small;
        dlg.m_ofn.nMaxFile = sizeof(small);
        // OK was pressed, yet the result is IDCANCEL. Only the extended error tells this failure
        // from a user who cancelled.
        EXPECT_EQ(RunModal(dlg, [&] { TypeAndOk(dlg, "\"a.tvx\" \"b.tvx\""); }), IDCANCEL);
        EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
        // As there, the size needed is in the buffer's first two bytes.
        WORD need = 0;
        std::memcpy(&need, small, 2);
        // The folder and its null, twice 6 bytes for "a.tvx" and "b.tvx" with their nulls, and the
        // closing null.
        EXPECT_EQ(need, Folder().GetLength() + 1 + 6 + 6 + 1);
    }
}

TEST_F(CommonDialogTest, ReadOnlyBoxIsShownUnlessHiddenAndReadBack)
{
    Touch("doc.tvx");
    // Both runs start with the box checked through OFN_READONLY. The unchecked run shows that the
    // value read back is the final state and not the flag passed in.
    for (const bool bCheck : {true, false})
    {
        SCOPED_TRACE(bCheck ? "checked" : "unchecked");
        CFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_READONLY, ProgramString(40054));
        dlg.m_ofn.lpstrInitialDir = Folder();
        QString label;
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               // Searched by type without a name, so this relies on the read-only
                               // box being the first check box in the dialog. The hidden case
                               // below relies on there being none at all.
                               auto* pBox = dlg.GetFileDialogWidget()->findChild<QCheckBox*>();
                               ASSERT_NE(pBox, nullptr);
                               EXPECT_TRUE(pBox->isChecked()); // from OFN_READONLY
                               dlg.SetControlText(chx1, J("ファイル名のみを保存する(&R)"));
                               label = pBox->text();
                               pBox->setChecked(bCheck);
                               TypeAndOk(dlg, "doc");
                           }),
                  IDOK);
        EXPECT_EQ(label.toStdString(), "ファイル名のみを保存する(&R)");
        EXPECT_EQ(dlg.GetReadOnlyPref(), bCheck ? TRUE : FALSE);
    }
    CFileDialog hidden(TRUE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
    // Starts at the value that fails, so the test cannot pass if the action never runs. Other
    // flags in these tests start the same way.
    bool bHasBox = true;
    RunModal(hidden, [&] {
        bHasBox = hidden.GetFileDialogWidget()->findChild<QCheckBox*>() != nullptr;
        hidden.GetFileDialogWidget()->reject();
    });
    EXPECT_FALSE(bHasBox);
}

// A subclass as the program's preview dialogs are: a pane beside the list
// that hears every selection change, and a check of its own on OK.
class CPreviewingDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    // The base class goes first, then the pane is created as a child of the dialog, and only then
    // can AddPane place it beside the list.
    BOOL OnInitDialog() override
    {
        CFileDialog::OnInitDialog();
        m_pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 100), this, 1119);
        m_bAdded = AddPane(&m_pane, CFileDialogPane::Right);
        return TRUE;
    }
    void OnFileNameChange() override { m_seen.push_back(U(GetFileName())); }
    // A non-zero result refuses the OK and keeps the dialog open. m_nRefuse starts at 1, so the
    // first call compares 1 > 0 and refuses, and the second compares 0 > 0 and accepts. Both calls
    // note the path they were asked about.
    BOOL OnFileNameOK() override
    {
        m_checked.push_back(U(GetPathName()));
        return m_nRefuse-- > 0;
    }

    CWnd m_pane;
    bool m_bAdded = false;
    int m_nRefuse = 1;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_checked;
};

TEST_F(CommonDialogTest, SubclassAddsAPaneHearsSelectionsAndMayRefuseOk)
{
    Touch("a.tvx");
    Touch("b.tvx");
    CPreviewingDialog dlg(TRUE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, ProgramString(40054));
    dlg.m_ofn.lpstrInitialDir = Folder();
    int paneIndex = -1;
    int listIndex = -1;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           QFileDialog* pDialog = dlg.GetFileDialogWidget();
                           auto* pSplitter = pDialog->findChild<QSplitter*>(QStringLiteral("splitter"));
                           paneIndex = pSplitter->indexOf(dlg.m_pane.GetWidget());
                           auto* pList = pDialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
                           // The list may sit several levels deep, so the direct child of the
                           // splitter that contains it is looked for. Its index can then be
                           // compared with the pane's. If it is not found, -1 remains and fails
                           // the check below.
                           for (int i = 0; i < pSplitter->count(); ++i)
                               if (pSplitter->widget(i)->isAncestorOf(pList))
                                   listIndex = i;
                           // Both files must be listed before they can be clicked.
                           PumpUntil([&] { return pList->model()->rowCount(pList->rootIndex()) == 2; }, 3000);
                           ClickItem(pList, "b.tvx");
                           ClickItem(pList, "a.tvx");
                           // QFileDialog makes accept protected while QDialog has it public, hence
                           // the cast. The call is virtual and still runs the file dialog's own
                           // version.
                           static_cast<QDialog*>(pDialog)->accept(); // refused once by the subclass
                           static_cast<QDialog*>(pDialog)->accept();
                       }),
              IDOK);
    EXPECT_TRUE(dlg.m_bAdded);
    EXPECT_GT(paneIndex, listIndex);
    EXPECT_GE(listIndex, 0);
    // There may be more notices than the two clicks, for instance from opening the folder, so only
    // the last two are compared. The size check keeps size() - 2 from wrapping round.
    ASSERT_GE(dlg.m_seen.size(), 2u);
    EXPECT_EQ(dlg.m_seen[dlg.m_seen.size() - 2], "b.tvx");
    EXPECT_EQ(dlg.m_seen.back(), "a.tvx");
    EXPECT_EQ(dlg.m_checked, (std::vector<std::string>{U(Path("a.tvx")), U(Path("a.tvx"))}));
    EXPECT_EQ(U(dlg.GetPathName()), U(Path("a.tvx")));
}

// A name on disk may hold any character; it comes back as the same name.
TEST_F(CommonDialogTest, NameBoxTakesCharactersCodePage932CannotHold)
{
    CFileDialog dlg(FALSE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr);
    dlg.m_ofn.lpstrInitialDir = Folder();
    QString afterBad;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           QLineEdit* pName = NameBox(dlg);
                           pName->setFocus();
                           // insert works at the cursor and runs the edit's validation, as typing
                           // does; setText would replace the whole text at once.
                           pName->insert(QStringLiteral("a"));
                           pName->insert(QString::fromUtf8("\xF0\x9F\x98\x80")); // an emoji
                           pName->insert(QString::fromUtf8("表"));
                           afterBad = pName->text();
                           dlg.GetQtDialog()->accept();
                       }),
              IDOK);
    EXPECT_EQ(afterBad.toStdString(), "a\xF0\x9F\x98\x80表");
    // The emoji has no place in code page 932 and still comes back from GetFileName. The second
    // byte of 表 in that code page is 0x5C, the backslash, so the name also shows that it is not
    // cut there as if at a path separator.
    EXPECT_EQ(U(dlg.GetFileName()), "a\xF0\x9F\x98\x80表.tvx");
}

// ---------------------------------------------------------------------------
// Colour

TEST_F(CommonDialogTest, CustomColoursAddedInOneDialogAreInTheNextOneWithTheSameArray)
{
    // The program's own array, as a colour button keeps it for the process.
    COLORREF custom[16];
    // Every well gets a different colour, so a mix-up of positions shows: well 1 is RGB(10, 200,
    // 245) and well 9 is RGB(90, 200, 165).
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(10 * i, 200, 255 - 10 * i);
    {
        CColorDialog first(RGB(1, 2, 3), CC_FULLOPEN);
        first.m_cc.lpCustColors = custom;
        QColor shownAt9;
        ASSERT_EQ(RunModal(first,
                           [&] {
                               QColorDialog* pDialog = first.GetColorDialogWidget();
                               EXPECT_EQ(pDialog->currentColor(), QColor(1, 2, 3));
                               // Platform well 9 (second row, second column) is Qt's well 3.
                               shownAt9 = QColorDialog::customColor(3);
                               // The user adds a colour to the custom wells and picks another.
                               QColorDialog::setCustomColor(0, QColor(0x12, 0x34, 0x56));
                               pDialog->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
                               static_cast<QDialog*>(pDialog)->accept();
                           }),
                  IDOK);
        // The platform numbers its wells along rows of eight, Qt down columns of two. Well 9 is
        // row 1, column 1, counted from 0, and that is 1 * 2 + 1 = 3 in Qt's order.
        EXPECT_EQ(shownAt9, QColor(90, 200, 165));
        EXPECT_EQ(first.GetColor(), RGB(0xAB, 0xCD, 0xEF));
        // On return the wells are written back into the caller's array. The well the user changed
        // has the new colour, and its neighbour keeps the old one.
        EXPECT_EQ(custom[0], RGB(0x12, 0x34, 0x56));
        EXPECT_EQ(custom[1], RGB(10, 200, 245));
    }
    // Something else uses Qt's own custom colours in between.
    CColorDialog other;
    // No array is set for this dialog, so it works with the class's saved colours. The check after
    // it finds the red there although the dialog was cancelled: changes to the wells are kept
    // whichever way it ends.
    RunModal(other, [&] {
        QColorDialog::setCustomColor(0, Qt::red);
        other.GetQtDialog()->reject();
    });
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], RGB(255, 0, 0));
    {
        CColorDialog second;
        second.m_cc.lpCustColors = custom;
        QColor well0;
        COLORREF before = 0;
        ASSERT_EQ(RunModal(second,
                           [&] {
                               well0 = QColorDialog::customColor(0);
                               before = second.GetColor();
                               second.GetQtDialog()->reject();
                           }),
                  IDCANCEL);
        // The wells come from the array handed in, not from the red that the dialog in between
        // left in Qt's shared ones.
        EXPECT_EQ(well0, QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(before, 0u);
        EXPECT_EQ(second.GetColor(), 0u); // cancelled: the colour stays
    }
}

// ---------------------------------------------------------------------------
// Font

TEST_F(CommonDialogTest, FontDialogListsNoVerticalFacesAndReadsTheLogFontBack)
{
    // The faces the platform would enumerate include "@" ones; none is listed.
    bool bEnumeratesVertical = false;
    // Makes sure that the enumeration really offers "@" faces. Without one, the later check that
    // none is listed would prove nothing.
    for (const CEnumFace& f : EnumerableFaces())
        bEnumeratesVertical = bEnumeratesVertical || f.faceName[0] == '@';
    EXPECT_TRUE(bEnumeratesVertical);

    LOGFONT lf{};
    // 105 tenths of a point at 96 dpi are 105 * 96 / 720 = 14 pixels. The negative sign means
    // character height without internal leading, and the dialog has to turn it back into "10.5".
    lf.lfHeight = -MulDiv(105, 96, 720); // 10.5 points
    lf.lfWeight = FW_BOLD;
    const CString gothic = J("ＭＳ ゴシック");
    std::strcpy(lf.lfFaceName, gothic);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOOEMFONTS | CF_SCALABLEONLY |
                             CF_EFFECTS);
    dlg.SetSampleText(J("あア亜Ａｙ　１ ｱｲｳAy124"));
    std::vector<std::string> faces;
    std::vector<std::string> sizes;
    std::string face, size, style, sample;
    bool bScriptList = true;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           QDialog* d = dlg.GetQtDialog();
                           auto* pFaces = d->findChild<QListWidget*>(QStringLiteral("faceList"));
                           for (int i = 0; i < pFaces->count(); ++i)
                               faces.push_back(pFaces->item(i)->text().toStdString());
                           auto* pSizes = d->findChild<QListWidget*>(QStringLiteral("sizeList"));
                           for (int i = 0; i < pSizes->count(); ++i)
                               sizes.push_back(pSizes->item(i)->text().toStdString());
                           face = d->findChild<QLineEdit*>(QStringLiteral("faceEdit"))->text().toStdString();
                           size = d->findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text().toStdString();
                           style = d->findChild<QLineEdit*>(QStringLiteral("styleEdit"))->text().toStdString();
                           sample = d->findChild<QLabel*>(QStringLiteral("sample"))->text().toStdString();
                           // Exactly one combo box may exist, the one for colours; a second would
                           // be a script list. findChildren counts through all levels.
                           bScriptList = d->findChildren<QComboBox*>().size() != 1; // the colour list alone
                           // The user picks Mincho, 12 points, italic, underlined, red.
                           const QList<QListWidgetItem*> mincho =
                               pFaces->findItems(QString::fromUtf8("ＭＳ 明朝"), Qt::MatchExactly);
                           ASSERT_EQ(mincho.size(), 1);
                           pFaces->setCurrentItem(mincho.front());
                           pSizes->setCurrentItem(pSizes->findItems(QStringLiteral("12"), Qt::MatchExactly).front());
                           // Row 1 is the italic style without bold. This also drops the bold the
                           // LOGFONT came with, so the weight read back is FW_NORMAL.
                           d->findChild<QListWidget*>(QStringLiteral("styleList"))->setCurrentRow(1);
                           d->findChild<QCheckBox*>(QStringLiteral("underlineBox"))->setChecked(true);
                           d->findChild<QComboBox*>(QStringLiteral("colorCombo"))->setCurrentIndex(9);
                           d->accept();
                       }),
              IDOK);
    EXPECT_FALSE(faces.empty());
    for (const std::string& f : faces)
        EXPECT_NE(f.front(), '@') << f;
    EXPECT_NE(std::find(faces.begin(), faces.end(), "ＭＳ ゴシック"), faces.end());
    // The size 10.5 is not among the listed ones, yet the size box shows it: the edit takes values
    // the list does not have.
    EXPECT_EQ(sizes, (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                                               "28", "36", "48", "72"}));
    EXPECT_FALSE(bScriptList);
    EXPECT_EQ(face, "ＭＳ ゴシック");
    EXPECT_EQ(size, "10.5");
    EXPECT_EQ(style, "太字");
    EXPECT_EQ(sample, "あア亜Ａｙ　１ ｱｲｳAy124");

    EXPECT_EQ(U(dlg.GetFaceName()), "ＭＳ 明朝");
    // Sizes are returned in tenths of a point, so 12 points are 120.
    EXPECT_EQ(dlg.GetSize(), 120);
    EXPECT_EQ(dlg.GetWeight(), FW_NORMAL);
    EXPECT_TRUE(dlg.IsItalic());
    EXPECT_TRUE(dlg.IsUnderline());
    EXPECT_FALSE(dlg.IsStrikeOut());
    EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(U(dlg.GetStyleName()), "斜体");
    // The caller's LOGFONT is the one filled, at the screen's 96 dpi.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(U(CString(lf.lfFaceName)), "ＭＳ 明朝");
    // The structure started with a character set of 0, so this value was filled in along with the
    // chosen face.
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
}

TEST_F(CommonDialogTest, FontDialogRefusesSizesItCannotTake)
{
    // tenths is compared only where message is null, so the refused rows leave it at 0.
    struct Row
    {
        const char* name;
        const char* typed;
        DWORD flags;
        const char* message; // null: accepted
        int tenths;
    };
    const Row rows[] = {
        {"a typed size between the listed ones", "13.5", 0, nullptr, 135},
        {"not a number", "big", 0, "サイズは数値で指定してください。", 0},
        {"zero", "0", 0, "サイズは数値で指定してください。", 0},
        {"beyond the largest size", "5000", 0, "サイズは数値で指定してください。", 0},
        {"outside CF_LIMITSIZE", "30", CF_LIMITSIZE, "サイズは 8 から 24 ポイントの間で指定してください。", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        LOGFONT lf{};
        lf.lfHeight = -16;
        const CString face = J("ＭＳ Ｐゴシック");
        std::strcpy(lf.lfFaceName, face);
        CFontDialog dlg(&lf, CF_SCREENFONTS | row.flags);
        // The limits are set for every row, but they apply only with CF_LIMITSIZE. That is why 30
        // gets the message quoting 8 and 24, while 5000 without the flag gets the general one.
        dlg.m_cf.nSizeMin = 8;
        dlg.m_cf.nSizeMax = 24;
        bool bStillOpen = false;
        const INT_PTR result = RunModal(dlg, [&] {
            QDialog* d = dlg.GetQtDialog();
            d->findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->setText(QString::fromUtf8(row.typed));
            d->accept();
            // An accepted dialog is hidden by now and a refused one still visible. The refused one
            // is rejected at once, which saves waiting for the guard in RunModal.
            bStillOpen = d->isVisible();
            if (bStillOpen)
                d->reject();
        });
        if (row.message == nullptr)
        {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dlg.GetSize(), row.tenths);
            EXPECT_TRUE(m_boxes.empty());
        }
        else
        {
            EXPECT_TRUE(bStillOpen);
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, row.message);
        }
    }
}

// ---------------------------------------------------------------------------
// Print and page setup

class PrintDialogTest : public CommonDialogTest
{
protected:
    void SetUp() override
    {
        CommonDialogTest::SetUp();
        // Puts a fixed list in place of the system's printers, so the tests do not depend on the
        // machine. Office is the default; Lab has index 1 in the printer list.
        AfxSetPrinterNames(std::vector<CString>{CString("Office"), CString("Lab")}, CString("Office"));
    }
    void TearDown() override
    {
        // nullopt takes the replacement away again, which is not the same as an empty vector: that
        // one stands for a system without printers. The list outlasts the fixture, so it has to be
        // undone here.
        AfxSetPrinterNames(std::nullopt);
        CommonDialogTest::TearDown();
    }
};

TEST_F(PrintDialogTest, PrintDialogReturnsPrinterRangeAndCopies)
{
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_HIDEPRINTTOFILE);
    // The pages 1 to 12 are the range against which the typed numbers are checked and which the
    // message quotes.
    dlg.m_pd.nMinPage = 1;
    dlg.m_pd.nMaxPage = 12;
    bool bSelectionEnabled = true;
    bool bOpenAfterBadRange = false;
    QString startPrinter;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           QDialog* d = dlg.GetQtDialog();
                           auto* pPrinter = d->findChild<QComboBox*>(QStringLiteral("printerCombo"));
                           startPrinter = pPrinter->currentText();
                           pPrinter->setCurrentIndex(1);
                           // PD_NOSELECTION has to grey this choice, as the program has nothing
                           // selected to print.
                           bSelectionEnabled =
                               d->findChild<QRadioButton*>(QStringLiteral("rangeSelection"))->isEnabled();
                           d->findChild<QRadioButton*>(QStringLiteral("rangePages"))->setChecked(true);
                           d->findChild<QLineEdit*>(QStringLiteral("fromPage"))->setText(QStringLiteral("3"));
                           d->findChild<QLineEdit*>(QStringLiteral("toPage"))->setText(QStringLiteral("13"));
                           d->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
                           d->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(true);
                           d->accept(); // 13 is past the last page
                           bOpenAfterBadRange = d->isVisible();
                           // Only the wrong number is corrected. The printer, the 3 and the copies
                           // set before the refused OK must still be there, as the results below
                           // show.
                           d->findChild<QLineEdit*>(QStringLiteral("toPage"))->setText(QStringLiteral("5"));
                           d->accept();
                       }),
              IDOK);
    EXPECT_EQ(startPrinter, QStringLiteral("Office"));
    EXPECT_FALSE(bSelectionEnabled);
    EXPECT_TRUE(bOpenAfterBadRange);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "この値はページ範囲外です。\n1 から 12 までの値を入力してください。");
    EXPECT_EQ(dlg.GetDeviceName(), CString("Lab"));
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_FALSE(dlg.PrintAll());
    EXPECT_EQ(dlg.GetFromPage(), 3);
    EXPECT_EQ(dlg.GetToPage(), 5);
    // PD_USEDEVMODECOPIES: the copies and collation are the device mode's.
    EXPECT_EQ(dlg.GetCopies(), 2);
    // Returns the device mode locked, which is why it is unlocked before it is freed. After
    // DoModal both handles belong to the caller.
    LPDEVMODE pdm = dlg.GetDevMode();
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(pdm->dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(CString(pdm->dmDeviceName), CString("Lab"));
    GlobalUnlock(dlg.m_pd.hDevMode);
    GlobalFree(dlg.m_pd.hDevMode);
    GlobalFree(dlg.m_pd.hDevNames);
}

TEST_F(PrintDialogTest, PrintSetupKeepsTheSettingTheProgramHandsOn)
{
    // The program's setting from an earlier dialog: Lab, B5, landscape.
    CPrintDialog first(TRUE);
    ASSERT_EQ(RunModal(first,
                       [&] {
                           QDialog* d = first.GetQtDialog();
                           d->findChild<QComboBox*>(QStringLiteral("printerCombo"))->setCurrentIndex(1);
                           auto* pPaper = d->findChild<QComboBox*>(QStringLiteral("paperCombo"));
                           // Looks the paper up by its DMPAPER value stored with the item, so the
                           // order of the list does not matter.
                           pPaper->setCurrentIndex(pPaper->findData(int(DMPAPER_B5)));
                           d->findChild<QRadioButton*>(QStringLiteral("landscape"))->setChecked(true);
                           d->accept();
                       }),
              IDOK);
    CPrintDialog second(TRUE);
    // The second dialog takes over the handles of the first. From here on they are released once,
    // through the second; freeing them through the first as well would be a double free.
    second.m_pd.hDevMode = first.m_pd.hDevMode;
    second.m_pd.hDevNames = first.m_pd.hDevNames;
    QString printer;
    QString paper;
    bool bLandscape = false;
    ASSERT_EQ(RunModal(second,
                       [&] {
                           QDialog* d = second.GetQtDialog();
                           printer = d->findChild<QComboBox*>(QStringLiteral("printerCombo"))->currentText();
                           paper = d->findChild<QComboBox*>(QStringLiteral("paperCombo"))->currentText();
                           bLandscape = d->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
                           d->accept();
                       }),
              IDOK);
    EXPECT_EQ(printer, QStringLiteral("Lab"));
    EXPECT_EQ(paper, QStringLiteral("B5 (JIS)"));
    EXPECT_TRUE(bLandscape);
    LPDEVMODE pdm = second.GetDevMode();
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(pdm->dmPaperSize, DMPAPER_B5);
    EXPECT_EQ(pdm->dmOrientation, DMORIENT_LANDSCAPE);
    // In a DEVMODE a field counts only if its bit in dmFields is set, so the paper size alone
    // would not be enough.
    EXPECT_TRUE(pdm->dmFields & DM_PAPERSIZE);
    GlobalUnlock(second.m_pd.hDevMode);
    EXPECT_EQ(second.GetDriverName(), CString("CUPS"));
    // The Qt printer follows the setting.
    QPrinter* pPrinter = second.GetPrinter();
    EXPECT_EQ(pPrinter->pageLayout().orientation(), QPageLayout::Landscape);
    // JIS B5 is 182 by 257 mm. The page size is given upright whatever the orientation, so the
    // width stays 182 although the layout is landscape.
    EXPECT_NEAR(pPrinter->pageLayout().pageSize().size(QPageSize::Millimeter).width(), 182.0, 0.5);
    GlobalFree(second.m_pd.hDevMode);
    GlobalFree(second.m_pd.hDevNames);
}

TEST_F(PrintDialogTest, WithoutPrintersThePrintDialogFailsAsThere)
{
    AfxSetPrinterNames(std::vector<CString>{});
    CPrintDialog dlg(FALSE);
    // Called directly and without a timer: with no printer the dialog fails before there is
    // anything to operate. The extended error gives the cause.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    EXPECT_EQ(m_boxes.size(), 1u);
    CPrintDialog quiet(FALSE, PD_NOWARNING);
    EXPECT_EQ(quiet.DoModal(), IDCANCEL);
    // Still 1, the box of the first dialog: PD_NOWARNING fails in the same way but says nothing.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(quiet.GetDefaults());
}

TEST_F(PrintDialogTest, PageSetupValuesReadBackInTheUnitsAskedFor)
{
    // Paper and margins are both expected in the unit of the row, whereas the dialog's own boxes
    // take millimetres.
    struct Row
    {
        const char* name;
        DWORD units;
        POINT paper;
        RECT margins; // left, top, right, bottom
    };
    // A4 on its side is 297 by 210 mm. In thousandths of an inch that is 297 / 25.4 * 1000 = 11693
    // and 210 / 25.4 * 1000 = 8268, rounded. The margins of 10, 15, 20 and 25 mm become 394, 591,
    // 787 and 984 in the same way.
    const Row rows[] = {
        {"hundredths of a millimetre (this system's measure)", 0, {29700, 21000}, {1000, 1500, 2000, 2500}},
        {"thousandths of an inch", PSD_INTHOUSANDTHSOFINCHES, {11693, 8268}, {394, 591, 787, 984}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CPageSetupDialog dlg(PSD_MARGINS | row.units);
        // The same number means 10 mm in the first row and one inch, 25.4 mm, in the second. The
        // left box must show the converted value.
        dlg.m_psd.rtMargin = {1000, 1000, 1000, 1000};
        double startLeft = 0;
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               QDialog* d = dlg.GetQtDialog();
                               startLeft = d->findChild<QDoubleSpinBox*>(QStringLiteral("marginLeft"))->value();
                               auto* pPaper = d->findChild<QComboBox*>(QStringLiteral("paperCombo"));
                               pPaper->setCurrentIndex(pPaper->findData(int(DMPAPER_A4)));
                               d->findChild<QRadioButton*>(QStringLiteral("landscape"))->setChecked(true);
                               // The names, the values and the expected rectangle all follow the
                               // order left, top, right, bottom.
                               const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
                               const double mm[4] = {10, 15, 20, 25};
                               for (int i = 0; i < 4; ++i)
                                   d->findChild<QDoubleSpinBox*>(QString::fromLatin1(names[i]))->setValue(mm[i]);
                               d->accept();
                           }),
                  IDOK);
        EXPECT_NEAR(startLeft, row.units == 0 ? 10.0 : 25.4, 0.05); // 1000 of the units asked for
        EXPECT_EQ(dlg.GetPaperSize(), CSize(row.paper.x, row.paper.y));
        RECT margins;
        dlg.GetMargins(&margins, nullptr);
        EXPECT_EQ(margins.left, row.margins.left);
        EXPECT_EQ(margins.top, row.margins.top);
        EXPECT_EQ(margins.right, row.margins.right);
        EXPECT_EQ(margins.bottom, row.margins.bottom);
        if (row.units == 0)
        {
            // No unit was asked for in this row, so the dialog has to report in the flags which
            // one it used.
            EXPECT_TRUE(dlg.m_psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
        }
        LPDEVMODE pdm = dlg.GetDevMode();
        ASSERT_NE(pdm, nullptr);
        EXPECT_EQ(pdm->dmPaperSize, DMPAPER_A4);
        EXPECT_EQ(pdm->dmOrientation, DMORIENT_LANDSCAPE);
        // Each round of the loop makes its own handles and releases them here.
        GlobalUnlock(dlg.m_psd.hDevMode);
        GlobalFree(dlg.m_psd.hDevMode);
        GlobalFree(dlg.m_psd.hDevNames);
    }
}

TEST_F(PrintDialogTest, PageSetupRefusesMarginsThatLeaveNoPaper)
{
    CPageSetupDialog dlg;
    bool bStillOpen = false;
    RunModal(dlg, [&] {
        QDialog* d = dlg.GetQtDialog();
        // 150 and 60 mm add up to 210 mm, the full width of an upright A4 sheet, so nothing would
        // be left to print on. OK must then show one box and leave the dialog open.
        d->findChild<QDoubleSpinBox*>(QStringLiteral("marginLeft"))->setValue(150);
        d->findChild<QDoubleSpinBox*>(QStringLiteral("marginRight"))->setValue(60);
        d->accept();
        bStillOpen = d->isVisible();
        d->reject();
    });
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(m_boxes.size(), 1u);
}

// ---------------------------------------------------------------------------
// Folders

namespace
{
int g_nInitialized = 0;
// Callback of the folder browser. Once the dialog is up it sends the starting folder back to it;
// TRUE in wParam says that lpData is a path and not an item list. lpData is the lParam of the
// BROWSEINFO. The call is counted so the test can see that it came exactly once.
int StartAtFolder(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    if (uMsg == BFFM_INITIALIZED)
    {
        ++g_nInitialized;
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, lpData);
    }
    return 0;
}
} // namespace

TEST_F(CommonDialogTest, FolderBrowserStartsAtTheFolderAndReturnsTheChosenOne)
{
    // The counter is global and keeps its value between tests, so it starts from zero here.
    g_nInitialized = 0;
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromUtf8("資料/2024")));
    const CString start = Path("資料");
    char name[MAX_PATH] = {};
    BROWSEINFO bi{};
    bi.pszDisplayName = name;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &StartAtFolder;
    // The pointer goes through the callback to the dialog, so start has to live until
    // SHBrowseForFolder returns.
    bi.lParam = reinterpret_cast<LPARAM>(start.GetString());
    QString title;
    QString prompt;
    QString shown;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        // SHBrowseForFolder blocks and hands out no dialog object, so the action finds the window
        // as the application's active modal widget.
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        title = pDialog->windowTitle();
        prompt = pDialog->findChild<QLabel*>(QStringLiteral("prompt"))->text();
        shown = pDialog->directory().absolutePath();
        // The user opens "2024" and presses OK.
        pDialog->setDirectory(pDialog->directory().absoluteFilePath(QStringLiteral("2024")));
        static_cast<QDialog*>(pDialog)->accept();
    });
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_NE(pidl, nullptr);
    char path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    // The item list belongs to the caller. It is released only after its path has been copied out.
    ILFree(pidl);
    EXPECT_EQ(g_nInitialized, 1);
    EXPECT_EQ(title.toStdString(), "フォルダの参照");
    EXPECT_EQ(prompt.toStdString(), "フォルダを選択してください(&F):");
    EXPECT_EQ(shown, QDir(m_dir.filePath(QString::fromUtf8("資料"))).absolutePath());
    EXPECT_EQ(U(CString(path)), U(Path("資料/2024")));
    // The display name is the last part of the path alone, while SHGetPathFromIDList gives the
    // whole of it.
    EXPECT_EQ(U(CString(name)), "2024");

    // Cancelling returns nothing and keeps the folder the dialog was given.
    CFolderDialog dlg(nullptr, start);
    EXPECT_EQ(RunModal(dlg, [&] { dlg.GetQtDialog()->reject(); }), IDCANCEL);
    EXPECT_EQ(dlg.GetFolderPath(), start);
}

} // namespace common_dialog_test

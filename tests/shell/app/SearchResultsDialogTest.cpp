// Dialog 558 over a stand-in search sheet that records what the dialog asks
// of it, on a search folder of hand-made saved searches.
#include "shell/app/SearchResultsDialog.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/DateTime.h"
#include "framework/win/ListCtrl.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace search_results_dialog_test
{

namespace
{

// Each test opens the dialog modally through RunModal, whose callback selects a row, presses
// buttons and copies out what the controls show. The expectations on those copies and on the sheet
// run after the dialog has closed. The fixture writes the search folder anew for each test, so a
// deletion in one does not reach the next. Opening a search is seen in the sheet as a clear, the
// added paths, a status text and the shown list; cancelling must leave the clear count at 0.
class CStandInSheet : public CSearchSheet
{
public:
    explicit CStandInSheet(CString strFolder) : m_strFolder(std::move(strFolder)) {}
    CString GetSearchFolder() override { return m_strFolder; }
    void ClearResults() override
    {
        results.clear();
        // Counted apart from the results, since an empty list alone cannot tell a cleared sheet
        // from an untouched one.
        ++nCleared;
    }
    void AddResult(const char* pszPath) override { results.emplace_back(pszPath); }
    int GetResultCount() override { return static_cast<int>(results.size()); }
    void SetStatusText(const char* pszText) override { status = pszText; }
    void ShowResultList() override { bShown = true; }

    CString m_strFolder;
    std::vector<std::string> results;
    int nCleared = 0;
    std::string status;
    bool bShown = false;
};

class SearchResultsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        // As the program does at start-up.
        RegisterProgramStringTables();
        m_folder = scratch.Root() / "Search";
        std::filesystem::create_directory(m_folder);
        m_found1 = scratch.Root() / "plan.tvx";
        m_found2 = scratch.Root() / "memo.tvx";
        std::ofstream(m_found1) << "x";
        std::ofstream(m_found2) << "x";
        // 2026-12-16 07:00:00 UTC.
        m_time = 1797404400;
        char hex[16];
        // The saved search holds its time as upper-case hexadecimal seconds: 1797404400 is written
        // as 6B2236F0.
        std::snprintf(hex, sizeof(hex), "%lX", static_cast<unsigned long>(m_time));
        // The first line is description, time and count, parted by tabs; the paths follow. The
        // blank line, the path of a file never made and the mixed CRLF and LF endings are
        // deliberate: just the two existing files may come out.
        Write("0000A001.result", std::string(J("検索").GetString()) + "\t" + hex + "\t3\r\n" + m_found1.string() +
                                     "\r\n\r\n" + (scratch.Root() / "gone.tvx").string() + "\r\n" + m_found2.string() +
                                     "\n");
        // No tabs in the first line, and its one path leads nowhere, so this search lists with two
        // empty columns and opens with no results.
        Write("0000A002.result", "only a description\n" + (scratch.Root() / "gone.tvx").string() + "\n");
        // The other extension must keep this file out of the list; the row count of 2 depends on
        // it.
        Write("notes.txt", "not a saved search\n");
    }

    // Binary mode keeps the line endings exactly as given.
    void Write(const char* name, const std::string& text) { std::ofstream(m_folder / name, std::ios::binary) << text; }

    // The row whose description is the text.
    static int Row(CListCtrl& list, const CString& text)
    {
        // Rows are looked up by text because the tests do not rely on the order in which the
        // dialog lists the files.
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == text)
                return i;
        return -1;
    }

    static void Select(CDialog& dlg, int nRow)
    {
        auto& list = *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_SEARCH_RESULTS_LIST));
        list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    static bool Enabled(CDialog& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

    CScratchFolder scratch;
    std::filesystem::path m_folder, m_found1, m_found2;
    std::time_t m_time = 0;
};

TEST_F(SearchResultsDialogTest, ListsTheSavedSearchesAndOpensTheChosenOne)
{
    CStandInSheet sheet(CString(m_folder.c_str()));
    CSearchResultsDialog dlg(&sheet);
    // Filled while the dialog is open and compared after it closes.
    std::vector<std::vector<CString>> rows;
    std::vector<std::pair<CString, int>> columns;
    bool bOffAtFirst = false, bOnWhenChosen = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        auto& list = *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_SEARCH_RESULTS_LIST));
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemText(i, 2)});
        char title[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT | LVCF_FMT;
        column.pszText = title;
        column.cchTextMax = sizeof(title);
        // GetColumn fails past the last column, which ends the loop. Each title is copied into a
        // CString before the next pass overwrites the buffer.
        for (int i = 0; list.GetColumn(i, &column); ++i)
            columns.emplace_back(CString(title), column.fmt);
        bOffAtFirst = !Enabled(dlg, IDOK) && !Enabled(dlg, IDC_SEARCH_RESULTS_DELETE);
        Select(dlg, Row(list, J("検索")));
        bOnWhenChosen = Enabled(dlg, IDOK) && Enabled(dlg, IDC_SEARCH_RESULTS_DELETE);
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-558-search-results.png"));
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, nResult);
    EXPECT_TRUE(bOffAtFirst);
    EXPECT_TRUE(bOnWhenChosen);
    const std::vector<std::pair<CString, int>> expectedColumns = {
        {J("説明"), LVCFMT_LEFT}, {J("検索日"), LVCFMT_LEFT}, {J("該当件数"), LVCFMT_RIGHT}};
    EXPECT_EQ(expectedColumns, columns);
    // Stops the test here if a row is missing, since the lines below index both.
    ASSERT_EQ(2u, rows.size());
    // Formatted from the same time value as the file, so the expected text follows the machine's
    // time zone.
    CString strDate = CTime(m_time).Format(J("%y/%m/%d %p %I:%M"));
    // Sorting by description puts the ASCII one first and the Japanese one second, whatever order
    // the list had.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    // A first line without the other fields leaves their columns empty.
    EXPECT_EQ((std::vector<CString>{"only a description", "", ""}), rows[0]);
    EXPECT_EQ(J("検索"), rows[1][0]);
    EXPECT_EQ(LocalizeDateTimeText(strDate), rows[1][1]);
    // The recorded count is shown as stored, although only 2 of the files still exist; the status
    // text below counts those 2.
    EXPECT_EQ(CString("3"), rows[1][2]);
    // This character is in both the morning and the afternoon mark, so the check holds in any time
    // zone.
    EXPECT_NE(std::string::npos, U(rows[1][1]).find("午")) << U(rows[1][1]);

    // The deleted file is left out.
    EXPECT_EQ(1, sheet.nCleared);
    EXPECT_EQ((std::vector<std::string>{m_found1.string(), m_found2.string()}), sheet.results);
    EXPECT_EQ("2 個のテーマが見つかりました。", U(CString(sheet.status.c_str())));
    EXPECT_TRUE(sheet.bShown);
}

TEST_F(SearchResultsDialogTest, ASearchWhoseFilesAreAllGoneOpensEmpty)
{
    CStandInSheet sheet(CString(m_folder.c_str()));
    CSearchResultsDialog dlg(&sheet);
    RunModal(dlg, [&] {
        auto& list = *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_SEARCH_RESULTS_LIST));
        Select(dlg, Row(list, "only a description"));
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(sheet.results.empty());
    EXPECT_EQ("0 個のテーマが見つかりました。", U(CString(sheet.status.c_str())));
    EXPECT_TRUE(sheet.bShown);
}

TEST_F(SearchResultsDialogTest, DeleteAsksAndOnYesRemovesTheFileAndTheRow)
{
    // No must come first: both passes share one folder, and Yes removes the file that the other
    // pass needs.
    for (const int answer : {IDNO, IDYES})
    {
        SCOPED_TRACE(answer);
        CStandInSheet sheet(CString(m_folder.c_str()));
        CSearchResultsDialog dlg(&sheet);
        CMessageCapture messages;
        messages.answer = answer;
        int nRows = 0;
        bool bOff = false;
        RunModal(dlg, [&] {
            auto& list = *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_SEARCH_RESULTS_LIST));
            Select(dlg, Row(list, "only a description"));
            ClickItem(dlg, IDC_SEARCH_RESULTS_DELETE);
            nRows = list.GetItemCount();
            // After Yes the selected row is gone and both buttons go off; after No the selection
            // stays and they remain on.
            bOff = !Enabled(dlg, IDOK) && !Enabled(dlg, IDC_SEARCH_RESULTS_DELETE);
            ClickItem(dlg, IDCANCEL);
        });
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ("選択されている検索結果を削除します。", U(CString(messages[0].c_str())));
        EXPECT_EQ(answer == IDYES ? 1 : 2, nRows);
        EXPECT_EQ(answer == IDYES, bOff);
        EXPECT_EQ(answer != IDYES, std::filesystem::exists(m_folder / "0000A002.result"));
        // Cancel leaves the sheet alone.
        EXPECT_EQ(0, sheet.nCleared);
    }
}

TEST_F(SearchResultsDialogTest, AFolderWithoutSavedSearchesShowsAnEmptyList)
{
    const auto empty = scratch.Root() / "Empty";
    std::filesystem::create_directory(empty);
    CStandInSheet sheet(CString(empty.c_str()));
    CSearchResultsDialog dlg(&sheet);
    // Starts at -1 so that a callback that never ran cannot pass for an empty list.
    int nRows = -1;
    bool bOff = false;
    RunModal(dlg, [&] {
        nRows = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_SEARCH_RESULTS_LIST))->GetItemCount();
        bOff = !Enabled(dlg, IDOK) && !Enabled(dlg, IDC_SEARCH_RESULTS_DELETE);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(0, nRows);
    EXPECT_TRUE(bOff);
}

} // namespace

} // namespace search_results_dialog_test

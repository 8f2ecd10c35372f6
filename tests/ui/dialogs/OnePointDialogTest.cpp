// The tips dialog over a tips file of its own: which tip opens, "次を表示"
// going round, what closing stores, a missing or empty file, and start-up's
// rule for a tips file of a new version.
#include "ui/dialogs/OnePointDialog.h"
#include "framework/os/Profile.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace one_point_dialog_test
{

namespace
{

// Version, then three tips; the second has two lines; CR LF as a text
// editor on the other platform leaves them.
const char* const kTips = "v1\r\n"
                          "一つ目\r\n"
                          "\r\n"
                          "二つ目の一行目\r\n"
                          "二つ目の二行目\r\n"
                          "\r\n"
                          "三つ目\r\n";

class OnePointDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        SetProfileName("TivaneTest", "OnePoint");
    }
    void TearDown() override { CloseProfile(); }

    std::string WriteTips(const char* utf8)
    {
        const std::string path = (scratch.Root() / "OnePoint.txt").string();
        const CString bytes = J(utf8);
        std::ofstream(path, std::ios::binary).write(bytes.GetString(), bytes.GetLength());
        return path;
    }

    struct Seen
    {
        std::vector<CString> texts; // the tip text after opening and after each "次を表示"
        UINT nShow = 0;
        INT_PTR nResult = 0;
    };

    // Opens the dialog on the file, clicks "次を表示" nNext times, sets the
    // check box and closes with "閉じる".
    Seen Run(const std::string& path, int nNext, bool bShow, const char* pszShot = nullptr)
    {
        Seen seen;
        COnePointDialog dlg;
        dlg.m_strTipsFile = path.c_str();
        seen.nResult = RunModal(dlg, [&] {
            CString text;
            dlg.GetDlgItemText(IDC_ONE_POINT_TEXT, text);
            seen.texts.push_back(text);
            seen.nShow = dlg.IsDlgButtonChecked(IDC_ONE_POINT_SHOW);
            for (int i = 0; i < nNext; ++i)
            {
                ClickItem(dlg, IDC_ONE_POINT_NEXT);
                dlg.GetDlgItemText(IDC_ONE_POINT_TEXT, text);
                seen.texts.push_back(text);
            }
            if ((dlg.IsDlgButtonChecked(IDC_ONE_POINT_SHOW) == BST_CHECKED) != bShow)
                ClickItem(dlg, IDC_ONE_POINT_SHOW);
            if (pszShot != nullptr)
                SaveDialogScreenshot(dlg, QString::fromUtf8(pszShot));
            ClickItem(dlg, IDOK);
        });
        return seen;
    }

    CScratchFolder scratch;
};

TEST_F(OnePointDialogTest, ShowsTheStoredTipStepsRoundAndStoresTheNext)
{
    struct Row
    {
        const char* name;
        int nStoredIndex;
        int nNext;
        std::vector<const char*> texts;
        int nIndexAfter;
    } rows[] = {
        {"first", 0, 0, {"一つ目\n"}, 1},
        {"lines_joined", 1, 0, {"二つ目の一行目\n二つ目の二行目\n"}, 2},
        {"next", 0, 1, {"一つ目\n", "二つ目の一行目\n二つ目の二行目\n"}, 2},
        {"after_the_last_the_first", 2, 1, {"三つ目\n", "一つ目\n"}, 1},
        {"index_past_the_end", 7, 0, {"一つ目\n"}, 1},
        {"index_negative", -3, 0, {"一つ目\n"}, 1},
    };
    const std::string path = WriteTips(kTips);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WriteProfileInt("OnePoint", "Index", row.nStoredIndex);
        const Seen seen = Run(path, row.nNext, true);
        EXPECT_EQ(seen.nResult, IDOK);
        ASSERT_EQ(seen.texts.size(), row.texts.size());
        for (size_t i = 0; i < row.texts.size(); ++i)
            EXPECT_EQ(seen.texts[i], J(row.texts[i])) << i;
        EXPECT_EQ(static_cast<int>(GetProfileInt("OnePoint", "Index", -1)), row.nIndexAfter);
    }
}

TEST_F(OnePointDialogTest, TheCheckBoxIsTheStoredShowSetting)
{
    const std::string path = WriteTips(kTips);
    WriteProfileString("OnePoint", "Show", nullptr);
    Seen seen = Run(path, 0, true);
    EXPECT_EQ(seen.nShow, static_cast<UINT>(BST_UNCHECKED)); // off unless stored
    EXPECT_EQ(GetProfileInt("OnePoint", "Show", -1), 1u);
    seen = Run(path, 0, false);
    EXPECT_EQ(seen.nShow, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(GetProfileInt("OnePoint", "Show", -1), 0u);
}

TEST_F(OnePointDialogTest, AFileWithoutTipsOrNoFile)
{
    WriteProfileInt("OnePoint", "Index", 2);
    Seen seen = Run(WriteTips("v1\r\n"), 1, false);
    EXPECT_EQ(seen.texts, (std::vector<CString>{"", ""}));
    EXPECT_EQ(GetProfileInt("OnePoint", "Index", -1), 1u);

    WriteProfileInt("OnePoint", "Index", 2);
    const CString strMissing = J("ワンポイントのデータが見つかりません。\nワンポイントは使用できません。");
    seen = Run((scratch.Root() / "none.txt").string(), 1, false, TIVANE_BINARY_DIR "/ui-dialogs-one-point-missing.png");
    EXPECT_EQ(seen.texts, (std::vector<CString>{strMissing, strMissing}));
    EXPECT_EQ(GetProfileInt("OnePoint", "Index", -1), 0u);
}

TEST_F(OnePointDialogTest, ANewTipsVersionTurnsTheTipsOnFromTheFirst)
{
    const std::string path = WriteTips(kTips);
    WriteProfileInt("OnePoint", "Show", 0);
    WriteProfileInt("OnePoint", "Index", 2);
    WriteProfileString("OnePoint", "Version", "v0");
    EXPECT_TRUE(COnePointDialog::IsDueAtStartup(path.c_str()));
    EXPECT_EQ(GetProfileInt("OnePoint", "Show", -1), 1u);
    EXPECT_EQ(GetProfileInt("OnePoint", "Index", -1), 0u);
    EXPECT_EQ(GetProfileString("OnePoint", "Version"), CString("v1"));
    EXPECT_EQ(Run(path, 0, false).texts.front(), J("一つ目\n"));

    // The same version: "Show" decides, on when it was never stored.
    EXPECT_FALSE(COnePointDialog::IsDueAtStartup(path.c_str()));
    WriteProfileString("OnePoint", "Show", nullptr);
    EXPECT_TRUE(COnePointDialog::IsDueAtStartup(path.c_str()));
    EXPECT_FALSE(COnePointDialog::IsDueAtStartup((scratch.Root() / "none.txt").c_str()));
}

// The program's own tips file: a version line and real tips, each shown whole.
TEST_F(OnePointDialogTest, TheProgramsTipsFileReadsAsTips)
{
    const std::string path = TIVANE_SOURCE_DIR "/resources/Program/OnePoint.txt";
    WriteProfileInt("OnePoint", "Index", 0);
    const Seen seen = Run(path, 6, true, TIVANE_BINARY_DIR "/ui-dialogs-one-point.png");
    ASSERT_EQ(seen.texts.size(), 7u);
    for (const CString& text : seen.texts)
    {
        EXPECT_GT(text.GetLength(), 20);
        EXPECT_EQ(text.Find("\r"), -1);
        EXPECT_EQ(text.Right(1), CString("\n"));
    }
    // Six steps round seven tips come back to none of the first: all differ.
    for (size_t i = 0; i < seen.texts.size(); ++i)
        for (size_t j = i + 1; j < seen.texts.size(); ++j)
            EXPECT_NE(seen.texts[i], seen.texts[j]);
}

} // namespace

} // namespace one_point_dialog_test

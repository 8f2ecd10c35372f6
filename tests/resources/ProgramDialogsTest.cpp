// The program's dialog templates: each one found by its id with its exact
// caption, every text held by code page 932 (nothing became '?'), each
// control id given once, and every control inside its dialog.
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/FontDialogs.h"

#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <set>

// This file's own names, apart from those of the files built with it.
namespace program_dialogs_test
{

namespace
{

TEST(ProgramDialogsTest, TemplatesAreWholeAndTheirTextsExact)
{
    RegisterProgramDialogs();
    RegisterProgramDialogs(); // once is once
    struct Row
    {
        UINT nID;
        const char* caption;
    } rows[] = {
        // clang-format off
        {IDD_WINDOW_LIST, "ウィンドウの一覧"},
        {IDD_ZOOM, "表示倍率"},
        {IDD_ONE_POINT, "ワンポイント"},
        {IDD_FILE_INFO, "ファイル情報"},
        {IDD_TEXT_STYLE, "スタイル"},
        {IDD_TEXT_ALIGN, "テキスト"},
        {IDD_FONT_PAGE, "　フォント　"},
        {IDD_SPECIAL_EFFECTS, "特殊効果"},
        {IDD_RICHTEXT_FONT_PAGE, "　フォント　"},
        // clang-format on
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nID);
        const CDialogTemplate* pTemplate = AfxFindDialogTemplate(row.nID);
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate, ProgramDialogTemplates().Lookup(row.nID));
        EXPECT_EQ(pTemplate->strCaption, J(row.caption));
        std::set<UINT> ids;
        for (const CDialogItemTemplate& item : pTemplate->items)
        {
            SCOPED_TRACE(item.nID);
            EXPECT_EQ(item.strText.Find('?'), -1);
            if (item.nID != 0xFFFF)
            {
                EXPECT_TRUE(ids.insert(item.nID).second);
            }
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            EXPECT_LE(item.x + item.cx, pTemplate->cx);
            EXPECT_LE(item.y + item.cy, pTemplate->cy);
        }
    }
    // Texts the dialogs are known by.
    const CDialogTemplate* pZoom = AfxFindDialogTemplate(IDD_ZOOM);
    ASSERT_NE(pZoom, nullptr);
    int nOther = 0;
    for (const CDialogItemTemplate& item : pZoom->items)
    {
        if (item.nID == IDC_ZOOM_OTHER)
            nOther += item.strText == J("その他(&O)");
        if (item.nID == IDC_ZOOM_100)
            nOther += item.strText == J("１００％(&N)");
    }
    EXPECT_EQ(nOther, 2);
}

} // namespace

} // namespace program_dialogs_test

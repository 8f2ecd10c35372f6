// The clipboard hand-over of a text export: the block is the text, its CR LF
// and Flush's zero byte, under the writer's format; other programs find the
// rich forms under their MIME types.
#include "foundation/window/TextOutClipboard.h"

#include "foundation/files/TextOutFile.h"
#include "framework/win/Clipboard.h"
#include "framework/win/Wnd.h"
#include "tests/support/GlobalBytes.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace text_out_clipboard_test
{

namespace
{

class TextOutClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "clip", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override { CloseClipboard(); }
    CWnd m_wnd;
};

TEST_F(TextOutClipboardTest, TheBlockIsTheTextAndItsZeroUnderTheFormat)
{
    struct Row
    {
        const char* name;
        const char* format; // null: CF_TEXT
        const char* text;
        std::string block;
        const char* mime; // what other programs read, null for none checked
    } rows[] = {
        {"text", nullptr, "a\nb", std::string("a\r\nb\0", 5), nullptr},
        {"empty_export", nullptr, "", std::string("\0", 1), nullptr},
        {"rtf", "Rich Text Format", "{\\rtf1 x\n}", std::string("{\\rtf1 x\r\n}\0", 12), "text/rtf"},
        {"html", "HTML Format", "<p>x</p>\n", std::string("<p>x</p>\r\n\0", 11), "text/html"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const UINT nFormat = row.format != nullptr ? RegisterClipboardFormat(row.format) : CF_TEXT;
        CTextOutFile file;
        file.WriteString(row.text);
        file.Flush();
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        ASSERT_TRUE(EmptyClipboard());
        EXPECT_TRUE(SetTextOutClipboardData(file, nFormat));
        file.Close();
        const std::vector<BYTE> bytes = BytesOf(GetClipboardData(nFormat));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.block);
        ASSERT_TRUE(CloseClipboard());
        if (row.mime != nullptr)
        {
            const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
            ASSERT_NE(pData, nullptr);
            EXPECT_EQ(pData->data(QString::fromLatin1(row.mime)),
                      QByteArray(row.block.data(), static_cast<qsizetype>(row.block.size())));
        }
    }
}

TEST_F(TextOutClipboardTest, AFileExportHandsNothingOver)
{
    CScratchFolder scratch;
    const std::string path = (scratch.Root() / "a.txt").string();
    CTextOutFile file(path.c_str());
    file.WriteString("a\n");
    file.Flush();
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(SetTextOutClipboardData(file, CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
    file.Close();
}

} // namespace

} // namespace text_out_clipboard_test

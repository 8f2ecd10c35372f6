// The document view's clipboard as another program reads it through the
// toolkit, the entry's clipboard commands, and the copy to the word
// processor against stand-ins of the desktop's tools.
#include "tests/views/outline/OutlineHarness.h"

#include <QClipboard>
#include <QMimeData>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// This file's own names, apart from those of the files built with it.
namespace outline_clipboard_test
{

namespace
{

// Drives the view's copy, cut and paste and checks what reaches the application's clipboard and
// the paragraph's text. The word processor tests run against shell scripts that StubDesktop writes
// into the scratch folder and puts first on PATH, so it has to run before the command's state is
// asked for. The path handed to xdg-open comes back through a log file, and TearDown restores
// PATH. Where the outcome depends on the build, the tests call WriteRtf on a probe file to learn
// which result to expect.
class OutlineViewClipboard : public OutlineHarness
{
protected:
    void TearDown() override
    {
        // PATH belongs to the whole process, so later tests would still find the stubs if it were
        // not put back. A test that never called StubDesktop has nothing saved here.
        if (!m_strOldPath.empty())
            setenv("PATH", m_strOldPath.c_str(), 1);
        OutlineHarness::TearDown();
    }
    // xdg-mime answering with a handler (or nothing) and xdg-open writing
    // the file it was given, first on PATH.
    std::filesystem::path StubDesktop(bool bHandler)
    {
        const std::filesystem::path bin = scratch.Root() / "bin";
        std::filesystem::create_directories(bin);
        const std::filesystem::path log = scratch.Root() / "opened.txt";
        auto write = [&bin](const char* name, const std::string& body) {
            const std::filesystem::path p = bin / name;
            std::ofstream(p) << "#!/bin/sh\n" << body;
            // A file made by ofstream has no execute bit, and a script on PATH can be started only
            // with one.
            std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        };
        // Without a handler the stub still succeeds but prints nothing, so the answer is "no
        // handler" and not a failed tool.
        write("xdg-mime", bHandler ? "echo libreoffice-writer.desktop\n" : "exit 0\n");
        // Whole or not at all: the test reads the log as soon as it shows.
        write("xdg-open", "printf '%s\\n' \"$1\" > '" + log.string() + ".part' && mv '" + log.string() + ".part' '" +
                              log.string() + "'\n");
        m_strOldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        // The stub folder goes in front of the old PATH and does not replace it, because the
        // xdg-open script itself still needs mv from there.
        setenv("PATH", (bin.string() + ":" + m_strOldPath).c_str(), 1);
        return log;
    }
    std::string m_strOldPath;
};

TEST_F(OutlineViewClipboard, CopyWithoutAnEntryPlacesTheOutlineInEveryForm)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("見出し");
    Child(a, "子");
    Paint();
    OutlineCommand(ID_EDIT_COPY);
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(pData->hasText());
    EXPECT_NE(pData->text().indexOf(QString::fromUtf8("見出し")), -1);
    EXPECT_NE(pData->text().indexOf(QString::fromUtf8("子")), -1);
    const std::filesystem::path probe = scratch.Root() / "probe.rtf";
    // The probe shows whether this build can write rich text. The plain text checked above is
    // expected either way, so only the rich forms are skipped.
    if (!view.WriteRtf(probe.string().c_str()))
        GTEST_SKIP() << "the writers are not in this build";
    EXPECT_TRUE(pData->hasFormat("text/rtf"));
    EXPECT_TRUE(pData->hasFormat("text/html"));
    EXPECT_TRUE(pData->data("text/rtf").startsWith("{\\rtf1"));
}

TEST_F(OutlineViewClipboard, TheEntrysClipboardCommandsWorkOnItsSelection)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("abcdef");
    Paint();
    const CRect rc(a->m_ObjectData.DocumentDispPos);
    // Two units inside the left edge is on the text, which opens the entry. A click just left of
    // the edge would select the paragraph instead.
    ClickOutline(ClientOf(CPoint(rc.left + 2, rc.top + rc.Height() / 2)));
    ASSERT_NE(view.GetEntry(), nullptr);
    // With an entry open, copy follows the entry's selection, which is still empty here. Without
    // an entry it would be enabled for the whole outline.
    EXPECT_FALSE(OutlineEnabled(ID_EDIT_COPY));
    EXPECT_FALSE(OutlineEnabled(ID_EDIT_CUT));
    // Positions 0 to 3 mark "abc" in "abcdef". The cut leaves "def", and pasting at position 3,
    // its end, gives "defabc".
    view.GetEntry()->SetSel(0, 3);
    EXPECT_TRUE(OutlineEnabled(ID_EDIT_COPY));
    EXPECT_TRUE(OutlineEnabled(ID_EDIT_CUT));
    OutlineCommand(ID_EDIT_CUT);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "abc");
    EXPECT_TRUE(OutlineEnabled(ID_EDIT_PASTE));
    view.GetEntry()->SetSel(3, 3);
    OutlineCommand(ID_EDIT_PASTE);
    // The element keeps its old text while the entry is open, so its text can be compared only
    // after the edit has ended.
    view.EndInPlaceEdit(true);
    EXPECT_EQ(U(a->GetText(false)), "defabc");
}

TEST_F(OutlineViewClipboard, TheWordProcessorCopyOpensAPrivateRtfWithTheDesktopsHandler)
{
    const std::filesystem::path log = StubDesktop(true);
    CDocumentView& view = OpenOutline();
    Card("見出し");
    Paint();
    EXPECT_TRUE(OutlineEnabled(ID_COPY_TO_WORD));
    CScriptedOutlineDialogs dialogs;
    SetOutlineDialogs(&dialogs);
    OutlineCommand(ID_COPY_TO_WORD);
    const std::filesystem::path probe = scratch.Root() / "probe.rtf";
    if (!view.WriteRtf(probe.string().c_str()))
    {
        // Without the writer the failure is said, and nothing is opened.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], "ワープロへ渡すリッチテキストを書き込めませんでした。");
        EXPECT_FALSE(std::filesystem::exists(log));
        return;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    // The stub runs as a process of its own, so the log may show up later. The loop waits at most
    // 1000 times 10 ms, about ten seconds, and handles events meanwhile.
    for (int i = 0; i < 1000 && !std::filesystem::exists(log); ++i)
        QTest::qWait(10);
    std::ifstream in(log);
    std::string opened;
    // If the log never came, the string stays empty and the checks on extension and folder fail.
    std::getline(in, opened);
    EXPECT_EQ(std::filesystem::path(opened).extension(), ".rtf");
    // A reverse search limited to position 0 can match only at the start, so 0 means the path
    // begins with the temporary folder.
    EXPECT_EQ(opened.rfind(GetTempFolder().GetString(), 0), 0u);
    EXPECT_EQ(std::filesystem::status(opened).permissions() & std::filesystem::perms::group_all,
              std::filesystem::perms::none);
}

TEST_F(OutlineViewClipboard, TheWordProcessorCopyIsGreyedWithoutAnRtfHandler)
{
    // The stub is in place before the view opens, so the empty answer is found whenever the
    // handler is asked for.
    StubDesktop(false);
    OpenOutline();
    EXPECT_FALSE(OutlineEnabled(ID_COPY_TO_WORD));
}

} // namespace

} // namespace outline_clipboard_test

// The new-document wizard: the script's reading (headers, attributes,
// colours, joined tags, the bounds on hostile files), dialog 619 driven as a
// user drives it in both modes, and File New acting on its outcome.
#include "document/PageTemplates.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "framework/win/Static.h"
#include "resources/Program/WizardDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/NewWizardDialog.h"
#include "shell/app/NewWizardScript.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/MouseInput.h"
#include "ui/gantt/GanttWizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace new_wizard_test
{

namespace
{

namespace fs = std::filesystem;

// Gives the parser its lines in code page 932. Since the loop also runs when start equals the
// size, an empty text yields one empty line, and "a\n" yields "a" and then an empty line.
std::vector<CString> Lines(const std::string& utf8)
{
    std::vector<CString> lines;
    size_t start = 0;
    while (start <= utf8.size())
    {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        lines.push_back(Utf8ToCp932(utf8.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// A folder of its own inside the program's "Templates", where the dialog
// looks up icons, pictures, templates and linked menus; removed afterwards.
class CTemplatesFixture
{
public:
    CTemplatesFixture()
    {
        // Fixtures share the program's one "Templates" folder, so the process ID keeps parallel
        // test programs apart and the counter keeps the fixtures of one program apart.
        static std::atomic<int> n{0};
        m_name = "wizard-test-" + std::to_string(getpid()) + "-" + std::to_string(n++);
        m_folder = fs::path(GetWizardTemplatesFolder().GetString()) / m_name;
        fs::create_directories(m_folder);
    }
    ~CTemplatesFixture()
    {
        // The error_code forms report a failure instead of throwing, so a file already gone cannot
        // throw out of the destructor.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
        for (const fs::path& path : m_top)
            fs::remove(path, ec);
    }
    // A copy would hold the same folder, and the first of the two to be destroyed would remove it
    // under the other.
    CTemplatesFixture(const CTemplatesFixture&) = delete;
    CTemplatesFixture& operator=(const CTemplatesFixture&) = delete;

    // The name as a script or menu writes it: relative to "Templates".
    std::string Rel(const std::string& file) const { return m_name + "/" + file; }
    fs::path Path(const std::string& file) const { return m_folder / file; }
    // A text file in code page 932 from UTF-8.
    fs::path Write(const std::string& file, const std::string& utf8) const
    {
        // The stream closes as the function returns, so the file is complete when the caller uses
        // the path.
        std::ofstream out(Path(file), std::ios::binary);
        out << Utf8ToCp932(utf8).Str();
        return Path(file);
    }
    // A text file directly in "Templates"; its plain name.
    std::string WriteTop(const std::string& file, const std::string& utf8)
    {
        // The fixture's name goes in front to avoid clashes in the shared folder. The path is kept
        // in m_top because the file lies outside m_folder and would survive its removal.
        const std::string name = m_name + "-" + file;
        m_top.push_back(m_folder.parent_path() / name);
        std::ofstream out(m_top.back(), std::ios::binary);
        out << Utf8ToCp932(utf8).Str();
        return name;
    }
    // Fills the picture with the colour and draws a white ellipse 4 pixels in from each edge, so
    // 48 by 48 holds one of 40 by 40. Sizes of 8 or less leave no room for it.
    fs::path WritePng(const std::string& file, QColor colour, int w = 48, int h = 48) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        QPainter p(&image);
        p.setPen(Qt::white);
        p.drawEllipse(4, 4, w - 8, h - 8);
        // The painter has to let go of the image before it is saved.
        p.end();
        image.save(QString::fromStdString(Path(file).string()), "PNG");
        return Path(file);
    }
    void CopyShipped(const std::string& shipped, const std::string& file) const
    {
        // An earlier copy is replaced. A missing shipped file makes copy_file throw, which fails
        // the test at this point.
        fs::copy_file(fs::path(GetWizardTemplatesFolder().GetString()) / shipped, Path(file),
                      fs::copy_options::overwrite_existing);
    }

private:
    std::string m_name;
    fs::path m_folder;
    std::vector<fs::path> m_top;
};

} // namespace

// ---- the script

TEST(NewWizardScriptTest, OnlyTheWholeHeaderLineSelectsTheScript)
{
    // Blank lines before the header, blanks around it and its letter case do not matter, but
    // further text on the same line does: "<NewWizardScript> more" is no script.
    const struct
    {
        const char* text;
        bool script;
    } cases[] = {
        {"<NewWizardScript>\n<title>A</title>", true},
        {"\n   \n  <newwizardSCRIPT>  \n<title>A</title>", true},
        {"<NewWizardScript> more\n<title>A</title>", false},
        {"[Menu]\nItem1=A", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        // Made inside the loop, so each case gets a fresh folder that is removed before the next
        // one.
        CTemplatesFixture files;
        const fs::path path = files.Write("w.dat", c.text);
        EXPECT_EQ(ReadWizardScriptFile(path.c_str(), GetWizardTemplatesFolder()) != nullptr, c.script) << c.text;
    }
    // A file that cannot be opened gives the same null as a file that is no script, so a caller
    // cannot tell the two apart by the result.
    EXPECT_EQ(ReadWizardScriptFile("/nonexistent/NewWizrd.dat", GetWizardTemplatesFolder()), nullptr);
}

TEST(NewWizardScriptTest, AttributesAreFoundAfterABlankAndEndWhereTheSyntaxSays)
{
    // A name counts at the start of the text or after a blank, in any letter case, which is why
    // xicon is not icon. An unquoted value stops at a blank, "/" or ">", so src=pics/back.png
    // gives only "pics"; quotes keep the whole path. Of two equal names the first wins.
    const struct
    {
        const char* tag;
        const char* name;
        const char* value;
    } cases[] = {
        {"icon=a.ico description=x", "icon", "a.ico"},
        {"<menu ICON=Big.ico/>", "icon", "Big.ico"},
        {"<menu xicon=a.ico/>", "icon", ""},
        {"<menu icon=a.ico>", "icon", "a.ico"},
        {"<background src=pics/back.png/>", "src", "pics"},
        {"<background src=\"pics/back.png\"/>", "src", "pics/back.png"},
        {"<menu description=\"two words\" icon=x>", "description", "two words"},
        {"<menu icon=first.ico icon=second.ico/>", "icon", "first.ico"},
        {"<menu description=\"never closed />", "description", "never closed"},
        {"<menu description=\"never closed> <more/>", "description", "never closed"},
        {"<menu description=\"open", "description", "open"},
        {"<menu description=/>", "description", ""},
    };
    // A quote left open runs to the end of the tag, or to the end of the text if the tag has none,
    // and the blank before "/>" is dropped. An empty result stands for a missing attribute as well
    // as for one without a value.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ReadWizardAttribute(c.tag, c.name)), c.value) << c.tag;
}

TEST(NewWizardScriptTest, ColoursReadAsRedGreenBlueDigits)
{
    // Decimal and "#" values are both read as red, green, blue from the top byte down: 16711680 is
    // 0xFF0000, pure red. A COLORREF keeps red in its lowest byte, so the bytes have to be turned
    // round: #123456 becomes 0x563412.
    const struct
    {
        const char* value;
        COLORREF expected;
    } cases[] = {
        {"255", RGB(0, 0, 255)},     {"#FF0000", RGB(255, 0, 0)},        {"16711680", RGB(255, 0, 0)},
        {"#00ff00", RGB(0, 255, 0)}, {"#123456", RGB(0x12, 0x34, 0x56)}, {"", RGB(1, 2, 3)},
    };
    for (const auto& c : cases)
    {
        // The colour starts at a value no other case expects, so the empty text shows that the
        // caller's colour is left alone.
        COLORREF color = RGB(1, 2, 3);
        ReadWizardColor(c.value, color);
        EXPECT_EQ(color, c.expected) << c.value;
    }
}

TEST(NewWizardScriptTest, TagsJoinOverLinesAsTheirKindSays)
{
    const auto pRoot = ParseWizardScript(Lines("<title color=255>\n"
                                               "  前半\n"
                                               "後半</title>\n"
                                               "<content>\n"
                                               "<menu icon=a.ico\n"
                                               "   description=\"三行に\n"
                                               "   わたる説明\" operation=BlankChart/>\n"
                                               "<menu description=無し operation=Affinity>\n"
                                               "<menu description=失われる operation=GanttChart/>\n"
                                               "<separator/>\n"
                                               "<page icon=p.ico>\n"
                                               "  <content>\n<menu description=下 operation=BlankChart/>\n</content>\n"
                                               "</page>\n"
                                               "<menu description=最後 operation=\"template:A4 縦\"/>\n"
                                               "</content>\n"),
                                         "/nonexistent");
    ASSERT_NE(pRoot, nullptr);
    // Title lines lose their indentation and join without a gap.
    EXPECT_EQ(U(pRoot->title), "前半後半");
    // The decimal 255 is 0x0000FF, blue. The title names no background, so white is the default
    // that remains.
    EXPECT_EQ(pRoot->textColor, RGB(0, 0, 255));
    EXPECT_EQ(pRoot->backgroundColor, RGB(255, 255, 255));
    // Six entry tags stand directly in the outer content, and one of them is swallowed by the tag
    // before it. The menu inside the page is counted on the sub-page, not here.
    ASSERT_EQ(pRoot->entries.size(), 5u);
    // Unlike the title, a menu tag keeps one blank where the line break and the indentation were.
    EXPECT_EQ(U(pRoot->entries[0]->description), "三行に わたる説明");
    EXPECT_EQ(std::string(pRoot->entries[0]->operation), "BlankChart");
    // Ended by ">" alone, the tag took in the next line: its first values
    // count and the next entry is lost.
    EXPECT_EQ(U(pRoot->entries[1]->description), "無し");
    EXPECT_EQ(std::string(pRoot->entries[1]->operation), "Affinity");
    // A separator is an entry of its own without text or sub-page, so it takes up an index like
    // the others.
    EXPECT_TRUE(pRoot->entries[2]->description.IsEmpty());
    EXPECT_EQ(pRoot->entries[2]->pSubPage, nullptr);
    // The sub-page of a page entry without a description.
    ASSERT_NE(pRoot->entries[3]->pSubPage, nullptr);
    EXPECT_TRUE(pRoot->entries[3]->description.IsEmpty());
    ASSERT_EQ(pRoot->entries[3]->pSubPage->entries.size(), 1u);
    // The quotes let the operation contain a blank; without them it would end at "template:A4".
    EXPECT_EQ(U(pRoot->entries[4]->operation), "template:A4 縦");
}

TEST(NewWizardScriptTest, HostileScriptsStayBounded)
{
    // A tag that never ends stops joining; what follows still parses.
    std::string text = "<content>\n<menu description=\"open\n";
    // The filler comes to some 700,000 bytes, none of it with a quote or a ">" that could close
    // the open description.
    for (int i = 0; i < 20000; ++i)
        text += "filler line that never ends the tag\n";
    text += "<menu description=later operation=BlankChart/>\n</content>\n";
    auto pRoot = ParseWizardScript(Lines(text), "/nonexistent");
    ASSERT_NE(pRoot, nullptr);
    // The open tag still yields an entry with its description cut at the bound, and the filler
    // after it yields none.
    ASSERT_EQ(pRoot->entries.size(), 2u);
    EXPECT_LE(pRoot->entries[0]->description.GetLength(), kMaxWizardTagBytes);
    EXPECT_EQ(std::string(pRoot->entries[1]->description), "later");

    // Pages nested past the depth bound are passed over whole, and the
    // entries after them stay where they were written.
    std::string nested = "<content>\n";
    // Four times the bound makes sure that pages are cut off. Each opened page is also closed, so
    // "after" belongs to the outermost content and must be found there.
    const int nDeep = 4 * kMaxWizardDepth;
    for (int i = 0; i < nDeep; ++i)
        nested += "<page description=level" + std::to_string(i) + ">\n<content>\n";
    for (int i = 0; i < nDeep; ++i)
        nested += "</content>\n</page>\n";
    nested += "<menu description=after operation=Affinity/>\n</content>\n";
    pRoot = ParseWizardScript(Lines(nested), "/nonexistent");
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(pRoot->entries.size(), 2u);
    EXPECT_EQ(std::string(pRoot->entries[1]->description), "after");
    // Follows the first entry of each page downwards until a page is empty or its first entry has
    // no sub-page.
    int nDepth = 0;
    for (const WizardPage* p = pRoot->entries[0]->pSubPage.get(); p != nullptr;
         p = p->entries.empty() ? nullptr : p->entries[0]->pSubPage.get())
        ++nDepth;
    // The root page uses up one level of the bound, so one sub-page fewer than kMaxWizardDepth can
    // hang below it.
    EXPECT_EQ(nDepth, kMaxWizardDepth - 1);

    // A page keeps a bounded number of entries.
    std::string many = "<content>\n";
    // Fifty entries more than the bound; the surplus is dropped and the page is kept with exactly
    // kMaxWizardEntries.
    for (int i = 0; i < kMaxWizardEntries + 50; ++i)
        many += "<separator/>\n";
    many += "</content>\n";
    EXPECT_EQ(ParseWizardScript(Lines(many), "/nonexistent")->entries.size(), static_cast<size_t>(kMaxWizardEntries));
}

TEST(NewWizardScriptTest, BackgroundPicturesAreReadWithTheirPlace)
{
    CTemplatesFixture files;
    files.WritePng("back.png", Qt::blue);
    // Joining an empty name leaves a separator at the end of the folder. The script's picture
    // names are looked up from this folder.
    const std::string folder = files.Path("").string();
    // The flags add up from three attributes: tile gives 0x1000 and justfit 0x2000, center 0x1 and
    // right 0x2, middle 0x10 and bottom 0x20. The first case is therefore 0x1022 and the second
    // 0x2011. Left, top and an unknown type add nothing, and letter case is ignored.
    const struct
    {
        std::string tag;
        bool picture;
        DWORD flags;
    } cases[] = {
        {"<background src=back.png type=TILE align=right valign=bottom/>", true, 0x1000 | 0x2 | 0x20},
        {"<background src=back.png type=justfit align=center valign=middle/>", true, 0x2000 | 0x1 | 0x10},
        // Joined with nothing between, the next line's attribute is lost.
        {"<background src=\"back.png\"\ntype=just/>", true, 0},
        {"<background src=back.png type=other align=left valign=top></background>", true, 0},
        // A missing file: no picture, and the rest is not read.
        {"<background src=gone.png type=tile/>", false, 0},
        {"<background type=tile/>", false, 0},
    };
    for (const auto& c : cases)
    {
        const auto pRoot = ParseWizardScript(Lines(c.tag), folder.c_str());
        EXPECT_EQ(!pRoot->picture.empty(), c.picture) << c.tag;
        EXPECT_EQ(pRoot->pictureFlags, c.flags) << c.tag;
    }
}

// ---- dialog 619

namespace
{

// Each test writes a script or menu, opens the dialog on it modally and works it from inside the
// modal loop. The dialog object outlives its window, so the choices are read from it after Run has
// returned.
class NewWizardDialogTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        // Registered before a test makes its dialog, since the dialog and the expected messages
        // are both drawn from the program's resources.
        RegisterProgramResources();
        RegisterProgramDialogs();
    }

    // Runs the dialog over the file; the action works it once it shows.
    INT_PTR Run(CNewWizardDialog& dlg, const std::function<void()>& action) { return RunModal(dlg, action); }

    static CStatic* Static(CWnd& dlg, UINT nID)
    {
        return dynamic_cast<CStatic*>(dlg.GetDlgItem(static_cast<int>(nID)));
    }
    // Gives the point in the dialog's coordinates, because the mouse events go to the dialog's
    // widget and not to the control. The control has to exist, as its widget is used directly.
    static QPoint Centre(CWnd& dlg, UINT nID)
    {
        QWidget* w = ItemWidget(dlg, static_cast<int>(nID));
        return w->mapTo(dlg.GetWidget(), w->rect().center());
    }
    // The pointer over a control, then a click there, as the mouse gives them.
    // The pointer moved there: the desktop's pointer too, so that the
    // moves the toolkit makes up after a repaint agree with it.
    static void Hover(CWnd& dlg, QPoint pt)
    {
        // MovePointer takes a place on the desktop and MouseMove one inside the dialog, hence the
        // mapping for the first alone.
        MovePointer(dlg.GetWidget()->mapToGlobal(pt));
        MouseMove(dlg.GetWidget(), pt);
        PumpPending();
    }
    static void ClickAt(CWnd& dlg, UINT nID)
    {
        // Worked out once and used for both steps, so the click lands exactly where the hover was.
        const QPoint pt = Centre(dlg, nID);
        Hover(dlg, pt);
        MouseClick(dlg.GetWidget(), pt);
    }
    // An index past the end gives an empty text, so a message that did not come fails the
    // comparison instead of reading outside the list.
    std::string Message(size_t i) const { return i < messages.size() ? Cp932ToUtf8(messages[i]) : std::string(); }
    static std::string ProgramString(UINT nID) { return U(LoadProgramString(nID)); }

    CTemplatesFixture files;
};

} // namespace

TEST_F(NewWizardDialogTest, ScriptEntriesEndWithTheirCodesAndTexts)
{
    files.CopyShipped("Affinity.ico", "a.ico");
    files.Write("there.tvx", "a template");
    const std::string script =
        "<NewWizardScript>\n<title>選択</title>\n<content>\n"
        "<menu icon=a.ico description=白紙 operation=blankchart toolbox=標準 partspalette=矢印/>\n"
        "<menu description=親和 operation=Affinity toolbox=\"親和図解\"/>\n"
        "<menu description=日程 operation=GanttChart partspalette=マーク/>\n"
        "<menu description=ある operation=\"file:" +
        files.Rel("there.tvx") +
        "\" toolbox=\"連関図(R)\" partspalette=矢印/>\n"
        "<menu description=ない operation=\"file:" +
        files.Rel("gone.tvx") +
        "\"/>\n"
        "<menu description=項目 operation=\"Template:A4 横\" toolbox=表の操作/>\n"
        "<menu description=空 />\n"
        "<menu description=他 operation=Unknown/>\n"
        "</content>\n";
    const fs::path path = files.Write("w.dat", script);
    // A named operation ends the dialog with its own code in any letter case: blankchart gives 6.
    // "file:" and "template:" end with IDOK and leave a path or the bare template name. Only
    // GanttChart sets the extra information. Entries 4, 6 and 7 are absent because they do not end
    // the dialog; they are clicked further down.
    const struct
    {
        int entry;
        INT_PTR code;
        std::string templatePath;
        const char* toolbox;
        const char* parts;
        LPARAM extra;
    } cases[] = {
        {0, 6, "", "標準", "矢印", 0},         {1, 32998, "", "親和図解", "", 0},
        {2, 33514, "", "", "マーク", 1},       {3, IDOK, files.Path("there.tvx").string(), "連関図(R)", "矢印", 0},
        {5, IDOK, "A4 横", "表の操作", "", 0},
    };
    for (const auto& c : cases)
    {
        // A new dialog for each case, so no choice is carried over from the case before.
        CNewWizardDialog dlg(path.c_str());
        ASSERT_TRUE(dlg.IsScriptMode());
        EXPECT_EQ(Run(dlg, [&] { ClickAt(dlg, CNewWizardDialog::kEntryTextBase + static_cast<UINT>(c.entry)); }),
                  c.code)
            << c.entry;
        EXPECT_EQ(U(dlg.GetTemplatePath()), c.templatePath) << c.entry;
        EXPECT_EQ(U(dlg.GetToolBoxTitle()), c.toolbox) << c.entry;
        EXPECT_EQ(U(dlg.GetPartsPaletteCategory()), c.parts) << c.entry;
        EXPECT_EQ(dlg.GetExtraInfo(), c.extra) << c.entry;
    }
    // Checked here so that the single message counted at the end can only come from the three
    // clicks that follow.
    EXPECT_TRUE(messages.empty());

    // A missing template says so and stays; no operation, or one unknown,
    // does nothing; Cancel ends.
    CNewWizardDialog dlg(path.c_str());
    bool bStayed = false;
    EXPECT_EQ(Run(dlg,
                  [&] {
                      for (UINT n : {4u, 6u, 7u})
                          ClickAt(dlg, CNewWizardDialog::kEntryTextBase + n);
                      // Noted before Cancel, as the window is gone once Run returns.
                      bStayed = dlg.IsWindowVisible() != FALSE;
                      ClickItem(dlg, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_TRUE(bStayed);
    // Three clicks give one message, for the missing file of entry 4; the entries without a usable
    // operation are silent.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Message(0), ProgramString(40340));
    // The path of the missing file is not left behind for a caller to open.
    EXPECT_TRUE(dlg.GetTemplatePath().IsEmpty());
}

TEST_F(NewWizardDialogTest, HoverPaintsTheDescriptionRedUnderTheHand)
{
    files.CopyShipped("Gantt.ico", "g.ico");
    const fs::path path = files.Write("w.dat", "<NewWizardScript>\n<title color=255 background=#FFFF00>帯</title>\n"
                                               "<content>\n<menu icon=\"" +
                                                   files.Rel("g.ico") +
                                                   "\" description=一番目/>\n<separator/>\n"
                                                   "<menu description=三番目/>\n</content>\n");
    CNewWizardDialog dlg(path.c_str());
    Run(dlg, [&] {
        // The title band: two blanks and the title, in the page's colours.
        CStatic* pBand = Static(dlg, CNewWizardDialog::kTitleBand);
        ASSERT_NE(pBand, nullptr);
        EXPECT_TRUE(pBand->IsWindowVisible());
        EXPECT_EQ(U(ItemText(dlg, static_cast<int>(CNewWizardDialog::kTitleBand))), "  帯");
        PumpPending();
        // The script's color=255 is blue text and background=#FFFF00 is yellow, and both reach the
        // band through its palette.
        EXPECT_EQ(pBand->GetWidget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(pBand->GetWidget()->palette().color(QPalette::Window), QColor(255, 255, 0));
        // The icon shows in its static; the separator has no text static.
        CStatic* pIcon = Static(dlg, CNewWizardDialog::kEntryIconBase);
        ASSERT_NE(pIcon, nullptr);
        EXPECT_NE(pIcon->GetIcon(), nullptr);
        EXPECT_TRUE(pIcon->IsWindowVisible());
        EXPECT_EQ(dlg.GetDlgItem(static_cast<int>(CNewWizardDialog::kEntryTextBase) + 1), nullptr);

        // The separator has index 1 although it has no text, so the third entry keeps offset 2.
        const UINT nThird = CNewWizardDialog::kEntryTextBase + 2;
        Hover(dlg, Centre(dlg, nThird));
        EXPECT_EQ(dlg.GetHoveredEntry(), 2);
        EXPECT_EQ(ItemWidget(dlg, static_cast<int>(nThird))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The hand is a cursor drawn from a picture, not the toolkit's own hand shape.
        EXPECT_EQ(dlg.GetWidget()->cursor().shape(), Qt::BitmapCursor);
        // The pointer over the icon hovers its entry; the old one is
        // plain again.
        Hover(dlg, Centre(dlg, CNewWizardDialog::kEntryIconBase));
        EXPECT_EQ(dlg.GetHoveredEntry(), 0);
        EXPECT_NE(ItemWidget(dlg, static_cast<int>(nThird))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // Three pixels from the right edge lies beside the entries, which leaves no entry hovered.
        Hover(dlg, QPoint(dlg.GetWidget()->width() - 3, 40));
        EXPECT_EQ(dlg.GetHoveredEntry(), -1);
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(NewWizardDialogTest, SubPagesAndBackWalkTheScript)
{
    // Three pages, one inside the other, each with a single entry. That entry has index 0 on each
    // page, so the same control ID leads all the way down. Only the middle page has a title.
    const fs::path path = files.Write("w.dat", "<NewWizardScript>\n<content>\n"
                                               "<page description=上へ>\n<title>中</title>\n<content>\n"
                                               "  <page description=さらに>\n<content>\n"
                                               "    <menu description=底 operation=BlankChart/>\n"
                                               "  </content>\n</page>\n"
                                               "</content>\n</page>\n</content>\n");
    CNewWizardDialog dlg(path.c_str());
    EXPECT_EQ(Run(dlg,
                  [&] {
                      // Pages are compared by address: going back has to show the very page that
                      // was left, not an equal one.
                      const WizardPage* pRoot = dlg.GetShownPage();
                      CWnd* pBack = dlg.GetDlgItem(IDC_NEW_WIZARD_BACK);
                      EXPECT_FALSE(pBack->IsWindowEnabled());
                      // A page without a title hides the band; the titled page below shows it
                      // again.
                      EXPECT_FALSE(Static(dlg, CNewWizardDialog::kTitleBand)->IsWindowVisible());
                      ClickAt(dlg, CNewWizardDialog::kEntryTextBase);
                      const WizardPage* pMiddle = dlg.GetShownPage();
                      EXPECT_NE(pMiddle, pRoot);
                      EXPECT_TRUE(pBack->IsWindowEnabled());
                      EXPECT_TRUE(Static(dlg, CNewWizardDialog::kTitleBand)->IsWindowVisible());
                      ClickAt(dlg, CNewWizardDialog::kEntryTextBase);
                      EXPECT_EQ(U(ItemText(dlg, static_cast<int>(CNewWizardDialog::kEntryTextBase))), "底");
                      ClickItem(dlg, IDC_NEW_WIZARD_BACK);
                      EXPECT_EQ(dlg.GetShownPage(), pMiddle);
                      // One step back from the third page leads to the middle one, so a further
                      // step is still possible and the button stays enabled.
                      EXPECT_TRUE(pBack->IsWindowEnabled());
                      ClickItem(dlg, IDC_NEW_WIZARD_BACK);
                      EXPECT_EQ(dlg.GetShownPage(), pRoot);
                      EXPECT_FALSE(pBack->IsWindowEnabled());
                      // Two clicks lead down to the last page again, and the third chooses its
                      // BlankChart entry, which ends the dialog with 6.
                      ClickAt(dlg, CNewWizardDialog::kEntryTextBase);
                      ClickAt(dlg, CNewWizardDialog::kEntryTextBase);
                      ClickAt(dlg, CNewWizardDialog::kEntryTextBase);
                  }),
              6);
}

TEST_F(NewWizardDialogTest, IniMenusCountChooseAndLinkFiles)
{
    files.Write("t.tvx", "a template");
    // Put directly in "Templates", because the menu below names it without any folder.
    const std::string linked =
        files.WriteTop("linked.dat", "[Menu]\nName=連結先\nItem1=L1\nItem2=L2\n[L1]\nNew=Story\n[L2]\nNew=Create\n");
    // Items are counted up to the first gap, so Item5 is not seen while Item4 is missing. Each
    // item's text is also the name of its section. A template's value ends at the comma, and the
    // blanks around the linked name are dropped.
    const fs::path path = files.Write("menu.dat", "[Menu]\nName=最初\nItem1=テンプレ\nItem2=下位\nItem3=連結\n"
                                                  "Item5=見えない\n"
                                                  "[テンプレ]\nTemplate=" +
                                                      files.Rel("t.tvx") +
                                                      ",無視\nToolBox=連関図(R)\nPartsPalette=矢印\n"
                                                      "[下位]\nTitle=下位の題\nDescription=説明\nItem1=一つ\n"
                                                      "[一つ]\nNew=Bogus\n"
                                                      "[連結]\nFile=  " +
                                                      linked + "  \n");
    CNewWizardDialog dlg(path.c_str());
    // Without the script header the file is taken as a menu, which uses the item controls instead
    // of the entry controls.
    ASSERT_FALSE(dlg.IsScriptMode());
    CString strTexts[3];
    EXPECT_EQ(Run(dlg,
                  [&] {
                      EXPECT_EQ(dlg.GetItemCount(), 3);
                      CString strCaption;
                      dlg.GetWindowText(strCaption);
                      EXPECT_EQ(U(strCaption), "最初");
                      // Copied now and compared after the dialog has closed, since opening the
                      // sub-menu fills the same controls anew.
                      strTexts[0] = ItemText(dlg, static_cast<int>(CNewWizardDialog::kItemTitleBase) + 1);
                      strTexts[1] = ItemText(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase) + 1);
                      strTexts[2] = ItemText(dlg, static_cast<int>(CNewWizardDialog::kItemDescriptionBase) + 1);
                      // A sub-menu of one item is shown, not acted on; its
                      // invalid form says so and stays.
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase) + 1);
                      EXPECT_EQ(dlg.GetItemCount(), 1);
                      // The section's New=Bogus names no known form, so the menu is still there
                      // and its message is the only one of this test.
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase));
                      EXPECT_EQ(dlg.GetItemCount(), 1);
                      ClickItem(dlg, IDC_NEW_WIZARD_BACK);
                      EXPECT_FALSE(dlg.GetDlgItem(IDC_NEW_WIZARD_BACK)->IsWindowEnabled());
                      // The item left is the one focused on return.
                      EXPECT_EQ(LOWORD(dlg.GetDefID()), CNewWizardDialog::kItemButtonBase + 1);
                      // A linked file by its plain name, in "Templates".
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase) + 2);
                      dlg.GetWindowText(strCaption);
                      EXPECT_EQ(U(strCaption), "連結先");
                      // The linked file brings its own caption and items, and Back has to restore
                      // both from the first menu.
                      EXPECT_EQ(dlg.GetItemCount(), 2);
                      ClickItem(dlg, IDC_NEW_WIZARD_BACK);
                      dlg.GetWindowText(strCaption);
                      EXPECT_EQ(U(strCaption), "最初");
                      EXPECT_EQ(dlg.GetItemCount(), 3);
                      // The first item's template exists, so this click ends the dialog with IDOK.
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase));
                  }),
              IDOK);
    // The title control shows the item's text from the menu, while the button shows the Title of
    // its section.
    EXPECT_EQ(U(strTexts[0]), "下位");
    EXPECT_EQ(U(strTexts[1]), "下位の題");
    EXPECT_EQ(U(strTexts[2]), "説明");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Message(0), ProgramString(40341));
    // The name is completed with the "Templates" folder, and the part after the comma is gone.
    EXPECT_EQ(U(dlg.GetTemplatePath()), files.Path("t.tvx").string());
    EXPECT_EQ(U(dlg.GetToolBoxTitle()), "連関図(R)");
    EXPECT_EQ(U(dlg.GetPartsPaletteCategory()), "矢印");
}

TEST_F(NewWizardDialogTest, IniLinksByPathAndMissingFilesAreTold)
{
    // New is read in any letter case and up to its comma, so "ganttchart,x" counts as the Gantt
    // chart and ends with the same code and extra information as in a script.
    const fs::path linked = files.Write("abs.dat", "[Menu]\nItem1=A1\nItem2=A2\n"
                                                   "[A1]\nNew=ganttchart,x\nToolBox=標準\nPartsPalette=マーク\n"
                                                   "[A2]\nNew=Story\n");
    // The link is a full path here, while the two missing files are plain names.
    const fs::path path = files.Write("menu.dat", "[Menu]\nItem1=絶対\nItem2=無い\nItem3=無いテンプレ\n"
                                                  "[絶対]\nFile=" +
                                                      linked.string() +
                                                      "\n[無い]\nFile=gone.dat\n"
                                                      "[無いテンプレ]\nTemplate=gone.tvx\n");
    CNewWizardDialog dlg(path.c_str());
    EXPECT_EQ(Run(dlg,
                  [&] {
                      // A missing link and a missing template give different messages, in the
                      // order of the clicks, and the first menu stays open after both.
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase) + 1);
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase) + 2);
                      EXPECT_EQ(dlg.GetItemCount(), 3);
                      // The linked menu has two items and replaces the three of the first.
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase));
                      EXPECT_EQ(dlg.GetItemCount(), 2);
                      ClickItem(dlg, static_cast<int>(CNewWizardDialog::kItemButtonBase));
                  }),
              33514);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Message(0), ProgramString(40342));
    EXPECT_EQ(Message(1), ProgramString(40340));
    EXPECT_EQ(U(dlg.GetToolBoxTitle()), "標準");
    EXPECT_EQ(U(dlg.GetPartsPaletteCategory()), "マーク");
    EXPECT_EQ(dlg.GetExtraInfo(), 1);
}

TEST_F(NewWizardDialogTest, IniFocusAndTheSingleItemOfTheFirstMenu)
{
    // The first menu's only item acts as the dialog opens.
    const fs::path single = files.Write("one.dat", "[Menu]\nItem1=唯一\n[唯一]\nNew=Create\nToolBox=親和図解\n");
    CNewWizardDialog dlgSingle(single.c_str());
    // The action is empty because the dialog ends by itself. Create in a menu gives the same code
    // as Affinity in a script.
    EXPECT_EQ(Run(dlgSingle, [] {}), 32998);
    EXPECT_EQ(U(dlgSingle.GetToolBoxTitle()), "親和図解");

    // Default is "ItemN" in any letter case or the text of an item. N counts from 1 and the
    // buttons from 0, so Item2 means button 1. A number outside the menu, an unknown text or an
    // empty one falls back to the first button.
    const struct
    {
        const char* def;
        UINT focused;
    } cases[] = {{"Item2", 1}, {"item3", 2}, {"乙", 1}, {"Item9", 0}, {"Item0", 0}, {"無い", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        const fs::path path =
            files.Write("focus.dat", std::string("[Menu]\nItem1=甲\nItem2=乙\nItem3=丙\nDefault=") + c.def + "\n");
        CNewWizardDialog dlg(path.c_str());
        UINT nDefault = 0;
        Run(dlg, [&] {
            // The low word holds the ID of the default button. It has to be read while the window
            // exists, so it comes before EndDialog.
            nDefault = LOWORD(dlg.GetDefID());
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nDefault, CNewWizardDialog::kItemButtonBase + c.focused) << c.def;
    }

    // No file: an empty menu, only Cancel works.
    CNewWizardDialog dlgNone((files.Path("none.dat")).c_str());
    EXPECT_EQ(Run(dlgNone,
                  [&] {
                      EXPECT_EQ(dlgNone.GetItemCount(), 0);
                      EXPECT_FALSE(dlgNone.GetDlgItem(IDC_NEW_WIZARD_BACK)->IsWindowEnabled());
                      ClickItem(dlgNone, IDCANCEL);
                  }),
              IDCANCEL);
}

TEST_F(NewWizardDialogTest, ShippedWizardAndMenuInPictures)
{
    // The shipped script, a picture page of our own, and the shipped menu.
    files.WritePng("tile.png", QColor(220, 235, 250), 24, 24);
    files.CopyShipped("Blank.ico", "b.ico");
    files.CopyShipped("Wizard.ico", "w.ico");
    const fs::path picture =
        files.Write("picture.dat", "<NewWizardScript>\n<title color=#FFFFFF background=#2E5C9E>背景つき</title>\n"
                                   "<background src=\"" +
                                       files.Rel("tile.png") + "\" type=tile/>\n<content>\n<menu icon=\"" +
                                       files.Rel("b.ico") + "\" description=白紙から/>\n<separator/>\n<menu icon=\"" +
                                       files.Rel("w.ico") + "\" description=ウィザードで/>\n</content>\n");
    // Each pair is the file to show and the name of the picture written to the build folder.
    const std::string shots[][2] = {
        {GetProgramFolderFile("NewWizrd.dat").GetString(), "NewWizardScript"},
        {picture.string(), "NewWizardPicture"},
        {GetProgramFolderFile("Template.dat").GetString(), "NewWizardMenu"},
    };
    for (const auto& shot : shots)
    {
        CNewWizardDialog dlg(shot[0].c_str());
        bool bSaved = false;
        Run(dlg, [&] {
            // Only script pages have entries to hover; with one hovered, the picture also shows
            // the hover colour.
            if (dlg.IsScriptMode())
                Hover(dlg, Centre(dlg, CNewWizardDialog::kEntryTextBase));
            bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromStdString(shot[1]) +
                                                   ".png");
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bSaved) << shot[1];
    }
    CNewWizardDialog shipped(GetProgramFolderFile("NewWizrd.dat"));
    ASSERT_TRUE(shipped.IsScriptMode());
    // Every template the shipped script names lies in "Templates".
    for (const auto& pEntry : shipped.GetShownPage()->entries)
    {
        // "file:" has five characters, so Mid(5) is the path after it, joined as the dialog joins
        // it.
        if (pEntry->operation.Left(5) == "file:")
        {
            EXPECT_TRUE(FileExists(JoinWizardPath(GetWizardTemplatesFolder(), pEntry->operation.Mid(5))))
                << pEntry->operation.GetString();
        }
        // An entry such as a separator names no icon, and there is nothing to look for then.
        if (!pEntry->icon.IsEmpty())
        {
            EXPECT_TRUE(FileExists(JoinWizardPath(GetWizardTemplatesFolder(), pEntry->icon)))
                << pEntry->icon.GetString();
        }
    }
}

// ---- File New with the wizard

namespace
{

// Writes down what File New hands to the main frame, so the tests can check the tool box and parts
// category without the real panes.
class CWizardFrame : public CRecordingFrame
{
public:
    void ShowWizardChoice(LPCSTR lpszToolBar, LPCSTR lpszPartsCategory) override
    {
        // An empty choice still leaves its blank: a tool box alone gives "wizard 標準 ", a category
        // alone gives "wizard  マーク".
        calls.push_back("wizard " + Cp932ToUtf8(lpszToolBar) + " " + Cp932ToUtf8(lpszPartsCategory));
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The extra information holds only while the command runs and is 0 again later, so it is
        // taken here, before the command is passed on.
        if (LOWORD(wParam) == CNewWizardDialog::kEndGanttChart && pApp != nullptr)
            extraInfo.push_back(pApp->GetWizardCommandExtraInfo());
        return CRecordingFrame::OnCommand(wParam, lParam);
    }
    // Borrowed from the fixture, and null until SetUp sets it.
    const COlvoApp* pApp = nullptr;
    std::vector<LPARAM> extraInfo;
};

class CWizardApp : public CRecordingApp
{
public:
    void SetWizardFile(const std::string& path) { m_strNewWizardData = path.c_str(); }
};

// Runs File New in a whole application whose wizard reads the test's own file. SetWizardFile has
// to be called before the command is sent.
class NewWizardFileNewTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        // The same application and frame, with the wizard's file and a
        // frame that writes the wizard's choices down.
        m_app->m_pMainWnd = nullptr;
        m_pMain->DestroyWindow();
        m_app.reset();
        auto pApp = std::make_unique<CWizardApp>();
        // The harness's owner holds the base type, so the wizard type is kept in a plain pointer
        // that m_app owns.
        m_pWizardApp = pApp.get();
        m_app = std::move(pApp);
        // Ties the document, its child window and the diagram view together; File New needs this
        // template to make a document.
        m_app->AddDocTemplate(new COlvoDocTemplate(129, RUNTIME_CLASS(COlvoDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                   RUNTIME_CLASS(CDiagramView)));
        m_pFrame = new CWizardFrame;
        m_pFrame->pApp = m_app.get();
        m_pMain = m_pFrame;
        ASSERT_TRUE(m_pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_app->m_pMainWnd = m_pMain;
    }

    // File New, with the wizard's entry chosen by a click as it shows.
    void FileNewChoosing(int nEntry)
    {
        // Set up before the command, which stays inside the modal dialog until the entry has been
        // chosen. The cast to a reference throws if another dialog comes up first.
        WhenDialogShown(m_pMain, [nEntry](CDialog& dlg) {
            auto& wizard = dynamic_cast<CNewWizardDialog&>(dlg);
            wizard.ChooseEntry(nEntry);
        });
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        // Commands that were posted rather than run at once get their turn here.
        PumpPending();
    }

    CWizardApp* m_pWizardApp = nullptr;
    CWizardFrame* m_pFrame = nullptr;
    CTemplatesFixture files;
};

} // namespace

TEST_F(NewWizardFileNewTest, ATemplateOpensAsNumberedUntitledCopies)
{
    SaveDocument(files.Path("plan.tvx"), "計画", "計画書");
    // The bytes are kept to show at the end that opening the copies did not write to the template.
    const std::string before = ReadBytes(files.Path("plan.tvx"));
    const fs::path script = files.Write(
        "w.dat", "<NewWizardScript>\n<content>\n<menu description=計画 operation=\"file:" + files.Rel("plan.tvx") +
                     "\" toolbox=\"連関図(R)\" partspalette=矢印/>\n</content>\n");
    m_pWizardApp->SetWizardFile(script.string());
    FileNewChoosing(0);
    FileNewChoosing(0);
    const std::vector<COlvoDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 2u);
    std::vector<std::string> titles{Title(docs[0]), Title(docs[1])};
    // The order of the documents is not relied on, so the titles are sorted before they are
    // compared.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"テーマ0", "テーマ1"}));
    for (COlvoDoc* pDoc : docs)
    {
        // Without a path the copy is not tied to plan.tvx, though its theme shows that the content
        // came from there.
        EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
        EXPECT_EQ(Cp932ToUtf8(pDoc->GetPage(0)->GetTheme()), "計画");
    }
    EXPECT_EQ(m_app->CountedDocuments(), 2);
    // The choices are handed over once for each File New, including the second use of the same
    // entry.
    EXPECT_EQ(m_pFrame->Calls("wizard"), (std::vector<std::string>{"wizard 連関図(R) 矢印", "wizard 連関図(R) 矢印"}));
    // The template itself stays as it was.
    EXPECT_EQ(ReadBytes(files.Path("plan.tvx")), before);
}

TEST_F(NewWizardFileNewTest, NamedCommandsRunOnTheBlankDocumentLater)
{
    const fs::path script = files.Write("w.dat", "<NewWizardScript>\n<content>\n"
                                                 "<menu description=白紙 operation=BlankChart toolbox=標準/>\n"
                                                 "<menu description=日程 operation=GanttChart partspalette=マーク/>\n"
                                                 "</content>\n");
    m_pWizardApp->SetWizardFile(script.string());
    // The chart entry's command opens the Gantt chart wizard on the new
    // document; it is cancelled as it shows.
    QTimer cancelChartWizard;
    // The chart's wizard is modal, so the test cannot go on to close it; the timer fires inside
    // that modal loop and does so. The type is checked because File New's own dialog is modal too
    // and must be left alone.
    QObject::connect(&cancelChartWizard, &QTimer::timeout, [] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pWizard = pModal != nullptr ? dynamic_cast<CGanttChartWizard*>(CWnd::FromWidget(pModal)) : nullptr)
            pWizard->EndDialog(IDCANCEL);
    });
    cancelChartWizard.start(5);
    FileNewChoosing(0);
    EXPECT_EQ(Documents().size(), 1u);
    FileNewChoosing(1);
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_EQ(m_app->CountedDocuments(), 2);
    // The command arrives after File New has returned, so the test waits for it, for at most 100
    // times 10 milliseconds.
    for (int i = 0; i < 100 && m_pFrame->extraInfo.empty(); ++i)
        QTest::qWait(10);
    cancelChartWizard.stop();
    // One value only: the frame notes it for the Gantt chart command and not for the blank
    // document of the first entry.
    EXPECT_EQ(m_pFrame->extraInfo, std::vector<LPARAM>{1});
    // Back at 0 once the command has run, so a later command does not see the wizard's value.
    EXPECT_EQ(m_pWizardApp->GetWizardCommandExtraInfo(), 0);
    EXPECT_EQ(m_pFrame->Calls("wizard"), (std::vector<std::string>{"wizard 標準 ", "wizard  マーク"}));

    // Cancel makes nothing.
    WhenDialogShown(m_pMain, [](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    PumpPending();
    EXPECT_EQ(Documents().size(), 2u);
    // A cancelled wizard hands no choice to the frame, so the count stays at the two from before.
    EXPECT_EQ(m_pFrame->Calls("wizard").size(), 2u);
}

TEST_F(NewWizardFileNewTest, ANameOfNoFileTakesThePaperOfThatPageTemplate)
{
    // Points the page templates to the scratch folder for this test. The destructor sets the usual
    // paths again, even when a fatal check returns early.
    struct CPaths
    {
        explicit CPaths(const char* pszFolder) { InitPageTemplatePaths(pszFolder); }
        ~CPaths() { InitPageTemplatePaths(); }
    } paths(scratch.Root().c_str());
    FormData paper{};
    std::strcpy(paper.Name, "B5");
    paper.Width = 1820;
    paper.Height = 2570;
    paper.Portrait = TRUE;
    // Four different margins, in the order left, top, right, bottom, so that swapped sides would
    // show in the checks of left and bottom.
    paper.Margin = RECT{111, 122, 133, 144};
    // Stored under the name in code page 932, the form in which the script's operation also
    // carries it.
    ASSERT_TRUE(WritePaperTemplate(Utf8ToCp932("会議用"), paper, 0, 0, 0, 0, 0));
    const fs::path script = files.Write("w.dat", "<NewWizardScript>\n<content>\n"
                                                 "<menu description=会議 operation=\"template:会議用\"/>\n"
                                                 "<menu description=無い operation=\"template:どこにも無い\"/>\n"
                                                 "</content>\n");
    m_pWizardApp->SetWizardFile(script.string());
    FileNewChoosing(0);
    ASSERT_EQ(Documents().size(), 1u);
    // Kept to tell the first document from the second later, as the order of the list is not
    // relied on.
    COlvoDoc* pFirst = Documents().front();
    const FormData& form = pFirst->GetCurrentPage()->GetFormBlock().Form;
    EXPECT_STREQ(form.Name, "B5");
    EXPECT_EQ(form.Width, 1820);
    EXPECT_EQ(form.Height, 2570);
    EXPECT_EQ(form.Margin.left, 111);
    EXPECT_EQ(form.Margin.bottom, 144);

    // An entry the file does not hold leaves the program's paper.
    FileNewChoosing(1);
    ASSERT_EQ(Documents().size(), 2u);
    for (COlvoDoc* pDoc : Documents())
    {
        if (pDoc != pFirst)
        {
            // A width other than 1820 shows that the second document did not inherit the B5 paper
            // of the first.
            EXPECT_NE(pDoc->GetCurrentPage()->GetFormBlock().Form.Width, 1820);
        }
    }
    // An unknown template name still makes a document that counts as new.
    EXPECT_EQ(m_app->CountedDocuments(), 2);
}

} // namespace new_wizard_test

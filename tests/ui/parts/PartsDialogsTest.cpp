// The parts palette's dialogs driven by clicks and keys over a scratch Parts
// folder and "Parts.cfg": the palette settings with its rewrite, one palette
// with its lines, preview and renaming, the part properties, making a part
// and deleting one. Each dialog leaves a screenshot in the build folder.
#include "resources/Program/PartsDialogs.h"
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/ListBox.h"
#include "model/render/ElementPaint.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/parts/CreatePartDialog.h"
#include "ui/parts/DeletePartDialog.h"
#include "ui/parts/PartPropertyDialog.h"
#include "ui/parts/PartsPaletteDialog.h"
#include "ui/parts/PartsPaletteSettingDialog.h"
#include "ui/parts/UserPart.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QListWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>

// This file's own names, apart from those of the files built with it.
namespace parts_dialogs_test
{

namespace
{

namespace fs = std::filesystem;

// Reads in binary mode so that CR LF pairs and NUL bytes arrive unchanged; the tests compare whole
// files and byte offsets. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs each dialog for real over files on disk. A test writes its parts and configuration, then
// hands RunModal a lambda that plays the user while the dialog is open; once the dialog has ended,
// the test checks its result, its public members and the files. Message boxes do not wait for a
// user: their texts gather in messages, and messages.answer, set before the click that asks, is
// the button they return.
class PartsDialogsTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        RegisterProgramDialogs();
        RegisterKindPainters();
        // Every test starts from an empty Parts folder and no configuration,
        // and leaves neither behind: one puts a folder where "Parts.cfg"
        // belongs, and the data folder may be kept from test to test.
        folder = GetPartsFolderPath().GetString();
        config = GetPartsConfigPath().GetString();
        fs::remove_all(folder);
        fs::remove_all(config);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // With an error code the removals do not throw, so the base class is still torn down when
        // something cannot be deleted.
        std::error_code error;
        fs::remove_all(folder, error);
        fs::remove_all(config, error);
        CProgramDocumentTest::TearDown();
    }

    // A part of one card with its text, named in its header.
    void MakePart(const char* pszFile, const char* utf8Name)
    {
        COlvoObject card(ElementKind::Card, &GetAppStyleTable());
        card.SetText("part");
        card.SetRect(CRect(0, 0, 100, 40));
        CFile file;
        // A fatal assertion leaves only this helper, not the test that called it, so a part that
        // could not be created also shows up later as a missing file.
        ASSERT_TRUE(file.Open((fs::path(folder) / pszFile).c_str(), CFile::modeCreate | CFile::modeWrite));
        // The header takes its size from the card as measured at 100 percent, plus 2 each way, not
        // from the 100 x 40 given above. A test that needs the size should read it back from the
        // header.
        const CRect rc = card.GetRect(100, false, false, true, true);
        WritePartsElements(file, MakePartsHeader(J(utf8Name), 1, rc.Width() + 2, rc.Height() + 2), {&card});
        file.Close();
    }

    void WriteConfig(const char* utf8)
    {
        // The text is converted from UTF-8 to the program's double-byte encoding first. Binary
        // mode then keeps the plain LF line ends, so the tests also show that the reader accepts
        // them, while the program itself writes CR LF.
        const CString text = J(utf8);
        std::ofstream(config, std::ios::binary).write(text.GetString(), text.GetLength());
    }

    // Types the text into the control as the input method commits it.
    static void TypeInto(CDialog& dlg, int nID, const char* utf8)
    {
        QWidget* w = ItemWidget(dlg, nID);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        // Selects the whole text, so that the commit replaces what the control holds instead of
        // being inserted into it.
        dlg.SendDlgItemMessage(nID, EM_SETSEL, 0, -1);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(w, &commit);
    }

    static void ClickLine(CWnd& dlg, int nLine, bool bDouble = false)
    {
        auto* pList = qobject_cast<QListWidget*>(ItemWidget(dlg, IDC_PARTS_LIST));
        ASSERT_NE(pList, nullptr);
        // Item rectangles are in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself. The line must exist.
        const QPoint at = pList->visualItemRect(pList->item(nLine)).center();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (bDouble)
            QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static std::vector<std::string> Lines(CDialog& dlg)
    {
        // Gives the lines from top to bottom as UTF-8, to compare with the literals here. In the
        // dialog of one palette a line is the part's name, a tab and its file name.
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_PARTS_LIST));
        std::vector<std::string> lines;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CString text;
            pList->GetText(i, text);
            lines.push_back(U(text));
        }
        return lines;
    }

    // Types the text into the combo box's edit as the input method commits it.
    static void TypeIntoCombo(CDialog& dlg, const char* utf8)
    {
        QWidget* pBox = ItemWidget(dlg, IDC_PARTS_CATEGORY);
        pBox->setFocus();
        // The key and the commit must reach the edit inside the combo box. Where the focus has
        // passed to a child, that child is the target; otherwise the box itself is.
        QWidget* pEdit = pBox->focusWidget() != nullptr ? pBox->focusWidget() : pBox;
        // Selects the text of the current category, so that the typed one replaces it rather than
        // joining it.
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(pEdit, &commit);
    }

    static bool Enabled(CDialog& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

    static QString Shot(const char* name) { return QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromUtf8(name); }

    std::string folder;
    std::string config;
};

TEST_F(PartsDialogsTest, PaletteSettingsAddMoveDeleteAndRewriteTheFile)
{
    // Keys 1 to 3 only give the order; the number after the comma names the section that holds the
    // palette's files. Moving a palette must therefore change its key and leave its number alone.
    WriteConfig("[-CATEGORY-]\n1=矢印, 10\n2=マーク, 20\n3=古い, 30\n"
                "[10]\n0=ar@*.iop\n1=USR@0001.iop\n[20]\n0=mk@*.iop\n[30]\n1=x.iop\n");
    CPartsPaletteSettingDialog dlg;
    const INT_PTR nResult = RunModal(dlg, [&] {
        EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"矢印", "マーク", "古い"}));
        // Nothing is selected when the dialog opens, so none of the buttons that act on a line may
        // be enabled.
        for (int nID : {IDC_PARTS_SETTINGS, IDC_PARTS_DELETE, IDC_PARTS_UP, IDC_PARTS_DOWN})
            EXPECT_FALSE(Enabled(dlg, nID)) << nID;
        ClickLine(dlg, 0);
        EXPECT_TRUE(Enabled(dlg, IDC_PARTS_SETTINGS));
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_UP));
        EXPECT_TRUE(Enabled(dlg, IDC_PARTS_DOWN));
        ClickItem(dlg, IDC_PARTS_DOWN);
        EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"マーク", "矢印", "古い"}));
        // The selection moves with the line: it is now the second of three, so it can go up again.
        EXPECT_TRUE(Enabled(dlg, IDC_PARTS_UP));

        // A new palette through dialog 600, typed and entered with Return.
        WhenDialogShown(&dlg, [&](CDialog& add) {
            EXPECT_FALSE(Enabled(add, IDOK));
            TypeInto(add, IDC_PARTS_NAME, "新規");
            EXPECT_TRUE(Enabled(add, IDOK));
            SaveDialogScreenshot(add, Shot("ui-parts-600-add-palette.png"));
            SendKey(ItemWidget(add, IDC_PARTS_NAME), Qt::Key_Return);
        });
        ClickItem(dlg, IDC_PARTS_ADD);
        EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"マーク", "矢印", "古い", "新規"}));
        // The new palette is selected at the end of the list, so it cannot move down.
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_DOWN));

        // Deleting asks first; No keeps the line.
        ClickLine(dlg, 2);
        messages.answer = IDNO;
        ClickItem(dlg, IDC_PARTS_DELETE);
        EXPECT_EQ(Lines(dlg).size(), 4u);
        messages.answer = IDYES;
        ClickItem(dlg, IDC_PARTS_DELETE);
        EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"マーク", "矢印", "新規"}));
        // After a deletion no line is selected, which disables the very button that was just
        // clicked.
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_DELETE));
        // The low word holds the id of the default button and the high word a flag, hence the
        // mask. Return must lead to OK again and not to the disabled Delete.
        EXPECT_EQ(dlg.GetDefID() & 0xFFFF, static_cast<DWORD>(IDOK));
        ClickLine(dlg, 1);
        SaveDialogScreenshot(dlg, Shot("ui-parts-599-palette-settings.png"));
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    // One question for the No and one for the Yes.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], J("選択されているパーツパレットを削除しますか?").GetString());

    const std::vector<PartsCategory> read = ReadPartsCategories(config.c_str());
    ASSERT_EQ(read.size(), 3u);
    // The number of a new palette is the program's choice, so it is read back instead of being
    // fixed here. It must differ from the numbers in the file, from that of the palette just
    // deleted, and from -1, which the parts palette uses for its Other category.
    const LONG nNew = read[2].nNumber;
    EXPECT_NE(nNew, 10);
    EXPECT_NE(nNew, 20);
    EXPECT_NE(nNew, 30);
    EXPECT_NE(nNew, -1);
    // The keys are renumbered from 1 in list order and the sections follow the same order, so [20]
    // now stands before [10]. Section [30] went with its palette, the new one has a section
    // without entries, and a blank line separates the sections but does not follow the last.
    const std::string expected = "[-CATEGORY-]\r\n1=マーク, 20\r\n2=矢印, 10\r\n3=新規, " + std::to_string(nNew) +
                                 "\r\n\r\n[20]\r\n0=mk@*.iop\r\n\r\n[10]\r\n0=ar@*.iop\r\n1=USR@0001.iop\r\n\r\n[" +
                                 std::to_string(nNew) + "]\r\n";
    EXPECT_EQ(U(CString(ReadAll(config).c_str())), expected);
}

TEST_F(PartsDialogsTest, PaletteSettingsCancelKeepsTheFileAndAFailedWriteSaysSo)
{
    WriteConfig("[-CATEGORY-]\n1=A, 1\n2=B, 2\n");
    const std::string before = ReadAll(config);
    {
        CPartsPaletteSettingDialog dlg;
        RunModal(dlg, [&] {
            // Moves B above A first, so that there is a change for Escape to throw away.
            ClickLine(dlg, 1);
            ClickItem(dlg, IDC_PARTS_UP);
            SendKey(dlg.GetWidget(), Qt::Key_Escape);
        });
        EXPECT_EQ(ReadAll(config), before);
    }
    // Something that is no file where "Parts.cfg" belongs: OK tells so and
    // stays open, and it is left as it was.
    fs::remove(config);
    fs::create_directory(config);
    // A file inside keeps the folder from being empty, so a save that cleared the way by deleting
    // or replacing it would be noticed.
    std::ofstream(fs::path(config) / "kept");
    CPartsPaletteSettingDialog dlg;
    // Left open, the dialog is ended by the test's time limit (-2).
    const INT_PTR nResult = RunModal(
        dlg, [&] { ClickItem(dlg, IDOK); }, 1000);
    EXPECT_EQ(nResult, -2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Parts.cfg"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(config) / "kept"));
}

TEST_F(PartsDialogsTest, APaletteListsItsPartsOnceWithTheirKinds)
{
    MakePart("ar@1.iop", "右矢印");
    MakePart("ar@2.iop", "左矢印");
    MakePart("USR@0001.iop", "自作");
    // ar@1.iop is placed by the pattern and listed by name; gone.iop is
    // listed but missing; ../x.iop would leave the folder.
    CPartsPaletteDialog dlg(J("矢印"), " ar@*.iop ", {"ar@1.iop", "USR@0001.iop", "gone.iop", "../x.iop"});
    const INT_PTR nResult = RunModal(dlg, [&] {
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_PARTS_LIST));
        const std::vector<std::string> lines = Lines(dlg);
        ASSERT_EQ(lines.size(), 3u);
        // Keyed by the line's text, so that the check does not depend on the order of the list.
        std::map<std::string, DWORD_PTR> kinds;
        for (int i = 0; i < 3; ++i)
            kinds[lines[static_cast<size_t>(i)]] = pList->GetItemData(i);
        EXPECT_EQ(kinds["右矢印\tar@1.iop"], 0u);
        EXPECT_EQ(kinds["左矢印\tar@2.iop"], 1u);
        EXPECT_EQ(kinds["自作\tUSR@0001.iop"], 0u);
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_PROPERTY));

        // A part placed by the pattern cannot be removed here.
        const int nLeft = pList->FindStringExact(-1, J("左矢印\tar@2.iop"));
        ClickLine(dlg, nLeft);
        EXPECT_TRUE(Enabled(dlg, IDC_PARTS_PROPERTY));
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_DELETE));
        // The preview shows the card on the button face.
        const QImage preview = ItemWidget(dlg, IDC_PARTS_PREVIEW)->grab().toImage();
        const QRgb face = qRgb(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                               GetBValue(GetSysColor(COLOR_BTNFACE)));
        int nInk = 0;
        // Leaves out 6 pixels on each side, so that the frame of the preview is not counted as
        // part of the drawing.
        for (int y = 6; y < preview.height() - 6; ++y)
            for (int x = 6; x < preview.width() - 6; ++x)
                nInk += preview.pixel(x, y) != face ? 1 : 0;
        EXPECT_GT(nInk, 50);

        const int nOwn = pList->FindStringExact(-1, J("自作\tUSR@0001.iop"));
        ClickLine(dlg, nOwn);
        EXPECT_TRUE(Enabled(dlg, IDC_PARTS_DELETE));
        SaveDialogScreenshot(dlg, Shot("ui-parts-601-palette.png"));
        messages.answer = IDYES;
        ClickItem(dlg, IDC_PARTS_DELETE);
        // The list falls from three lines to two and the selection is lost, so Delete is disabled
        // until another line is chosen.
        EXPECT_EQ(Lines(dlg).size(), 2u);
        EXPECT_FALSE(Enabled(dlg, IDC_PARTS_DELETE));

        // The name may not be empty.
        ItemWidget(dlg, IDC_PARTS_NAME)->setFocus();
        dlg.SendDlgItemMessage(IDC_PARTS_NAME, EM_SETSEL, 0, -1);
        SendKey(ItemWidget(dlg, IDC_PARTS_NAME), Qt::Key_Delete);
        EXPECT_FALSE(Enabled(dlg, IDOK));
        TypeInto(dlg, IDC_PARTS_NAME, "矢印たち");
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(U(dlg.m_strName), "矢印たち");
    EXPECT_EQ(dlg.m_fileNames, std::vector<CString>{"ar@1.iop"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], J("選択されている部品を削除しますか？").GetString());
}

TEST_F(PartsDialogsTest, RenamingAPartFromAPaletteLeavesNoWayToCancel)
{
    MakePart("USR@0002.iop", "旧名");
    const std::string before = ReadAll(folder + "/USR@0002.iop");
    CPartsPaletteDialog dlg("P", "", {"USR@0002.iop"});
    RunModal(dlg, [&] {
        ClickLine(dlg, 0);
        // Runs inside the click on the property button below, and its OK writes the new name into
        // the part file at once. The palette dialog can no longer take that back, which is why its
        // Cancel is disabled afterwards.
        WhenDialogShown(&dlg, [&](CDialog& property) {
            CString kind;
            property.GetDlgItemText(IDC_PARTS_KIND, kind);
            EXPECT_EQ(U(kind), "ユーザ定義");
            TypeInto(property, IDC_PARTS_NAME, "新名");
            ClickItem(property, IDOK);
        });
        ClickItem(dlg, IDC_PARTS_PROPERTY);
        EXPECT_EQ(Lines(dlg), std::vector<std::string>{"新名\tUSR@0002.iop"});
        EXPECT_FALSE(Enabled(dlg, IDCANCEL));
        ClickItem(dlg, IDOK);
    });
    const std::string after = ReadAll(folder + "/USR@0002.iop");
    // The name is overwritten in place, so the file may neither grow nor shrink.
    ASSERT_EQ(after.size(), before.size());
    // Two double-byte characters and the terminating NUL make the 5 bytes compared here.
    EXPECT_EQ(after.substr(0, 5), std::string(J("新名").GetString()) + '\0');
    // The name has the first 64 bytes to itself; everything from there on, the rest of the header
    // and the elements, must be untouched.
    EXPECT_EQ(after.substr(64), before.substr(64));
}

TEST_F(PartsDialogsTest, PartPropertiesShowTheHeaderAndCutALongNameAtAWholeCharacter)
{
    MakePart("mk@1.iop", "丸");
    const std::string path = folder + "/mk@1.iop";
    CPartPropertyDialog dlg(path.c_str(), true);
    const INT_PTR nResult = RunModal(dlg, [&] {
        CString text;
        dlg.GetDlgItemText(IDC_PARTS_NAME, text);
        EXPECT_EQ(U(text), "丸");
        dlg.GetDlgItemText(IDC_PARTS_SIZE, text);
        PartsFileHeader written{};
        // The expected size comes from the file, since MakePart measures the card instead of using
        // a fixed size.
        ReadPartsHeader(path.c_str(), written);
        CString size;
        size.Format("%d x %d", written.Width, written.Height);
        EXPECT_EQ(text, size);
        EXPECT_GT(written.Width, 100);
        dlg.GetDlgItemText(IDC_PARTS_VERSION, text);
        EXPECT_EQ(text, CString("3"));
        dlg.GetDlgItemText(IDC_PARTS_KIND, text);
        EXPECT_EQ(U(text), "システム定義");
        dlg.GetDlgItemText(IDC_PARTS_FILE_NAME, text);
        EXPECT_EQ(text, CString("mk@1.iop"));
        // The name field of 64 bytes less its terminating NUL.
        EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(IDC_PARTS_NAME))->GetLimitText(), 63u);
        SaveDialogScreenshot(dlg, Shot("ui-parts-539-part-property.png"));
        // Set past the typing limit: 61 letters and two double-byte characters.
        dlg.SetDlgItemText(IDC_PARTS_NAME, (std::string(61, 'a') + J("部品").GetString()).c_str());
        SendKey(ItemWidget(dlg, IDC_PARTS_NAME), Qt::Key_Return);
    });
    ASSERT_EQ(nResult, IDOK);
    // The text set was 61 + 2 + 2 = 65 bytes. Within the 63 allowed, the 61 letters leave room for
    // exactly one double-byte character, so the first is kept whole and the second is dropped.
    EXPECT_EQ(dlg.m_strName, CString((std::string(61, 'a') + J("部").GetString()).c_str()));
    PartsFileHeader header{};
    ASSERT_TRUE(ReadPartsHeader(path.c_str(), header));
    EXPECT_EQ(GetPartsName(header), dlg.m_strName);
    EXPECT_EQ(header.Count, 1);
    // Reading the whole part again shows that the elements behind the rewritten header can still
    // be loaded.
    CPartsReader reader;
    CPartsChain chain;
    EXPECT_EQ(reader.Read(path.c_str(), chain), PartsReadResult::Read);
}

TEST_F(PartsDialogsTest, CreatePartNeedsANameAndACategory)
{
    const std::vector<PartsCategory> categories{{J("矢印"), 10, "", {}}, {J("マーク"), 20, "", {}}};
    struct Case
    {
        const char* name;
        // An index into the categories above, not a category number; -1 stands for no selection.
        int nCurrent;
        const char* typedCategory; // null: keep the selection
        const char* category;
        // True when the category is one of those listed, so that its own number must come back;
        // otherwise a new number is expected.
        bool bKnownNumber;
    };
    const Case cases[] = {
        {"current palette", 1, nullptr, "マーク", true},
        {"Other current, new name typed", -1, "新しい分類", "新しい分類", false},
        {"a new name typed over the current palette", 0, "別の分類", "別の分類", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCreatePartDialog dlg(categories, c.nCurrent);
        const INT_PTR nResult = RunModal(dlg, [&] {
            auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PARTS_CATEGORY));
            EXPECT_EQ(pCombo->GetCount(), 2);
            EXPECT_EQ(pCombo->GetCurSel(), c.nCurrent);
            EXPECT_FALSE(Enabled(dlg, IDOK));
            TypeInto(dlg, IDC_PARTS_NAME, "星");
            // A name is enough only when a category is already selected. In the case with -1, OK
            // stays disabled until a category has been typed as well.
            EXPECT_EQ(Enabled(dlg, IDOK), c.nCurrent >= 0);
            if (c.typedCategory != nullptr)
            {
                TypeIntoCombo(dlg, c.typedCategory);
                EXPECT_TRUE(Enabled(dlg, IDOK));
            }
            if (c.nCurrent >= 0)
                SaveDialogScreenshot(dlg, Shot("ui-parts-540-create-part.png"));
            ClickItem(dlg, IDOK);
        });
        ASSERT_EQ(nResult, IDOK);
        EXPECT_EQ(U(dlg.m_strName), "星");
        EXPECT_EQ(U(dlg.m_strCategory), c.category);
        if (c.bKnownNumber)
            EXPECT_EQ(dlg.m_nNumber, 20);
        else
        {
            // A category that is not listed gets a number that none of the others has, and never
            // the -1 of Other.
            EXPECT_NE(dlg.m_nNumber, 10);
            EXPECT_NE(dlg.m_nNumber, 20);
            EXPECT_NE(dlg.m_nNumber, -1);
        }
    }
}

TEST_F(PartsDialogsTest, DeletePartAsksWhichWay)
{
    for (bool bFile : {false, true})
    {
        CDeletePartDialog dlg(J("右矢印"));
        const INT_PTR nResult = RunModal(dlg, [&] {
            CString text;
            dlg.GetDlgItemText(IDC_PARTS_NAME, text);
            EXPECT_EQ(U(text), "「右矢印」 を削除しますか？");
            // Removing the part from the palette only is the preselected choice; deleting its file
            // has to be chosen. The call looks at the ids from the first to the last given and
            // returns the checked one.
            EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_PARTS_REMOVE_FROM_PALETTE, IDC_PARTS_DELETE_FILE),
                      IDC_PARTS_REMOVE_FROM_PALETTE);
            if (!bFile)
                SaveDialogScreenshot(dlg, Shot("ui-parts-912-delete-part.png"));
            if (bFile)
            {
                // The arrow key moves the radio choice within its group.
                ItemWidget(dlg, IDC_PARTS_REMOVE_FROM_PALETTE)->setFocus();
                SendKey(ItemWidget(dlg, IDC_PARTS_REMOVE_FROM_PALETTE), Qt::Key_Down);
            }
            ClickItem(dlg, IDOK);
        });
        ASSERT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_nChoice, bFile ? CDeletePartDialog::DeleteFile : CDeletePartDialog::RemoveFromPalette);
    }
}

// Adds a small page of elements to make parts from, and answers the dialog that asks for the name
// and the category.
class UserPartTest : public PartsDialogsTest
{
protected:
    void MakePage()
    {
        for (int i = 0; i < 2; ++i)
        {
            page.push_back(std::make_unique<COlvoObject>(ElementKind::Card, &GetAppStyleTable()));
            page.back()->SetText("c");
            // The cards lie side by side with a gap of 20: the first from 50 to 150, the second
            // from 170 to 270.
            page.back()->SetRect(CRect(50 + 120 * i, 40, 150 + 120 * i, 80));
            page.back()->SetSelect(true);
            // The elements are linked by plain pointers, which stay valid while the vector grows
            // because only the owning pointers move.
            if (i > 0)
                page[0]->SetNext(page[1].get());
        }
    }
    // Fills dialog 540 with the name and a typed category, then OK.
    void Answer(const char* utf8Name, const char* utf8Category)
    {
        // Must be called before CreateUserPart, which opens the dialog and does not return until
        // it is closed. The lambda runs after this method has ended, so it captures by value; the
        // texts it points to must still exist then, as literals do.
        WhenDialogShown(nullptr, [=](CDialog& dlg) {
            TypeInto(dlg, IDC_PARTS_NAME, utf8Name);
            TypeIntoCombo(dlg, utf8Category);
            ClickItem(dlg, IDOK);
        });
    }
    // Owns the elements. As a member it is destroyed after TearDown has run.
    std::vector<std::unique_ptr<COlvoObject>> page;
};

TEST_F(UserPartTest, APartIsWrittenAndEnteredInItsCategory)
{
    WriteConfig("[-CATEGORY-]\n1=矢印, 10\n[10]\n0=ar@*.iop\n1=USR@AAAA.iop\n");
    MakePage();
    const std::vector<PartsCategory> categories = ReadPartsCategories(config.c_str());

    CreatedUserPart part;
    Answer("二枚", "矢印");
    ASSERT_TRUE(CreateUserPart(page[0].get(), categories, 0, nullptr, part));
    // The typed name matches a listed category, so the part joins it under number 10 and no second
    // category of that name is made.
    EXPECT_FALSE(part.bNewCategory);
    EXPECT_EQ(part.nNumber, 10);
    EXPECT_TRUE(fs::exists(fs::path(folder) / part.strFileName.GetString()));
    // The new name goes behind the one already listed. The pattern under key 0 is not among the
    // names returned.
    EXPECT_EQ(ReadCategoryFileNames(config.c_str(), 10), (std::vector<CString>{"USR@AAAA.iop", part.strFileName}));

    CreatedUserPart second;
    Answer("別", "新分類");
    // The same elements again, this time for a category the configuration lacks. The part must get
    // a file name of its own, or it would overwrite the first.
    ASSERT_TRUE(CreateUserPart(page[0].get(), categories, 0, nullptr, second));
    EXPECT_TRUE(second.bNewCategory);
    EXPECT_NE(second.strFileName, part.strFileName);
    // The file is read afresh, because the list passed in above dates from before both parts. The
    // new category follows the old one and holds only the second part.
    const std::vector<PartsCategory> read = ReadPartsConfig(config.c_str());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(U(read[1].strName), "新分類");
    EXPECT_EQ(read[1].nNumber, second.nNumber);
    EXPECT_EQ(read[1].fileNames, std::vector<CString>{second.strFileName});
    EXPECT_TRUE(messages.empty());
}

TEST_F(UserPartTest, APartThatCannotBeWrittenIsToldAndNotEntered)
{
    WriteConfig("[-CATEGORY-]\n1=矢印, 10\n");
    const std::string before = ReadAll(config);
    MakePage();
    // Without the element services a rich-text box cannot write its text.
    page.push_back(std::make_unique<COlvoObject>(ElementKind::RichTextBox, &GetAppStyleTable()));
    page.back()->SetSelect(true);
    // The box goes to the end of the chain, behind two cards that can be written.
    page[1]->SetNext(page[2].get());
    SetElementServices(nullptr);
    CreatedUserPart part;
    // A new category is asked for, so the unchanged configuration below shows that neither the
    // part nor the category was entered.
    Answer("x", "新分類");
    EXPECT_FALSE(CreateUserPart(page[0].get(), ReadPartsCategories(config.c_str()), 0, nullptr, part));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadAll(config), before);
    // No partly written part file may stay behind either.
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace

} // namespace parts_dialogs_test

// The parts palette joined to the running program (the application's
// start-up with the program's main frame, a sample open): the palette
// settings command of the Tools menu and of the palette's own menu opens the
// settings dialog, whose OK rewrites "Parts.cfg" and reloads the palette
// (Cancel leaves both); a selection dragged from the view and dropped on the
// palette becomes a user part, written to the Parts folder and entered in
// the category named for it.
#include "document/OlvoDoc.h"
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/PartsDialogs.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PopupMenus.h"
#include "ui/parts/AddPaletteDialog.h"
#include "ui/parts/CreatePartDialog.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/parts/PartsPaletteSettingDialog.h"
#include "views/diagram/DiagramView.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace parts_palette_commands_test
{

namespace
{

namespace fs = std::filesystem;

// Each test first calls Start, which leaves the main frame, the open sample and m_pPalette ready;
// the other helpers read that state. The tests then work in the same pattern: they take a snapshot
// of the categories, the file or the elements, arm a callback for the coming dialog, send a
// command or mouse input, and compare. Results are checked on both sides, in the files on disk and
// in the live palette, so that a change reaching just one of them fails. The callbacks must be
// armed before the input that opens the dialog, since they do the typing and clicking inside it.
class PartsPaletteCommandsTest : public CProgramFrameTest
{
protected:
    // The program with the sample open and the palette shown.
    void Start()
    {
        StartProgram();
        OpenSample();
        // The command is sent just when the palette is hidden, so a palette already shown is left
        // as it is.
        if (!m_pFrame->IsPartsPaletteShown())
        {
            m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_PARTS_PALETTE, 0);
            Settle();
        }
        ASSERT_TRUE(m_pFrame->IsPartsPaletteShown());
        m_pPalette = dynamic_cast<CPartsPalette*>(m_pFrame->GetPartsPalette());
        ASSERT_NE(m_pPalette, nullptr);
        m_pPalette->WaitForThumbnails();
    }
    // The names come in the palette's own order, with the closing "その他" included.
    std::vector<std::string> PaletteCategories() const
    {
        std::vector<std::string> names;
        for (int n = 0; n < m_pPalette->GetCategoryCount(); ++n)
            names.push_back(U(m_pPalette->GetCategory(n)->GetName()));
        return names;
    }
    // Parses the file anew at each call, so the result is what is on disk and not what the palette
    // holds in memory.
    static std::vector<std::string> ConfigCategories()
    {
        std::vector<std::string> names;
        for (const PartsCategory& c : ReadPartsCategories(GetPartsConfigPath()))
            names.push_back(U(c.strName));
        return names;
    }
    // Binary mode keeps line ends untranslated, so two results compare byte for byte. A file that
    // can't be opened gives an empty string.
    static std::string ConfigBytes()
    {
        std::ifstream in(GetPartsConfigPath().GetString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Asks the frame through the command update route, so the state is known without opening a
    // menu.
    bool Enabled(UINT nID) const
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pFrame, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    // Enters the text as an input method commit and not as key presses, since Japanese text has no
    // keys of its own. It returns void because the ASSERT macros need that.
    static void TypeCategory(CDialog& dlg, const char* utf8)
    {
        auto* pCombo = qobject_cast<QComboBox*>(ItemWidget(dlg, IDC_PARTS_CATEGORY));
        ASSERT_NE(pCombo, nullptr);
        pCombo->lineEdit()->setFocus();
        // With the old text selected, the commit replaces it; otherwise the new name would be
        // joined to it.
        pCombo->lineEdit()->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(pCombo->lineEdit(), &commit);
        PumpPending();
    }

    CPartsPalette* m_pPalette = nullptr;
};

} // namespace

TEST_F(PartsPaletteCommandsTest, TheSettingsCommandRewritesTheCategoriesAndReloadsThePalette)
{
    Start();
    ASSERT_TRUE(Enabled(ID_PARTS_PALETTE_SETTINGS));
    const std::string before = ConfigBytes();
    const std::vector<std::string> shown = PaletteCategories();
    ASSERT_FALSE(shown.empty());
    // The expected list below is built by inserting before the last name, which relies on this
    // order and on the list not being empty.
    ASSERT_EQ(shown.back(), "その他");

    // Cancel goes first: the comparison with the snapshots holds only while nothing has been
    // written, and the OK pass then has to add exactly one category.
    for (const int nEnd : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(nEnd);
        bool bSettings = false;
        bool bAdd = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bSettings = dynamic_cast<CPartsPaletteSettingDialog*>(&dlg) != nullptr;
            // Armed from within the settings dialog's callback, before the Add button is clicked,
            // so the second dialog is answered while the first is still open.
            WhenDialogShown(&dlg, [&](CDialog& add) {
                bAdd = dynamic_cast<CAddPaletteDialog*>(&add) != nullptr;
                TypeInto(add, IDC_PARTS_NAME, "自作");
                ClickItem(add, IDOK);
            });
            ClickItem(dlg, IDC_PARTS_ADD);
            PumpPending();
            ClickItem(dlg, nEnd);
        });
        m_pFrame->SendMessage(WM_COMMAND, ID_PARTS_PALETTE_SETTINGS, 0);
        Settle();
        EXPECT_TRUE(bSettings) << "dialog 599";
        EXPECT_TRUE(bAdd) << "dialog 600";
        if (nEnd == IDCANCEL)
        {
            EXPECT_EQ(ConfigBytes(), before);
            EXPECT_EQ(PaletteCategories(), shown);
        }
    }
    std::vector<std::string> expected = shown;
    // With {A, その他} shown at the start, this expects {A, 自作, その他}.
    expected.insert(expected.end() - 1, "自作");
    std::vector<std::string> written = ConfigCategories();
    // The file doesn't list "その他", so it is appended here before the two lists are compared.
    written.push_back("その他");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(PaletteCategories(), expected) << "the palette reloaded";
    EXPECT_TRUE(messages.empty());
}

TEST_F(PartsPaletteCommandsTest, ThePalettesOwnMenuOpensTheSettings)
{
    Start();
    CPartsList* pList = m_pPalette->GetCategory(m_pPalette->GetCurrentCategory());
    ASSERT_NE(pList, nullptr);
    QWidget* pViewport = nullptr;
    // Takes the viewport of a visible item view, because that is the widget the mouse events are
    // sent to.
    for (auto* p : pList->GetWidget()->findChildren<QAbstractItemView*>())
        if (p->isVisible())
            pViewport = p->viewport();
    ASSERT_NE(pViewport, nullptr);

    bool bSettings = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bSettings = dynamic_cast<CPartsPaletteSettingDialog*>(&dlg) != nullptr;
        ClickItem(dlg, IDCANCEL);
    });
    WhenPopupShown([](QMenu* pMenu) {
        // An action carries its command ID as its data; those without data are passed over.
        for (QAction* a : pMenu->actions())
            if (a->data().isValid() && a->data().toUInt() == ID_PARTS_PALETTE_SETTINGS)
                a->trigger();
        pMenu->close();
    });
    const QPoint at(pViewport->width() - 4, pViewport->height() - 4);
    SendMouse(pViewport, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    // The release names the right button as its cause but reports no button still held, as Qt does
    // for a real one.
    SendMouse(pViewport, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(PumpUntil([&] { return bSettings; }, 4000)) << "dialog 599 from menu 538";
}

// A card dragged from the view onto the palette: the create-part dialog,
// then a "USR@" file in the Parts folder, listed in the new category, which
// the palette shows before Other. The document keeps its elements.
TEST_F(PartsPaletteCommandsTest, ACardDroppedOnThePaletteBecomesAUserPart)
{
    Start();
    auto* pView = dynamic_cast<CDiagramView*>(m_pChild->GetActiveView());
    ASSERT_NE(pView, nullptr);
    COlvoDoc* pDoc = pView->GetDocument();
    COlvoObject* pCard = nullptr;
    int nElements = 0;
    // The loop runs to the end even after a card is found, because it also counts the elements for
    // the comparison after the drop.
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext(), ++nElements)
        if (pCard == nullptr && p->IsPlainCard() && p->IsVisible() && p->GetChild() == nullptr && !p->IsProtected())
            pCard = p;
    ASSERT_NE(pCard, nullptr);
    const CRect rcBefore(pCard->m_ObjectData.Rect);
    const fs::path folder(GetPartsFolderPath().GetString());
    // rfind with position 0 matches only at the start of the name: "USR@1" counts, "AUSR@1" does
    // not.
    auto userParts = [&folder] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("USR@", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_TRUE(userParts().empty());

    QWidget* pWidget = pView->GetWidget();
    const int z = pView->GetZoom();
    const CPoint mid = pCard->GetRect(100, true, false, false, false).CenterPoint();
    // The rectangle is taken at 100 percent, then scaled and shifted by the scroll position. A
    // centre of (300, 200) at zoom 150 with scroll (50, 0) gives (400, 300).
    const CPoint client = CPoint(mid.x * z / 100, mid.y * z / 100) - pView->GetScrollPosition();
    const QPoint from(client.x, client.y);
    CRect rcList;
    m_pPalette->GetCategory(0)->GetWindowRect(&rcList);
    // The target is given in the view widget's coordinates, even where it lies outside that
    // widget, since the whole drag is sent to the view.
    const QPoint to = pWidget->mapFromGlobal(QPoint(rcList.CenterPoint().x, rcList.CenterPoint().y));

    bool bCreate = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bCreate = dynamic_cast<CCreatePartDialog*>(&dlg) != nullptr;
        TypeInto(dlg, IDC_PARTS_NAME, "自作の部品");
        TypeCategory(dlg, "落とした部品");
        ClickItem(dlg, IDOK);
    });
    // The card is selected by a full click first; the second press then drags an existing
    // selection.
    MouseClick(pWidget, from);
    PumpPending();
    ASSERT_TRUE(pCard->IsSelected());
    MousePress(pWidget, from);
    MouseMove(pWidget, from + QPoint(20, 20), Qt::LeftButton);
    MouseMove(pWidget, to, Qt::LeftButton);
    MouseRelease(pWidget, to);
    Settle();
    EXPECT_TRUE(bCreate) << "dialog 540";

    const std::vector<std::string> made = userParts();
    ASSERT_EQ(made.size(), 1u);
    bool bListed = false;
    // The new file must stand under the category typed in the dialog; a listing under another one
    // doesn't count.
    for (const PartsCategory& c : ReadPartsConfig(GetPartsConfigPath()))
        if (U(c.strName) == "落とした部品")
            for (const CString& file : c.fileNames)
                bListed = bListed || made.front() == file.GetString();
    EXPECT_TRUE(bListed) << "entered in its category";
    const std::vector<std::string> shown = PaletteCategories();
    ASSERT_GE(shown.size(), 2u);
    // In {A, 落とした部品, その他} this is index 1. The size check above keeps the unsigned subtraction
    // from wrapping.
    EXPECT_EQ(shown[shown.size() - 2], "落とした部品");
    EXPECT_EQ(shown.back(), "その他");

    int nAfter = 0;
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
        ++nAfter;
    // An equal count shows that the drop neither took the card out of the document nor added one.
    EXPECT_EQ(nAfter, nElements);
    EXPECT_EQ(CRect(pCard->m_ObjectData.Rect), rcBefore) << "the drop moves nothing";
    EXPECT_TRUE(messages.empty());
}

} // namespace parts_palette_commands_test

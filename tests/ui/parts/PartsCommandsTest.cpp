// The palette's commands: a user part made into a new category (a tab before
// Other, kept after a reload) or an existing one; deleting a part's file
// from a named category or from Other, and removing it from its category
// (to Other when no category holds it any more, gone from the category's
// section after a reload); a rename shown in the list; menu 538 chosen by
// the kind of the item under the right button, with its screenshot.
#include "PaletteTestSupport.h"

#include "framework/win/Menu.h"
#include "framework/win/WinApp.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/PartsDialogs.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PopupMenus.h"

#include <QMenu>

// This file's own names, apart from those of the files built with it.
namespace parts_commands_test
{

namespace
{

using Strings = std::vector<std::string>;

class PartsCommands : public PaletteTest
{
protected:
    // A page of a card and a rectangle combined, and a line, all selected
    // through the card and the line.
    void MakeSelection()
    {
        COlvoPage* pPage = doc->GetCurrentPage();
        auto add = [&](int nKind, const CRect& rc) {
            auto* p = new COlvoObject(nKind, &GetAppStyleTable());
            p->SetRect(rc);
            pPage->AppendObject(p);
            return p;
        };
        COlvoObject* pCard = add(ElementKind::Card, CRect(100, 100, 180, 140));
        COlvoObject* pRect = add(ElementKind::Rectangle, CRect(200, 100, 260, 160));
        COlvoObject* pLine = add(ElementKind::Line, CRect(100, 200, 260, 240));
        pCard->SetCombineNext(pRect);
        pCard->SetSelect(true);
        pLine->SetSelect(true);
    }
    std::vector<std::string> TabNames()
    {
        std::vector<std::string> names;
        for (int n = 0; n < pPalette->GetCategoryCount(); ++n)
            names.push_back(U(pPalette->GetTabControl().GetTabText(n)));
        return names;
    }
    std::vector<std::string> ComboNames()
    {
        std::vector<std::string> names;
        for (int n = 0; n < pPalette->GetCombo().GetCount(); ++n)
        {
            CString s;
            pPalette->GetCombo().GetLBText(n, s);
            names.push_back(U(s));
        }
        return names;
    }
    // Right-clicks the item (or, with -1, empty space) of the current list
    // and runs fn on the menu that opens.
    void RightClick(int nItem, std::function<void(QMenu*)> fn)
    {
        CPartsList* pList = pPalette->GetCategory(pPalette->GetCurrentCategory());
        QWidget* pViewport = nullptr;
        QPoint at(250, 250);
        if (nItem >= 0)
            ASSERT_TRUE(FindItemPoint(pList, nItem, pViewport, at));
        else
        {
            QPoint dummy;
            FindItemPoint(pList, 0, pViewport, dummy);
            for (auto* p : pList->GetWidget()->findChildren<QAbstractItemView*>())
                if (p->isVisible())
                    pViewport = p->viewport();
        }
        ASSERT_NE(pViewport, nullptr);
        WhenPopupShown(std::move(fn));
        SendMouse(pViewport, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        SendMouse(pViewport, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    static std::vector<UINT> Ids(QMenu* pMenu)
    {
        std::vector<UINT> ids;
        for (QAction* a : pMenu->actions())
            ids.push_back(a->isSeparator() ? 0 : a->data().toUInt());
        return ids;
    }
    // Makes a part of the page's selection through the create-part dialog,
    // typed as a person would.
    void MakePart(const char* utf8Name, const char* utf8Category)
    {
        WhenDialogShown(nullptr, [=](CDialog& dlg) {
            TypeInto(ItemWidget(dlg, IDC_PARTS_NAME), utf8Name);
            TypeInto(ItemWidget(dlg, IDC_PARTS_CATEGORY), utf8Category);
            ClickItem(dlg, IDOK);
        });
        pPalette->AddUserPart(doc->GetCurrentPage()->GetFirstObject(), CPoint(-1, -1));
    }
    static void Choose(QMenu* pMenu, UINT nID)
    {
        for (QAction* a : pMenu->actions())
            if (!a->isSeparator() && a->data().toUInt() == nID)
            {
                a->trigger();
                break;
            }
        pMenu->close();
    }
};

TEST_F(PartsCommands, AUserPartInANewCategoryGetsATabBeforeOtherAndKeepsItAfterAReload)
{
    WriteConfig({"[-CATEGORY-]", "1=矢印, 1"});
    MakeDocument();
    CPartsPalette& palette = MakePalette(CSize(400, 300));
    MakeSelection();
    MakePart("自作", "新しい分類");

    EXPECT_EQ(TabNames(), (Strings{"矢印", "新しい分類", "その他"}));
    EXPECT_EQ(ComboNames(), TabNames()) << "the combo keeps the tabs' order";
    EXPECT_EQ(palette.GetCurrentCategory(), 1);
    EXPECT_EQ(palette.GetCombo().GetCurSel(), 1);
    CPartsList* pList = palette.GetCategory(1);
    const LONG nNumber = pList->GetNumber();
    ASSERT_EQ(Names(pList), Strings{"自作"});
    EXPECT_EQ(Kinds(pList), std::vector<int>{0});
    EXPECT_GE(ImageOf(pList, 0), 2) << "drawn at once";
    EXPECT_EQ(pList->GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_TRUE(pList->IsWindowVisible());
    const std::string file = std::filesystem::path(pList->GetItemPath(0).GetString()).filename().string();
    EXPECT_EQ(file.substr(0, 4), "USR@");

    // A second part into the same category, by its name.
    MakeSelection();
    MakePart("二つ目", "新しい分類");
    EXPECT_EQ(palette.GetCategoryCount(), 3);
    EXPECT_EQ(Names(palette.GetCategory(1)).size(), 2U);

    palette.LoadCategories();
    EXPECT_EQ(TabNames(), (Strings{"矢印", "新しい分類", "その他"}));
    // Code page 932 order: "自" (0x8EA9) before "二" (0x93F1).
    EXPECT_EQ(Names(palette.GetCategory(1)), (Strings{"自作", "二つ目"}));
    EXPECT_EQ(Kinds(palette.GetCategory(1)), (std::vector<int>{0, 0}));
    EXPECT_TRUE(Names(palette.GetCategory(2)).empty()) << "nothing left to Other";
    const std::vector<PartsCategory> categories = ReadPartsConfig(GetPartsConfigPath());
    ASSERT_EQ(categories.size(), 2U);
    EXPECT_EQ(categories[1].nNumber, nNumber);
}

TEST_F(PartsCommands, NothingSelectedMakesNoPart)
{
    WriteConfig({"[-CATEGORY-]", "1=矢印, 7"});
    MakeDocument();
    CPartsPalette& palette = MakePalette(CSize(400, 300));
    MakePart("無", "別");
    EXPECT_EQ(palette.GetCategoryCount(), 2);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(ReadPartsConfig(GetPartsConfigPath()).size(), 1U);
}

// The delete rules as a table: where the part is, what is chosen, and where
// it is listed afterwards, now and after a reload.
TEST_F(PartsCommands, DeletingOrRemovingAPartFollowsWhereItIsListed)
{
    struct Case
    {
        const char* what;
        Strings config;
        int nCategory;              // the current category
        bool bDeleteFile;           // else removed from the category
        bool bFileStays;            // "USR@1.iop"
        std::vector<Strings> after; // names per category, after a reload too
    };
    const std::vector<Case> cases = {
        {"the file deleted from a named category goes from every list",
         {"[-CATEGORY-]", "1=一, 1", "2=二, 2", "[1]", "1=USR@1.iop", "[2]", "1=USR@1.iop"},
         0,
         true,
         false,
         {{}, {}, {"他"}}},
        {"removed from one of two categories, it stays in the other",
         {"[-CATEGORY-]", "1=一, 1", "2=二, 2", "[1]", "1=USR@1.iop", "[2]", "1=USR@1.iop"},
         0,
         false,
         true,
         {{}, {"共有"}, {"他"}}},
        {"removed from its only category, it moves to Other",
         {"[-CATEGORY-]", "1=一, 1", "2=二, 2", "[2]", "1=USR@1.iop", "2=USR@2.iop"},
         1,
         false,
         true,
         {{}, {"他"}, {"共有"}}},
        {"deleted from Other, the file goes",
         {"[-CATEGORY-]", "1=一, 1", "2=二, 2", "[1]", "1=USR@2.iop", "[2]", "1=USR@2.iop"},
         2,
         true,
         false,
         {{"他"}, {"他"}, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteConfig(c.config);
        WritePart("USR@1.iop", "共有", {{ElementKind::Card, CRect(0, 0, 80, 40)}});
        WritePart("USR@2.iop", "他", {{ElementKind::Card, CRect(0, 0, 80, 40)}});
        if (doc == nullptr)
            MakeDocument();
        CPartsPalette& palette = pPalette ? *pPalette : MakePalette(CSize(400, 300));
        palette.LoadCategories();
        palette.SelectCategory(c.nCategory);
        CPartsList* pList = palette.GetCategory(c.nCategory);
        const int nItem = pList->FindPathItem(PathOf("USR@1.iop").c_str());
        ASSERT_GE(nItem, 0);
        // Other asks Yes or No; a named category opens dialog 912.
        messages.answer = IDYES;
        if (c.nCategory != 2)
            WhenDialogShown(nullptr, [&](CDialog& dlg) {
                ClickItem(dlg, c.bDeleteFile ? IDC_PARTS_DELETE_FILE : IDC_PARTS_REMOVE_FROM_PALETTE);
                ClickItem(dlg, IDOK);
            });
        RightClick(nItem, [](QMenu* pMenu) { Choose(pMenu, ID_OBJECT_DELETE); });
        ASSERT_TRUE(PumpUntil([&] { return palette.GetCommandItem() < 0; }, 3000));
        EXPECT_EQ(messages.size(), c.nCategory == 2 ? 1U : 0U);
        if (c.nCategory == 2)
        {
            EXPECT_EQ(messages.back(), CString(J("「共有」 を削除しますか？")).GetString());
        }
        messages.clear();

        EXPECT_EQ(std::filesystem::exists(folder / "USR@1.iop"), c.bFileStays);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(pass == 0 ? "at once" : "after a reload");
            ASSERT_EQ(palette.GetCategoryCount(), 3);
            for (int n = 0; n < 3; ++n)
                EXPECT_EQ(Names(palette.GetCategory(n)), c.after[static_cast<size_t>(n)]) << n;
            palette.LoadCategories();
        }
    }
}

TEST_F(PartsCommands, TheMenuFollowsTheItemsKind)
{
    WriteConfig({"[-CATEGORY-]", "1=矢印, 1", "[1]", "0=ar@*.iop", "1=USR@1.iop"});
    WritePart("ar@1.iop", "矢", {{ElementKind::Line, CRect(0, 0, 80, 40)}});
    WritePart("USR@1.iop", "自作", {{ElementKind::Card, CRect(0, 0, 80, 40)}});
    MakeDocument();
    CWinApp app;
    CMainRecorder main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    app.m_pMainWnd = &main;
    CPartsPalette& palette = MakePalette(CSize(400, 300));
    palette.WaitForThumbnails();
    CPartsList* pList = palette.GetCategory(0);
    ASSERT_EQ(Names(pList), (Strings{"自作", "矢"}));

    struct Case
    {
        const char* what;
        int nItem;
        std::vector<UINT> ids;
        const char* shot;
    };
    const Case cases[] = {
        {"a system-defined part", 1, {ID_PARTS_PALETTE_SETTINGS, 0, ID_PART_PROPERTIES}, nullptr},
        {"a user-defined part",
         0,
         {ID_PARTS_PALETTE_SETTINGS, 0, ID_OBJECT_DELETE, 0, ID_PART_PROPERTIES},
         "ui-parts-menu-538.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<UINT> shown;
        RightClick(c.nItem, [&](QMenu* pMenu) {
            shown = Ids(pMenu);
            if (c.shot != nullptr)
                pMenu->grab().toImage().save(QString(TIVANE_BINARY_DIR "/") + c.shot);
            Choose(pMenu, ID_PARTS_PALETTE_SETTINGS);
        });
        EXPECT_EQ(shown, c.ids);
        EXPECT_EQ(palette.GetCommandItem(), c.nItem);
    }
    // The menu's command comes as a posted message.
    PumpUntil([&] { return main.commands.size() == 2; }, 1000);
    EXPECT_EQ(main.commands, (std::vector<UINT>{ID_PARTS_PALETTE_SETTINGS, ID_PARTS_PALETTE_SETTINGS}))
        << "passed on to the main window";

    // Nothing selected: the palette's own menu.
    pList->SetItemState(-1, 0, LVIS_SELECTED);
    std::vector<UINT> shown;
    RightClick(-1, [&](QMenu* pMenu) {
        shown = Ids(pMenu);
        pMenu->close();
    });
    EXPECT_EQ(shown, std::vector<UINT>{ID_PARTS_PALETTE_SETTINGS});
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(PartsCommands, ARenamedPartShowsItsNewNameAndNoOrCancelChangeNothing)
{
    WritePart("USR@1.iop", "旧名", {{ElementKind::Card, CRect(0, 0, 80, 40)}});
    MakeDocument();
    CPartsPalette& palette = MakePalette(CSize(400, 300));
    WhenDialogShown(nullptr, [](CDialog& dlg) {
        TypeInto(ItemWidget(dlg, IDC_PARTS_NAME), "新名");
        ClickItem(dlg, IDOK);
    });
    RightClick(0, [](QMenu* pMenu) { Choose(pMenu, ID_PART_PROPERTIES); });
    ASSERT_TRUE(PumpUntil([&] { return Names(palette.GetCategory(0)) == Strings{"新名"}; }, 3000));
    PartsFileHeader header{};
    ASSERT_TRUE(ReadPartsHeader(PathOf("USR@1.iop").c_str(), header));
    EXPECT_EQ(U(GetPartsName(header)), "新名");

    // No to the question in Other keeps the file and the item.
    messages.answer = IDNO;
    RightClick(0, [](QMenu* pMenu) { Choose(pMenu, ID_OBJECT_DELETE); });
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 3000));
    EXPECT_TRUE(std::filesystem::exists(folder / "USR@1.iop"));
    EXPECT_EQ(Names(palette.GetCategory(0)), Strings{"新名"});
}

} // namespace

} // namespace parts_commands_test

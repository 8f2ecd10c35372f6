// The parts palette: its categories from "Parts.cfg" and the Parts folder,
// the kinds of its items, the tabs or the combo by width with the lists in
// the rest, choosing a category by tab and by combo, and the lists taking
// drags only while a diagram view is active; screenshots with tabs and as a
// combo.
#include "PaletteTestSupport.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/SystemMetrics.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

// This file's own names, apart from those of the files built with it.
namespace parts_palette_test
{

namespace
{

using Strings = std::vector<std::string>;

class PartsPalette : public PaletteTest
{
};

TEST_F(PartsPalette, CategoriesFollowTheConfigurationAndOtherTakesTheRest)
{
    struct Case
    {
        const char* what;
        Strings config;
        Strings files; // file names, each a part named after its file
        Strings tabs;
        std::vector<Strings> items;
        std::vector<std::vector<int>> kinds;
    };
    const std::vector<Case> cases = {
        {"a file that patterns and names both place shows once, user-defined",
         {"[-CATEGORY-]", "1=矢印, 10", "[10]", "0=ar@*.iop", "1=ar@b.iop"},
         {"ar@a.iop", "ar@b.iop"},
         {"矢印", "その他"},
         {{"ar@a", "ar@b"}, {}},
         {{1, 0}, {}}},
        {"a name in a later category takes the part from the first earlier one from the second tab on",
         {"[-CATEGORY-]", "1=一, 1", "2=二, 2", "3=三, 3", "[1]", "0=mk@*.iop", "[2]", "0=mk@*.iop", "[3]",
          "1=mk@x.iop"},
         {"mk@x.iop", "mk@y.iop"},
         {"一", "二", "三", "その他"},
         {{"mk@x", "mk@y"}, {"mk@y"}, {"mk@x"}, {}},
         {{1, 1}, {1}, {0}, {}}},
        {"unclaimed files go to Other, USR@ in any case user-defined",
         {"[-CATEGORY-]", "1=矢印, 10", "[10]", "0=ar@*.iop"},
         {"ar@a.iop", "usr@1.iop", "USR@2.iop", "fc@q.iop"},
         {"矢印", "その他"},
         {{"ar@a"}, {"fc@q", "usr@1", "USR@2"}},
         {{1}, {1, 0, 0}}},
        {"a missing key ends the categories; a value without a comma has no name",
         {"[-CATEGORY-]", "1=7", "2=二, 2", "4=四, 4"},
         {},
         {"", "二", "その他"},
         {{}, {}, {}},
         {{}, {}, {}}},
        {"an empty value ends them too",
         {"[-CATEGORY-]", "1=一, 1", "2=", "3=三, 3"},
         {},
         {"一", "その他"},
         {{}, {}},
         {{}, {}}},
        {"no configuration: Other alone", {}, {"pc@z.iop"}, {"その他"}, {{"pc@z"}}, {{1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::remove(config);
        if (!c.config.empty())
            WriteConfig(c.config);
        for (const std::string& file : c.files)
            WriteHeaderOnly(file, file.substr(0, file.size() - 4));
        CPartsPalette& palette = pPalette ? *pPalette : MakePalette(CSize(400, 300));
        palette.LoadCategories();
        ASSERT_EQ(palette.GetCategoryCount(), static_cast<int>(c.tabs.size()));
        for (int n = 0; n < palette.GetCategoryCount(); ++n)
        {
            CPartsList* pList = palette.GetCategory(n);
            EXPECT_EQ(U(pList->GetName()), c.tabs[static_cast<size_t>(n)]) << n;
            EXPECT_EQ(U(palette.GetTabControl().GetTabText(n)), c.tabs[static_cast<size_t>(n)]) << n;
            EXPECT_EQ(palette.GetTabControl().GetTabData(n), pList) << n;
            EXPECT_EQ(Names(pList), c.items[static_cast<size_t>(n)]) << n;
            EXPECT_EQ(Kinds(pList), c.kinds[static_cast<size_t>(n)]) << n;
            EXPECT_EQ(pList->IsWindowVisible() != FALSE, n == 0) << n;
        }
        EXPECT_EQ(palette.GetCategory(palette.GetCategoryCount() - 1)->GetNumber(), -1);
        EXPECT_EQ(palette.GetCombo().GetCount(), static_cast<int>(c.tabs.size()));
        EXPECT_EQ(palette.GetCombo().GetCurSel(), 0);
        EXPECT_EQ(palette.GetCurrentCategory(), 0);
    }
}

// Items are kept in name order without regard to case, whatever order the
// folder gives; the same path added again only changes its kind.
TEST_F(PartsPalette, ItemsGoInByNameAndAPathComesOnce)
{
    for (const char* file : {"c.iop", "a.iop", "B.iop"})
        WriteHeaderOnly(file, std::string(file, 1));
    CPartsPalette& palette = MakePalette(CSize(300, 200));
    CPartsList* pOther = palette.GetCategory(0);
    EXPECT_EQ(Names(pOther), (Strings{"a", "B", "c"}));
    EXPECT_EQ(palette.AddPartItem(0, PathOf("B.iop").c_str(), CPartsList::kUserPart), -1);
    EXPECT_EQ(Kinds(pOther), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(palette.AddPartItem(0, PathOf("missing.iop").c_str(), 0), -1);
    EXPECT_EQ(pOther->GetItemCount(), 3);
    // Entries keep their indices whatever the list order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pOther->GetItemPath(i), CString(PathOf(std::string(1, "aBc"[i]) + ".iop").c_str()));
}

TEST_F(PartsPalette, TabsWhenTheyFitElseTheComboAtTheTop)
{
    // The parts the program ships, as the build puts them in its data folder.
    const std::filesystem::path shipped = std::filesystem::path(TIVANE_BINARY_DIR) / "bin";
    std::filesystem::copy(shipped / "Parts", folder, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(shipped / "Parts.cfg", config);
    WriteHeaderOnly("USR@0001.iop", "自作");
    MakeDocument();
    CPartsPalette& palette = MakePalette(CSize(600, 240));
    palette.WaitForThumbnails();
    ASSERT_EQ(palette.GetCategoryCount(), 6);
    ASSERT_GT(palette.GetCategory(0)->GetItemCount(), 3);
    // The list lays its icons out on a timer before they show.
    QWidget* pViewport = nullptr;
    QPoint at;
    ASSERT_TRUE(FindItemPoint(palette.GetCategory(0), 0, pViewport, at));
    const int cxEdge = GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = GetSystemMetrics(SM_CYEDGE);

    ASSERT_FALSE(palette.IsComboShown());
    EXPECT_TRUE(palette.GetTabControl().IsWindowVisible());
    EXPECT_FALSE(palette.GetCombo().IsWindowVisible());
    CRect rcTabs, rcList, rcClient;
    palette.GetClientRect(&rcClient);
    palette.GetTabControl().GetWindowRect(&rcTabs);
    palette.ScreenToClient(&rcTabs);
    palette.GetCategory(0)->GetWindowRect(&rcList);
    palette.ScreenToClient(&rcList);
    EXPECT_EQ(rcTabs, CRect(cxEdge, 240 - cyEdge - rcTabs.Height(), 600 - cxEdge, 240 - cyEdge));
    EXPECT_EQ(rcTabs.Height(), palette.GetTabControl().CalcBarSize().cy + 2);
    EXPECT_EQ(rcList, CRect(cxEdge, cyEdge, 600 - cxEdge, rcTabs.top));
    SaveShot(palette.GetWidget(), "ui-parts-palette-tabs.png");

    // Narrower than the tabs: the combo takes the top at the full width.
    palette.SetWindowPos(nullptr, 0, 0, 200, 240, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(palette.IsComboShown());
    EXPECT_FALSE(palette.GetTabControl().IsWindowVisible());
    EXPECT_TRUE(palette.GetCombo().IsWindowVisible());
    CRect rcCombo;
    palette.GetCombo().GetWindowRect(&rcCombo);
    palette.ScreenToClient(&rcCombo);
    EXPECT_EQ(rcCombo.TopLeft(), CPoint(cxEdge, cyEdge));
    EXPECT_EQ(rcCombo.Width(), 200 - 2 * cxEdge);
    palette.GetCategory(0)->GetWindowRect(&rcList);
    palette.ScreenToClient(&rcList);
    EXPECT_EQ(rcList, CRect(cxEdge, rcCombo.bottom + 1, 200 - cxEdge, 240 - cyEdge));
    SaveShot(palette.GetWidget(), "ui-parts-palette-combo.png");

    palette.SetWindowPos(nullptr, 0, 0, 600, 240, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_FALSE(palette.IsComboShown());
}

TEST_F(PartsPalette, ATabClickOrTheComboChoosesTheCategory)
{
    WriteConfig({"[-CATEGORY-]", "1=矢印, 1", "2=マーク, 2", "[1]", "0=ar@*.iop", "[2]", "0=mk@*.iop"});
    WriteHeaderOnly("ar@1.iop", "矢");
    WriteHeaderOnly("mk@1.iop", "印");
    MakeDocument();
    CPartsPalette& palette = MakePalette(CSize(500, 200));
    CPageTabControl& tabs = palette.GetTabControl();
    ASSERT_EQ(palette.GetCategoryCount(), 3);

    const CRect rcTab = tabs.GetTabRect(1);
    QTest::mouseClick(tabs.GetStrip().GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rcTab.CenterPoint().x, rcTab.CenterPoint().y));
    EXPECT_EQ(palette.GetCurrentCategory(), 1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(palette.GetCombo().GetCurSel(), 1);
    EXPECT_TRUE(palette.GetCategory(1)->IsWindowVisible());
    EXPECT_FALSE(palette.GetCategory(0)->IsWindowVisible());

    palette.SetWindowPos(nullptr, 0, 0, 100, 200, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(palette.IsComboShown());
    auto* pCombo = qobject_cast<QComboBox*>(palette.GetCombo().GetWidget());
    ASSERT_NE(pCombo, nullptr);
    pCombo->setFocus();
    QTest::keyClick(pCombo, Qt::Key_Down);
    EXPECT_EQ(palette.GetCurrentCategory(), 2);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_TRUE(palette.GetCategory(2)->IsWindowVisible());
    EXPECT_FALSE(palette.GetCategory(1)->IsWindowVisible());
}

TEST_F(PartsPalette, ListsTakeDragsOnlyWhileADiagramViewIsActive)
{
    WriteConfig({"[-CATEGORY-]", "1=矢印, 1"});
    MakeDocument();
    CPartsPalette& palette = MakePalette(CSize(300, 200), false);
    for (int n = 0; n < palette.GetCategoryCount(); ++n)
        EXPECT_FALSE(palette.GetCategory(n)->IsWindowEnabled()) << "no view yet";
    palette.SetActiveView(&site);
    for (int n = 0; n < palette.GetCategoryCount(); ++n)
        EXPECT_TRUE(palette.GetCategory(n)->IsWindowEnabled());
    site.bDiagram = false;
    palette.SetActiveView(&site);
    for (int n = 0; n < palette.GetCategoryCount(); ++n)
        EXPECT_FALSE(palette.GetCategory(n)->IsWindowEnabled());
    // A reload keeps what the active view allows.
    palette.LoadCategories();
    for (int n = 0; n < palette.GetCategoryCount(); ++n)
        EXPECT_FALSE(palette.GetCategory(n)->IsWindowEnabled());
}

} // namespace

namespace
{

class PartsThumbnail : public PaletteTest
{
};

// The part is drawn at the zoom that fits the icon less one, centred, on
// white; the palette's image list takes it with white as the mask.
TEST_F(PartsThumbnail, APartIsDrawnCentredAtTheZoomThatFitsLessOne)
{
    // 102 x 52 with the margin: zoom min(31, 61) - 1 = 30, drawn 30 x 15.
    WritePart("ar@1.iop", "四角", {{ElementKind::Rectangle, CRect(0, 0, 100, 50)}});
    CPartsReader reader;
    CPartsChain chain;
    PartsFileHeader header{};
    ASSERT_EQ(reader.Read(PathOf("ar@1.iop").c_str(), chain, &header), PartsReadResult::Read);
    const QImage image = CPartsPalette::RenderThumbnail(chain, header);
    ASSERT_EQ(image.size(), QSize(32, 32));
    QRect ink;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // The origin (-1, -8) puts the 30 x 15 rectangle in the middle.
    EXPECT_NEAR(ink.left(), 1, 1);
    EXPECT_NEAR(ink.top(), 8, 1);
    EXPECT_NEAR(31 - ink.right(), ink.left(), 1);
    EXPECT_NEAR(31 - ink.bottom(), ink.top(), 1);

    // Nothing to draw, or a part no zoom can fit: no image (the list shows
    // the unreadable icon).
    EXPECT_TRUE(CPartsPalette::RenderThumbnail(CPartsChain(), header).isNull());
    PartsFileHeader huge = header;
    huge.Width = 32000;
    EXPECT_TRUE(CPartsPalette::RenderThumbnail(chain, huge).isNull());
}

} // namespace

} // namespace parts_palette_test

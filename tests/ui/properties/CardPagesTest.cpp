// The card text page and the card configuration page over cards on a real
// document page: each control driven as a user would, then OK, with the
// cards' counts, style fields and Modified bits compared row by row; mixed
// pairs shown unset and kept; the range messages on leaving; Cancel writing
// nothing; a changed card through a saved file; the defaults for new cards
// (no list) in the settings, the styles and the profile as Python reads it;
// the automatic frame sample against its golden picture.
#include "ui/properties/CardAlign.h"
#include "ui/properties/CardConfig.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/ComboBoxEx.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Slider.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/CardDialogs.h"
#include "resources/Program/FrameDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/RunCommand.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace card_pages_test
{

namespace
{

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Only a full check counts: a box in the third, undetermined state gives false, just as a clear
// one does.
bool Checked(CWnd& page, int nID)
{
    return CheckState(page, nID) == BST_CHECKED;
}

// The control has to be on the page, as there is no null check here.
std::string Text(const CWnd& page, int nID)
{
    CString text;
    page.GetDlgItem(nID)->GetWindowText(text);
    return U(text);
}

// The cast is unchecked, so nID must name a combo box that is on the page.
CComboBox& Combo(const CWnd& page, int nID)
{
    return *static_cast<CComboBox*>(page.GetDlgItem(nID));
}

// Finds an item by its data value, so that the tests name shapes and widths by what the card
// stores and not by their place in the list. When there is no such item it records a failure and
// gives -1, and the test goes on.
int ItemOf(const CWnd& page, int nID, int nData)
{
    CComboBox& combo = Combo(page, nID);
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(combo.GetItemData(i)) == nData)
            return i;
    ADD_FAILURE() << "no item " << nData << " in " << nID;
    return -1;
}

// The choice is made with the keyboard, so the page gets the same notifications as from a user.
void ChooseData(CWnd& page, int nID, int nData)
{
    ChooseByKeys(page, nID, ItemOf(page, nID, nData));
}

// Each press of the right arrow moves the transparency by one step, so four presses on a card at 0
// give 4. The focus comes first because the keys are meant for the focused control.
void MoveTrackBar(const CWnd& page, int nSteps)
{
    CWnd* pRate = page.GetDlgItem(IDC_TRANSPARENCY);
    pRate->SetFocus();
    for (int i = 0; i < nSteps; ++i)
        SendKey(pRate->GetWidget(), Qt::Key_Right);
    PumpPending();
}

// The text is left unconverted, because the recorded messages it is compared with are in the same
// form.
std::string ProgramText(UINT nID)
{
    return LoadProgramString(nID).GetString();
}

// The main window's active document, as the preferences sheet finds it.
class CMainWithDocument : public CFrameWnd
{
public:
    explicit CMainWithDocument(CDocument* pDoc) : m_pDoc(pDoc) {}
    CDocument* GetActiveDocument() override { return m_pDoc; }

private:
    // Not owned: the document must outlive this window.
    CDocument* m_pDoc;
};

// Adds cards in a known state to the properties test fixture. The using lines make the inherited
// members public, because RunRows is a free function and calls them from outside the class.
class CardPagesTest : public CFigurePagesTest
{
public:
    using CElementDialogTest::Doc;
    using CElementDialogTest::NewDocument;
    using CFigurePagesTest::RunPage;

    // A lone card with known counts and frame.
    COlvoObject* AddCard(const CRect& rc, int nChars = 20, int nLines = 4)
    {
        COlvoObject* p = Add(ElementKind::Card, rc);
        p->SetCardSizeAndMinimum(nChars, nLines);
        p->SetCardExpand(0);
        // The style fields are set one by one so that the expectations do not depend on the
        // defaults for new cards.
        StyleData& s = *p->GetStyle();
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 1;
        s.Style = 0;
        s.Foreground = RGB(0, 0, 0);
        s.Background = RGB(255, 255, 255);
        s.Shadow = 0;
        s.Depth = 4;
        s.TransparentRate = 0;
        s.AlignHorz = 0;
        s.AlignVert = 0;
        // Starts with the font bit alone. The pages tested here must keep it, and any other bit
        // found later was set by the page.
        s.Modified = StyleData::ModifiedFont;
        return p;
    }

    // A card inside an island: the island's heading unselected.
    COlvoObject* AddCardInIsland(const CRect& rc)
    {
        COlvoObject* pHead = AddCard(rc);
        // The page works on the selected cards, so only the child may be selected or the heading
        // would be changed too.
        pHead->SetSelect(false);
        COlvoObject* pChild = Doc().GetPage(0)->AddChildCard(pHead);
        EXPECT_NE(pChild, nullptr);
        pChild->SetSelect(true);
        // A shape other than 0 makes the page open with a specified frame, so that choosing the
        // automatic one is a real change.
        pChild->GetStyle()->Shape = StyleData::ShapeRectangle;
        // With no bit set beforehand, a test can check exactly which bit the page adds.
        pChild->GetStyle()->Modified = 0;
        return pChild;
    }

    // Follows the page's own list from its head, so cards come in the order they were added, and a
    // card in an island comes after its heading.
    std::vector<COlvoObject*> All()
    {
        std::vector<COlvoObject*> all;
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            all.push_back(p);
        return all;
    }

    // Gives the program's styles that an automatic frame reads values no
    // other style has.
    static void MarkFrameStyles()
    {
        // These are the program's styles and not the document's, so one call serves all rows
        // although each row starts a new document.
        CStyleTable& table = GetAppStyleTable();
        StyleEntry* pCard = table.Find(OlvoLoadString(40011));
        StyleEntry* pLone = table.Find(OlvoLoadString(40212));
        StyleEntry* pStage = table.Find(FormatStage(2));
        // ASSERT_NE leaves only this function when it fails, so a caller still runs on with
        // unmarked styles.
        ASSERT_NE(pCard, nullptr);
        ASSERT_NE(pLone, nullptr);
        ASSERT_NE(pStage, nullptr);
        // The width differs from the 1 that an automatic frame in an island gets, which shows that
        // only the line style and colour come from this style.
        pCard->Width = 4;
        pCard->Style = 2;
        pCard->Foreground = kRed;
        pLone->Width = 3;
        pLone->Style = 3;
        pLone->Foreground = kBlue;
        pStage->Width = 2;
        pStage->Style = 1;
        pStage->Foreground = kGreen;
    }
    // The style's name is made from a format string in the resources with the level put in, so
    // level 2 finds the style for stage 2.
    static CString FormatStage(int n)
    {
        CString name;
        name.Format(OlvoLoadString(40014), n);
        return name;
    }
};

// One table row: make puts the cards on a fresh page, work drives the open property page, and
// expect looks at the cards after OK.
template <class Page> struct Row
{
    const char* name;
    std::function<void(CardPagesTest&)> make;
    std::function<void(Page&)> work;
    std::function<void(const std::vector<COlvoObject*>&)> expect;
};

// Takes each row through the same steps: new document, cards, page, OK, check. OK is pressed here,
// so a row's work must leave the sheet open and the page in a state that can be accepted.
template <class Page> void RunRows(CardPagesTest& t, const std::vector<Row<Page>>& rows)
{
    for (const Row<Page>& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh document per row keeps the cards of one row out of the next, where they would be
        // selected too and shift the indexes used in expect.
        t.NewDocument();
        row.make(t);
        EXPECT_EQ(t.RunPage<Page>([&](Page& page, CPropertySheet& sheet) {
            row.work(page);
            ClickItem(sheet, IDOK);
        }),
                  IDOK);
        // The cards are collected after the sheet has closed, so expect sees what OK wrote and not
        // the page's own values.
        row.expect(t.All());
    }
}

// The two cards lie side by side with 80 units between them, so neither covers the other.
const CRect kA(100, 100, 220, 160);
const CRect kB(300, 100, 420, 160);

// ---------------------------------------------------------------------------

// The four templates: their captions to the full-width space, every text
// held by code page 932, each control once and inside its page.
TEST_F(CardPagesTest, TheTemplatesAreWholeWithTheirCaptions)
{
    const std::pair<UINT, const char*> rows[] = {{IDD_CARD_ALIGN, "カードテキスト"},
                                                 {IDD_CARD_CONFIG, "　　構成　　"},
                                                 {IDD_OBJECT_PROTECT, "　　保護　　"},
                                                 {IDD_OBJECT_SIZE, "位置と大きさ"}};
    for (const auto& [nID, caption] : rows)
    {
        SCOPED_TRACE(nID);
        const CDialogTemplate* pTemplate = AfxFindDialogTemplate(nID);
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->strCaption, J(caption));
        std::set<UINT> ids;
        for (const CDialogItemTemplate& item : pTemplate->items)
        {
            SCOPED_TRACE(item.nID);
            // '?' is the usual replacement for a character that a code page lacks, so a text
            // containing one was not held whole.
            EXPECT_EQ(item.strText.Find('?'), -1);
            // 0xFFFF is the id shared by plain labels. They are not looked up by id, so only these
            // may repeat.
            if (item.nID != 0xFFFF)
            {
                // insert reports false when the id is already in the set, which is how a duplicate
                // shows.
                EXPECT_TRUE(ids.insert(item.nID).second);
            }
            // An item may end exactly on the edge of the page but not beyond it.
            EXPECT_LE(item.x + item.cx, pTemplate->cx);
            EXPECT_LE(item.y + item.cy, pTemplate->cy);
        }
    }
}

TEST_F(CardPagesTest, TheCardTextPageWritesWhatEachControlSets)
{
    using R = Row<CCardAlign>;
    const std::vector<R> rows = {
        {"the total follows lines and characters; OK sets the counts and marks the alignment",
         [](CardPagesTest& t) { t.AddCard(kA); },
         [](CCardAlign& p) {
             // The boxes open with the card's own counts: 4 lines of 20 characters make 80, or 40
             // of full width.
             EXPECT_EQ(Text(p, IDC_CARD_LINES), "4");
             EXPECT_EQ(Text(p, IDC_CARD_CHARS), "20");
             EXPECT_EQ(Text(p, IDC_CARD_TOTAL), "80 (全角40)");
             EXPECT_TRUE(Checked(p, IDC_CARD_EXPAND_NONE));
             TypeInto(p, IDC_CARD_LINES, "3");
             EXPECT_EQ(Text(p, IDC_CARD_TOTAL), "60 (全角30)");
             TypeInto(p, IDC_CARD_CHARS, "21");
             // The full-width count is halved per line and not on the total: 21 characters hold 10
             // full-width ones, and 3 lines give 30, where half of 63 would give 31.
             EXPECT_EQ(Text(p, IDC_CARD_TOTAL), "63 (全角30)");
         },
         [](const std::vector<COlvoObject*>& e) {
             // The counts are stored with characters in cx and lines in cy, the other way round
             // from the order in which the page is filled in here.
             EXPECT_EQ(e[0]->GetCardMinimumSize(), CSize(21, 3));
             EXPECT_EQ(e[0]->GetCardCharLineCount(), CSize(21, 3));
             // A changed count sets the alignment bit even though no alignment button was touched.
             // The unary plus hands EXPECT_EQ a copy of the value, so no reference to the record's
             // own field is taken.
             EXPECT_EQ(+e[0]->GetStyle()->Modified, StyleData::ModifiedFont | StyleData::ModifiedAlign);
         }},
        {"alignment and expansion", [](CardPagesTest& t) { t.AddCard(kA); },
         [](CCardAlign& p) {
             // Right, bottom and downward expansion are each stored as 2, in three separate
             // fields.
             ClickBox(p, IDC_TEXT_ALIGN_RIGHT);
             ClickBox(p, IDC_TEXT_ALIGN_BOTTOM);
             ClickBox(p, IDC_CARD_EXPAND_DOWN);
             // Read before OK, so the page's own value has to follow the click at once.
             EXPECT_EQ(p.GetExpand(), 2);
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->AlignHorz, 2);
             EXPECT_EQ(+e[0]->GetStyle()->AlignVert, 2);
             EXPECT_EQ(e[0]->GetCardExpand(), 2);
             // Changing the alignment must leave the card's counts alone.
             EXPECT_EQ(e[0]->GetCardMinimumSize(), CSize(20, 4));
         }},
        {"different line counts: empty boxes, no message, each card keeps its lines",
         [](CardPagesTest& t) {
             // Both cards have 20 characters a line but differ in lines and in horizontal
             // alignment, so one page shows agreeing and differing values at once.
             t.AddCard(kA, 20, 3);
             t.AddCard(kB, 20, 5)->GetStyle()->AlignHorz = 1;
         },
         [](CCardAlign& p) {
             EXPECT_EQ(Text(p, IDC_CARD_LINES), "");
             // The total needs both counts, and the lines are undecided, so it stays empty. Typing
             // the characters alone, as below, does not bring it back.
             EXPECT_EQ(Text(p, IDC_CARD_TOTAL), "");
             EXPECT_FALSE(Checked(p, IDC_TEXT_ALIGN_LEFT));
             EXPECT_FALSE(Checked(p, IDC_TEXT_ALIGN_CENTER));
             EXPECT_TRUE(Checked(p, IDC_TEXT_ALIGN_TOP));
             TypeInto(p, IDC_CARD_CHARS, "12");
             EXPECT_EQ(Text(p, IDC_CARD_TOTAL), "");
         },
         [](const std::vector<COlvoObject*>& e) {
             // The typed 12 goes to both cards, while the box left empty keeps 3 lines for one and
             // 5 for the other.
             EXPECT_EQ(e[0]->GetCardMinimumSize(), CSize(12, 3));
             EXPECT_EQ(e[1]->GetCardMinimumSize(), CSize(12, 5));
             EXPECT_EQ(+e[0]->GetStyle()->AlignHorz, 0);
             EXPECT_EQ(+e[1]->GetStyle()->AlignHorz, 1);
         }},
    };
    RunRows(*this, rows);
    // An empty box for differing cards is not a count out of range, so OK must not complain about
    // it.
    EXPECT_TRUE(messages.empty());
}

// Leaving the page with a count out of range names the count and keeps
// the page; the cards are not written until the counts are good.
TEST_F(CardPagesTest, CountsOutOfRangeKeepThePage)
{
    struct Case
    {
        int nID;
        const char* typed;
        UINT nMessage;
    };
    // Each count is tried too large and too small. Lines and characters have separate messages, so
    // a wrong id here would mean the wrong box was blamed.
    const Case cases[] = {{IDC_CARD_LINES, "11", 40376},
                          {IDC_CARD_LINES, "0", 40376},
                          {IDC_CARD_CHARS, "41", 40377},
                          {IDC_CARD_CHARS, "1", 40377}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        NewDocument();
        messages.clear();
        COlvoObject* p = AddCard(kA);
        // The whole record is kept as bytes, so a change to a field no test names would also show.
        const std::vector<BYTE> before = RecordBytes(*p);
        EXPECT_EQ(RunPage<CCardAlign>([&](CCardAlign& page, CPropertySheet& sheet) {
                      TypeInto(page, c.nID, c.typed);
                      // Another tab.
                      sheet.SetActivePage(0);
                      PumpPending();
                      EXPECT_EQ(sheet.GetActivePage(), &page);
                      ClickItem(sheet, IDOK);
                      PumpPending();
                      // The window still exists, which shows that OK was refused as well and did
                      // not close the sheet.
                      EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                      EXPECT_EQ(RecordBytes(*p), before);
                      // Cancel closes the sheet with the bad count still in the box and adds no
                      // message.
                      ClickItem(sheet, IDCANCEL);
                  }),
                  IDCANCEL);
        // One message for the change of tab and one for OK; Cancel must not bring a third.
        ASSERT_EQ(messages.size(), 2U);
        EXPECT_EQ(messages[0], ProgramText(c.nMessage));
        EXPECT_EQ(messages[1], ProgramText(c.nMessage));
    }
}

TEST_F(CardPagesTest, AnUntouchedCardTextPageWritesNothing)
{
    COlvoObject* p = AddCard(kA, 14, 2);
    // Text and expansion are set before the snapshot, so a card that OK measured again without
    // need would differ from it.
    p->SetText(J("長いテキストのカードです"));
    p->SetCardExpand(1);
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CCardAlign>([](CCardAlign&, CPropertySheet& sheet) { ClickItem(sheet, IDOK); }), IDOK);
    ExpectRecords(before);
}

// Without a list the page edits the defaults for new cards: the program's
// settings, the default style of the program and of the active document.
TEST_F(CardPagesTest, WithoutAListThePageSetsTheDefaultsForNewCards)
{
    // A reference to the live settings, so the checks after OK read what the page wrote there.
    SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    info.CardLineCount = 4;
    info.CardCharCount = 20;
    info.CardExpand = 0;
    StyleEntry* pAppDefault = GetAppStyleTable().FindDefault();
    StyleEntry* pDocDefault = Doc().GetStyleTable().FindDefault();
    ASSERT_NE(pAppDefault, nullptr);
    ASSERT_NE(pDocDefault, nullptr);
    pAppDefault->AlignHorz = 0;
    // The program's default is centred vertically and the document's is at the top. The page shows
    // the program's value, and OK writes both alignments to both styles, so the document's goes
    // from 0 to 1 although no vertical button is clicked.
    pAppDefault->AlignVert = 1;
    pDocDefault->AlignHorz = 0;
    pDocDefault->AlignVert = 0;
    const std::vector<ObjectData> before = Records();

    CWinApp app;
    // Stands in for the program's main window, through which the page reaches the active
    // document's styles.
    CMainWithDocument main(&Doc());
    // Declared before the sheet, so the sheet, which only points to the page, is destroyed first.
    CCardAlign page(nullptr);
    COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
    sheet.AddPage(&page);
    EXPECT_EQ(RunModal(sheet,
                       [&] {
                           PumpPending();
                           EXPECT_EQ(Text(page, IDC_CARD_LINES), "4");
                           EXPECT_EQ(Text(page, IDC_CARD_CHARS), "20");
                           EXPECT_TRUE(Checked(page, IDC_CARD_EXPAND_NONE));
                           EXPECT_TRUE(Checked(page, IDC_TEXT_ALIGN_MIDDLE));
                           SaveDialogScreenshot(
                               sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-card-align-288-defaults.png"));
                           TypeInto(page, IDC_CARD_LINES, "5");
                           TypeInto(page, IDC_CARD_CHARS, "30");
                           // 5 lines of 30 characters make 150, or 5 × 15 = 75 of full width.
                           EXPECT_EQ(Text(page, IDC_CARD_TOTAL), "150 (全角75)");
                           ClickBox(page, IDC_TEXT_ALIGN_CENTER);
                           ClickBox(page, IDC_CARD_EXPAND_RIGHT);
                           // Set just before OK, as the active document's default style is first
                           // needed when the page writes.
                           app.m_pMainWnd = &main;
                           ClickItem(sheet, IDOK);
                       }),
              IDOK);
    // main is declared after app and so destroyed before it. Clearing the pointer keeps app from
    // holding an address that is no longer valid.
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(info.CardLineCount, 5);
    EXPECT_EQ(info.CardCharCount, 30);
    EXPECT_EQ(info.CardExpand, 3);
    EXPECT_EQ(+pAppDefault->AlignHorz, 1);
    EXPECT_EQ(+pAppDefault->AlignVert, 1);
    EXPECT_EQ(+pDocDefault->AlignHorz, 1);
    EXPECT_EQ(+pDocDefault->AlignVert, 1);
    // The defaults apply to new cards only, so the records already in the document must be as
    // before.
    ExpectRecords(before);

    // The profile, written at exit, as another program reads it.
    WriteProgramSettings(0, nullptr, nullptr);
    const std::filesystem::path ini = scratch.Root() / "config" / "Selvark" / "Tivane.ini";
    ASSERT_TRUE(std::filesystem::exists(ini));
    // A separate reader checks that the file is plain INI in UTF-8. interpolation=None leaves a
    // percent sign in a value as it is, and strict=False accepts a repeated section or key.
    const std::string script = R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
s = c['SystemInformation']
print(s['CardLineCount'], s['CardCharCount'], s['CardExpand'])
)";
    EXPECT_EQ(RunScript(scratch.Root(), Python(), script, "'" + ini.string() + "'"), "5 30 3\n");
}

// ---------------------------------------------------------------------------

TEST_F(CardPagesTest, TheCardConfigurationPageWritesWhatEachControlSets)
{
    // Must come before the rows run, because the automatic frames take their lines from these
    // marked styles.
    MarkFrameStyles();
    using R = Row<CCardConfig>;
    const std::vector<R> rows = {
        {"automatic inside an island: width 1, the line of the card style",
         [](CardPagesTest& t) { t.AddCardInIsland(kA); },
         [](CCardConfig& p) {
             EXPECT_TRUE(Checked(p, IDC_CARD_FRAME_SET));
             ClickBox(p, IDC_CARD_FRAME_AUTO);
             // An automatic frame has no shape or colour of its own to show, so the shape list
             // loses its selection and the colour swatch its colour.
             EXPECT_EQ(ComboSelection(p, IDC_FRAME_SHAPE), -1);
             EXPECT_FALSE(SwatchShown(p, IDC_FRAME_COLOR));
         },
         [](const std::vector<COlvoObject*>& e) {
             // e[0] is the heading of the island and e[1] the card inside it, the one the page
             // changed.
             const COlvoObject* pCard = e[1];
             ASSERT_NE(pCard->GetParent(), nullptr);
             const StyleData& s = *pCard->GetStyle();
             // Shape 0 is how a card stores an automatic frame. The line is still written into the
             // card: style 2 and red come from the card style, while the width is 1 and not that
             // style's 4.
             EXPECT_EQ(+s.Shape, 0);
             EXPECT_EQ(+s.Width, 1);
             EXPECT_EQ(+s.Style, 2);
             EXPECT_EQ(+s.Foreground, kRed);
             // The card started with no bit set, so this shows that the page sets the frame bit
             // and nothing else.
             EXPECT_EQ(s.Modified, StyleData::ModifiedFrame);
         }},
        {"automatic alone at level 0: the lone card's style", [](CardPagesTest& t) { t.AddCard(kA); },
         [](CCardConfig& p) { ClickBox(p, IDC_CARD_FRAME_AUTO); },
         [](const std::vector<COlvoObject*>& e) {
             // Outside an island at level 0 the width, line style and colour all come from the
             // lone card's style: 3, 3 and blue.
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Shape, 0);
             EXPECT_EQ(+s.Width, 3);
             EXPECT_EQ(+s.Style, 3);
             EXPECT_EQ(+s.Foreground, kBlue);
         }},
        {"automatic at level 2: the stage style", [](CardPagesTest& t) { t.AddCard(kA)->SetLevel(2); },
         [](CCardConfig& p) { ClickBox(p, IDC_CARD_FRAME_AUTO); },
         [](const std::vector<COlvoObject*>& e) {
             // The level alone decides here: the same lone card at level 2 takes 2, 1 and green
             // from the stage style.
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Width, 2);
             EXPECT_EQ(+s.Style, 1);
             EXPECT_EQ(+s.Foreground, kGreen);
         }},
        {"specified shape, width, line style and colours",
         [](CardPagesTest& t) { t.AddCard(kA)->GetStyle()->Shape = 0; },
         [](CCardConfig& p) {
             EXPECT_TRUE(Checked(p, IDC_CARD_FRAME_AUTO));
             // Choosing a shape is enough to move the page from automatic to specified; the button
             // does not have to be clicked.
             ChooseData(p, IDC_FRAME_SHAPE, StyleData::ShapeEllipse);
             EXPECT_TRUE(Checked(p, IDC_CARD_FRAME_SET));
             ChooseData(p, IDC_FRAME_WIDTH, CLineWidthComboBox::kDoubleLine);
             ChooseByKeys(p, IDC_FRAME_STYLE, 2);
             PickColor(p, IDC_FRAME_COLOR, kGreen);
             PickColor(p, IDC_FILL_COLOR, kYellow);
             MoveTrackBar(p, 4);
         },
         [](const std::vector<COlvoObject*>& e) {
             const StyleData& s = *e[0]->GetStyle();
             EXPECT_EQ(+s.Shape, StyleData::ShapeEllipse);
             // The double line is stored as 0x8000, the top bit of a 16-bit value. The cast to
             // WORD keeps the comparison unsigned.
             EXPECT_EQ(static_cast<WORD>(s.Width), 0x8000);
             EXPECT_EQ(+s.Style, 2);
             EXPECT_EQ(+s.Foreground, kGreen);
             EXPECT_EQ(+s.Background, kYellow);
             EXPECT_EQ(+s.TransparentRate, 4);
             // Frame, fill and transparency share one bit, so five changed controls still add only
             // the frame bit to the font bit the card had.
             EXPECT_EQ(s.Modified, StyleData::ModifiedFont | StyleData::ModifiedFrame);
         }},
        {"an automatic frame specified: the small rounded shape",
         [](CardPagesTest& t) { t.AddCard(kA)->GetStyle()->Shape = 0; },
         [](CCardConfig& p) {
             // No shape is picked here: the page has to choose one itself, since the card's 0
             // would mean automatic again.
             ClickBox(p, IDC_CARD_FRAME_SET);
             EXPECT_EQ(ComboSelection(p, IDC_FRAME_SHAPE), ItemOf(p, IDC_FRAME_SHAPE, StyleData::ShapeRoundSmall));
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Shape, StyleData::ShapeRoundSmall);
             EXPECT_EQ(+e[0]->GetStyle()->Width, 1);
         }},
        {"a shadow for a card without one takes the middle shade", [](CardPagesTest& t) { t.AddCard(kA); },
         [](CCardConfig& p) {
             EXPECT_TRUE(Checked(p, IDC_SHADOW_NONE));
             // Turning the shadow on by its button gives shade 2, and the depth shown is the 4 the
             // card already stored.
             ClickBox(p, IDC_SHADOW_SHOWN);
             EXPECT_EQ(ComboSelection(p, IDC_SHADOW_SHADE), ItemOf(p, IDC_SHADOW_SHADE, 2));
             EXPECT_EQ(Text(p, IDC_SHADOW_DEPTH), "4");
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Shadow, 2);
             EXPECT_EQ(+e[0]->GetStyle()->Depth, 4);
         }},
        {"a typed depth gives a card without shadow the lightest shade", [](CardPagesTest& t) { t.AddCard(kA); },
         [](CCardConfig& p) {
             // Typing a depth also turns the shadow on, but with shade 1 and not the 2 that the
             // button gives. The two ways in must stay apart.
             TypeInto(p, IDC_SHADOW_DEPTH, "9");
             EXPECT_TRUE(Checked(p, IDC_SHADOW_SHOWN));
             EXPECT_EQ(ComboSelection(p, IDC_SHADOW_SHADE), ItemOf(p, IDC_SHADOW_SHADE, 1));
         },
         [](const std::vector<COlvoObject*>& e) {
             EXPECT_EQ(+e[0]->GetStyle()->Shadow, 1);
             EXPECT_EQ(+e[0]->GetStyle()->Depth, 9);
         }},
        {"a shadow taken away", [](CardPagesTest& t) { t.AddCard(kA)->GetStyle()->Shadow = 3; },
         [](CCardConfig& p) {
             EXPECT_EQ(ComboSelection(p, IDC_SHADOW_SHADE), ItemOf(p, IDC_SHADOW_SHADE, 3));
             ClickBox(p, IDC_SHADOW_NONE);
             // Without a shadow both the shade and the depth are shown empty.
             EXPECT_EQ(ComboSelection(p, IDC_SHADOW_SHADE), -1);
             EXPECT_EQ(Text(p, IDC_SHADOW_DEPTH), "");
         },
         [](const std::vector<COlvoObject*>& e) { EXPECT_EQ(+e[0]->GetStyle()->Shadow, 0); }},
        {"untouched: no Modified bit moves", [](CardPagesTest& t) { t.AddCard(kA)->GetStyle()->Shadow = 2; },
         [](CCardConfig&) {},
         [](const std::vector<COlvoObject*>& e) {
             // An OK with nothing changed must not mark the frame as modified, or the card would
             // look as if it had settings of its own.
             EXPECT_EQ(+e[0]->GetStyle()->Modified, StyleData::ModifiedFont);
             EXPECT_EQ(+e[0]->GetStyle()->Shadow, 2);
         }},
    };
    RunRows(*this, rows);
    EXPECT_TRUE(messages.empty());
}

// A named style picked in the sheet loads the page and clears its group's
// bit of Modified; a change made afterwards sets it again.
TEST_F(CardPagesTest, ANamedStyleResetsEitherPage)
{
    for (bool bTouch : {false, true})
    {
        SCOPED_TRACE(bTouch ? "changed after the reset" : "reset only");
        NewDocument();
        COlvoObject* p = AddCard(kA);
        // All three bits are set at the start. Each page may clear only its own, so the font bit
        // has to be there in the end in both runs.
        p->GetStyle()->Modified = StyleData::ModifiedFrame | StyleData::ModifiedAlign | StyleData::ModifiedFont;
        CStyleTable& styles = Doc().GetStyleTable();
        const int nLast = styles.GetCount() - 1;
        StyleEntry* pEntry = styles.GetAt(nLast);
        // Differs from the card's rectangle on purpose: the shape must not come over with the
        // style, while width, fill, shadow and depth do.
        pEntry->Shape = StyleData::ShapeEllipse;
        pEntry->Width = 2;
        pEntry->Background = kGreen;
        pEntry->Shadow = 3;
        pEntry->Depth = 5;
        pEntry->AlignHorz = 3;
        pEntry->AlignVert = 1;
        // Walks down the style list with the keyboard to the last style and presses the reset
        // button. The number of key presses is limited by the number of styles, so the loop ends
        // even if the selection stops moving.
        const auto pickStyle = [&](CPropertySheet& sheet) {
            CComboBoxEx& list = static_cast<CFigureProperty&>(sheet).GetStyleList();
            list.SetFocus();
            for (int i = 0; i < styles.GetCount() && list.GetCurSel() != nLast; ++i)
                SendKey(list.GetWidget(), Qt::Key_Down);
            ClickItem(sheet, IDC_STYLE_RESET);
            PumpPending();
        };
        EXPECT_EQ(RunPage<CCardConfig>([&](CCardConfig& page, CPropertySheet& sheet) {
                      pickStyle(sheet);
                      EXPECT_TRUE(Checked(page, IDC_CARD_FRAME_SET));
                      EXPECT_TRUE(Checked(page, IDC_SHADOW_SHOWN));
                      // The shape shown stays.
                      EXPECT_EQ(ComboSelection(page, IDC_FRAME_SHAPE),
                                ItemOf(page, IDC_FRAME_SHAPE, StyleData::ShapeRectangle));
                      if (bTouch)
                          ChooseData(page, IDC_FRAME_WIDTH, 4);
                      sheet.SetActivePage(FindPage<CCardAlign>(sheet));
                      PumpPending();
                      // The page is looked up in this same sheet, so the changes to both pages go
                      // to the card with one OK.
                      auto& align = *FindPage<CCardAlign>(sheet);
                      // The style is picked a second time because the reset acts on the page being
                      // shown: the first one covered the frame, and this one covers the alignment.
                      pickStyle(sheet);
                      // The style's horizontal alignment of 3 is the justified one.
                      EXPECT_TRUE(Checked(align, IDC_TEXT_ALIGN_JUSTIFY));
                      if (bTouch)
                          ClickBox(align, IDC_TEXT_ALIGN_TOP);
                      ClickItem(sheet, IDOK);
                  }),
                  IDOK);
        const StyleData& s = *p->GetStyle();
        EXPECT_EQ(+s.Shape, StyleData::ShapeRectangle);
        EXPECT_EQ(+s.Background, kGreen);
        EXPECT_EQ(+s.Shadow, 3);
        EXPECT_EQ(+s.Depth, 5);
        EXPECT_EQ(+s.Width, bTouch ? 4 : 2);
        EXPECT_EQ(+s.AlignHorz, 3);
        EXPECT_EQ(+s.AlignVert, bTouch ? 0 : 1);
        // With the reset alone both groups follow the style and only the font bit is left. With a
        // change on each page both bits are back.
        const DWORD dwBits = bTouch ? StyleData::ModifiedFrame | StyleData::ModifiedAlign : 0U;
        EXPECT_EQ(s.Modified, dwBits | StyleData::ModifiedFont);
    }
}

TEST_F(CardPagesTest, ADepthOutOfRangeIsRefusedOnLeaving)
{
    COlvoObject* p = AddCard(kA);
    // With a shadow and a depth of 9 already present, the typed number only changes the depth and
    // does not also switch a shadow on.
    p->GetStyle()->Shadow = 2;
    p->GetStyle()->Depth = 9;
    const std::vector<BYTE> before = RecordBytes(*p);
    EXPECT_EQ(RunPage<CCardConfig>([&](CCardConfig& page, CPropertySheet& sheet) {
                  // "4" on the way is taken, "40" is not.
                  TypeInto(page, IDC_SHADOW_DEPTH, "40");
                  // The depth is taken key by key, so the page holds 4 after the first digit and
                  // keeps it when the second makes the number too large. The box shows 40 all the
                  // same, which is why leaving has to check it.
                  EXPECT_EQ(page.m_nDepth, 4);
                  ClickItem(sheet, IDOK);
                  PumpPending();
                  EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                  EXPECT_EQ(RecordBytes(*p), before);
                  // The sheet is still usable after the refusal, and 32 is accepted without
                  // another message.
                  TypeInto(page, IDC_SHADOW_DEPTH, "32");
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0], ProgramText(40387));
    EXPECT_EQ(+p->GetStyle()->Depth, 32);
}

// Two cards that differ in every value: nothing shown as chosen, and OK
// after one change writes that change only.
TEST_F(CardPagesTest, AMixedPairShowsNothingChosenAndKeepsWhatWasNotTouched)
{
    COlvoObject* a = AddCard(kA);
    COlvoObject* b = AddCard(kB);
    // The first card keeps the values from AddCard, and the second is set to differ from them,
    // with an automatic frame against a specified one.
    StyleData& sb = *b->GetStyle();
    sb.Shape = 0;
    sb.Background = kYellow;
    sb.Shadow = 3;
    sb.Depth = 7;
    sb.TransparentRate = 5;
    sb.Foreground = kGreen;
    b->SetCardSizeAndMinimum(30, 6);
    b->SetCardExpand(2);
    // Taken after the second card is set up, as this is what the records must equal apart from the
    // one change.
    std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CCardConfig>([&](CCardConfig& page, CPropertySheet& sheet) {
                  EXPECT_FALSE(Checked(page, IDC_CARD_FRAME_AUTO));
                  EXPECT_FALSE(Checked(page, IDC_CARD_FRAME_SET));
                  EXPECT_FALSE(Checked(page, IDC_SHADOW_NONE));
                  EXPECT_FALSE(Checked(page, IDC_SHADOW_SHOWN));
                  EXPECT_EQ(ComboSelection(page, IDC_FRAME_SHAPE), -1);
                  EXPECT_EQ(ComboSelection(page, IDC_SHADOW_SHADE), -1);
                  EXPECT_FALSE(SwatchShown(page, IDC_FRAME_COLOR));
                  EXPECT_FALSE(SwatchShown(page, IDC_FILL_COLOR));
                  EXPECT_EQ(Text(page, IDC_SHADOW_DEPTH), "");
                  PickColor(page, IDC_FILL_COLOR, kRed);
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    // The expected records are built from the old ones: both cards get the red fill and the frame
    // bit, and all other fields stay different, including the second card's automatic frame.
    for (ObjectData& d : before)
    {
        d.DiagramStyle.Background = kRed;
        d.DiagramStyle.Modified |= StyleData::ModifiedFrame;
    }
    ExpectRecords(before);

    // A new baseline, since the first page has already changed the fill of both cards.
    before = Records();
    EXPECT_EQ(
        RunPage<CCardAlign>([&](CCardAlign& page, CPropertySheet& sheet) {
            EXPECT_EQ(Text(page, IDC_CARD_LINES), "");
            EXPECT_EQ(Text(page, IDC_CARD_CHARS), "");
            EXPECT_EQ(Text(page, IDC_CARD_TOTAL), "");
            for (int nID : {IDC_CARD_EXPAND_NONE, IDC_CARD_EXPAND_BOTH, IDC_CARD_EXPAND_DOWN, IDC_CARD_EXPAND_RIGHT})
                EXPECT_FALSE(Checked(page, nID)) << nID;
            ClickBox(page, IDC_TEXT_ALIGN_CENTER);
            ClickItem(sheet, IDOK);
        }),
        IDOK);
    // One click on the centre button gives both cards the same horizontal alignment and marks it,
    // and nothing else in the records may move.
    for (ObjectData& d : before)
    {
        d.DiagramStyle.AlignHorz = 1;
        d.DiagramStyle.Modified |= StyleData::ModifiedAlign;
    }
    ExpectRecords(before);
    // The empty boxes must not have been written as zero or as one card's counts to both.
    EXPECT_EQ(a->GetCardMinimumSize(), CSize(20, 4));
    EXPECT_EQ(b->GetCardMinimumSize(), CSize(30, 6));
}

TEST_F(CardPagesTest, CancelAfterEveryControlLeavesTheCardsAsTheyWere)
{
    AddCard(kA);
    // The second card has other counts and a shadow, so Cancel is tried with both shared and
    // differing values.
    AddCard(kB, 16, 2)->GetStyle()->Shadow = 1;
    const std::vector<ObjectData> before = Records();
    EXPECT_EQ(RunPage<CCardConfig>([&](CCardConfig& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_CARD_FRAME_AUTO);
                  // The frame was made automatic just before, so this choice turns it back to a
                  // specified one and both paths are used before Cancel.
                  ChooseData(page, IDC_FRAME_SHAPE, 3);
                  ChooseData(page, IDC_FRAME_WIDTH, 4);
                  ChooseByKeys(page, IDC_FRAME_STYLE, 3);
                  PickColor(page, IDC_FRAME_COLOR, kGreen);
                  PickColor(page, IDC_FILL_COLOR, kYellow);
                  ClickBox(page, IDC_SHADOW_SHOWN);
                  ChooseData(page, IDC_SHADOW_SHADE, 4);
                  TypeInto(page, IDC_SHADOW_DEPTH, "12");
                  MoveTrackBar(page, 3);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    // Checked once after each page, so a failure tells which of the two wrote something on Cancel.
    ExpectRecords(before);
    EXPECT_EQ(RunPage<CCardAlign>([&](CCardAlign& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_TEXT_ALIGN_JUSTIFY);
                  ClickBox(page, IDC_TEXT_ALIGN_MIDDLE);
                  TypeInto(page, IDC_CARD_LINES, "7");
                  TypeInto(page, IDC_CARD_CHARS, "33");
                  ClickBox(page, IDC_CARD_EXPAND_BOTH);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    ExpectRecords(before);
}

TEST_F(CardPagesTest, AChangedCardSurvivesASavedFile)
{
    COlvoObject* p = AddCard(kA);
    p->SetText(J("保存するカード"));
    EXPECT_EQ(RunPage<CCardConfig>([&](CCardConfig& page, CPropertySheet& sheet) {
                  ChooseData(page, IDC_FRAME_SHAPE, 4);
                  PickColor(page, IDC_FILL_COLOR, kYellow);
                  // The card has no shadow, so typing the depth also gives it shade 1, which is
                  // the value expected after loading.
                  TypeInto(page, IDC_SHADOW_DEPTH, "6");
                  // Changing tabs must keep what was set on the first page, because a single OK
                  // writes both.
                  sheet.SetActivePage(FindPage<CCardAlign>(sheet));
                  PumpPending();
                  auto* pAlign = FindPage<CCardAlign>(sheet);
                  // A failure here leaves only the callback and not the test.
                  ASSERT_NE(pAlign, nullptr);
                  TypeInto(*pAlign, IDC_CARD_LINES, "6");
                  TypeInto(*pAlign, IDC_CARD_CHARS, "24");
                  ClickBox(*pAlign, IDC_TEXT_ALIGN_RIGHT);
                  ClickItem(sheet, IDOK);
              }),
              IDOK);
    // A copy from before saving, so the loaded card can be compared with what the page really
    // wrote.
    const ObjectData written = p->m_ObjectData;
    const std::string path = (scratch.Root() / "card.tvx").string();
    ASSERT_TRUE(Doc().OnSaveDocument(path.c_str()));

    // A second document reads the file, so the values checked come from the file and not from the
    // card in memory.
    COlvoDoc doc;
    // The document is a local object, and one that deletes itself on closing would be freed twice.
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    COlvoObject* q = doc.GetPage(0)->GetFirstObject();
    ASSERT_NE(q, nullptr);
    const StyleData& s = *q->GetStyle();
    EXPECT_EQ(+s.Shape, 4);
    EXPECT_EQ(+s.Background, kYellow);
    EXPECT_EQ(+s.Shadow, 1);
    EXPECT_EQ(+s.Depth, 6);
    EXPECT_EQ(+s.AlignHorz, 2);
    // Compared with the saved copy and not with fixed bits, as the point is that the file keeps
    // the marks unchanged.
    EXPECT_EQ(s.Modified, written.DiagramStyle.Modified);
    EXPECT_EQ(q->GetCardMinimumSize(), CSize(24, 6));
    EXPECT_EQ(U(CString(q->GetText())), "保存するカード");
}

TEST_F(CardPagesTest, TheFrameSampleAndScreenshots)
{
    COlvoObject* p = AddCard(kA);
    p->SetText(J("カードのテキスト"));
    EXPECT_EQ(RunPage<CCardConfig>([&](CCardConfig& page, CPropertySheet& sheet) {
                  ChooseData(page, IDC_FRAME_SHAPE, StyleData::ShapeRectangle);
                  ChooseData(page, IDC_FRAME_WIDTH, 2);
                  PickColor(page, IDC_FRAME_COLOR, kBlue);
                  PickColor(page, IDC_FILL_COLOR, kYellow);
                  ClickBox(page, IDC_SHADOW_SHOWN);
                  // Lets the pending painting finish, so that both the screenshot and the golden
                  // comparison see the new frame, fill and shadow.
                  PumpPending();
                  SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-card-config-180.png"));
                  // The golden picture fixes the choices above: a rectangle, width 2, blue on
                  // yellow, with the shadow on. A change to any of them needs a new picture.
                  EXPECT_TRUE(MatchesSampleGolden(page, "card-frame"));
                  // Cancel leaves the card as it was, so the second page is shown for the original
                  // card.
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(RunPage<CCardAlign>([&](CCardAlign&, CPropertySheet& sheet) {
                  PumpPending();
                  SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-card-align-288.png"));
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
}

} // namespace

} // namespace card_pages_test

// Arrow-diagram times: labels, floats and critical styles of small diagrams,
// the cycle and several-ends warnings, labels of a page that is not the
// current one, a lattice whose paths no walk of every path could finish, and
// random diagrams checked against a walk of every path.
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"

#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace arrow_diagram_test
{

using namespace ElementKind;

namespace
{

// A negative marker, because 0 is a valid duration: Arrow gives a line of duration 0 a work card,
// and only this value leaves the line without one.
constexpr int kDummy = -1;

// A diagram built on one page of a document: junction points, lines between
// them and work cards on the lines.
struct Diagram
{
    // The document and page are borrowed, so they must outlive the diagram; the tests declare the
    // document first. Entry k of cards belongs to entry k of lines, and points are addressed by
    // the order in which they were made.
    Diagram(COlvoDoc& d, COlvoPage* p) : doc(d), pPage(p) {}

    COlvoDoc& doc;
    COlvoPage* pPage;
    std::vector<COlvoObject*> points;
    std::vector<COlvoObject*> lines;
    std::vector<COlvoObject*> cards; // null for a dummy line

    // The new point's index is the size of points before the call, and Arrow takes that index. The
    // box is 20 by 20 with x, y as its upper left corner.
    COlvoObject* Point(int x, int y)
    {
        auto* p = new COlvoObject(JunctionPoint, &doc.GetStyleTable());
        p->SetRect(RECT{x, y, x + 20, y + 20});
        pPage->AppendObject(p);
        points.push_back(p);
        return p;
    }

    // A line from point a to point b with a work card of the duration
    // (tenths), or a dummy line.
    COlvoObject* Arrow(int a, int b, int nDuration)
    {
        // Both indices must name points already made; nothing checks them here.
        COlvoObject* pFrom = points[a];
        COlvoObject* pTo = points[b];
        auto* pLine = new COlvoObject(Line, &doc.GetStyleTable());
        const CRect rcFrom = pFrom->GetRect(100, true, false, false, false);
        const CRect rcTo = pTo->GetRect(100, true, false, false, false);
        // The line runs from centre to centre, so points made at (0, 100) and (100, 100) are
        // joined from (10, 110) to (110, 110). A line back to an earlier point has its left
        // greater than its right.
        pLine->SetRect(
            RECT{rcFrom.CenterPoint().x, rcFrom.CenterPoint().y, rcTo.CenterPoint().x, rcTo.CenterPoint().y});
        pPage->AppendObject(pLine);
        pLine->SetLinkFromObject(pFrom);
        pLine->SetLinkToObject(pTo);
        lines.push_back(pLine);
        COlvoObject* pCard = nullptr;
        if (nDuration != kDummy)
        {
            pCard = new COlvoObject(WorkCard, &doc.GetStyleTable());
            pPage->AppendObject(pCard);
            pCard->SetOwner(pLine);
            pCard->SetWorkCard("work", nDuration, "");
        }
        // Pushed for dummy lines too, as null, so that cards and lines keep the same indices.
        cards.push_back(pCard);
        return pLine;
    }

    std::string Label(int i) const
    {
        COlvoObject* pLabel = points[i]->FindManHours();
        return pLabel != nullptr ? pLabel->GetText() : "<none>";
    }
};

// Objects keep their styles by name, so the tests turn a resource id into the name before
// comparing.
std::string StyleName(UINT nId)
{
    return OlvoLoadString(nId).GetString();
}

std::string DiagramStyle(COlvoObject* p)
{
    return p->m_ObjectData.DiagramStyle.Name;
}

std::string DocumentStyle(COlvoObject* p)
{
    return p->m_ObjectData.DocumentStyle.Name;
}

// The float is in tenths, like the durations: 20 means 2 units. A card without a float value fails
// the test that asked, instead of passing as 0.
int Float(COlvoObject* pCard)
{
    int n = 0;
    EXPECT_TRUE(pCard->GetWorkProgress(n));
    return n;
}

int CountOfKind(COlvoPage* pPage, int nKind)
{
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
        n += p->GetKind() == nKind ? 1 : 0;
    return n;
}

// The calculation as a walk of every path, kept to check the one that visits
// each point once. Exponential in the number of parallel branches; small
// diagrams only.
class PathWalk
{
public:
    PathWalk(COlvoDoc& doc, COlvoPage* pPage) : m_doc(doc), m_pPage(pPage) {}

    // Walks forward from the start to set the earliest times, then backward from the end to set
    // latest times, floats and critical styles. Returns false without a message when no point can
    // start, and with one in messages when Forward meets a cycle or a second end.
    bool Run()
    {
        // Forward keeps the larger of the old and new earliest time, and Backward the smaller of
        // the old and new float, so values of a former run would otherwise leak into this one.
        m_doc.ClearArrowTimes(m_pPage);
        COlvoObject* pStart = nullptr;
        // The first point in page order that no line enters becomes the start. Any further one is
        // not walked from.
        for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr && pStart == nullptr; p = p->GetNext())
            if (p->GetType() == JunctionPoint && p->IsVisible() && p->HasNoIncomingLine())
                pStart = p;
        if (pStart == nullptr)
            return false;
        m_path.clear();
        m_pEnd = nullptr;
        m_nLength = 0;
        m_bDecimals = false;
        m_bWorkCardSeen = false;
        if (!Forward(pStart, 0))
            return false;
        if (m_pEnd != nullptr)
        {
            // The end point has no slack by definition, so each path walked back from it begins as
            // critical and loses that at the first card with a float.
            m_bCritical = true;
            m_waiting.clear();
            Backward(m_pEnd, m_nLength);
        }
        m_waiting.clear();
        return true;
    }

    std::vector<std::string> messages;

private:
    // Returns a copy of the list, because the loops over it may call Label, which can add a time
    // box to the page while they run. The order is that of the page, and it decides the order of
    // the walk.
    std::vector<COlvoObject*> Lines() const
    {
        std::vector<COlvoObject*> lines;
        for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->IsLine(false) && p->IsVisible())
                lines.push_back(p);
        return lines;
    }

    // Labels are made when first asked for. Forward asks only for the points that lines lead to,
    // so the start gets its label in Backward, after those of the points Forward reached.
    COlvoObject* Label(COlvoObject* pPoint)
    {
        COlvoObject* pLabel = pPoint->FindManHours();
        return pLabel != nullptr ? pLabel : m_doc.CreateTimeBox(m_pPage, pPoint);
    }

    // Sets the diagram style and the document style together, since the tests compare both.
    static void Style(COlvoObject* p, UINT nId)
    {
        p->SetStyleById(nId, FALSE);
        p->SetDocumentStyleById(nId, FALSE);
    }

    static bool IsPoint(const COlvoObject* p) { return p != nullptr && p->GetType() == JunctionPoint; }

    // Visits v at time t, in tenths, along one particular path, and goes on through each line that
    // leaves it. A point is entered again for every path that leads to it. False unwinds the whole
    // recursion.
    bool Forward(COlvoObject* v, int t)
    {
        // m_path holds only the points between the start and here, so finding v in it means the
        // lines have led back to it.
        if (std::find(m_path.begin(), m_path.end(), v) != m_path.end())
        {
            messages.push_back(LoadProgramString(40194).GetString());
            return false;
        }
        m_path.push_back(v);
        // Stays set only if no line leads on to another point, so that the length below is taken
        // from end points alone.
        COlvoObject* pCandidate = v;
        bool bSuccessor = false;
        for (COlvoObject* pLine : Lines())
        {
            COlvoObject* w = pLine->GetLinkToObject();
            if (pLine->GetLinkFromObject() != v || !IsPoint(w))
                continue;
            bSuccessor = true;
            COlvoObject* pLabel = Label(w);
            pCandidate = nullptr;
            int t2 = t;
            if (COlvoObject* pCard = pLine->FindWorkCard())
            {
                m_bWorkCardSeen = true;
                // The ordinary style for now. Backward replaces it on critical cards, and it
                // starts only after the whole forward walk is done.
                Style(pCard, 40109);
                t2 = t + pCard->GetWorkCard(nullptr, nullptr);
                // One time that is not a whole unit turns decimals on for the entire diagram. With
                // durations 20 and 35 the first label is written before 55 sets the flag; Backward
                // writes it again, as 2.0.
                if (t2 % 10 != 0)
                    m_bDecimals = true;
            }
            Style(pLine, 40090);
            int e = 0;
            int l = 0;
            pLabel->GetManHours(&e, &l);
            // The latest arrival wins: with paths of 30 and 10 into one point its earliest time is
            // 30, whichever is walked first. INT_MAX marks the latest time as still open, so that
            // the first minimum in Backward replaces it.
            pLabel->SetManHours(std::max(e, t2), INT_MAX, m_bDecimals);
            pLabel->UpdateLayout(true);
            // Goes on with this path's own time, not with the larger one the label may hold; the
            // label collects the maximum over all paths.
            if (!Forward(w, t2))
                return false;
        }
        if (pCandidate != nullptr && t > m_nLength)
            m_nLength = t;
        if (!bSuccessor)
        {
            // The same end may be reached by many paths; only a different one is an error.
            if (m_pEnd == nullptr)
                m_pEnd = v;
            else if (m_pEnd != v)
            {
                messages.push_back(LoadProgramString(40554).GetString());
                return false;
            }
        }
        // Leaving the path lets another branch pass through v again. Without this, two branches
        // that join would be reported as a cycle.
        m_path.pop_back();
        return true;
    }

    // Visits w with T, the latest time this path allows it, and follows the incoming lines towards
    // the start. It relies on the earliest times being final, so Forward must have finished.
    void Backward(COlvoObject* w, int T)
    {
        COlvoObject* pLabel = Label(w);
        pLabel->SetTextEditable(m_bWorkCardSeen);
        int e = 0;
        int l = 0;
        pLabel->GetManHours(&e, &l);
        // The tightest path wins, so the latest time is the minimum over all paths to the end.
        // This also rewrites the label with the final setting for decimals.
        pLabel->SetManHours(e, std::min(l, T), m_bDecimals);
        pLabel->UpdateLayout(true);
        // m_bCritical is shared by the whole recursion, and the calls below change it. The value
        // on entry is kept and put back for each incoming line, so a branch with float does not
        // spoil the one after it.
        const bool bNoted = m_bCritical;
        for (COlvoObject* pLine : Lines())
        {
            COlvoObject* v = pLine->GetLinkFromObject();
            if (pLine->GetLinkToObject() != w || !IsPoint(v))
                continue;
            m_bCritical = bNoted;
            COlvoObject* pFromLabel = Label(v);
            int T2 = T;
            if (COlvoObject* pCard = pLine->FindWorkCard())
            {
                T2 = T - pCard->GetWorkCard(nullptr, nullptr);
                int ev = 0;
                int lv = 0;
                pFromLabel->GetManHours(&ev, &lv);
                // Latest start less earliest start. For a card of 10 whose end may wait until 30
                // and whose start is reached at 0, that is 30 - 10 - 0 = 20.
                int nFloat = T2 - ev;
                int nOld = 0;
                // A card lies on several paths and keeps the smallest float found on any of them.
                if (pCard->GetWorkProgress(nOld) && nOld < nFloat)
                    nFloat = nOld;
                pCard->SetWorkProgress(nFloat, m_bDecimals);
                if (nFloat != 0)
                    m_bCritical = false;
                else if (m_bCritical)
                {
                    Style(pLine, 40106);
                    Style(pCard, 40107);
                    // These dummies lie between this critical card and the next critical card
                    // towards the end, or the end itself, so they are critical as well.
                    for (COlvoObject* pDummy : m_waiting)
                        Style(pDummy, 40205);
                }
                // Emptied after a card with float too: the dummies met so far on that path must
                // not be styled by a critical card nearer the start.
                m_waiting.clear();
            }
            else
            {
                // A dummy cannot tell by itself whether it is critical. It falls back to the plain
                // style each time a path meets it and waits for the next card towards the start to
                // decide.
                Style(pLine, 40096);
                if (m_bCritical)
                    m_waiting.push_back(pLine);
            }
            Backward(v, T2);
        }
    }

    COlvoDoc& m_doc;
    COlvoPage* m_pPage;
    std::vector<COlvoObject*> m_path;
    // Dummy lines met since the last card on the way back, while the path still counted as
    // critical.
    std::vector<COlvoObject*> m_waiting;
    COlvoObject* m_pEnd = nullptr;
    // Length of the longest path in tenths, from which the backward walk starts.
    int m_nLength = 0;
    bool m_bDecimals = false;
    bool m_bWorkCardSeen = false;
    bool m_bCritical = false;
};

// Puts the program's styles, services and message hook in place for each test and takes them back
// afterwards, since all three are global. Warnings end up in messages, where a test can compare
// them.
class ArrowDiagramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Documents copy the program's table; the styles the calculation
        // names must be in it. The table is given back at the end.
        savedStyles = GetAppStyleTable();
        if (GetAppStyleTable().Find(OlvoLoadString(40205)) == nullptr)
            AddBuiltInStyles(GetAppStyleTable());
        SetElementServices(&services);
        // The hook answers OK at once, so no box waits for a user, and it checks that the message
        // is shown as a warning. It captures this fixture and must therefore be removed before the
        // fixture goes.
        previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT nType) {
            messages.push_back(text.GetString());
            EXPECT_EQ(nType & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(previousHook);
        // The services are a member of the fixture, so the global pointer must not outlive it.
        SetElementServices(nullptr);
        GetAppStyleTable() = savedStyles;
    }

    CStyleTable savedStyles;
    CProgramElementServices services;
    MessageBoxHook previousHook;
    std::vector<std::string> messages;
};

TEST_F(ArrowDiagramTest, ChainWithHalfUnitsEndsAtFiveAndAHalf)
{
    COlvoDoc doc;
    Diagram d{doc, doc.GetCurrentPage()};
    for (int i = 0; i < 3; ++i)
        d.Point(100 * i, 100);
    d.Arrow(0, 1, 20);
    d.Arrow(1, 2, 35);

    // 20 and 35 tenths add up to 5.5. The middle label reads 2.0 and not 2, because one fraction
    // brings decimals to all labels.
    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(d.Label(0), "0.0\n0.0");
    EXPECT_EQ(d.Label(1), "2.0\n2.0");
    EXPECT_EQ(d.Label(2), "5.5\n5.5");
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Float(d.cards[i]), 0);
        EXPECT_NE(d.cards[i]->m_ObjectData.Property.OperationCard.Complete & OperationCardProperty::CompleteExtra, 0);
        EXPECT_EQ(DiagramStyle(d.lines[i]), StyleName(40106));
        EXPECT_EQ(DocumentStyle(d.lines[i]), StyleName(40106));
        EXPECT_EQ(DiagramStyle(d.cards[i]), StyleName(40107));
        EXPECT_EQ(DocumentStyle(d.cards[i]), StyleName(40107));
    }
    // Work cards make the labels editable; each point owns one label above it.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* pLabel = d.points[i]->FindManHours();
        ASSERT_NE(pLabel, nullptr);
        EXPECT_TRUE(pLabel->IsTextEditable());
        EXPECT_LT(pLabel->GetRect(100, true, false, false, false).top,
                  d.points[i]->GetRect(100, true, false, false, false).top);
    }
    EXPECT_EQ(CountOfKind(d.pPage, ManHours), 3);

    // Again: the labels are found, not made anew, and say the same.
    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    EXPECT_EQ(CountOfKind(d.pPage, ManHours), 3);
    EXPECT_EQ(d.Label(2), "5.5\n5.5");
}

TEST_F(ArrowDiagramTest, ShortParallelPathHasFloatAndStaysOutOfTheCriticalStyles)
{
    COlvoDoc doc;
    Diagram d{doc, doc.GetCurrentPage()};
    for (int i = 0; i < 3; ++i)
        d.Point(100 * i, 100); // A, C, D
    // A to D takes 30 directly, but only 10 by way of C. C is therefore reached at 1 and may wait
    // until 3, which leaves its card a float of 20, and the dummy behind it is not critical.
    d.Arrow(0, 2, 30);
    d.Arrow(0, 1, 10);
    d.Arrow(1, 2, kDummy);

    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    EXPECT_EQ(d.Label(0), "0\n0");
    EXPECT_EQ(d.Label(1), "1\n3");
    EXPECT_EQ(d.Label(2), "3\n3");
    EXPECT_EQ(Float(d.cards[0]), 0);
    EXPECT_EQ(Float(d.cards[1]), 20);
    EXPECT_EQ(d.cards[1]->m_ObjectData.Property.OperationCard.Complete & OperationCardProperty::CompleteExtra, 0);
    EXPECT_EQ(DiagramStyle(d.lines[0]), StyleName(40106));
    EXPECT_EQ(DiagramStyle(d.cards[0]), StyleName(40107));
    EXPECT_EQ(DiagramStyle(d.lines[1]), StyleName(40090));
    EXPECT_EQ(DiagramStyle(d.cards[1]), StyleName(40109));
    EXPECT_EQ(DiagramStyle(d.lines[2]), StyleName(40096));
    EXPECT_EQ(DocumentStyle(d.lines[2]), StyleName(40096));
}

TEST_F(ArrowDiagramTest, DummyOnTheCriticalPathTakesTheCriticalDummyStyle)
{
    // S -10-> u, u dummy x, x -10-> E, and a shorter x -5-> E beside it. The
    // dummy lies on the critical path whichever line the page lists first.
    for (bool bShortFirst : {false, true})
    {
        SCOPED_TRACE(bShortFirst ? "short line first" : "long line first");
        messages.clear();
        COlvoDoc doc;
        Diagram d{doc, doc.GetCurrentPage()};
        for (int i = 0; i < 4; ++i)
            d.Point(100 * i, 100);
        d.Arrow(0, 1, 10);
        d.Arrow(1, 2, kDummy);
        d.Arrow(2, 3, bShortFirst ? 5 : 10);
        d.Arrow(2, 3, bShortFirst ? 10 : 5);
        ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
        EXPECT_EQ(DiagramStyle(d.lines[1]), StyleName(40205));
        EXPECT_EQ(DiagramStyle(d.cards[0]), StyleName(40107));
        // The longest path is 10 + 0 + 10 = 20. It shows decimals because the shorter path arrives
        // at 15.
        EXPECT_EQ(d.Label(3), "2.0\n2.0");
        // The shorter card is the third or the fourth line, depending on the order: 20 - 5 - 10 =
        // 5.
        EXPECT_EQ(Float(d.cards[bShortFirst ? 2 : 3]), 5);
    }
}

TEST_F(ArrowDiagramTest, WithoutWorkCardsTheLabelsStayLocked)
{
    COlvoDoc doc;
    Diagram d{doc, doc.GetCurrentPage()};
    for (int i = 0; i < 3; ++i)
        d.Point(100 * i, 100);
    d.Arrow(0, 1, kDummy);
    d.Arrow(1, 2, kDummy);
    // All times are 0 and nothing has slack, yet the dummies stay plain, as there is no critical
    // card for them to join.
    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.Label(i), "0\n0");
        EXPECT_FALSE(d.points[i]->FindManHours()->IsTextEditable());
    }
    for (COlvoObject* pLine : d.lines)
        EXPECT_EQ(DiagramStyle(pLine), StyleName(40096));
}

TEST_F(ArrowDiagramTest, CycleAndSeveralEndsAreReported)
{
    struct Case
    {
        const char* name;
        int nPoints;
        std::vector<std::pair<int, int>> arrows;
        UINT nMessage; // 0: nothing computed, no message
    };
    // In the second case the loop of points 3 and 4 lies behind the chain, so a walk forward from
    // point 0 would not meet it. In the fourth there is a loop too, but no point to start from,
    // and no message is expected.
    const Case cases[] = {
        {"line from the last point back into the chain", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 1}}, 40194},
        {"loop the start does not reach, feeding the chain", 5, {{0, 1}, {1, 2}, {3, 4}, {4, 3}, {4, 1}}, 40194},
        {"two points without outgoing lines", 3, {{0, 1}, {0, 2}}, 40554},
        {"every point entered by a line", 3, {{0, 1}, {1, 2}, {2, 0}}, 0},
        {"no junction points", 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.clear();
        COlvoDoc doc;
        Diagram d{doc, doc.GetCurrentPage()};
        for (int i = 0; i < c.nPoints; ++i)
            d.Point(100 * i, 100);
        for (auto [a, b] : c.arrows)
            d.Arrow(a, b, 10);
        EXPECT_FALSE(doc.RecalcArrowDiagram(d.pPage));
        if (c.nMessage == 0)
        {
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            // Comparing the whole list also shows that the warning came exactly once.
            EXPECT_EQ(messages, std::vector<std::string>{LoadProgramString(c.nMessage).GetString()});
        }
    }
}

TEST_F(ArrowDiagramTest, StaleValuesAreClearedWhenNothingCanBeComputed)
{
    COlvoDoc doc;
    Diagram d{doc, doc.GetCurrentPage()};
    for (int i = 0; i < 2; ++i)
        d.Point(100 * i, 100);
    d.Arrow(0, 1, 10);
    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    ASSERT_EQ(d.Label(1), "1\n1");
    // A line back makes every point entered: the old times must not stay.
    d.Arrow(1, 0, 10);
    EXPECT_FALSE(doc.RecalcArrowDiagram(d.pPage));
    EXPECT_EQ(d.Label(1), "");
    EXPECT_FALSE(d.points[1]->FindManHours()->IsTextEditable());
    int n = 0;
    EXPECT_FALSE(d.cards[0]->GetWorkProgress(n));
}

TEST_F(ArrowDiagramTest, LabelsOfAnotherPageBelongToThatPage)
{
    COlvoDoc doc;
    // Page 2 must not be the current page, or the test could not tell the two apart.
    ASSERT_EQ(doc.GetCurrentPageIndex(), 0);
    const int nBefore = doc.GetPage(0)->GetObjectCount();
    Diagram d{doc, doc.GetPage(2)};
    for (int i = 0; i < 3; ++i)
        d.Point(100 * i, 100);
    d.Arrow(0, 1, 10);
    d.Arrow(1, 2, 10);
    // Taken after the diagram is built and before the calculation, so any higher id belongs to an
    // object the calculation made.
    const DWORD dwHighest = doc.GetMaxObjectId();
    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), nBefore);
    EXPECT_EQ(CountOfKind(d.pPage, ManHours), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* pLabel = d.points[i]->FindManHours();
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->GetOwner(), d.points[i]);
        EXPECT_EQ(pLabel->m_ObjectData.OwnerID, d.points[i]->GetID());
        EXPECT_GT(pLabel->GetID(), dwHighest);
        EXPECT_EQ(doc.FindObjectById(pLabel->GetID()), pLabel);
    }
}

TEST_F(ArrowDiagramTest, HugeDurationsSaturate)
{
    COlvoDoc doc;
    Diagram d{doc, doc.GetCurrentPage()};
    for (int i = 0; i < 3; ++i)
        d.Point(100 * i, 100);
    d.Arrow(0, 1, INT_MAX);
    d.Arrow(1, 2, INT_MAX);
    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    int e = 0;
    int l = 0;
    d.points[2]->FindManHours()->GetManHours(&e, &l);
    // The plain sum of the two durations does not fit an int; the earliest time must stop at
    // INT_MAX instead of wrapping to a negative value.
    EXPECT_EQ(e, INT_MAX);
}

// A lattice of diamonds: every point splits into two that join again, so the
// number of paths doubles with each diamond. A walk of every path would never
// end; the times must come out at once.
TEST_F(ArrowDiagramTest, DiamondLatticeOfFiveHundredPoints)
{
    COlvoDoc doc;
    Diagram d{doc, doc.GetCurrentPage()};
    constexpr int kDiamonds = 166; // 1 + 3 * 166 = 499 points, and the end
    d.Point(0, 0);
    for (int i = 0; i < kDiamonds; ++i)
    {
        // The last point so far is where the previous diamond joined, and it is the top of this
        // one. It must be read before the three new points are added.
        const int nTop = static_cast<int>(d.points.size()) - 1;
        d.Point(60 * i + 20, -40);
        d.Point(60 * i + 20, 40);
        d.Point(60 * i + 40, 0);
        // The upper branch takes 10 + 10 = 20 and the lower 15 + 0 = 15, so each diamond adds 20
        // to the length. The four lines have the indices 4i to 4i + 3.
        d.Arrow(nTop, nTop + 1, 10);
        d.Arrow(nTop, nTop + 2, 15);
        d.Arrow(nTop + 1, nTop + 3, 10);
        d.Arrow(nTop + 2, nTop + 3, kDummy);
    }
    d.Point(60 * kDiamonds + 20, 0);
    // The last 5 tenths give the total its half: 166 * 20 + 5 = 3325, shown as 332.5.
    d.Arrow(static_cast<int>(d.points.size()) - 2, static_cast<int>(d.points.size()) - 1, 5);
    ASSERT_EQ(d.points.size(), 500u);

    ASSERT_TRUE(doc.RecalcArrowDiagram(d.pPage));
    EXPECT_TRUE(messages.empty());
    CString expected;
    expected.Format("%d.5\n%d.5", 2 * kDiamonds, 2 * kDiamonds);
    EXPECT_EQ(d.Label(499), expected.GetString());
    // In each diamond the upper branch (20) is critical, the lower (15) has
    // a float of 5 and its dummy stays a plain dummy.
    EXPECT_EQ(Float(d.cards[1]), 5);
    EXPECT_EQ(DiagramStyle(d.lines[0]), StyleName(40106));
    EXPECT_EQ(DiagramStyle(d.lines[2]), StyleName(40106));
    EXPECT_EQ(DiagramStyle(d.lines[3]), StyleName(40096));
    EXPECT_EQ(CountOfKind(d.pPage, ManHours), 500);
}

// One random diagram: points 0..n-1 in an order every line keeps, 0 the only
// start and n-1 the only end, no dummy line out of the start.
void BuildRandom(Diagram& d, unsigned nSeed, bool bReverseLines)
{
    // The same seed must give the same diagram in each document. The generator's sequence is fixed
    // by the standard, and plain remainders avoid the library distributions, whose results may
    // differ between implementations.
    std::mt19937 rng(nSeed);
    const int n = 3 + static_cast<int>(rng() % 7);
    const bool bHalves = rng() % 2 == 0;
    for (int i = 0; i < n; ++i)
        d.Point(80 * i, 60 * static_cast<int>(rng() % 5));
    std::vector<std::pair<int, int>> arrows;
    // Every point but 0 gets a line from a lower one, which leaves 0 as the only start.
    for (int i = 1; i < n; ++i)
        arrows.emplace_back(static_cast<int>(rng() % i), i);
    // Every point but the last gets a line to a higher one, which leaves n-1 as the only end.
    // Since all lines lead upwards, no cycle can arise.
    for (int i = 0; i + 1 < n; ++i)
        arrows.emplace_back(i, i + 1 + static_cast<int>(rng() % (n - 1 - i)));
    const int nExtra = static_cast<int>(rng() % (n + 1));
    for (int k = 0; k < nExtra; ++k)
    {
        // a is at most n-2, so the remainder below is never taken by zero. The extra lines may
        // repeat a pair, which gives parallel lines.
        const int a = static_cast<int>(rng() % (n - 1));
        arrows.emplace_back(a, a + 1 + static_cast<int>(rng() % (n - 1 - a)));
    }
    std::vector<int> durations;
    for (auto [a, b] : arrows)
    {
        // A dummy out of point 0 would have no line entering its start, so the rule for critical
        // dummies in the random test could not apply to it.
        const bool bDummy = a != 0 && rng() % 3 == 0;
        const int nStep = bHalves ? 5 : 10;
        durations.push_back(bDummy ? kDummy : nStep * static_cast<int>(rng() % 7));
    }
    if (bReverseLines)
    {
        // Reversed only after all numbers are drawn, and both lists together, so that each line
        // keeps its duration and only the order on the page changes.
        std::reverse(arrows.begin(), arrows.end());
        std::reverse(durations.begin(), durations.end());
    }
    for (size_t k = 0; k < arrows.size(); ++k)
        d.Arrow(arrows[k].first, arrows[k].second, durations[k]);
}

// What a calculation leaves behind, as plain values, so that results from different documents can
// be compared. The first three lists run by point, the others by line, with neutral entries where
// a line has no card.
struct Outcome
{
    std::vector<std::string> labels;
    std::vector<DWORD> labelIds;
    std::vector<bool> editable;
    std::vector<std::string> lineStyles; // in the order the lines were made
    std::vector<std::string> cardStyles;
    std::vector<int> floats;
    std::vector<LONG> complete;
};

Outcome Collect(Diagram& d, bool bReverseLines)
{
    Outcome o;
    for (size_t i = 0; i < d.points.size(); ++i)
    {
        COlvoObject* pLabel = d.points[i]->FindManHours();
        o.labels.push_back(pLabel != nullptr ? pLabel->GetText() : "<none>");
        o.labelIds.push_back(pLabel != nullptr ? pLabel->GetID() : 0);
        o.editable.push_back(pLabel != nullptr && pLabel->IsTextEditable());
    }
    const size_t nLines = d.lines.size();
    for (size_t k = 0; k < nLines; ++k)
    {
        // Back in the order of the unreversed build.
        const size_t j = bReverseLines ? nLines - 1 - k : k;
        o.lineStyles.push_back(DiagramStyle(d.lines[j]) + "|" + DocumentStyle(d.lines[j]));
        COlvoObject* pCard = d.cards[j];
        o.cardStyles.push_back(pCard ? DiagramStyle(pCard) + "|" + DocumentStyle(pCard) : "");
        int nFloat = 0;
        if (pCard)
            pCard->GetWorkProgress(nFloat);
        o.floats.push_back(nFloat);
        o.complete.push_back(pCard ? pCard->m_ObjectData.Property.OperationCard.Complete : 0);
    }
    return o;
}

TEST_F(ArrowDiagramTest, MatchesAWalkOfEveryPathOnRandomDiagrams)
{
    const std::string dummy = StyleName(40096) + "|" + StyleName(40096);
    const std::string criticalDummy = StyleName(40205) + "|" + StyleName(40205);
    const std::string criticalLine = StyleName(40106) + "|" + StyleName(40106);
    int nDifferent = 0;
    for (unsigned nSeed = 1; nSeed <= 300; ++nSeed)
    {
        SCOPED_TRACE("seed " + std::to_string(nSeed));
        // Each calculation gets its own document built in the same steps, so that even the ids of
        // the new labels can be compared.
        COlvoDoc docOnce;
        COlvoDoc docWalk;
        COlvoDoc docWalkReversed;
        Diagram once{docOnce, docOnce.GetCurrentPage()};
        Diagram walk{docWalk, docWalk.GetCurrentPage()};
        Diagram walkReversed{docWalkReversed, docWalkReversed.GetCurrentPage()};
        BuildRandom(once, nSeed, false);
        BuildRandom(walk, nSeed, false);
        BuildRandom(walkReversed, nSeed, true);

        ASSERT_TRUE(docOnce.RecalcArrowDiagram(once.pPage));
        PathWalk oracle(docWalk, walk.pPage);
        ASSERT_TRUE(oracle.Run());
        PathWalk oracleReversed(docWalkReversed, walkReversed.pPage);
        ASSERT_TRUE(oracleReversed.Run());
        EXPECT_TRUE(messages.empty());

        const Outcome a = Collect(once, false);
        const Outcome b = Collect(walk, false);
        const Outcome c = Collect(walkReversed, true);
        EXPECT_EQ(a.labels, b.labels);
        // Equal ids mean that the labels were also made in the same order as in the walk.
        EXPECT_EQ(a.labelIds, b.labelIds);
        EXPECT_EQ(a.editable, b.editable);
        EXPECT_EQ(a.floats, b.floats);
        EXPECT_EQ(a.complete, b.complete);
        EXPECT_EQ(a.cardStyles, b.cardStyles);
        // A walk of every path leaves each dummy line with the style of the
        // last path that met it, which the order of the page decides. A
        // dummy is critical when it has no slack between a critical line
        // into its start and a critical line out of its end (or the end).
        auto isCritical = [&](size_t k) { return a.lineStyles[k] == criticalLine || a.lineStyles[k] == criticalDummy; };
        for (size_t k = 0; k < a.lineStyles.size(); ++k)
        {
            SCOPED_TRACE("line " + std::to_string(k));
            if (once.cards[k] != nullptr)
            {
                EXPECT_EQ(a.lineStyles[k], b.lineStyles[k]);
                continue;
            }
            COlvoObject* pFrom = once.lines[k]->GetLinkFromObject();
            COlvoObject* pTo = once.lines[k]->GetLinkToObject();
            int nEarliest = 0;
            int nLatest = 0;
            int nUnused = 0;
            pFrom->FindManHours()->GetManHours(&nEarliest, &nUnused);
            pTo->FindManHours()->GetManHours(&nUnused, &nLatest);
            bool bIn = false;
            // At the end point no line goes out, so reaching it is enough.
            bool bOut = pTo == once.points.back();
            for (size_t j = 0; j < once.lines.size(); ++j)
            {
                bIn = bIn || (once.lines[j]->GetLinkToObject() == pFrom && isCritical(j));
                bOut = bOut || (once.lines[j]->GetLinkFromObject() == pTo && isCritical(j));
            }
            // Earliest time at the start equal to latest time at the end means no slack. Critical
            // dummies count as neighbours too, so a chain of several dummies passes.
            EXPECT_EQ(a.lineStyles[k], nEarliest == nLatest && bIn && bOut ? criticalDummy : dummy);
            // Counts the dummies on which the walks disagree with the calculation or with each
            // other. The number is only recorded in the test report and fails nothing.
            if (a.lineStyles[k] != b.lineStyles[k] || b.lineStyles[k] != c.lineStyles[k])
                ++nDifferent;
        }
    }
    RecordProperty("DummiesStyledOtherwiseByTheWalk", nDifferent);
}

} // namespace

} // namespace arrow_diagram_test

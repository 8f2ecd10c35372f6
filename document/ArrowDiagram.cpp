// Arrow-diagram times: the earliest and latest event time of every junction
// point of a page, the float of every work card and the critical path's
// styles. Both passes visit each junction point once, in the order a walk of
// every path would first meet it, so a diagram of many parallel branches
// costs no more than its size; labels are created in that same order.
#include "document/OlvoDoc.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/SettingsProfile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace ElementKind;

namespace
{

// Styles of the resource library, applied by name.
constexpr UINT kStyleNormalLine = 40090;
constexpr UINT kStyleDummyLine = 40096;
constexpr UINT kStyleCriticalLine = 40106;
constexpr UINT kStyleCriticalWorkCard = 40107;
constexpr UINT kStyleWorkCard = 40109;
constexpr UINT kStyleCriticalDummyLine = 40205;

constexpr UINT kMessageCycle = 40194;
constexpr UINT kMessageSeveralEnds = 40554;

// A damaged chain could loop; no page holds more elements than this.
constexpr int kMaxChain = 0x1000000;

constexpr int kTimeBoxRise = 33;
constexpr int kTimeBoxWidth = 24;
constexpr int kTimeBoxHeight = 32;

void ApplyNamedStyle(COlvoObject* pObject, UINT nStyle)
{
    pObject->SetStyleById(nStyle, FALSE);
    pObject->SetDocumentStyleById(nStyle, FALSE);
}

// Durations come from the document: sums are kept wide and saturated where
// they are written back.
int Saturate(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void Warn(UINT nMessage)
{
    AfxMessageBox(LoadProgramString(nMessage), MB_OK | MB_ICONWARNING);
}

// The page's junction points and the visible lines between them, built from
// one walk of the chain so that nothing below walks it again.
class CArrowDiagram
{
public:
    CArrowDiagram(COlvoDoc& doc, COlvoPage* pPage) : m_doc(doc), m_pPage(pPage) {}

    // From pStart, or without one from the first visible junction point
    // that no visible line ends at.
    BOOL Run(COlvoObject* pStart = nullptr);

private:
    struct Arrow
    {
        COlvoObject* pLine;
        COlvoObject* pCard; // null for a dummy line
        int nFrom;
        int nTo;
    };
    struct Point
    {
        COlvoObject* pObject = nullptr;
        COlvoObject* pLabel = nullptr;
        std::vector<int> out; // arrows in page order
        std::vector<int> in;
        int nEarliest = 0;       // the label's earliest time
        int nLatest = 0;         // the label's latest time before the backward pass
        int64_t nPathLength = 0; // longest path from the start
        int64_t nLatestPath = 0; // shortest deadline over the paths from the end
        bool bForwardWritten = false;
        bool bBackward = false;
        bool bCritical = false;       // a chain of critical lines leads from here to the end
        bool bCriticalBefore = false; // a critical line ends here, from the start side
        BYTE nMark = 0;
    };

    void Build();
    int PointIndex(COlvoObject* pObject);
    // FindOwnedOfKind's choice without walking: the first match after the
    // owner in the chain, else the nearest before it.
    COlvoObject* OwnedOfKind(COlvoObject* pOwner, int nKind) const;
    COlvoObject* LabelOf(int nPoint);
    bool Forward(int nStart, std::vector<int>& order);
    bool Backward(std::vector<int>& order);

    COlvoDoc& m_doc;
    COlvoPage* m_pPage;
    std::vector<Point> m_points;
    std::vector<Arrow> m_arrows;
    std::unordered_map<const COlvoObject*, int> m_pointIndex;
    std::unordered_map<const COlvoObject*, int> m_position;
    // Elements that some visible line ends at.
    std::unordered_set<const COlvoObject*> m_entered;
    std::unordered_map<const COlvoObject*, std::vector<std::pair<int, COlvoObject*>>> m_owned;
    int m_nEnd = -1;
    bool m_bWorkCardSeen = false;
    bool m_bDecimals = false;
};

int CArrowDiagram::PointIndex(COlvoObject* pObject)
{
    auto [it, bNew] = m_pointIndex.try_emplace(pObject, static_cast<int>(m_points.size()));
    if (bNew)
    {
        Point point;
        point.pObject = pObject;
        m_points.push_back(std::move(point));
    }
    return it->second;
}

void CArrowDiagram::Build()
{
    std::vector<COlvoObject*> lines;
    int n = 0;
    for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr && n < kMaxChain; p = p->GetNext(), ++n)
    {
        m_position.emplace(p, n);
        const int nKind = p->GetKind();
        if ((nKind == ManHours || nKind == WorkCard) && p->GetOwner() != nullptr && p->IsVisible())
            m_owned[p->GetOwner()].emplace_back(n, p);
        if (p->IsLine(false) && p->IsVisible())
            lines.push_back(p);
    }
    for (COlvoObject* pLine : lines)
    {
        COlvoObject* pFrom = pLine->GetLinkFromObject();
        COlvoObject* pTo = pLine->GetLinkToObject();
        if (pTo != nullptr)
            m_entered.insert(pTo);
        if (pFrom == nullptr || pTo == nullptr || pFrom->GetType() != JunctionPoint || pTo->GetType() != JunctionPoint)
            continue;
        const int nFrom = PointIndex(pFrom);
        const int nTo = PointIndex(pTo);
        const int nArrow = static_cast<int>(m_arrows.size());
        m_arrows.push_back(Arrow{pLine, OwnedOfKind(pLine, WorkCard), nFrom, nTo});
        m_points[nFrom].out.push_back(nArrow);
        m_points[nTo].in.push_back(nArrow);
    }
}

COlvoObject* CArrowDiagram::OwnedOfKind(COlvoObject* pOwner, int nKind) const
{
    const auto it = m_owned.find(pOwner);
    if (it == m_owned.end())
        return nullptr;
    const auto pos = m_position.find(pOwner);
    const int nOwner = pos != m_position.end() ? pos->second : -1;
    COlvoObject* pBefore = nullptr;
    for (const auto& [nPos, p] : it->second)
    {
        if (p->GetKind() != nKind)
            continue;
        if (nPos > nOwner)
            return p;
        pBefore = p;
    }
    return pBefore;
}

COlvoObject* CArrowDiagram::LabelOf(int nPoint)
{
    Point& point = m_points[nPoint];
    if (point.pLabel == nullptr)
    {
        point.pLabel = OwnedOfKind(point.pObject, ManHours);
        if (point.pLabel == nullptr)
            point.pLabel = m_doc.CreateTimeBox(m_pPage, point.pObject);
        point.pLabel->GetManHours(&point.nEarliest, &point.nLatest);
    }
    return point.pLabel;
}

// Depth first from the start, each point entered once. The order is the
// points in the order they were finished: every point after its successors.
bool CArrowDiagram::Forward(int nStart, std::vector<int>& order)
{
    enum : BYTE
    {
        White,
        OnPath,
        Done
    };
    std::vector<std::pair<int, size_t>> stack{{nStart, 0}};
    m_points[nStart].nMark = OnPath;
    while (!stack.empty())
    {
        auto& [v, next] = stack.back();
        Point& point = m_points[v];
        if (next < point.out.size())
        {
            const Arrow& arrow = m_arrows[point.out[next++]];
            LabelOf(arrow.nTo);
            if (arrow.pCard != nullptr)
            {
                m_bWorkCardSeen = true;
                ApplyNamedStyle(arrow.pCard, kStyleWorkCard);
                // The first card off whole units on any path makes that
                // path's time fractional.
                if (arrow.pCard->GetWorkCard(nullptr, nullptr) % 10 != 0)
                    m_bDecimals = true;
            }
            ApplyNamedStyle(arrow.pLine, kStyleNormalLine);
            m_points[arrow.nTo].bForwardWritten = true;
            BYTE& mark = m_points[arrow.nTo].nMark;
            if (mark == OnPath)
            {
                Warn(kMessageCycle);
                return false;
            }
            if (mark == White)
            {
                mark = OnPath;
                stack.emplace_back(arrow.nTo, 0);
            }
            continue;
        }
        if (point.out.empty())
        {
            if (m_nEnd < 0)
                m_nEnd = v;
            else if (m_nEnd != v)
            {
                Warn(kMessageSeveralEnds);
                return false;
            }
        }
        point.nMark = Done;
        order.push_back(v);
        stack.pop_back();
    }
    return true;
}

// Depth first from the end against the lines. Points that the start does not
// reach can still lead into the diagram, and nothing guarded them against a
// loop there: one is reported as the forward pass reports it.
bool CArrowDiagram::Backward(std::vector<int>& order)
{
    enum : BYTE
    {
        White = 2, // after the forward pass every point it entered is Done
        OnPath,
        Done
    };
    for (Point& point : m_points)
        point.nMark = White;
    LabelOf(m_nEnd);
    std::vector<std::pair<int, size_t>> stack{{m_nEnd, 0}};
    m_points[m_nEnd].nMark = OnPath;
    while (!stack.empty())
    {
        auto& [w, next] = stack.back();
        Point& point = m_points[w];
        if (next < point.in.size())
        {
            const Arrow& arrow = m_arrows[point.in[next++]];
            LabelOf(arrow.nFrom);
            BYTE& mark = m_points[arrow.nFrom].nMark;
            if (mark == OnPath)
            {
                Warn(kMessageCycle);
                return false;
            }
            if (mark == White)
            {
                mark = OnPath;
                stack.emplace_back(arrow.nFrom, 0);
            }
            continue;
        }
        point.nMark = Done;
        point.bBackward = true;
        order.push_back(w);
        stack.pop_back();
    }
    return true;
}

BOOL CArrowDiagram::Run(COlvoObject* pStart)
{
    Build();
    // The first visible junction point that no visible line ends at.
    int n = 0;
    for (COlvoObject* p = pStart == nullptr ? m_pPage->GetFirstObject() : nullptr; p != nullptr && n < kMaxChain;
         p = p->GetNext(), ++n)
    {
        if (p->GetType() != JunctionPoint || !p->IsVisible())
            continue;
        if (!m_entered.contains(p))
        {
            pStart = p;
            break;
        }
    }
    if (pStart == nullptr || pStart->GetType() != JunctionPoint)
        return FALSE;
    const int nStart = PointIndex(pStart);

    std::vector<int> forward;
    if (!Forward(nStart, forward))
        return FALSE;

    // Longest path from the start, successors after all their predecessors.
    constexpr int64_t kUnreached = INT64_MIN;
    for (Point& point : m_points)
        point.nPathLength = kUnreached;
    m_points[nStart].nPathLength = 0;
    for (auto it = forward.rbegin(); it != forward.rend(); ++it)
    {
        const Point& point = m_points[*it];
        for (int a : point.out)
        {
            const Arrow& arrow = m_arrows[a];
            const int64_t d = arrow.pCard != nullptr ? arrow.pCard->GetWorkCard(nullptr, nullptr) : 0;
            Point& to = m_points[arrow.nTo];
            to.nPathLength = std::max(to.nPathLength, point.nPathLength + d);
        }
    }
    for (Point& point : m_points)
    {
        if (!point.bForwardWritten)
            continue;
        point.nEarliest = Saturate(std::max<int64_t>(point.nEarliest, point.nPathLength));
        point.nLatest = INT_MAX;
    }
    const int64_t nProjectLength = std::max<int64_t>(0, m_points[m_nEnd].nPathLength);

    std::vector<int> backward;
    const bool bBackward = Backward(backward);
    // What the forward pass found stays written when the rest fails; the
    // backward pass rewrites every label it reaches.
    for (Point& point : m_points)
    {
        if (point.bForwardWritten && (!bBackward || !point.bBackward))
        {
            point.pLabel->SetManHours(point.nEarliest, point.nLatest, m_bDecimals);
            point.pLabel->UpdateLayout(true);
        }
    }
    if (!bBackward)
        return FALSE;

    // Backward: deadlines from the end, points before their predecessors.
    constexpr int64_t kNoDeadline = INT64_MAX;
    for (Point& point : m_points)
        point.nLatestPath = kNoDeadline;
    m_points[m_nEnd].nLatestPath = nProjectLength;
    m_points[m_nEnd].bCritical = true;
    std::vector<int64_t> floats(m_arrows.size(), 0);
    for (auto it = backward.rbegin(); it != backward.rend(); ++it)
    {
        Point& point = m_points[*it];
        for (int a : point.in)
        {
            const Arrow& arrow = m_arrows[a];
            Point& from = m_points[arrow.nFrom];
            const int64_t d = arrow.pCard != nullptr ? arrow.pCard->GetWorkCard(nullptr, nullptr) : 0;
            from.nLatestPath = std::min(from.nLatestPath, point.nLatestPath - d);
            floats[a] = point.nLatestPath - d - from.nEarliest;
            if (point.bCritical && (arrow.pCard == nullptr || floats[a] == 0))
                from.bCritical = true;
        }
    }
    for (int v : backward)
    {
        Point& point = m_points[v];
        point.pLabel->SetTextEditable(m_bWorkCardSeen);
        point.pLabel->SetManHours(point.nEarliest, Saturate(std::min<int64_t>(point.nLatest, point.nLatestPath)),
                                  m_bDecimals);
        point.pLabel->UpdateLayout(true);
    }

    // Styles, from the start side: a card is critical with no float on a
    // chain of critical lines to the end; a dummy line is critical when it
    // also has no slack and a critical line leads into its start.
    for (int v : backward)
    {
        Point& point = m_points[v];
        for (int a : point.in)
        {
            const Arrow& arrow = m_arrows[a];
            const Point& from = m_points[arrow.nFrom];
            bool bCriticalLine = false;
            if (arrow.pCard != nullptr)
            {
                arrow.pCard->SetWorkProgress(Saturate(floats[a]), m_bDecimals);
                bCriticalLine = floats[a] == 0 && point.bCritical;
                if (bCriticalLine)
                {
                    ApplyNamedStyle(arrow.pLine, kStyleCriticalLine);
                    ApplyNamedStyle(arrow.pCard, kStyleCriticalWorkCard);
                }
            }
            else
            {
                bCriticalLine = floats[a] == 0 && point.bCritical && from.bCriticalBefore;
                ApplyNamedStyle(arrow.pLine, bCriticalLine ? kStyleCriticalDummyLine : kStyleDummyLine);
            }
            if (bCriticalLine)
                point.bCriticalBefore = true;
        }
    }
    return TRUE;
}

} // namespace

COlvoObject* COlvoDoc::CreateTimeBox(COlvoPage* pPage, COlvoObject* pPoint)
{
    auto* pLabel = new COlvoObject(ManHours, &m_styleTable, COlvoObject::DefaultCardChars,
                                   COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize);
    pPage->AppendObject(pLabel);
    pLabel->SetOwner(pPoint);
    const CRect rc = pPoint->GetRect(100, true, false, false, false);
    pLabel->SetBounds(rc.CenterPoint().x, rc.top - kTimeBoxRise, kTimeBoxWidth, kTimeBoxHeight);
    return pLabel;
}

void COlvoDoc::ClearArrowTimes(COlvoPage* pPage)
{
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < kMaxChain; p = p->GetNext(), ++n)
    {
        if (p->IsDeleted())
            continue;
        if (p->GetKind() == WorkCard)
            p->ClearWorkProgress();
        else if (p->GetKind() == ManHours)
        {
            p->SetText("");
            p->SetTextEditable(false);
        }
    }
}

BOOL COlvoDoc::RecalcArrowDiagram(COlvoPage* pPage)
{
    if (pPage == nullptr)
        return FALSE;
    BeginWaitCursor();
    ClearArrowTimes(pPage);
    const BOOL bDone = CArrowDiagram(*this, pPage).Run();
    EndWaitCursor();
    return bDone;
}

BOOL COlvoDoc::ArrowForwardPass(COlvoPage* pPage, COlvoObject* pStart)
{
    if (pPage == nullptr || pStart == nullptr)
        return FALSE;
    return CArrowDiagram(*this, pPage).Run(pStart);
}

// The 20,000-element document the document benchmarks share: four pages,
// each with 150 islands of a heading card and 24 child cards, 1,240 lines
// between cards of neighbouring islands and ten 4 x 5 tables, levels as a
// load leaves them.
#pragma once

#include "document/OlvoDoc.h"
#include "model/element/OlvoObject.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace LargeDocument
{

constexpr int kPages = 4;
constexpr int kIslandsPerPage = 150;
constexpr int kChildrenPerIsland = 24;
constexpr int kLinesPerPage = 1240;
constexpr int kTablesPerPage = 10;
constexpr int kElements =
    kPages * (kIslandsPerPage * (1 + kChildrenPerIsland) + kLinesPerPage + kTablesPerPage); // 20,000

inline const char* const kTexts[] = {"Collect the voices", "Review the plan", "Design check",
                                     "Test plan",          "Deadline",        "Waiting for approval"};

inline void FillPage(COlvoDoc& doc, int nPage)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    CStyleTable* pStyles = &doc.GetStyleTable();
    std::vector<COlvoObject*> children;
    for (int i = 0; i < kIslandsPerPage; ++i)
    {
        auto* pHead = new COlvoObject(ElementKind::Card, pStyles);
        const int x = (i % 15) * 400, y = (i / 15) * 400;
        pHead->m_ObjectData.Rect = RECT{x, y, x + 160, y + 40};
        pPage->AppendObject(pHead);
        pHead->SetText(("Island " + std::to_string(i + 1)).c_str());
        for (int k = 0; k < kChildrenPerIsland; ++k)
        {
            COlvoObject* pChild = pPage->AddChildCard(pHead);
            if (pChild == nullptr)
                std::abort();
            pChild->SetText(kTexts[(i + k) % std::size(kTexts)]);
            children.push_back(pChild);
        }
    }
    for (int i = 0; i < kLinesPerPage; ++i)
    {
        COlvoObject* pFrom = children[static_cast<size_t>(i * 7) % children.size()];
        COlvoObject* pTo = children[static_cast<size_t>(i * 7 + kChildrenPerIsland + 3) % children.size()];
        auto* pLine = new COlvoObject(ElementKind::Line, pStyles);
        pPage->AppendObject(pLine);
        pLine->SetLinkFrom(pFrom, 0);
        pLine->SetLinkTo(pTo, 0);
        pLine->RecalcLinkLine();
    }
    for (int i = 0; i < kTablesPerPage; ++i)
    {
        auto* pTable = new COlvoObject(ElementKind::Table, pStyles);
        const int x = 6200, y = i * 300;
        pTable->m_ObjectData.Rect = RECT{x, y, x + 400, y + 250};
        pPage->AppendObject(pTable);
        pTable->SetTableSize(4, 5, true);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 5; ++r)
                if (COlvoObject* pCell = pTable->GetCell(c, r))
                    pCell->SetText(std::to_string(c * 5 + r).c_str());
        pTable->UpdateLayout(false);
    }
    // Levels as a load leaves them, so the file saved here is the one an
    // open and a save give again.
    pPage->UpdateOverviewFlags(false);
}

inline void Fill(COlvoDoc& doc)
{
    for (int p = 0; p < kPages; ++p)
        FillPage(doc, p);
}

} // namespace LargeDocument

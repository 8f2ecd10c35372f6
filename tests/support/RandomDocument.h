// Random pages for document tests: islands of cards with Japanese and
// Latin texts, lines linking them, a table and a note, levels as a load
// leaves them. The same seed gives the same page.
#pragma once

#include "document/OlvoDoc.h"
#include "model/element/OlvoObject.h"
#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

// Fills one page of a document, taking counts, texts and links from the random generator passed
// in. Cards come first because the lines then pick their ends among them; a table and a note each
// follow on an even draw. The generator is advanced in place, so a second call carries on the
// sequence, and adding or reordering a draw changes what follows for a given seed.
inline const char* const kRandomPageTexts[] = {
    "計画を見直す", "Review the plan", "締め切り", "テスト計画\r\n二行目", "A", "承認待ち 半角ｶﾅ", "Deadline (3)", ""};

inline void FillRandomPage(COlvoDoc& doc, int nPage, std::mt19937& rng, unsigned nMaxIslands)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    CStyleTable* pStyles = &doc.GetStyleTable();
    auto text = [&] { return J(kRandomPageTexts[rng() % std::size(kRandomPageTexts)]); };
    auto coord = [&](int n) { return static_cast<LONG>(rng() % static_cast<unsigned>(n)); };
    std::vector<COlvoObject*> cards;
    // From 1 to nMaxIslands, which must not be 0 as it is the divisor; the one sure island keeps
    // cards from being empty below.
    const int nIslands = 1 + static_cast<int>(rng() % nMaxIslands);
    for (int i = 0; i < nIslands; ++i)
    {
        auto* pHead = new COlvoObject(ElementKind::Card, pStyles);
        const LONG x = coord(2000), y = coord(1500);
        // Braces evaluate left to right, so the width (80 to 279) is always drawn before the
        // height (30 to 89).
        pHead->m_ObjectData.Rect = RECT{x, y, x + 80 + coord(200), y + 30 + coord(60)};
        pPage->AppendObject(pHead);
        pHead->SetText(text());
        cards.push_back(pHead);
        for (int k = 0, n = static_cast<int>(rng() % 6); k < n; ++k)
        {
            COlvoObject* pChild = pPage->AddChildCard(pHead);
            // A failure returns from this function only, leaving the page partly filled.
            ASSERT_NE(pChild, nullptr);
            pChild->SetText(text());
            cards.push_back(pChild);
        }
    }
    for (int i = 0, n = static_cast<int>(rng() % 5); i < n; ++i)
    {
        auto* pLine = new COlvoObject(ElementKind::Line, pStyles);
        pPage->AppendObject(pLine);
        // The two ends are drawn independently, so a line may link a card to itself.
        pLine->SetLinkFrom(cards[rng() % cards.size()], 0);
        pLine->SetLinkTo(cards[rng() % cards.size()], 0);
        pLine->RecalcLinkLine();
    }
    if (rng() % 2 == 0)
    {
        auto* pTable = new COlvoObject(ElementKind::Table, pStyles);
        const LONG x = coord(2000), y = coord(1500);
        pTable->m_ObjectData.Rect = RECT{x, y, x + 300, y + 200};
        pPage->AppendObject(pTable);
        const int nCols = 1 + static_cast<int>(rng() % 4), nRows = 1 + static_cast<int>(rng() % 4);
        pTable->SetTableSize(nCols, nRows, true);
        // About a third of the cells get no text; a null cell uses up no draw.
        for (int c = 0; c < nCols; ++c)
            for (int r = 0; r < nRows; ++r)
                if (COlvoObject* pCell = pTable->GetCell(c, r); pCell != nullptr && rng() % 3 != 0)
                    pCell->SetText(text());
        pTable->UpdateLayout(false);
    }
    if (rng() % 2 == 0)
    {
        auto* pNote = new COlvoObject(ElementKind::Note, pStyles);
        pNote->m_ObjectData.Rect = RECT{0, 0, 200, 100};
        pPage->AppendObject(pNote);
        pNote->SetText(text());
    }
    pPage->UpdateOverviewFlags(false);
}

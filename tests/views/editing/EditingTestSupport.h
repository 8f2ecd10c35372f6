// What the command-layer tests share: a document made as the program makes
// one, elements added to its current page at exact rectangles, and the
// context a command runs over.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <initializer_list>
#include <memory>
#include <vector>

class EditingTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        m_doc.reset();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    COlvoDoc& Doc() { return *m_doc; }
    COlvoPage& Page() { return *m_doc->GetCurrentPage(); }

    // An element of the kind at a rectangle (document units) on the page.
    COlvoObject* Add(int nKind, const CRect& rect)
    {
        auto* p = new COlvoObject(nKind, &m_doc->GetStyleTable(), 20, 4, 8);
        p->SetRect(rect);
        m_doc->AddObject(p);
        return p;
    }
    // A card heading an island of new cards, one per rectangle.
    COlvoObject* AddIsland(const CRect& head, std::initializer_list<CRect> cards)
    {
        COlvoObject* pHead = Add(ElementKind::Card, head);
        for (const CRect& rc : cards)
        {
            COlvoObject* pCard = m_doc->AddChildCard(pHead);
            pCard->SetRect(rc);
        }
        return pHead;
    }
    void Select(std::initializer_list<COlvoObject*> elements)
    {
        for (COlvoObject* p : elements)
            p->SetSelect(true);
    }
    // The context over the page with pCurrent as the view's current element.
    CEditContext Context(COlvoObject* pCurrent = nullptr)
    {
        CEditContext c = CEditContext::ForPage(m_doc.get());
        if (pCurrent != nullptr)
            c.sel = CSelectionSummary::Of(c.pPage, false, pCurrent);
        return c;
    }
    static CRect Rect100(COlvoObject* p) { return p->GetRect(100, true, true, true, false); }
    std::vector<COlvoObject*> PageOrder()
    {
        std::vector<COlvoObject*> order;
        ForEachPageElement(&Page(), [&](COlvoObject* p) { order.push_back(p); });
        return order;
    }
    size_t UndoCount() { return m_doc->GetUndoNames().size(); }

    std::unique_ptr<COlvoDoc> m_doc;
};

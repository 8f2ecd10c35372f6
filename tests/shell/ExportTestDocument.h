// A small document for the export tests: a theme with a step name, an
// island of two cards (one with a child), a loose card and a filled
// rectangle, on page 0 of a fresh document.
#pragma once

#include "document/OlvoDoc.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"

inline COlvoObject* AddElement(COlvoDoc& doc, int nKind, const char* pszText, RECT rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable());
    if (pszText != nullptr)
        p->SetText(pszText);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

inline void FillExportDocument(COlvoDoc& doc)
{
    COlvoObject* pTheme = AddElement(doc, ElementKind::Theme, "Plan", {10, 10, 300, 40});
    pTheme->SetStepName("Step1");
    COlvoObject* pHead = AddElement(doc, ElementKind::Card, "Head", {20, 60, 120, 90});
    COlvoObject* pChild = doc.AddChildCard(pHead);
    pChild->SetText("Child");
    COlvoObject* pGrandChild = doc.AddChildCard(pChild);
    pGrandChild->SetText("Deep\nline");
    AddElement(doc, ElementKind::Card, "Loose", {200, 200, 320, 240});
    AddElement(doc, ElementKind::Rectangle, "Box", {400, 100, 500, 180});
}

// Which pages the element property sheet shows for a selection: a pure
// function of the selected elements (and the elements combined with each),
// so it can be checked without any window.
#pragma once

#include "ui/properties/PropertyPageFactory.h"

#include <functional>
#include <vector>

class COlvoObject;

struct FigurePageChoice
{
    // In the order the sheet adds them.
    std::vector<PropertyPageKind> kinds;
    // The chart the Gantt chart page edits, the element the OLE page edits.
    COlvoObject* pGanttChart = nullptr;
    COlvoObject* pOleElement = nullptr;
    // The selected elements and their combined members.
    int nMembers = 0;
};

// Whether a file icon element shows an embedded object of the document.
using HasOleItemFn = std::function<bool(const COlvoObject&)>;

// pList: the head of the list whose selected members are edited (null: no
// list). bRecordPage: the record-description library is loaded, so the
// record page comes last.
FigurePageChoice ChooseFigurePages(COlvoObject* pList, bool bRecordPage, const HasOleItemFn& hasOleItem = {});

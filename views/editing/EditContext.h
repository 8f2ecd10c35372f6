// The context every editing command of the diagram reads: the document, the
// page, a summary of its selection, the view's zoom, scroll and visible
// area, the last pointer position and the settings the commands need. It is
// made by the view before a command runs; the commands hold no window.
#pragma once

#include "framework/core/Geometry.h"

class COlvoDoc;
class COlvoObject;
class COlvoPage;

// What the update rules test about the selected elements of a page.
struct CSelectionSummary
{
    // Selected elements, those not inside a selected container, and those
    // whose size a multiple selection may change.
    int nSelectCount = 0;
    int nTopSelectCount = 0;
    int nResizableSelectCount = 0;
    // Exactly one element is selected and it is a card.
    bool bSingleCard = false;
    // Every selected element is a card heading an island, open or closed.
    bool bAllIslandHeads = false;
    // Every selected element is a plain text frame (no rich-text frame).
    bool bAllTextFrames = false;
    bool bThemeSelected = false;
    // Some selected element is drawn as a stroke.
    bool bLineSelected = false;
    bool bFrameSelected = false;
    bool bBracketSelected = false;
    // No selected element is a plain card, an open island, a note, a
    // rich-text frame or a table without selected cells.
    bool bAllPlainFigures = false;
    // The animation effect all selected elements share; -1 when they differ
    // or nothing is selected.
    int nCommonAnimation = -1;
    // The current element: pCurrent when given and on the page, else the
    // last selected element in page order; null when nothing is selected.
    COlvoObject* pCurrent = nullptr;

    // The summary of the page's selected elements. Deleted elements never
    // count; protected ones only while protection is off.
    static CSelectionSummary Of(COlvoPage* pPage, bool bIgnoreProtection, COlvoObject* pCurrent = nullptr);
};

struct CEditContext
{
    COlvoDoc* pDoc = nullptr;
    COlvoPage* pPage = nullptr;
    int nPage = -1;
    CSelectionSummary sel;
    // The page's zoom in percent and the scroll position (page pixels).
    int nZoom = 100;
    CPoint ptScroll;
    // The visible part of the page and the last pointer position, page
    // units at zoom 100.
    CRect rcVisible;
    CPoint ptLastPointer;
    bool bIgnoreProtection = false;
    // The grid: whether moves snap to it, its unit as the element model's
    // SnapToGrid takes it, and the snapping step (1: none).
    bool bSnap = false;
    int nGridUnit = 0;
    int nSnapStep = 1;

    // A context over the document's current page with its selection, the
    // view's values at their defaults; for callers without a view.
    static CEditContext ForPage(COlvoDoc* pDoc, bool bIgnoreProtection = false);
    // The summary made again after the selection changed.
    void Refresh();
};

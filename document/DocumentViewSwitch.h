// IDocumentViewSwitch: what the document asks of its two views, the diagram
// view and the document view, when it changes pages, switches between them
// for a page's view mode, duplicates a page or counts a page's printed
// sheets. The views implement it beside CView; the document finds it on its
// view pointers, so a view that does not implement it is simply left alone.
// IDocumentPrintView, found the same way, is what the document's printing
// asks of them.
#pragma once

#include "framework/core/Types.h"

#include <map>

class CDC;
class CView;
class COlvoObject;
struct CPrintInfo;

class IDocumentViewSwitch
{
public:
    virtual ~IDocumentViewSwitch() = default;

    // Ends an open in-place text edit, keeping what was typed.
    virtual void EndInPlaceEdit() = 0;
    virtual void DeselectAll() = 0;
    // The view's own controls (rulers, page tabs, scroll bars).
    virtual void ShowViewControls(bool bShow) = 0;
    virtual bool IsViewVisible() const = 0;
    // Puts this view's window where pOther's is in the frame, shows it,
    // hides pOther's and makes this view the frame's active view.
    virtual void TakePlaceOf(IDocumentViewSwitch& other) = 0;
    // One page tab per page, named as the pages are.
    virtual void RebuildPageTabs() = 0;
    virtual void SelectPageTab(int nIndex) = 0;

    // ---- the diagram view
    // Has the frame make the document view for this document (child window
    // 59649), hidden; null when it cannot be made.
    virtual CView* CreateDocumentView() = 0;
    // Copies the selected elements of page nFrom to page nTo; the map takes
    // each copied element's number to its copy.
    virtual std::map<DWORD, COlvoObject*> CopySelectionToPage(int nFrom, int nTo) = 0;

    // ---- the document view
    // Lays the current page out again.
    virtual void LayoutCurrentPage() = 0;
    // The number of sheets the current page prints on.
    virtual int GetSheetCount() = 0;
};

// A page prints through the view of its mode: the diagram view prints page
// pInfo->m_nCurPage (from 1) and may move m_nCurPage on past further pages
// it put on the same sheet; the document view prints the current page's
// sheet pInfo->m_nCurPage (from 1) as part of a whole document. The document
// sets m_nCurPage before each call.
class IDocumentPrintView
{
public:
    virtual ~IDocumentPrintView() = default;

    // Prepares the device context for the sheet, the paper orientation
    // included.
    virtual void PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void PrintSheet(CDC* pDC, CPrintInfo* pInfo) = 0;
    // Ends the device page and starts the next; FALSE when either fails or
    // the user has aborted the job.
    virtual BOOL NextDevicePage(CDC* pDC) = 0;
};

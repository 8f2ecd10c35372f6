// What the parts palette asks of the view it drops parts into. The diagram
// view implements it and the main frame hands the active one to the palette
// (CPartsPalette::SetActiveView); the palette never keeps the view's class.
#pragma once

#include "framework/core/Geometry.h"

class COlvoDoc;
class COlvoObject;
class CWnd;

class CPartsPaletteSite
{
public:
    virtual ~CPartsPaletteSite() = default;

    // Whether this is a diagram view (only then do the lists take drags).
    virtual bool IsDiagramView() const = 0;
    virtual COlvoDoc* GetDocument() const = 0;
    // The view's window: rich-text boxes of a dropped part make their edit
    // windows in it.
    virtual CWnd* GetViewWnd() const = 0;
    // The view's drawing rectangle in screen coordinates.
    virtual CRect GetDrawingRect() const = 0;
    // A screen point as a document point at 100 %: (point in the view +
    // scroll position) * 100 / zoom.
    virtual CPoint ScreenToDocument(CPoint ptScreen) const = 0;
    virtual void DeselectAll() = 0;
    // Makes the element the view's single selection and selects it.
    virtual void SelectOne(COlvoObject* pElement) = 0;
    virtual void Redraw() = 0;
};

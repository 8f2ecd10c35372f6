// What element construction asks of its neighbours: the rendering layer lays
// out inner parts and sizes tables, the rich-text layer makes a frame's box,
// and the fitting and level code re-measure and re-level. They live above the
// element (or have not been written yet), so the element reaches them through
// this interface, which the program installs at start-up. With none
// installed, construction leaves those steps undone: the record holds what
// the element itself sets and nothing more.
#pragma once

class COlvoObject;
class CWnd;

class IElementServices
{
public:
    virtual ~IElementServices() = default;

    // Re-lays out the element's inner parts (table cells, edit window).
    virtual void UpdateLayout(COlvoObject& element, int nFlag) = 0;
    // Sets a table's column and row counts, growing or shrinking its cells.
    virtual void SetTableSize(COlvoObject& table, int nCols, int nRows, int nFlag) = 0;
    // Brings the element back into shape after its content changed.
    virtual void FitToContent(COlvoObject& element) = 0;
    // Recomputes the island levels of the element's list after a new card.
    virtual void UpdateSiblingLevels(COlvoObject& element) = 0;
    // Makes the rich-text box and its window under pParent for a new frame.
    virtual void CreateRichTextBox(COlvoObject& element, CWnd* pParent) = 0;
};

// The installed services, or null. The caller keeps the object alive.
IElementServices* GetElementServices();
void SetElementServices(IElementServices* pServices);

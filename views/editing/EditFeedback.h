// What an editing command tells the view that runs it: what to repaint,
// beeps and messages to give, and whether the selection, the current
// element or the document changed. The view turns it into window work.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/MessageBoxCore.h"

#include <vector>

class COlvoObject;

class CEditFeedback
{
public:
    struct MessageEntry
    {
        UINT nStringId;
        UINT nType;
    };

    // An element repainted with its ancestors and handles.
    void Repaint(COlvoObject* pElement);
    // A rectangle in page units at zoom 100.
    void Repaint(const CRect& rc);
    void RepaintAll() { m_bRepaintAll = true; }
    void Beep() { ++m_nBeeps; }
    // A message of the program's string table.
    void Message(UINT nStringId, UINT nType = MB_ICONEXCLAMATION) { m_messages.push_back({nStringId, nType}); }
    void SelectionChanged() { m_bSelectionChanged = true; }
    // The element that becomes current (null: none).
    void CurrentChanged(COlvoObject* pCurrent)
    {
        m_bCurrentChanged = true;
        m_pCurrent = pCurrent;
    }
    // The element whose heading is edited in place once the command ends.
    void EditHeading(COlvoObject* pElement) { m_pEditHeading = pElement; }
    // The document changed: it is marked modified.
    void Changed() { m_bChanged = true; }

    const std::vector<COlvoObject*>& GetRepaintedElements() const { return m_elements; }
    const std::vector<CRect>& GetRepaintedRects() const { return m_rects; }
    bool IsRepaintAll() const { return m_bRepaintAll; }
    int GetBeepCount() const { return m_nBeeps; }
    const std::vector<MessageEntry>& GetMessages() const { return m_messages; }
    bool HasSelectionChanged() const { return m_bSelectionChanged; }
    bool HasCurrentChanged() const { return m_bCurrentChanged; }
    COlvoObject* GetCurrent() const { return m_pCurrent; }
    COlvoObject* GetHeadingToEdit() const { return m_pEditHeading; }
    bool HasChanged() const { return m_bChanged; }
    // Anything to repaint at all.
    bool HasRepaint() const { return m_bRepaintAll || !m_elements.empty() || !m_rects.empty(); }

private:
    std::vector<COlvoObject*> m_elements;
    std::vector<CRect> m_rects;
    std::vector<MessageEntry> m_messages;
    COlvoObject* m_pCurrent = nullptr;
    COlvoObject* m_pEditHeading = nullptr;
    int m_nBeeps = 0;
    bool m_bRepaintAll = false;
    bool m_bSelectionChanged = false;
    bool m_bCurrentChanged = false;
    bool m_bChanged = false;
};

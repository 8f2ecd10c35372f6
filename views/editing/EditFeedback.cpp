/*
 * Collects repaint requests in call order, dropping null elements and empty rectangles.
 */
#include "views/editing/EditFeedback.h"

void CEditFeedback::Repaint(COlvoObject* pElement)
{
    if (pElement != nullptr)
        m_elements.push_back(pElement);
}

void CEditFeedback::Repaint(const CRect& rc)
{
    if (!rc.IsRectEmpty())
        m_rects.push_back(rc);
}

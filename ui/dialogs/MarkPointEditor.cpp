// The table cell page sits below this layer: the mark dialog hands itself in
// when the program's dialogs load.
#include "ui/dialogs/MarkPointDialog.h"
#include "ui/properties/TableCellProperty.h"

namespace
{

bool EditMarkPoint(CWnd* pParent, CString& strMark, CString& strPoints)
{
    CMarkPointDialog dlg(pParent);
    dlg.m_strMark = strMark;
    dlg.m_strPoints = strPoints;
    if (dlg.DoModal() != IDOK)
        return false;
    strMark = dlg.m_strMark;
    strPoints = dlg.m_strPoints;
    return true;
}

const MarkPointEditor s_previous = SetMarkPointEditor(&EditMarkPoint);

} // namespace

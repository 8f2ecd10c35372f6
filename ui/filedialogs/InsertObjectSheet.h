// CInsertObject: the sheet "オブジェクトの挿入" (string 40131) of the
// view's insert-object command: the file page always, the clipboard page
// while the clipboard holds one copied local file, no Apply button. After
// IDOK the caller reads the selection type, the draw aspect and the active
// page's file and icon picture.
//
// Where this differs: there is no page creating a new object of another
// program (nothing here can make one), so the file page comes first and
// the from-tool flag changes nothing.
#pragma once

#include "ui/filedialogs/OleObjectPages.h"

#include "framework/win/PropertySheet.h"

class CInsertObject : public CPropertySheet
{
    DECLARE_DYNAMIC(CInsertObject)
public:
    enum SelectionType : int
    {
        SelectNewObject = 0,
        SelectFromFile = 1,
        SelectLinkToFile = 2,
        SelectFromClipboard = 3,
        SelectLinkToClipboard = 4,
    };
    enum : DWORD
    {
        DrawAspectContent = 1,
        DrawAspectIcon = 4,
    };

    CInsertObject(CWnd* pParentWnd, bool bFromTool);

    bool HasClipboardPage() const { return GetPageIndex(&m_fromClipboard) >= 0; }
    // The page last active, and what it chose.
    const COleObjectPage& GetChosenPage() const;
    int GetSelectionType() const;
    DWORD GetDrawAspect() const;

    COleObjectFromFile m_fromFile;
    COleObjectFromClipboard m_fromClipboard;
};

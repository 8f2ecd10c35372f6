#include "wizards/affinity/AffinityTemplates.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "wizards/affinity/AffinityStrings.h"

const CDialogTemplateTable& AffinityDialogTemplates()
{
    static const CDialogTemplateTable table = [] {
        CDialogTemplateTable t;
        CDialogTemplate page;
        page.strCaption = AffinityString(IDS_AFFINITY_PAGE);
        page.dwStyle = DS_SETFONT | WS_CHILD | WS_CAPTION | WS_DISABLED | DS_3DLOOK;
        page.cx = 400;
        page.cy = 240;
        t.Add(IDD_AFFINITY_PAGE, std::move(page));
        return t;
    }();
    return table;
}

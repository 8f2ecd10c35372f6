/*
 * The slide show's pen commands and its preparing notice. One table pairs each pen-colour command
 * with its colour and is searched in both directions, while a pen width becomes a command by
 * arithmetic on the ids. The notice's template goes into the caller's table.
 */
#include "resources/Program/SlideShowResources.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

struct PenColor
{
    UINT nID;
    COLORREF cr;
};

// A lookup by colour returns the first match, so two commands with one colour would make the
// second unreachable from that side.
constexpr PenColor kPenColors[] = {
    {ID_PEN_BLACK, RGB(0, 0, 0)},  {ID_PEN_RED, RGB(255, 0, 0)},   {ID_PEN_WHITE, RGB(255, 255, 255)},
    {ID_PEN_BLUE, RGB(0, 0, 255)}, {ID_PEN_GREEN, RGB(0, 255, 0)}, {ID_PEN_YELLOW, RGB(255, 255, 0)},
};

} // namespace

COLORREF PenColorOf(UINT nID)
{
    for (const PenColor& c : kPenColors)
        if (c.nID == nID)
            return c.cr;
    return CLR_INVALID;
}

UINT PenColorCommand(COLORREF cr)
{
    for (const PenColor& c : kPenColors)
        if (c.cr == cr)
            return c.nID;
    return 0;
}

UINT PenWidthCommand(int nWidth)
{
    // Width 2 gives 33068 + 1 = 33069, ID_PEN_MEDIUM, so the three width ids must stay
    // consecutive.
    return nWidth >= 1 && nWidth <= 3 ? ID_PEN_THIN + static_cast<UINT>(nWidth - 1) : 0;
}

void AddSlideShowDialogTemplates(CDialogTemplateTable& table)
{
    // Modeless, without buttons: it stands while the show prepares.
    constexpr DWORD kNoticeStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION;
    table.Add(IDD_SLIDE_SHOW_PREPARING,
              ProgramDialogTemplate(
                  "プレゼンテーション", kNoticeStyle, 160, 50,
                  {
                      ProgramDialogItem("Static", IDC_SLIDE_SHOW_PREPARING_ICON, "", SS_ICON, 10, 10, 21, 20),
                      ProgramDialogItem("Static", 0xFFFF, "プレゼンテーションの準備中\n\nしばらくお待ちください。",
                                        SS_LEFT | SS_NOPREFIX, 40, 10, 112, 32),
                  }));
}

/*
 * Builds the fixed bottom strip of the wizard's dialog and puts it into the caller's template
 * table.
 */
#include "resources/Program/WizardDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// Back starts disabled. Cancel ends at 337 + 50 = 387, 7 units inside the 394 width, and Back ends
// at 333, 4 before Cancel.
CDialogTemplate NewWizardTemplate()
{
    // Only the bottom strip: the dialog grows by its content when it opens.
    return ProgramDialogTemplate(
        "新規作成", kDialogStyle, 394, 33,
        {
            ProgramDialogItem("Static", IDC_NEW_WIZARD_LINE, "", SS_ETCHEDFRAME, 0, 3, 394, 1),
            ProgramDialogItem("Button", IDC_NEW_WIZARD_BACK, "＜戻る(&B)", kButton | WS_DISABLED, 283, 12, 50, 14),
            ProgramDialogItem("Button", IDCANCEL, "キャンセル", kButton, 337, 12, 50, 14),
        });
}

} // namespace

void AddWizardDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_NEW_WIZARD, NewWizardTemplate());
}

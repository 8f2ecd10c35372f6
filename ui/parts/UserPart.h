// Making a user part from the selected elements of a page: the create-part
// dialog, the part written into the Parts folder (beside its name, then
// renamed), and its entry in "Parts.cfg" under the chosen category, which is
// entered in "-CATEGORY-" first when it is new. A part that cannot be
// written is told and leaves neither a file nor an entry; the palette then
// shows what was made.
#pragma once

#include "document/PartsConfig.h"
#include "framework/core/String.h"

#include <vector>

class COlvoObject;
class CWnd;

struct CreatedUserPart
{
    CString strFileName; // in the Parts folder
    CString strCategory;
    LONG nNumber = 0;
    bool bNewCategory = false;
};

// categories are the palette's, in order, without Other; nCurrent is the
// current one (-1 for Other). False when the dialog was cancelled, nothing
// was selected, or the part could not be made (told to the user).
bool CreateUserPart(COlvoObject* pFirst, const std::vector<PartsCategory>& categories, int nCurrent, CWnd* pParent,
                    CreatedUserPart& part);

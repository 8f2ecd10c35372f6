/*
 * Asks for a name and category, writes the part file, then registers it in the configuration. The
 * file comes first, so a failed registration leaves a part without an entry and not an entry
 * without a part.
 */
#include "ui/parts/UserPart.h"

#include "document/PartsFile.h"
#include "framework/core/Exceptions.h"
#include "framework/os/FileAttributes.h"
#include "ui/parts/CreatePartDialog.h"
#include "ui/parts/PartPreview.h"

#include <algorithm>

bool CreateUserPart(COlvoObject* pFirst, const std::vector<PartsCategory>& categories, int nCurrent, CWnd* pParent,
                    CreatedUserPart& part)
{
    CCreatePartDialog dialog(categories, nCurrent, pParent);
    if (dialog.DoModal() != IDOK)
        return false;
    CFileException error;
    CString strFileName;
    switch (WriteUserPart(pFirst, dialog.m_strName, strFileName, &error))
    {
    case UserPartResult::Written:
        break;
    case UserPartResult::NothingSelected:
        return false;
    default:
        ReportPartsFileError(error);
        return false;
    }

    part.strFileName = strFileName;
    part.strCategory = dialog.m_strCategory;
    // A name that matches an existing category reuses that category's number; the dialog's number
    // counts only when there is no match.
    const auto it = std::find_if(categories.begin(), categories.end(),
                                 [&](const PartsCategory& c) { return c.strName == dialog.m_strCategory; });
    part.bNewCategory = it == categories.end();
    part.nNumber = part.bNewCategory ? dialog.m_nNumber : it->nNumber;
    const CString config = GetPartsConfigPath();
    ClearReadOnlyMark(config);
    // A new category must be entered before the file name can go under its number, and if that
    // fails the second call is skipped.
    const bool bRegistered = (!part.bNewCategory || AddPartsCategory(config, part.strCategory, part.nNumber) != 0) &&
                             AddCategoryFileName(config, part.nNumber, strFileName) != 0;
    if (!bRegistered)
    {
        // The part stays in the folder, where the palette lists it under
        // Other.
        ReportPartsFileError(CFileException(CFileException::accessDenied, -1, config));
        part.bNewCategory = false;
        return false;
    }
    return true;
}

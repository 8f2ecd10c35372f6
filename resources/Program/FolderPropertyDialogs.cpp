/*
 * Builds the general property page in two forms, one for a single item and a shorter one for
 * several, from one function. The rows are collected in a list from top to bottom, and the
 * position of the attribute block and the page height follow from the form chosen. Rows common to
 * both forms have the same ids in both.
 */
#include "resources/Program/FolderPropertyDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// Names come from the disk: an "&" in them is no mnemonic, and a long path
// is cut at the edge rather than run into the row below.
constexpr DWORD kValue = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// A frame only 1 high shows as a thin rule; 7 + 226 = 233 leaves the left margin of 7 free at the
// right of the 240-wide page too.
CDialogItemTemplate Line(int y)
{
    return ProgramDialogItem("Static", kStatic, "", SS_GRAYFRAME, 7, y, 226, 1);
}

// The rows both pages share down to the size; the single item's rows
// follow, then the attributes at nAttributesY.
CDialogTemplate FolderPropertyTemplate(bool bSingle)
{
    const auto item = ProgramDialogItem;
    std::vector<CDialogItemTemplate> items = {
        item("Static", IDC_FOLDER_PROPERTY_ICON, "", SS_ICON, 10, 8, 20, 20),
        item("Static", IDC_FOLDER_PROPERTY_NAME, "", kValue, 50, 14, 183, 10),
        Line(36),
        item("Static", kStatic, "種類:", kLabel, 7, 44, 55, 10),
        item("Static", IDC_FOLDER_PROPERTY_TYPE, "", kValue, 70, 44, 163, 10),
        item("Static", kStatic, "場所:", kLabel, 7, 58, 55, 10),
        item("Static", IDC_FOLDER_PROPERTY_LOCATION, "", kValue, 70, 58, 163, 10),
        item("Static", kStatic, "サイズ:", kLabel, 7, 72, 55, 10),
        item("Static", IDC_FOLDER_PROPERTY_SIZE, "", kValue, 70, 72, 163, 10),
    };
    // Top of the attribute block. The size row ends at 72 + 10 = 82, so 90 leaves a gap of 8; the
    // single form ends its last row at 144 and moves the block to 152, with the same gap.
    int y = 90;
    if (bSingle)
    {
        items.push_back(item("Static", kStatic, "内容:", kLabel, 7, 86, 55, 10));
        // Unlike the other values this one may wrap: SS_LEFT breaks lines at words, and the height
        // of 20 holds two rows of 10.
        items.push_back(item("Static", IDC_FOLDER_PROPERTY_CONTENTS, "", SS_LEFT | SS_NOPREFIX, 70, 86, 163, 20));
        items.push_back(Line(112));
        items.push_back(item("Static", kStatic, "MS-DOS ファイル名:", kLabel, 7, 120, 85, 10));
        items.push_back(item("Static", IDC_FOLDER_PROPERTY_SHORTNAME, "", kValue, 95, 120, 138, 10));
        items.push_back(item("Static", kStatic, "作成日時:", kLabel, 7, 134, 55, 10));
        items.push_back(item("Static", IDC_FOLDER_PROPERTY_CREATED, "", kValue, 70, 134, 163, 10));
        y = 152;
    }
    items.push_back(Line(y));
    items.push_back(item("Static", kStatic, "属性:", kLabel, 7, y + 8, 55, 10));
    items.push_back(item("Button", IDC_FOLDER_PROPERTY_READONLY, "読み取り専用(&R)", kCheck, 70, y + 8, 70, 10));
    items.push_back(item("Button", IDC_FOLDER_PROPERTY_HIDDEN, "隠しファイル(&D)", kCheck, 150, y + 8, 70, 10));
    items.push_back(item("Button", IDC_FOLDER_PROPERTY_ARCHIVE, "アーカイブ(&C)", kCheck, 70, y + 22, 70, 10));
    items.push_back(item("Button", IDC_FOLDER_PROPERTY_SYSTEM, "システム(&S)", kCheck, 150, y + 22, 70, 10));
    items.push_back(item("Button", IDC_FOLDER_PROPERTY_COMPRESSED, "圧縮(&M)", kCheck, 70, y + 36, 70, 10));

    // The last check box ends at y + 46, so 10 stay free below it: the page is 208 high for one
    // item and 146 for several. The finished list is moved in afterwards, and items must not be
    // read after that.
    CDialogTemplate t = ProgramDialogTemplate("全般", kPageStyle, 240, y + 56, {});
    t.items = std::move(items);
    return t;
}

} // namespace

void AddFolderPropertyDialogTemplates(CDialogTemplateTable& table)
{
    // Only this form has the contents, short name and creation date controls; looking up their ids
    // on the other page finds nothing.
    table.Add(IDD_FOLDER_PROPERTY, FolderPropertyTemplate(true));
    table.Add(IDD_FOLDER_PROPERTY_MULTI, FolderPropertyTemplate(false));
}

// Dialog templates as data: what a dialog resource holds (caption, styles,
// font, rectangle in dialog units, and each control's class, id, text,
// styles and rectangle), and the tables that modules register them in, as
// string tables are registered (ResourceStrings.h), so that a dialog made
// with an id finds the template of the module that owns it.
//
// Dialog units come from the dialog's font as on the platform: a horizontal
// unit is a quarter of the font's average character width, a vertical unit
// an eighth of its character height; the font is realised through the
// framework's face map at the screen's 96 dots per inch.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

struct CDialogItemTemplate
{
    CString strClass; // "Button", "Static", "Edit", ... (case does not matter)
    UINT nID = 0;
    CString strText; // code page 932
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    // In dialog units.
    int x = 0, y = 0, cx = 0, cy = 0;
    // A combo box's or list box's initial entries (code page 932), added in
    // order as the dialog makes the control.
    std::vector<CString> initStrings;
};

struct CDialogTemplate
{
    CString strCaption; // code page 932
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    CString strFaceName; // code page 932; empty: the system's dialog face
    WORD nPointSize = 9;
    // In dialog units; x and y place a modeless child dialog in its parent.
    int x = 0, y = 0, cx = 0, cy = 0;
    std::vector<CDialogItemTemplate> items;
};

// The pixel size of one horizontal (cx) and one vertical (cy) dialog unit,
// times 4 and 8: the font's average character width and height.
struct CDialogBaseUnits
{
    int cxChar = 0;
    int cyChar = 0;
};

// The face a template without a face of its own uses.
inline constexpr const char* kDefaultDialogFace =
    "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ Ｐゴシック

// The base units of a template's font (the default face when it names none).
CDialogBaseUnits DialogBaseUnits(const CString& strFaceName, int nPointSize);
// Dialog units to pixels, each edge converted on its own, as MapDialogRect.
CRect MapDialogUnits(const CDialogBaseUnits& units, int x, int y, int cx, int cy);

// The templates of one module by id.
class TIVANE_MODULE_API CDialogTemplateTable
{
public:
    CDialogTemplateTable() = default;
    // When an id is added twice, the first template wins.
    void Add(UINT nID, CDialogTemplate dialogTemplate);
    const CDialogTemplate* Lookup(UINT nID) const;

private:
    std::unordered_map<UINT, CDialogTemplate> m_templates;
};

// The chain of modules' template tables, searched in registration order.
// A table must stay alive until it is removed.
void AfxAddDialogTemplateTable(const CDialogTemplateTable* pTable);
void AfxRemoveDialogTemplateTable(const CDialogTemplateTable* pTable);
const CDialogTemplate* AfxFindDialogTemplate(UINT nID);
// For the module-state guard: first for a call, then back (TableChain.h).
int AfxPutDialogTemplateTableFirst(const CDialogTemplateTable* pTable);
void AfxRestoreDialogTemplateTable(const CDialogTemplateTable* pTable, int nIndex);

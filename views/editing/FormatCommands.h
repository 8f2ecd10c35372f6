// The composition and formatting commands of the diagram: composing the
// selection into one combination and taking it apart again, text colour,
// bold, italic, underline and alignment of the targets, the style dialog's
// answers, fill colour, line colour and fill pattern. Each has an update
// rule (where it has one) and an action; an action tests its rule again and
// changes nothing, leaving no undo step, when the rule fails or nothing is
// there to change.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

namespace FormatCommand
{
constexpr UINT Compose = 32837;
constexpr UINT Uncompose = 32891;
constexpr UINT Bold = 32987;
constexpr UINT Italic = 32988;
constexpr UINT Underline = 32989;
constexpr UINT FontColor = 32990;
constexpr UINT AlignLeft = 32991;
constexpr UINT AlignCenter = 32992;
constexpr UINT AlignRight = 32993;
constexpr UINT AlignJustify = 32994;
constexpr UINT StyleSettings = 32996;
constexpr UINT FillColor = 33055;
constexpr UINT LineColor = 33295;
constexpr UINT FillPattern = 33056;
constexpr UINT Calculate = 33152;

// Undo step names.
constexpr UINT UndoCompose = 40381;
constexpr UINT UndoUncompose = 40382;
constexpr UINT UndoAttributes = 40245;

// The style dialog's apply button, besides IDOK and IDCANCEL.
constexpr int StyleApply = 12321;
} // namespace FormatCommand
// A member of a combination that is not treated on its own.
bool BelongsToCombination(const COlvoObject& element);
// The element and, unless it is treated on its own, the later members of
// its combination.
std::vector<COlvoObject*> WithCombination(COlvoObject* pElement);

// What a formatting command changes: the selected cells of the one selected
// table or nine-cell frame (pCellOwner then names it), else every selected
// element (a nine-cell frame by its nine cells) with its combination's
// members; each once.
struct CFormatTargets
{
    std::vector<COlvoObject*> elements;
    COlvoObject* pCellOwner = nullptr;
};
CFormatTargets GetFormatTargets(const CEditContext& c);

// ---- composition
bool CanCompose(const CEditContext& c);
bool ComposeCommand(CEditContext& c, CEditFeedback& f);
bool CanUncompose(const CEditContext& c);
bool UncomposeCommand(CEditContext& c, CEditFeedback& f);

// ---- text attributes of the targets (undo step 40245)
bool SetTextColorCommand(CEditContext& c, CEditFeedback& f, COLORREF color);
// Bold, Italic or Underline: each target's own flag is turned over.
bool ToggleFontEffectCommand(CEditContext& c, CEditFeedback& f, UINT nCommand);
// The AlignHorz value of 32991-32994 (left 0, centre 1, right 2, justified
// 3); -1 for any other number.
int HorzAlignOf(UINT nCommand);
bool SetAlignHorzOfTargets(CEditContext& c, CEditFeedback& f, int nAlign);
bool SetAlignVertOfTargets(CEditContext& c, CEditFeedback& f, int nAlign);

// ---- styles
// The first selected element's style name, empty when another selected
// element's differs.
CString GetCommonStyleName(const CEditContext& c);
// What the style dialog answered: StyleApply gives the selection the named
// style; IDOK brings every element of the page back in line with the style
// table; anything else changes nothing.
bool ApplyStyleDialogResult(CEditContext& c, CEditFeedback& f, int nResult, const char* pszName);

// ---- colours and pattern of the selection (undo step 40245)
bool CanSetFillColor(const CEditContext& c, bool bEditing);
bool SetFillColorCommand(CEditContext& c, CEditFeedback& f, COLORREF color, bool bEditing);
bool CanSetLineColor(const CEditContext& c, bool bEditing);
// CLR_NONE takes the outline off islands and text frames.
bool SetLineColorCommand(CEditContext& c, CEditFeedback& f, COLORREF color, bool bEditing);
bool CanSetFillPattern(const CEditContext& c, bool bEditing);
bool SetFillPatternCommand(CEditContext& c, CEditFeedback& f, int nPattern, bool bEditing);

// The arrow-diagram calculation's rule: unless exactly one element is
// selected, and then only a table with selected cells.
bool CanCalculate(const CEditContext& c);

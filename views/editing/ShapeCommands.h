// Commands that change what an element is or how it is drawn without moving
// it: the connection method of a connecting line, its re-placing and where
// its ends attach, the kind variants of figures, brackets, relation symbols
// and polylines, and vertical or horizontal writing. Each has an update rule
// (CanXxx) and an action that re-tests it, records its undo step and reports
// what it changed; a command that changes nothing leaves no undo step.
#pragma once

#include "framework/core/Types.h"

class CEditFeedback;
class COlvoObject;
struct CEditContext;

// Undo names of these commands.
constexpr UINT kShapeUndoChange = 40386;
constexpr UINT kShapeUndoAttributes = 40245;

// The commands' numbers.
constexpr UINT kCmdConnectShortest = 33180;
constexpr UINT kCmdConnectSquare = 33181;
constexpr UINT kCmdConnectRounded = 33182;
constexpr UINT kCmdConnectBezier = 33467;
constexpr UINT kCmdConnectReplace = 33468;
constexpr UINT kCmdAttachFirst = 33183;
constexpr UINT kCmdAttachLast = 33194;
constexpr UINT kCmdTextDirection = 33394;

// ---- connection method (33180-33182, 33467)

// The method a command sets: 0 shortest, 1 square, 2 rounded, 3 Bezier;
// -1 for any other command.
int ConnectionMethodOfCommand(UINT nID);
// Exactly one element is selected and it is a line combined with nothing.
bool CanSetConnectionMethod(const CEditContext& c);
// The check mark: that line's method is nMethod.
bool IsConnectionMethodChecked(const CEditContext& c, int nMethod);
// The method set with automatic positions reset and the line laid again
// between its ends.
bool SetConnectionMethod(CEditContext& c, CEditFeedback& f, int nMethod);

// ---- re-place (33468)

// Exactly one element is selected, with a linked end and a method other
// than shortest.
bool CanReplaceConnection(const CEditContext& c);
// The line forgets the route it was given by hand and is laid again.
bool ReplaceConnection(CEditContext& c, CEditFeedback& f);

// ---- attachment of a line end (33183-33194)

// The attachment position a command sets (15, 0, 2, 1, 5, 6, 3, 4, 7, 8,
// 9, 10 in command order); -1 for any other command.
int AttachPositionOfCommand(UINT nID);
// The line or relation symbol the attach commands act on: with exactly two
// elements selected, the first selected one in page order whose link-from
// end, or else link-to end, is at a selected element; null for none.
// bFromEnd tells which end.
COlvoObject* FindAttachedLine(const CEditContext& c, bool& bFromEnd);
bool CanAttachLineEnd(const CEditContext& c);
// The check mark: that end's position is nPos.
bool IsAttachPositionChecked(const CEditContext& c, int nPos);
bool AttachLineEnd(CEditContext& c, CEditFeedback& f, int nPos);

// ---- kind changes (33206-33213, 33277-33280, 33402, 33481, 33482)

// The kind a command gives; 0 for any other command.
int ShapeKindOfCommand(UINT nID);
// Exactly one element is selected and it is of the command's family: a
// figure (rectangle, rounded rectangle, ellipse, bridge), a bracket, a
// relation symbol; the polyline command takes a Bezier curve, the Bezier
// command a polyline.
bool CanChangeShape(const CEditContext& c, UINT nID);
// The kind set; a bracket that turns from vertical to horizontal or back
// exchanges its width and height, a rounded rectangle gets 12 x 12 corners,
// a relation symbol its kind's style.
bool ChangeShape(CEditContext& c, CEditFeedback& f, UINT nID);

// ---- writing direction (33394)

// Nothing is edited in place (pEdited null), something is selected and no
// selected element is a card, island, note, rich-text frame or table
// without selected cells.
bool CanToggleTextDirection(const CEditContext& c, const COlvoObject* pEdited);
// The check mark: the one selected element is a theme frame or text frame
// that writes vertically.
bool IsTextDirectionChecked(const CEditContext& c);
// The selected cells of one table or nine-cell frame, one theme frame, or
// every selected element (a table or nine-cell frame with all its cells)
// turn from vertical to horizontal writing or back.
bool ToggleTextDirection(CEditContext& c, CEditFeedback& f, const COlvoObject* pEdited);

// ---- easy-connect arrow mode (33376-33379)

// The mode a command stores: 0 no arrow, 2 at the link-to end, 1 at the
// link-from end, 3 both; -1 for any other command.
int EasyConnectModeOfCommand(UINT nID);
// Exactly one element is selected.
bool CanSetEasyConnectMode(const CEditContext& c);

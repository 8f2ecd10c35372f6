// Composition, formatting, pictures and point editing in the diagram view:
// thin handlers over the editing command layer; the rich text edited in
// place takes the format commands through its own box.
#include "document/OlvoDoc.h"
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/CmdUI.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/FormatCommands.h"
#include "views/editing/ShapeEditCommands.h"

namespace
{

// Handlers follow one pattern: a Can query on a throwaway context ends the call early where there
// is one, then a CEditingCommand is opened, a context is made, a command-layer function fills a
// CEditFeedback, and ApplyFeedback hands that to the view together with the command. The update
// handlers ask the same Can queries, so an enabled button and an accepted command follow one rule.
// Colours and the hatch pattern come from the program settings read here, not from a dialog. Where
// the toolbar is refreshed, the command sits in an inner block, so it is closed before the
// refresh.
const SystemInformationSettings& Info()
{
    return GetProgramSettings().SystemInformation;
}

} // namespace

// ---- composition

void CDiagramView::OnCompose()
{
    // This query comes before the CEditingCommand is constructed, so a refused call opens no
    // command at all. The context is made again below, because the one used here is a temporary
    // that is gone after the test.
    if (!CanCompose(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ComposeCommand(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateCompose(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanCompose(MakeEditContext()));
}

void CDiagramView::OnUncompose()
{
    // The same test as OnUpdateUncompose, repeated because a handler can be called without its
    // button having been updated first.
    if (!CanUncompose(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    UncomposeCommand(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateUncompose(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanUncompose(MakeEditContext()));
}

// ---- text attributes

void CDiagramView::OnFontColor()
{
    // Read once, so that the rich text box and the element command use the same colour.
    const COLORREF color = static_cast<COLORREF>(Info().FontColor);
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        // The format carries only the foreground. COLORREF keeps red in its lowest byte, while
        // QColor takes red, green, blue as separate arguments: 0x000000FF is split into 255, 0, 0
        // and gives red, where passing the number whole would swap red and blue.
        QTextCharFormat format;
        format.setForeground(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
        pBox->SetSelectionFormat(format);
        return;
    }
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    SetTextColorCommand(c, f, color);
    ApplyFeedback(f, &command);
}

// One handler for several command ids. A rich text being edited takes the effect alone and the
// call ends there; otherwise the id goes unchanged to the command layer, which works on the
// context's targets.
void CDiagramView::OnFontEffect(UINT nID)
{
    if (GetEditedRichText() != nullptr)
    {
        // An id that is neither Bold nor Italic counts as underline here, so a new effect id
        // routed to this handler needs its own case.
        ToggleRichTextEffect(nID == FormatCommand::Bold     ? kRichTextBold
                             : nID == FormatCommand::Italic ? kRichTextItalic
                                                            : kRichTextUnderline);
        return;
    }
    {
        // The block ends the command's lifetime before RefreshFormatToolBar below; without it the
        // destructor would run only after the toolbar had been refreshed.
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        ToggleFontEffectCommand(c, f, nID);
        ApplyFeedback(f, &command);
    }
    RefreshFormatToolBar();
}

void CDiagramView::OnTextAlign(UINT nID)
{
    // Justify is kept out of the rich text branch, whose choice knows left, centre and right only
    // and would turn it into right. It goes on to HorzAlignOf even while a rich text is being
    // edited.
    if (GetEditedRichText() != nullptr && nID != FormatCommand::AlignJustify)
    {
        SetRichTextAlignment(nID == FormatCommand::AlignLeft     ? kRichTextAlignLeft
                             : nID == FormatCommand::AlignCenter ? kRichTextAlignCenter
                                                                 : kRichTextAlignRight);
        return;
    }
    // A negative result means the id stands for no horizontal alignment, and nothing is changed.
    // Zero is a valid alignment, hence the test for >= 0.
    if (const int nAlign = HorzAlignOf(nID); nAlign >= 0)
        SetAlignHorzOfTargets(nAlign);
}

// The free function of the same name does the work. Its leading :: is needed: inside the class the
// plain name finds this one-argument member first, and the call with three arguments would not
// compile.
void CDiagramView::SetAlignHorzOfTargets(int nAlign)
{
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        ::SetAlignHorzOfTargets(c, f, nAlign);
        ApplyFeedback(f, &command);
    }
    RefreshFormatToolBar();
}

// The vertical counterpart, with the same need for :: before the free function's name.
void CDiagramView::SetAlignVertOfTargets(int nAlign)
{
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        ::SetAlignVertOfTargets(c, f, nAlign);
        ApplyFeedback(f, &command);
    }
    RefreshFormatToolBar();
}

// ---- styles

void CDiagramView::OnStyleSettings()
{
    // The edit in place is ended before the style name is read and the dialog runs, so both see
    // the elements without an open edit.
    EndInPlaceEdit(true);
    IDiagramViewDialogs* pDialogs = GetDialogs();
    COlvoDoc* pDoc = GetDocument();
    if (pDialogs == nullptr || pDoc == nullptr)
        return;
    // Starts as the style name common to the selection, goes into the dialog, and what it holds
    // afterwards is passed to ApplyStyleDialogResult.
    CString strName = GetCommonStyleName(MakeEditContext());
    const int nResult = pDialogs->RunTextStyleDialog(*this, pDoc->GetStyleTable(), strName);
    // Two results go on, OK and Apply; the result is passed along so that the command layer can
    // tell them apart. Anything else returns before a command is opened, so a cancelled dialog
    // adds no step.
    if (nResult != IDOK && nResult != FormatCommand::StyleApply)
        return;
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        ApplyStyleDialogResult(c, f, nResult, strName);
        ApplyFeedback(f, &command);
    }
    RefreshFormatToolBar();
}

void CDiagramView::OnUpdateStyleSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument() != nullptr);
}

// ---- colours and pattern

void CDiagramView::OnFillColor()
{
    // Taken once, before the command is opened, so that the query and the command work from the
    // same answer even if the edit in place ends in between.
    const bool bEditing = GetEditedElement() != nullptr;
    if (!CanSetFillColor(MakeEditContext(), bEditing))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    SetFillColorCommand(c, f, static_cast<COLORREF>(Info().ObjectColor), bEditing);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateFillColor(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanSetFillColor(MakeEditContext(), GetEditedElement() != nullptr));
}

void CDiagramView::OnLineColor()
{
    const bool bEditing = GetEditedElement() != nullptr;
    if (!CanSetLineColor(MakeEditContext(), bEditing))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // Line colour comes from FrameColor, where the fill above uses ObjectColor; the two settings
    // are independent.
    SetLineColorCommand(c, f, static_cast<COLORREF>(Info().FrameColor), bEditing);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateLineColor(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanSetLineColor(MakeEditContext(), GetEditedElement() != nullptr));
}

void CDiagramView::OnFillPattern()
{
    const bool bEditing = GetEditedElement() != nullptr;
    if (!CanSetFillPattern(MakeEditContext(), bEditing))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    SetFillPatternCommand(c, f, Info().HatchPattern, bEditing);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateFillPattern(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanSetFillPattern(MakeEditContext(), GetEditedElement() != nullptr));
}

// ---- pictures

void CDiagramView::OnPictureFromFile()
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr || GetDocument() == nullptr)
        return;
    // Asked before the dialog takes the focus away from the menu's place.
    const bool bFromMenu = Pointer().bMenuOpen;
    PictureFileRequest request;
    if (!pDialogs->RunPictureImportDialog(*this, request.strPath, request.bLink))
        return;
    request.bFromContextMenu = bFromMenu;
    // Handed over as a callback, so the question is put only if the command layer finds it needs
    // an answer. No is the default button: pressing Enter keeps the existing picture.
    request.confirmReplace = [] {
        return AfxMessageBox(LoadProgramString(ShapeEditCommand::AskReplacePicture),
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    // Declared outside the block because the message is shown after it, when the command is closed
    // and the wait cursor has ended. Zero means there is nothing to report.
    UINT nError = 0;
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        BeginWaitCursor();
        nError = InsertPictureFileCommand(c, f, request);
        EndWaitCursor();
        ApplyFeedback(f, &command);
    }
    if (nError != 0)
        ErrMsgBox(nError, MB_ICONEXCLAMATION);
}

void CDiagramView::OnPictureFromClipboard()
{
    // Unlike most handlers here this query takes no edit context.
    if (!CanPastePictureFromClipboard())
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    BeginWaitCursor();
    PastePictureFromClipboardCommand(c, f, GetSafeHwnd());
    EndWaitCursor();
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdatePictureFromClipboard(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanPastePictureFromClipboard());
}

// ---- point editing, rotation, polygons

void CDiagramView::OnPointEdit()
{
    if (!CanTogglePointEdit(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    TogglePointEditCommand(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdatePointEdit(CCmdUI* pCmdUI)
{
    // One context serves both queries, so the enabled state and the check mark describe the same
    // moment.
    const CEditContext c = MakeEditContext();
    pCmdUI->Enable(CanTogglePointEdit(c));
    pCmdUI->SetCheck(IsPointEditChecked(c) ? 1 : 0);
}

// A toggle: the same command turns rotation on and off, and the update handler shows the current
// state as a check mark.
void CDiagramView::OnRotate()
{
    if (!CanToggleRotation(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ToggleRotationCommand(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateRotate(CCmdUI* pCmdUI)
{
    const CEditContext c = MakeEditContext();
    pCmdUI->Enable(CanToggleRotation(c));
    pCmdUI->SetCheck(IsRotationChecked(c) ? 1 : 0);
}

void CDiagramView::OnMakePolygon()
{
    if (!CanMakePolygon(MakeEditContext()))
        return;
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        CEditFeedback f;
        MakePolygonCommand(c, f);
        ApplyFeedback(f, &command);
    }
    RefreshFormatToolBar();
}

void CDiagramView::OnUpdateMakePolygon(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanMakePolygon(MakeEditContext()));
}

// ---- anchor points

void CDiagramView::OnInsertAnchor()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // The anchor is given by the handle number in the view's pointer state, read when the command
    // runs; nothing else tells the command layer which point is meant.
    InsertAnchorCommand(c, f, Pointer().nHandle);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnDeleteAnchor()
{
    if (!CanDeleteAnchor(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    DeleteAnchorCommand(c, f, Pointer().nHandle);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateDeleteAnchor(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanDeleteAnchor(MakeEditContext()));
}

void CDiagramView::OnCutAtAnchor()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // Besides the handle, the cut needs the view's zoom, which it gets as an argument of its own.
    CutAtAnchorCommand(c, f, Pointer().nHandle, GetZoom());
    ApplyFeedback(f, &command);
}

void CDiagramView::OnClosePolyline()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ClosePolylineCommand(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateCalculate(CCmdUI* pCmdUI)
{
    // The button's rule only; OnCalculate, which carries out the command, does not ask
    // CanCalculate itself.
    pCmdUI->Enable(CanCalculate(MakeEditContext()));
}

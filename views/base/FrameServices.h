// IMainFrameServices: what the document's views ask of the main frame and
// the application behind it: the format bars, the zoom combos and menu, the
// paper button, the status bar, the print preview, the toolbars, the
// overview and parts palette tool windows. The main frame implements it;
// a view finds it on its main window, so a main window without it leaves
// the view working with nothing shown outside it.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CControlBar;
class CStyleTable;
class CWnd;
class COlvoView;
struct FormData;
struct LOGFONT;

class IMainFrameServices
{
public:
    virtual ~IMainFrameServices() = default;

    // ---- the application
    // Started to embed a document or for automation.
    virtual bool IsEmbedding() const = 0;
    // A default printer existed when the program started.
    virtual bool HasDefaultPrinter() const = 0;
    // No default printer, or one that prints in one colour.
    virtual bool IsMonochromePrinter() const = 0;

    // ---- the active view
    virtual COlvoView* GetActiveOlvoView() const = 0;
    // The view the format bars, the parts palette and the overview follow;
    // null for none. Sets the frame's active view without telling it.
    virtual void SetFormatBarView(COlvoView* pView) = 0;
    // A view lost activation to another view.
    virtual void OnViewDeactivated() = 0;

    // ---- format bars
    virtual void EnableStyleCombo(bool bEnable) = 0;
    virtual void EnableFontCombos(bool bEnable) = 0;
    // pFont null: no font; the size text as the combo shows it.
    virtual void UpdateFontSizeCombo(const LOGFONT* pFont, LPCSTR lpszSize, bool bNonCard) = 0;
    // The font's index in the font combos, -1 when they do not list it.
    virtual int FindFontInCombos(LPCSTR lpszFace) const = 0;
    virtual void SelectStyleInCombos(LPCSTR lpszStyle) = 0;
    // -1: none.
    virtual void SetStyleComboSel(int nIndex) = 0;
    virtual void FillStyleCombos(const CStyleTable& styles) = 0;

    // ---- zoom display
    // Every zoom combo of the toolbars shows "%d%%".
    virtual void ShowZoomPercentage(int nPercent) = 0;
    virtual void UpdateZoomFitItems(int nFitWidth, int nFitHeight) = 0;
    virtual void UpdateZoomMenu(int nBasis, int nZoom, UINT nCaptionID) = 0;
    // The paper button shows the paper command's image for the form.
    virtual void UpdateToolButtonImage(const FormData& form) = 0;

    // ---- status bar
    // 0 restores the text kept by the last push.
    virtual void PushStatusMessage(UINT nID) = 0;
    virtual void PopStatusMessage() = 0;
    virtual void SetMessageText(LPCSTR lpszText) = 0;
    virtual void ShowIdleMessage() = 0;
    virtual void SetStatusInfoText(LPCSTR lpszText) = 0;

    // ---- print preview
    virtual void EnterPreviewMode(COlvoView* pView) = 0;
    virtual void LeavePreviewMode() = 0;

    // ---- toolbars
    // A new bitmap of the command's image (the caller deletes it); null
    // when no toolbar shows the command.
    virtual HBITMAP GetCommandBitmap(UINT nID) = 0;
    virtual std::vector<CControlBar*> GetToolBarArray() = 0;
    virtual std::vector<CControlBar*> GetDiagramToolBarArray() = 0;
    virtual void ShowDiagramToolBars(bool bShow) = 0;
    virtual void SetGroupButtonTool(UINT nToolID, int nFlag) = 0;
    virtual void HideToolWindow() = 0;
    // The frame's layout now, or at the next idle time.
    virtual void RecalcFrameLayout(bool bDelay) = 0;

    // ---- overview tool window
    virtual bool IsOverviewBarVisible() const = 0;
    virtual bool IsOverviewBarFloating() const = 0;
    // Showing renders the overview and gives the active view the focus.
    virtual void ShowOverviewBar(bool bShow) = 0;
    // Takes the docked overview out while a scroll thumb is dragged, and
    // puts it back.
    virtual void FloatOverviewBar(bool bOn) = 0;
    // The frame's drawing held (false) or let go (true).
    virtual void SetRedraw(bool bRedraw) = 0;
    virtual CWnd* GetOverviewWnd() = 0;

    // ---- parts palette and presentation
    virtual bool IsPartsPaletteShown() const = 0;
    virtual bool IsOverPartsPalette(POINT ptScreen) const = 0;
    virtual CWnd* GetPartsPalette() = 0;
    // Open while a presentation runs, else null.
    virtual CWnd* GetPresentationWnd() = 0;

    // ---- the diagram view's tool buttons
    // The check state of the command's buttons on every toolbar.
    virtual void SetToolButtonState(UINT nID, bool bPressed) = 0;
    // Every tool-group button shows its group's current tool again.
    virtual void RefreshToolGroupButtons() = 0;
    // The easy-connect palette's centre button shows the bitmap (the caller
    // keeps it).
    virtual void SetEasyConnectImage(HBITMAP hBitmap) = 0;

    // ---- the new-document wizard
    // Shows the system toolbar of that title and selects the parts-palette
    // category of that name, each cut at its first "("; a frame without
    // either leaves it.
    virtual void ShowWizardChoice(LPCSTR /*lpszToolBar*/, LPCSTR /*lpszPartsCategory*/) {}

    // ---- the slide show
    // Starts the show of the active document, disabling pDisable until it
    // ends, or ends the running one; a frame without a show does nothing.
    virtual void TogglePresentation(CWnd* /*pDisable*/) {}
};

// CNewWizardDialog: the new-document wizard (619) that File New shows when
// the wizard is switched on and "NewWizrd.dat" lies in the program folder.
// It offers the ways to begin a document that the file describes, as pages
// of a wizard script (NewWizardScript.h) or as the sections of an INI-style
// menu, with Back through the levels entered. Its outcome is the end code
// and three texts that File New acts on:
//
//   IDOK (1)  a template was chosen: the template path (a file, or for
//             "template:" the name of a page-template entry as written);
//   6         a blank document;
//   32998     a blank document, then the affinity-diagram wizard command;
//   33514     a blank document, then the Gantt chart wizard command, with
//             the extra information 1;
//   IDCANCEL  nothing.
//
// With every code but Cancel the toolbar title and the parts-palette
// category name what the main frame shows.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Icon.h"
#include "shell/app/NewWizardScript.h"
#include "ui/dialogs/NewDocumentDialog.h"

#include <memory>
#include <vector>

class CStatic;

// The INI-style menu is the template menu's; the script is the wizard's own.
class CNewWizardDialog : public CNewDocumentDialog
{
public:
    // End codes besides IDOK and IDCANCEL.
    static constexpr int kEndBlank = kEndStory;
    static constexpr int kEndAffinity = kEndCreate;

    // Control numbers made at run time.
    static constexpr UINT kEntryIconBase = 0x4000;
    static constexpr UINT kEntryTextBase = 0x0800;
    static constexpr UINT kTitleBand = 1250;

    // Reads the file at once.
    explicit CNewWizardDialog(const char* pszPath, CWnd* pParent = nullptr);
    ~CNewWizardDialog() override;

    const CString& GetToolBoxTitle() const { return GetToolBox(); }
    const CString& GetPartsPaletteCategory() const { return GetPartsPalette(); }
    // 1 when the Gantt chart wizard is to know it was started from here.
    LPARAM GetExtraInfo() const { return m_nEndCode == kEndGanttChart ? 1 : 0; }
    bool IsScriptMode() const { return m_pRoot != nullptr; }

    // Script mode: the page shown.
    const WizardPage* GetShownPage() const { return m_pPage; }
    // The entry under the pointer, -1 for none.
    int GetHoveredEntry() const { return m_nHover != 0 ? m_nHover - 0x4000 : -1; }

    // As the user chooses the entry of a script page by index.
    void ChooseEntry(int nIndex);
    void OnBack() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    // The item left through Back comes first here.
    int DefaultItemIndex() const override;

private:
    void ShowScriptPage();
    void BuildScriptPage();
    void DestroyScriptControls();
    // The entry (as 0x4000 + index) whose icon or text holds the point, or 0.
    int HitTestEntry(CPoint ptClient) const;
    void SetHover(int nHover);
    // The page's picture and, over it, the entries' icons.
    void PaintPage(CDC& dc);
    void DrawPicture(CDC& dc);

    CBrush m_brushWhite;
    HCURSOR m_hHand = nullptr;

    // The pictures are painted on a window under the entries, which lets the
    // pointer through to the dialog.
    class CCanvas : public CWnd
    {
    public:
        explicit CCanvas(CNewWizardDialog& owner) : m_owner(owner) {}
        void OnPaint() override;
        BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    private:
        CNewWizardDialog& m_owner;
    };
    CCanvas m_canvas{*this};
    std::unique_ptr<WizardPage> m_pRoot;
    WizardPage* m_pPage = nullptr;
    std::vector<std::unique_ptr<CStatic>> m_entryIcons;
    std::vector<std::unique_ptr<CStatic>> m_entryTexts;
    std::vector<HICON> m_entryIconHandles;
    std::unique_ptr<CStatic> m_pTitleBand;
    CBrush m_brushBand;
    int m_nHover = 0;
};

// The division of a page into sections: how many across and down inside
// the paper's margins, the widths of the lines between them and whether
// the top-left section's content repeats in the others. CDivideLineDialog
// (430) edits values the caller gives; CDivideLinePage (933) is the page
// setup sheet's page that edits the current page's division and writes it
// by the sheet's scope. Both show the same controls and preview.
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/PropertyPage.h"
#include "model/settings/PageForm.h"
#include "ui/controls/NumericEdit.h"
#include "ui/pages/TemplateMenu.h"

#include <memory>

class CDC;
class CFont;
class COlvoDoc;
class CDivideLineControls;

// Section counts (1 to 16), line widths in 0.1 mm, repeat flag.
struct DivideLineValues
{
    int nHorz = 1;
    int nVert = 1;
    int nHorzWidth = 0;
    int nVertWidth = 0;
    bool bRepeat = false;

    bool operator==(const DivideLineValues&) const = default;
};

constexpr int kMinSections = 1;
constexpr int kMaxSections = 16;
// The smallest section: 16 pixels at 86 pixels per 25.4 mm, in 0.1 mm.
constexpr int kSmallestSection = 47;

// The widest line, in whole millimetres, that leaves nSections sections of
// the smallest size between the margins of a paper nLength long; 0 when
// none fits or for one section.
int LargestDivideLineWidth(LONG nLength, LONG nMarginBefore, LONG nMarginAfter, int nSections);

// Paints the preview of the division of the paper into rc.
void DrawDivideLinePreview(CDC* pDC, const CRect& rc, const FormData& form, const DivideLineValues& values,
                           CFont* pFont);

// The preview box: painted by its controls.
class CDivideLinePreview : public CWnd
{
public:
    explicit CDivideLinePreview(CDivideLineControls* pOwner) : m_pOwner(pOwner) {}
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CDivideLineControls* m_pOwner;
};

// The controls both the dialog and the page show, over the values and the
// paper of their owner.
class CDivideLineControls
{
public:
    CDivideLineControls();
    ~CDivideLineControls();

    void Attach(CDialog* pOwner, const FormData* pForm, DivideLineValues* pValues);
    // Shows the values: ranges, boxes, enabling.
    void Show();
    // The notifications of the boxes and the check box.
    void OnCountChanged(bool bHorz);
    void OnWidthChanged(bool bHorz);
    void OnRepeatChanged();
    void Redraw();
    void Paint(CDC* pDC, const CRect& rc) const;
    // Whether both boxes show counts of 1 to 16.
    bool AreShownCountsValid() const;
    // The values as the boxes show them.
    DivideLineValues ShownValues() const;
    // Tells the counts' range.
    static void ShowCountRangeMessage();

private:
    void UpdateWidthBox(bool bHorz);
    void Enable();

    CDialog* m_pOwner = nullptr;
    const FormData* m_pForm = nullptr;
    DivideLineValues* m_pValues = nullptr;
    CNumericEdit m_horz;
    CNumericEdit m_vert;
    CNumericEdit m_horzWidth;
    CNumericEdit m_vertWidth;
    std::unique_ptr<CDivideLinePreview> m_pPreview;
    // Set while the controls show values of their own.
    bool m_bShowing = false;
};

class CDivideLineDialog : public CDialog
{
public:
    explicit CDivideLineDialog(CWnd* pParent = nullptr);
    ~CDivideLineDialog() override;

    // Given before DoModal and read after IDOK; the paper is the caller's.
    DivideLineValues m_values;
    const FormData* m_pForm = nullptr;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnHorzChanged() { m_controls.OnCountChanged(true); }
    void OnVertChanged() { m_controls.OnCountChanged(false); }
    void OnHorzWidthChanged() { m_controls.OnWidthChanged(true); }
    void OnVertWidthChanged() { m_controls.OnWidthChanged(false); }
    void OnRepeatChanged() { m_controls.OnRepeatChanged(); }

    DECLARE_COMMAND_MAP()

private:
    CDivideLineControls m_controls;
    FormData m_defaultForm{};
};

class CDivideLinePage : public CPropertyPage
{
    DECLARE_DYNAMIC(CDivideLinePage)
public:
    // Takes the current page's paper and division.
    explicit CDivideLinePage(COlvoDoc* pDoc);
    ~CDivideLinePage() override;

    const DivideLineValues& GetValues() const { return m_values; }
    const FormData& GetForm() const { return m_form; }

    // The paper turned: its sides and margins, the counts and the widths
    // change places.
    void SwapDirections();
    // Takes the paper and the division of the named page template.
    void SetFromText(const char* pszTemplateName);
    // Writes the division into the pages of the scope (the sheet's scope
    // button; only the current page outside the diagram mode).
    void ApplyCommand(int nScope);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnHorzChanged() { m_controls.OnCountChanged(true); }
    void OnVertChanged() { m_controls.OnCountChanged(false); }
    void OnHorzWidthChanged() { m_controls.OnWidthChanged(true); }
    void OnVertWidthChanged() { m_controls.OnWidthChanged(false); }
    void OnRepeatChanged() { m_controls.OnRepeatChanged(); }
    void OnTemplateButton();

    DECLARE_COMMAND_MAP()

private:
    bool IsWizardPage() const;
    void ShowValues();

    COlvoDoc* m_pDoc;
    FormData m_form{};
    DivideLineValues m_values;
    CDivideLineControls m_controls;
    CTemplateMenu m_templateMenu;
};

// CBackground (431, "　背景　"): the page setup sheet's background page. It
// edits the background of a paper form: none, a two-colour pattern, a two-
// or three-colour gradient, or a picture tiled, fitted or centred. It shows
// a scaled sample of the paper, offers the background templates with a
// preview while the pointer rests on one, and on OK writes the current
// page's form, the following pages' or all pages', as the sheet's scope
// says; in the preferences sheet it writes the form it is given.
#pragma once

#include "framework/win/PropertyPage.h"
#include "model/settings/PageForm.h"
#include "ui/controls/ColorButton.h"
#include "ui/pages/TemplateMenu.h"
#include "ui/properties/PatternDropList.h"

#include <memory>
#include <vector>

class CBackground;
class COlvoDoc;

// The sample box: painted by its page.
class CBackgroundPageSample : public CWnd
{
public:
    explicit CBackgroundPageSample(CBackground* pOwner) : m_pOwner(pOwner) {}
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CBackground* m_pOwner;
};

class CBackground : public CPropertyPage
{
    DECLARE_DYNAMIC(CBackground)
public:
    explicit CBackground(COlvoDoc* pDoc);
    ~CBackground() override;

    // Larger picture files are refused.
    static constexpr ULONGLONG kMaxPictureBytes = 64ULL * 1024 * 1024;

    // Set by the sheet before the page is made: the form to edit (else the
    // current page's) and the text that receives a loaded picture's path.
    FormData* m_pForm = nullptr;
    CString* m_pPicturePath = nullptr;

    // What the controls show: the values a form takes on OK.
    struct Values
    {
        int nStyle = 0;
        int nPattern = 0; // list index
        COLORREF fore = 0, back = 0xFFFFFF;
        COLORREF gradient[3] = {0, 0xFFFFFF, 0xFFFFFF};
        bool bThird = false;
        int nEffect = 0;
        int nLayout = 0;
        COLORREF gifBack = 0xFFFFFF;
        std::vector<BYTE> picture;
        CString strPath;

        bool operator==(const Values&) const = default;
    };
    Values GetValues() const;

    // Reads a picture file: a regular file of at most kMaxPictureBytes that
    // a decoder takes. On a failure tells why (40148 missing, 40149 empty or
    // no picture, 40150 unreadable) and leaves bytes alone.
    static bool ReadPicture(const char* pszPath, std::vector<BYTE>& bytes);
    // Applies background template n (1-based) to the controls.
    void ApplyTemplate(UINT n);
    void DrawSample(CDC* pDC, const CRect& rcBox) const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnStyleChanged();
    void OnPatternChanged();
    void OnLoad();
    void OnSampleChanged();
    void OnThirdColor();
    void OnHasThirdColor();
    void OnTemplateButton();

    DECLARE_COMMAND_MAP()

private:
    void ShowValues(const Values& values);
    // The controls' values without the picture.
    Values ShownValues() const;
    int GetStyle() const;
    void ApplyStyle(bool bLoadWhenEmpty);
    void WriteForm(FormData& form) const;

    COlvoDoc* m_pDoc;
    std::vector<BYTE> m_picture;
    CString m_strPath;
    CPatternDropList m_patterns;
    // The chosen pattern's index; one the list does not hold is kept until
    // another is chosen.
    int m_nPattern = 0;
    CColorButton m_colors[6];
    std::unique_ptr<CBackgroundPageSample> m_pSample;
    CTemplateMenu m_templateMenu;
};

// Paints the background the values describe into rc, the paper drawn at
// nPercent of its size: a pattern, a gradient, the picture over its
// transparent colour as the layout places it, or white.
void DrawBackgroundSample(CDC* pDC, const CRect& rc, int nPercent, const CBackground::Values& v, const BYTE* pPicture,
                          size_t nPicture);

// The style groups' controls of a background page or editor: the gradient
// and picture groups laid over the pattern group's place, and the group of
// the style shown alone.
void StackBackgroundStyleGroups(CWnd& host);
void ShowBackgroundStyleGroup(CWnd& host, int nStyle);

// CFontPage (388 "　フォント　"): the font group of one style block: faces,
// size, width, bold and italic, colour, letter spacing, underline,
// strike-out and, through CSpecialEffectsDialog, the text shadow and the
// special background. The handlers write the edited block as the user
// changes the controls; the owner reads it.
//
// A value may be unset for a selection whose members differ (CFigureFont):
// a face with an empty name, a size, width, underline or strike-out of -1,
// bold, italic, colour and spacing by their flags. Unset values show as
// nothing chosen.
//
// A typed size is checked when the page is left (OK included): no number, a
// negative one or one above 3276.7 points does not fit the stored 16-bit
// tenths, so it is refused with a message and the page stays.
#pragma once

#include "foundation/draw/StyleData.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/NumericEdit.h"
#include "ui/controls/UnderlineComboBox.h"
#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/SpecialEffectsDialog.h"
#include "ui/properties/StrikeOutComboBox.h"
#include "ui/properties/StyleSampleStatic.h"

class CImageList;

class CFontPage : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CFontPage)
public:
    static constexpr int kMaxFontSize = 32767; // tenths of a point
    static constexpr int kMinSpace = -256;
    static constexpr int kMaxSpace = 256;

    explicit CFontPage(UINT nIDTemplate = 388);
    ~CFontPage() override;

    // The owner's block to edit (null: the page's own entry); the button of
    // the special effects is hidden for a style that has none.
    void SetEditedStyle(StyleData* pStyle, bool bNoSpecialEffects = false);
    StyleData* GetEditedStyle() const { return m_pStyle; }
    StyleEntry& GetEntry() { return m_entry; }

    bool CanResetToStyle() override { return true; }
    void ResetToStyle(StyleEntry* pEntry) override;

    virtual void SetMixedAllowed(bool bAllowed);
    virtual void UpdateControls();
    virtual void UpdateSample();

    // How a size text reads: empty, a size in tenths (truncated: "10.55"
    // is 105; the automatic entry's text is 0 when bAutomatic), or refused.
    enum class SizeText
    {
        Empty,
        Valid,
        Invalid
    };
    static SizeText ReadSizeText(const CString& text, bool bAutomatic, int* pTenths);

    CSpecialEffectsDialog& GetEffects() { return m_effects; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
    DECLARE_COMMAND_MAP()

    // The start values, before the controls show them: the special
    // effects from the edited block.
    virtual void LoadStartValues();
    // Whether the user changed a value since the page opened or was reset.
    bool IsChanged() const { return m_bChanged; }
    // Whether the page was reset to a named style.
    bool IsResetToNamedStyle() const { return m_bResetNamed; }
    bool HasAutomaticEntry() const;
    void ShowWidthControls(bool bWidth);
    // The size box's text.
    CString GetSizeText() const;

    StyleEntry m_entry;
    bool m_bMixedAllowed = false;
    bool m_bInitialised = false;
    bool m_bNoSpecialEffects = false;
    bool m_bJapanChosen = false;
    bool m_bAlNumChosen = false;
    bool m_bBoldMixed = false;
    bool m_bItalicMixed = false;
    bool m_bColorMixed = false;
    bool m_bSpaceMixed = false;
    // The size and the special effects count only once set: writing them
    // back has side effects (automatic expansion, shadow defaults).
    bool m_bSizeTouched = false;
    bool m_bEffectsTouched = false;
    CSpecialEffectsDialog m_effects;

    CFontNameComboBox m_japan;
    CFontNameComboBox m_alnum;
    CFontSizeComboBox m_size;
    CColorButton m_color;
    CNumericEdit m_space;
    CUnderlineComboBox m_underline;
    CStrikeOutComboBox m_strikeOut;
    CStyleSampleStatic m_sample;

private:
    void OnJapanChosen();
    void OnJapanTyped();
    void OnAlNumChosen();
    void OnAlNumTyped();
    void OnSizeChosen();
    void OnSizeTyped();
    void OnWidthChosen();
    void OnBold();
    void OnItalic();
    void OnColor();
    void OnUnderline();
    void OnStrikeOut();
    void OnSpace();
    void OnSpecialEffects();

    // A face the user chose or typed into the record; bJapan also shows
    // the note and refills the sizes.
    void FaceChosen(bool bJapan);
    void FaceTyped(bool bJapan);
    void TakeChosenFace(bool bJapan);
    void TakeTypedFace(bool bJapan);
    void ShowFaceNote(UINT nID);
    void RefillSizes();
    void SelectSizeText(const CString& text);
    void SetEffectBit(DWORD dwBit, UINT nID, bool& bMixed);
    void Changed();
    void ShowFace(CFontNameComboBox& combo, bool bLatin);

    CImageList* m_pImages = nullptr;
    bool m_bUpdating = false;
    bool m_bChanged = false;
    bool m_bResetNamed = false;
};

// CBackgroundTemplateDialog: edits a background template (dialog 431 with
// the name row): the background fields of the caller's form and the
// picture's path. The three styles' controls share one place; only the
// chosen style's group shows. The sample shows the background on a
// 1400 x 1050 area scaled into the sample's box.
#pragma once

#include "model/settings/PageForm.h"
#include "ui/controls/ColorButton.h"
#include "ui/pages/TemplateEditDialog.h"
#include "ui/properties/PatternDropList.h"

#include <memory>

class CBackgroundTemplateDialog;

// The sample box: painted by its dialog.
class CBackgroundSample : public CWnd
{
public:
    explicit CBackgroundSample(CBackgroundTemplateDialog* pOwner) : m_pOwner(pOwner) {}
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CBackgroundTemplateDialog* m_pOwner;
};

class CBackgroundTemplateDialog : public CTemplateEditDialog
{
public:
    CBackgroundTemplateDialog(FormData* pForm, CString* pPicturePath, CWnd* pParent = nullptr);
    ~CBackgroundTemplateDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Reads the picture file; on a failure tells why (40148 missing, 40149
    // empty or no picture the decoders take, 40150 unreadable) and keeps the
    // picture it had. True when the file replaced it.
    bool LoadPicture(const char* pszPath);
    bool HasPicture() const { return m_nPictureSize > 0; }
    // Paints the background into the box (client coordinates of the sample).
    void DrawSample(CDC* pDC, const CRect& rcBox) const;

protected:
    void OnStyleChanged();
    void OnPatternChanged();
    void OnLoad();
    void OnSampleChanged();
    void OnThirdColor();
    void OnHasThirdColor();

    DECLARE_COMMAND_MAP()

private:
    int GetStyle() const;
    void ApplyStyle(bool bLoadWhenEmpty);

    FormData* m_pForm;
    CString* m_pPicturePath;
    CString m_strPicturePath;
    std::unique_ptr<BYTE[]> m_pPicture;
    DWORD m_nPictureSize = 0;
    // The pattern chosen; a stored number the list does not hold is kept
    // until another is chosen.
    LONG m_nPattern = 1;
    CPatternDropList m_patterns;
    CColorButton m_colors[6];
    std::unique_ptr<CBackgroundSample> m_pSample;
};

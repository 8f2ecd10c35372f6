// CHtmlPresentationConfirmDialog (577): the HTML presentation wizard's last
// word. It shows the folder, the pages and a drawn sample of a page with its
// navigation; OK stores the wizard's answers in the folder's "HTML.cfg".
// Also the painters of the link kinds' samples, which the link kind page
// draws too, and the small static that paints through a function.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/Dialog.h"
#include "framework/win/Static.h"
#include "ui/export/HtmlExportSettings.h"

#include <functional>

class CDC;

// Navy text links "back next" on one line, centred in the rectangle.
void DrawActionSampleText(CDC* pDC, const CRect& rc, const char* pszBack, const char* pszNext);
// Two push buttons (the wider text + 16 by the higher + 8), 8 pixels apart,
// the pair centred, the back text in the first.
void DrawActionSampleButtons(CDC* pDC, const CRect& rc, const char* pszBack, const char* pszNext);

// The height of the sample's navigation band: 32, or with image links the
// taller of the two pictures that exist, kept within 32 to 48.
int HtmlSampleBandHeight(const CHtmlExportSettings& settings);

// A static painted through a function after its own frame (the function
// gets the client rectangle, and the parent's font is selected).
class CHtmlSampleFrame : public CStatic
{
public:
    void SetPainter(std::function<void(CDC*, const CRect&)> paint) { m_paint = std::move(paint); }

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    std::function<void(CDC*, const CRect&)> m_paint;
};

class CHtmlPresentationConfirmDialog : public CDialog
{
    DECLARE_DYNAMIC(CHtmlPresentationConfirmDialog)
public:
    CHtmlPresentationConfirmDialog(CHtmlExportSettings& settings, CWnd* pParent);
    ~CHtmlPresentationConfirmDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The page sample with its navigation band, as the frame shows it.
    void DrawSample(CDC* pDC, const CRect& rcClient);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CHtmlExportSettings& m_settings;
    CHtmlSampleFrame m_sample;
};

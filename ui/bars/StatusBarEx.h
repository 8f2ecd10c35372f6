// CStatusBarEx: the status bar of the main frame and of the search sheet. It
// draws its pane texts itself, so a text too long for its pane ends in "..."
// and is never cut inside a double-byte character, and a disabled indicator
// shows its text embossed instead of nothing.
#pragma once

#include "framework/win/StatusBar.h"

#include <memory>

class QObject;

class CStatusBarEx : public CStatusBar
{
    DECLARE_DYNAMIC(CStatusBarEx)
public:
    CStatusBarEx();
    ~CStatusBarEx() override;

    // The pane exactly cx pixels wide (0 included).
    void SetPaneWidth(int nIndex, int cx);
    // The width of the text in the bar's font.
    int GetTextWidth(LPCSTR lpszText) const;
    // The text the pane shows at its present width.
    CString GetShownText(int nIndex) const;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CStatusPanePainter;
    // The pane whose widget this is; -1 for none.
    int PaneOf(const QObject* pWidget) const;

    std::unique_ptr<QObject> m_pPainter;
};

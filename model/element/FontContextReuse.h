// For a run of elements drawn or refitted together (the cells of a table):
// while one lives on a thread, an element asking for a font context gets the
// one an element with the same font settings got before on the same target,
// and text frames are fitted on one shared memory context that remembers
// what it measured. What the elements get is what they would have built.
#pragma once

#include "framework/core/Types.h"

#include <memory>
#include <string>

class CDC;
class CFontContext;
class CSize;
struct StyleData;

class CFontContextReuse
{
public:
    // Inside another one it changes nothing: the outer one serves.
    CFontContextReuse();
    ~CFontContextReuse();
    CFontContextReuse(const CFontContextReuse&) = delete;
    CFontContextReuse& operator=(const CFontContextReuse&) = delete;

    // The one serving this thread, or null.
    static CFontContextReuse* Active();

    // The settings a context is made from.
    static std::string Settings(const StyleData& style, bool bDrawingStyle, int nDirection, CDC* pDC, int nZoom,
                                DWORD dwFlags);
    // A new reference to the context made for these settings, or null.
    CFontContext* Find(const std::string& settings);
    // Shares a context just built, as ShareFontContext does, and keeps it for
    // the settings (null: kept for none). A context kept here that the
    // shared table would take for the new one is let go first, so that the
    // new one is served as it would be without this.
    CFontContext* Share(CFontContext* pBuilt, const std::string* pSettings);

    // The memory context compatible with the screen that fits measure on;
    // null when none could be made.
    CDC* MeasureDC();
    // What a fit measured before with that context, wrapped at nWidth or not.
    bool FindSize(const CFontContext* pContext, bool bWrap, int nWidth, const std::string& text, CSize& size) const;
    void KeepSize(const CFontContext* pContext, bool bWrap, int nWidth, const std::string& text, const CSize& size);

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

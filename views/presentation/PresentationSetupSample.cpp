/*
 * Gives the setup sheet its transitions through a replaceable interface, with a built-in object as
 * the fallback. The speed lives in that object, and the profile is touched only by Prepare and
 * SaveSpeed.
 */
#include "views/presentation/PresentationSetupSample.h"

#include "framework/os/Profile.h"
#include "framework/win/Wnd.h"
#include "views/presentation/PageTransition.h"

#include <algorithm>

namespace
{

constexpr int kDefaultSpeed = 2000;
constexpr int kMaxSpeed = 4000;

// The page transitions, with the speed setting kept here.
class CBuiltInTransitions : public IPresentationSampleTransitions
{
public:
    void Prepare() override
    {
        // The present speed serves as the default, so a missing entry changes nothing; a stored
        // 9000 is cut to 4000.
        m_nSpeed = std::clamp(static_cast<int>(GetProfileInt("Presentation", "Target", m_nSpeed)), 0, kMaxSpeed);
        // Made once and let go, as the show does: it measures the machine.
        (void)CPageTransition(nullptr);
    }
    int GetSpeed() const override { return m_nSpeed; }
    void SetSpeed(int nSpeed) override { m_nSpeed = std::clamp(nSpeed, 0, kMaxSpeed); }
    void SaveSpeed() override { WriteProfileInt("Presentation", "Target", m_nSpeed); }
    void Play(CWnd* pWnd, const CRect& rcPaper, CBitmap* pNew, int nEffect) override
    {
        // Without a live window or a new picture the play is skipped silently.
        if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || pNew == nullptr)
            return;
        CPageTransition(pWnd).Play(rcPaper, pNew, nEffect, TRUE);
    }

private:
    int m_nSpeed = kDefaultSpeed;
};

CBuiltInTransitions g_builtIn;
// Null means the built-in object is in use.
IPresentationSampleTransitions* g_pTransitions = nullptr;

} // namespace

IPresentationSampleTransitions* SetPresentationSampleTransitions(IPresentationSampleTransitions* pTransitions)
{
    // Only the pointer is kept, so the caller's object must outlive its use here; passing the
    // answer back later restores the earlier state.
    IPresentationSampleTransitions* pOld = g_pTransitions;
    g_pTransitions = pTransitions;
    return pOld;
}

IPresentationSampleTransitions& PresentationSampleTransitions()
{
    return g_pTransitions != nullptr ? *g_pTransitions : g_builtIn;
}

#include "views/presentation/PresentationSetupSample.h"

#include "framework/win/Wnd.h"
#include "views/presentation/PageTransition.h"

namespace
{

// The page transitions; the speed chosen on the page is kept here and put
// in force only while the sample plays, as the show reads the stored one.
class CBuiltInTransitions : public IPresentationSampleTransitions
{
public:
    void Prepare() override
    {
        // Made once and let go, as the show does: it reads the stored speed
        // and measures the machine.
        (void)CPageTransition(nullptr);
        m_nSpeed = CPageTransition::GetTarget();
    }
    int GetSpeed() const override { return m_nSpeed; }
    void SetSpeed(int nSpeed) override
    {
        const int nInForce = CPageTransition::GetTarget();
        CPageTransition::SetTarget(nSpeed);
        m_nSpeed = CPageTransition::GetTarget();
        CPageTransition::SetTarget(nInForce);
    }
    void SaveSpeed() override
    {
        CPageTransition::SetTarget(m_nSpeed);
        SaveTransitionSpeed();
    }
    void Play(CWnd* pWnd, const CRect& rcPaper, CBitmap* pNew, int nEffect) override
    {
        if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || pNew == nullptr)
            return;
        CPageTransition transition(pWnd);
        const int nStored = CPageTransition::GetTarget();
        CPageTransition::SetTarget(m_nSpeed);
        transition.Play(rcPaper, pNew, nEffect, TRUE);
        CPageTransition::SetTarget(nStored);
    }

private:
    int m_nSpeed = 0;
};

CBuiltInTransitions g_builtIn;
IPresentationSampleTransitions* g_pTransitions = nullptr;

} // namespace

IPresentationSampleTransitions* SetPresentationSampleTransitions(IPresentationSampleTransitions* pTransitions)
{
    IPresentationSampleTransitions* pOld = g_pTransitions;
    g_pTransitions = pTransitions;
    return pOld;
}

IPresentationSampleTransitions& PresentationSampleTransitions()
{
    return g_pTransitions != nullptr ? *g_pTransitions : g_builtIn;
}

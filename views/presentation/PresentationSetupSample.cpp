#include "views/presentation/PresentationSetupSample.h"

#include "foundation/image/BitmapDC.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Profile.h"
#include "framework/win/PaintDc.h"
#include "views/presentation/PageTransition.h"

#include <algorithm>

namespace
{

constexpr int kDefaultSpeed = 2000;
constexpr int kMaxSpeed = 4000;

// The page transitions as they stand: the speed setting kept here, and a
// play that changes the picture at once.
class CBuiltInTransitions : public IPresentationSampleTransitions
{
public:
    void Prepare() override
    {
        m_nSpeed = std::clamp(static_cast<int>(GetProfileInt("Presentation", "Target", m_nSpeed)), 0, kMaxSpeed);
        (void)CPageTransition::GetMachineType();
    }
    int GetSpeed() const override { return m_nSpeed; }
    void SetSpeed(int nSpeed) override { m_nSpeed = std::clamp(nSpeed, 0, kMaxSpeed); }
    void SaveSpeed() override { WriteProfileInt("Presentation", "Target", m_nSpeed); }
    void Play(CWnd* pWnd, const CRect& rcPaper, CBitmap* pNew, int nEffect) override
    {
        (void)rcPaper, (void)nEffect;
        if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || pNew == nullptr)
            return;
        CPageTransition transition(pWnd);
        const CRect& rc = transition.GetClientRect();
        CClientDC dc(pWnd);
        CBitmapDC picture(&dc, pNew);
        transition.Blit(&dc, 0, 0, rc.Width(), rc.Height(), &picture, 0, 0);
    }

private:
    int m_nSpeed = kDefaultSpeed;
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

/*
 * Keeps a per-thread table of font contexts keyed by the raw bytes of their settings, plus the
 * text sizes measured with each. The first object built on a thread owns the state and is what
 * Active returns; one nested inside it has no state, so calls go through Active. A caller builds a
 * key with Settings, tries Find, and on a miss hands its new context to Share. Each table entry
 * holds one reference of its own, released on eviction or in the destructor.
 */
#include "model/element/FontContextReuse.h"

#include "foundation/draw/StyleData.h"
#include "foundation/textlayout/FontContext.h"
#include "framework/gdi/Dc.h"

#include <unordered_map>

namespace
{

thread_local CFontContextReuse* t_pActive = nullptr;

// The flag and width take a fixed number of bytes in front, so no text can run into them: with a
// 4-byte int, "ab" gives a 7-byte key.
std::string SizeKey(bool bWrap, int nWidth, const std::string& text)
{
    std::string key(1, bWrap ? 'w' : '-');
    key.append(reinterpret_cast<const char*>(&nWidth), sizeof nWidth);
    key += text;
    return key;
}

} // namespace

struct CFontContextReuse::State
{
    std::unordered_map<std::string, CFontContext*> contexts;
    // What was measured with each context held here; a context let go takes
    // its sizes with it, as its address may come back.
    std::unordered_map<const CFontContext*, std::unordered_map<std::string, CSize>> sizes;
    CDC measureDC;
    bool bMeasureDC = false;
    bool bTriedMeasureDC = false;
};

CFontContextReuse::CFontContextReuse()
{
    // An outer object is already serving; leaving m_pState null also tells the destructor to do
    // nothing.
    if (t_pActive != nullptr)
        return;
    m_pState = std::make_unique<State>();
    t_pActive = this;
}

CFontContextReuse::~CFontContextReuse()
{
    if (!m_pState)
        return;
    t_pActive = nullptr;
    for (auto& [settings, pContext] : m_pState->contexts)
        ReleaseFontContext(pContext);
    if (m_pState->bMeasureDC)
        m_pState->measureDC.DeleteDC();
}

CFontContextReuse* CFontContextReuse::Active()
{
    return t_pActive;
}

// Values are appended at fixed sizes and in a fixed order, so equal keys mean equal settings byte
// for byte. The target counts by its address, not its content.
std::string CFontContextReuse::Settings(const StyleData& style, bool bDrawingStyle, int nDirection, CDC* pDC, int nZoom,
                                        DWORD dwFlags)
{
    // The style record is packed: its bytes are its settings.
    std::string key(reinterpret_cast<const char*>(&style), sizeof style);
    auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(bDrawingStyle);
    put(nDirection);
    put(pDC);
    put(nZoom);
    put(dwFlags);
    return key;
}

CFontContext* CFontContextReuse::Find(const std::string& settings)
{
    const auto it = m_pState->contexts.find(settings);
    if (it == m_pState->contexts.end())
        return nullptr;
    // Held here, so sharing it again only counts the new holder.
    return ShareFontContext(it->second);
}

CFontContext* CFontContextReuse::Share(CFontContext* pBuilt, const std::string* pSettings)
{
    if (pBuilt == nullptr)
        return nullptr;
    auto& contexts = m_pState->contexts;
    for (auto it = contexts.begin(); it != contexts.end();)
    {
        // pBuilt itself may already be held under other settings, and that entry must stay.
        if (it->second == pBuilt || !it->second->IsSameAs(pBuilt))
        {
            ++it;
            continue;
        }
        // Both calls need the pointer stored in the entry, so the entry goes last.
        m_pState->sizes.erase(it->second);
        ReleaseFontContext(it->second);
        it = contexts.erase(it);
    }
    CFontContext* pShared = ShareFontContext(pBuilt);
    // One found in the table belongs to someone else, who may change it.
    if (pSettings && pShared == pBuilt && !contexts.count(*pSettings))
        contexts.emplace(*pSettings, ShareFontContext(pShared));
    return pShared;
}

CDC* CFontContextReuse::MeasureDC()
{
    // Creation is tried once, so a failure is remembered and later calls return null at once.
    if (!m_pState->bTriedMeasureDC)
    {
        m_pState->bTriedMeasureDC = true;
        m_pState->bMeasureDC = m_pState->measureDC.CreateCompatibleDC(nullptr) != FALSE;
    }
    return m_pState->bMeasureDC ? &m_pState->measureDC : nullptr;
}

bool CFontContextReuse::FindSize(const CFontContext* pContext, bool bWrap, int nWidth, const std::string& text,
                                 CSize& size) const
{
    const auto it = m_pState->sizes.find(pContext);
    if (it == m_pState->sizes.end())
        return false;
    const auto found = it->second.find(SizeKey(bWrap, nWidth, text));
    if (found == it->second.end())
        return false;
    size = found->second;
    return true;
}

void CFontContextReuse::KeepSize(const CFontContext* pContext, bool bWrap, int nWidth, const std::string& text,
                                 const CSize& size)
{
    // Sizes are kept just for contexts the table holds, since eviction is what clears them. The
    // table is keyed by settings, hence the search by pointer. A size already stored for the same
    // key is left as it is.
    for (const auto& [settings, pHeld] : m_pState->contexts)
        if (pHeld == pContext)
        {
            m_pState->sizes[pContext].emplace(SizeKey(bWrap, nWidth, text), size);
            return;
        }
}

/*
 * Decides for each key whether the menu bar takes it, and turns the keys it takes into calls on
 * Bar. OnHookKey first lets keys pass around the Kanji key and the system menu, then OnKey handles
 * Alt, Escape, arrows and mnemonics. A negative m_nHot means no title is selected; with a title
 * hot, m_bMenuMode decides whether moving to another one also opens its popup. m_bFreeAlt and
 * m_bAltCombined settle whether an Alt release counts as a tap.
 */
#include "ui/bars/MenuBarKeys.h"

#include "framework/win/Keys.h"

#include <cctype>

bool CMenuBarKeys::OnHookKey(UINT vk, UINT nRepeat, UINT nFlags)
{
    if (vk == static_cast<UINT>(VK_KANJI))
    {
        m_bKanji = true;
        return false;
    }
    if (vk == static_cast<UINT>(VK_MENU) && m_bKanji)
    {
        // The input method's own Alt after the Kanji key: its release is
        // no tap either.
        m_bKanji = false;
        m_bFreeAlt = false;
        return false;
    }
    if (m_bSystemMenuLoop)
    {
        // The Alt release that ends the system menu's loop is passed on too, so it cannot select a
        // title.
        if (vk == static_cast<UINT>(VK_MENU) && (nFlags & kUp))
            m_bSystemMenuLoop = false;
        return false;
    }
    return OnKey(vk, nRepeat, nFlags);
}

void CMenuBarKeys::SetHot(int nHot)
{
    if (nHot == m_nHot)
        return;
    const int nOld = m_nHot;
    // Stored before the bar is told, so a call back to Hot() already gets the new title.
    m_nHot = nHot;
    m_bar.SetHot(nOld, nHot);
}

void CMenuBarKeys::OpenHot(bool bByKey)
{
    // Menu mode is announced once; going on to the next title's popup does not announce it again.
    if (!m_bMenuMode)
    {
        m_bMenuMode = true;
        m_bar.EnterMenuLoop();
    }
    m_bEscaped = false;
    m_bar.OpenPopup(m_nHot, bByKey);
}

void CMenuBarKeys::EndMenuMode()
{
    // Read before the state is cleared. A title made hot by an Alt tap counts too, though
    // EnterMenuLoop was not called for it; with nothing active the bar hears nothing.
    const bool bWas = m_bMenuMode || m_nHot >= 0;
    m_bMenuMode = false;
    SetHot(-1);
    if (bWas)
        m_bar.EndMenuMode();
}

void CMenuBarKeys::OnPopupClosed()
{
    // Escape keeps the title hot; anything else ends the selection.
    if (m_bEscaped)
    {
        m_bEscaped = false;
        return;
    }
    if (m_bMenuMode)
        EndMenuMode();
}

bool CMenuBarKeys::OnAlt(UINT nFlags)
{
    const bool bUp = (nFlags & kUp) != 0;
    const bool bRepeat = !bUp && (nFlags & kPrevious) != 0;
    // Alt pressed while nobody held the mouse frees the keys for good.
    if (!bUp && !bRepeat && !m_bar.HasCapture() && !m_bar.OtherHasCapture())
        m_bFreeAlt = true;
    if (m_bar.OtherHasCapture() || m_bar.CtrlHeld())
        return false;
    if (!bRepeat && m_bFreeAlt)
    {
        if (m_nHot < 0)
        {
            if (bUp)
            {
                // Another key used this Alt, so its release only clears the mark. A plain tap
                // reaches the else branch and makes the first title hot.
                if (m_bAltCombined)
                    m_bAltCombined = false;
                else
                {
                    m_bar.TakeCapture();
                    SetHot(0);
                }
            }
        }
        else if (!bUp)
        {
            // Marks this press as used; otherwise its release would find no hot title and select
            // the first one again.
            m_bAltCombined = true;
            if (m_bar.PopupVisible())
                return false;
            EndMenuMode();
        }
    }
    return true;
}

bool CMenuBarKeys::OnKey(UINT vk, UINT nRepeat, UINT nFlags)
{
    // A hot title needs the capture, because keys without Alt are let through below when the bar
    // does not have it.
    if (m_nHot >= 0 && !m_bar.HasCapture() && !m_bar.OtherHasCapture())
        m_bar.TakeCapture();
    const bool bAltContext = (nFlags & kAltContext) != 0;
    if (!bAltContext && vk != static_cast<UINT>(VK_MENU) && !m_bar.HasCapture())
        return false;
    if (!m_bar.FocusInBarsWindow())
        return false;
    const bool bDown = (nFlags & kUp) == 0;
    const int nCount = m_bar.TitleCount() + (m_bar.ChildMaximized() ? 1 : 0);
    switch (vk)
    {
    case VK_MENU:
        return OnAlt(nFlags);
    case VK_ESCAPE:
        if (!bDown || m_nHot < 0)
            return false;
        if (!m_bar.PopupVisible())
        {
            EndMenuMode();
            return true;
        }
        // The title stays hot when OnPopupClosed later finds m_bEscaped set. With menu mode off,
        // Left and Right then only move the selection, and a second Escape ends it.
        m_bar.CancelPopup();
        m_bEscaped = true;
        m_bMenuMode = false;
        return true;
    case VK_LEFT:
    case VK_RIGHT: {
        if (!bDown)
            return false;
        if (m_nHot < 0)
        {
            m_bAltCombined = true;
            return false;
        }
        // An open submenu gets the arrow before the bar moves to another title.
        if (m_bar.PopupVisible() && m_bar.SendKeyToPopup(vk))
            return true;
        if (nCount <= 0)
            return true;
        const int step = vk == static_cast<UINT>(VK_LEFT) ? -1 : 1;
        // Adding nCount keeps the left step from going negative: with 4 entries, Left from 0 gives
        // (0 - 1 + 4) % 4 = 3.
        SetHot((m_nHot + step + nCount) % nCount);
        if (m_bMenuMode)
            OpenHot(true);
        return true;
    }
    case VK_UP:
    case VK_DOWN:
        if (!bDown)
            return false;
        if (m_nHot < 0)
        {
            m_bAltCombined = true;
            return false;
        }
        if (m_bar.PopupVisible())
            return false;
        OpenHot(true);
        return true;
    default:
        break;
    }
    if (!bDown || m_bar.CtrlHeld())
        return false;
    if (nFlags & kPrevious)
        return true; // repeats are swallowed
    // A key no title answers, pressed with Alt held (Alt+Backspace,
    // Alt+Enter), makes the Alt a shortcut's: its release leaves the titles
    // alone.
    if (bAltContext && m_nHot < 0 && (vk < '0' || vk > 'Z'))
        m_bAltCombined = true;
    // With a title hot the plain letter is enough, otherwise Alt must be held. While a popup is
    // visible the key is left to it.
    if ((nFlags & kExtended) || m_bar.PopupVisible() || vk < '0' || vk > 'Z' || (!bAltContext && m_nHot < 0))
        return false;
    (void)nRepeat;
    int nFirst = -1;
    bool bHotMatches = false;
    for (int i = 0; i < m_bar.TitleCount(); ++i)
    {
        if (m_bar.TitleMnemonic(i) != static_cast<int>(vk))
            continue;
        if (nFirst < 0)
            nFirst = i;
        bHotMatches = bHotMatches || i == m_nHot;
    }
    if (nFirst < 0)
    {
        m_bar.Beep();
        return true;
    }
    // A hot title that has this mnemonic is opened itself: if titles 1 and 3 share it, 3 opens
    // when 3 is hot, and otherwise 1.
    SetHot(bHotMatches ? m_nHot : nFirst);
    OpenHot(true);
    return true;
}

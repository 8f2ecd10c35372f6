// The menu bar's keyboard: Alt taps, the Kanji key, arrows, Escape and
// title mnemonics, as the window menu of a frame answers them. The machine
// keeps the hot title, the menu mode and the process-wide key flags; the
// bar gives it what it asks (CMenuBarKeys::Bar) and carries out what it
// decides. Only the system's NT behaviour is kept.
#pragma once

#include "framework/core/Types.h"

class CMenuBarKeys
{
public:
    // What the keys act on.
    class Bar
    {
    public:
        virtual ~Bar() = default;
        virtual int TitleCount() const = 0;
        // A maximised document window adds its system menu after the titles.
        virtual bool ChildMaximized() const = 0;
        // The character after '&' in the title, upper-cased; 0 when none.
        virtual int TitleMnemonic(int nTitle) const = 0;
        virtual bool HasCapture() const = 0;      // the bar has the mouse capture
        virtual bool OtherHasCapture() const = 0; // another window has it
        virtual void TakeCapture() = 0;
        virtual bool FocusInBarsWindow() const = 0; // the focus is in the bar's top-level window
        virtual bool CtrlHeld() const = 0;
        virtual bool PopupVisible() const = 0;
        // The key went to the visible popup; true when a submenu of it took it.
        virtual bool SendKeyToPopup(UINT vk) = 0;
        virtual void SetHot(int nOld, int nNew) = 0;
        // The frame hears that menu mode starts (WM_ENTERMENULOOP, WM_INITMENU).
        virtual void EnterMenuLoop() = 0;
        virtual void OpenPopup(int nTitle, bool bByKey) = 0;
        virtual void CancelPopup() = 0;
        // The frame hears that menu mode ended (WM_MENUSELECT 0xFFFF, WM_EXITMENULOOP).
        virtual void EndMenuMode() = 0;
        virtual void Beep() = 0;
    };

    explicit CMenuBarKeys(Bar& bar) : m_bar(bar) {}

    // Key flags: the high word of a key message's lParam.
    static constexpr UINT kAltContext = 0x2000;
    static constexpr UINT kPrevious = 0x4000;
    static constexpr UINT kUp = 0x8000;
    static constexpr UINT kExtended = 0x0100;

    // The keyboard hook: true swallows the key.
    bool OnHookKey(UINT vk, UINT nRepeat, UINT nFlags);
    // One key for the bar; true when handled.
    bool OnKey(UINT vk, UINT nRepeat, UINT nFlags);

    // What the frame and the mouse tell the keys.
    void OnFrameInitMenu() { m_bSystemMenuLoop = !m_bOpening; }
    void OnFrameExitMenuLoop(bool bAltHeld)
    {
        if (!bAltHeld)
            m_bSystemMenuLoop = false;
    }
    void OnClickWithAlt() { m_bAltCombined = true; }
    void SetOpening(bool bOpening) { m_bOpening = bOpening; }
    // A popup closed by itself (a command chosen, a click elsewhere).
    void OnPopupClosed();
    // The mouse chose a title (or the child's system menu): menu mode with
    // its popup open.
    void OpenByMouse(int nTitle)
    {
        SetHot(nTitle);
        OpenHot(false);
    }
    void EndMenuMode();

    int Hot() const { return m_nHot; }
    bool InMenuMode() const { return m_bMenuMode; }
    bool Escaped() const { return m_bEscaped; }

private:
    void SetHot(int nHot);
    void OpenHot(bool bByKey);
    bool OnAlt(UINT nFlags);

    Bar& m_bar;
    int m_nHot = -1;
    bool m_bMenuMode = false;
    bool m_bOpening = false;
    bool m_bEscaped = false;
    bool m_bSystemMenuLoop = false;
    bool m_bAltCombined = false;
    bool m_bKanji = false;
    bool m_bFreeAlt = false;
};

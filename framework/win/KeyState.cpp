/*
 * Answers the platform's keyboard state calls from a table that follows the input events as they
 * are dispatched. The input watch passes key events to AfxNoteKeyEvent and the modifiers of
 * pointer events to AfxNoteModifiers; Qt key codes become virtual keys in AfxVirtualKeyFromQt, and
 * SetDown changes the entry. GetKeyState reads the table and lays Qt's current mouse buttons over
 * it, and the other queries are built on GetKeyState. One mutex guards the table and is taken by
 * the public functions, not by the helpers.
 */
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <cstring>
#include <mutex>

namespace
{

std::mutex g_mutex;
// Indexed by virtual key: bit 0x80 means down, bit 0x01 means a lock key is switched on.
BYTE g_keys[256] = {};

bool IsToggleKey(int vk)
{
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL || vk == VK_KANA;
}

// The left and right modifier keys share the state of their key.
int SharedKey(int vk)
{
    // Qt's key codes do not tell left from right, so key events fill the shared entry and a query
    // for either side reads it.
    switch (vk)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// The mouse buttons as the pointer events Qt has dispatched left them; -1
// for the other keys.
int ButtonDown(int vk)
{
    // Without an application object there are no buttons to ask for, and the table's own bit
    // stands.
    if (QGuiApplication::instance() == nullptr)
        return -1;
    switch (vk)
    {
    case VK_LBUTTON:
        return (QGuiApplication::mouseButtons() & Qt::LeftButton) ? 1 : 0;
    case VK_RBUTTON:
        return (QGuiApplication::mouseButtons() & Qt::RightButton) ? 1 : 0;
    case VK_MBUTTON:
        return (QGuiApplication::mouseButtons() & Qt::MiddleButton) ? 1 : 0;
    default:
        return -1;
    }
}

void SetDown(BYTE& b, bool bDown, bool bToggles)
{
    if (bDown)
    {
        // The lock flips only on the change from up to down. Caps Lock from 0x00 goes to 0x81 when
        // pressed, stays so on a repeated press, becomes 0x01 when released, 0x80 at the next
        // press and 0x00 at its release.
        if (!(b & 0x80) && bToggles)
            b ^= 0x01;
        b |= 0x80;
    }
    else
    {
        b &= static_cast<BYTE>(~0x80);
    }
}

// The modifiers an input event carries, but for the modifier key the event
// is about: the window system reports the state from before its own press or
// release.
void NoteModifiersLocked(Qt::KeyboardModifiers mods, int nOwnKey)
{
    static constexpr struct
    {
        Qt::KeyboardModifier mod;
        int vk;
    } kModifiers[] = {{Qt::ShiftModifier, VK_SHIFT}, {Qt::ControlModifier, VK_CONTROL}, {Qt::AltModifier, VK_MENU}};
    // The caller already holds g_mutex, which must not be locked again here. This pass also
    // corrects a modifier whose press or release was never seen. An nOwnKey of 0 matches no entry,
    // so all three are set.
    for (const auto& m : kModifiers)
    {
        if (m.vk != nOwnKey)
            SetDown(g_keys[m.vk], (mods & m.mod) != 0, false);
    }
}

// The table follows the input from the start, before any window exists.
void StartWatching()
{
    AfxWatchInput();
}
// Qt runs this while the application object is being constructed; called earlier, AfxWatchInput
// would find no application and install nothing.
Q_COREAPP_STARTUP_FUNCTION(StartWatching)

} // namespace

SHORT GetKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey > 255)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    BYTE b = g_keys[SharedKey(nVirtKey)];
    const int button = ButtonDown(nVirtKey);
    // The button state goes into the local copy; the table is not changed by a query.
    if (button == 1)
        b |= 0x80;
    else if (button == 0)
        b &= static_cast<BYTE>(~0x80);
    // The down bit is the sign bit, so a key that is down gives a negative value. A table byte of
    // 0x81 becomes 0x8001.
    SHORT result = (b & 0x80) ? static_cast<SHORT>(0x8000) : 0;
    if (b & 0x01)
        result |= 1;
    return result;
}

SHORT GetAsyncKeyState(int vKey)
{
    // Reads the same event-fed table as GetKeyState and drops the toggle bit: 0x8001 becomes
    // 0x8000.
    return static_cast<SHORT>(GetKeyState(vKey) & static_cast<SHORT>(0x8000));
}

BOOL GetKeyboardState(BYTE* lpKeyState)
{
    if (lpKeyState == nullptr)
        return FALSE;
    // GetKeyState locks g_mutex for each key, so the mutex must not be held round this loop: a
    // std::mutex cannot be taken twice by one thread.
    for (int vk = 0; vk < 256; ++vk)
    {
        const SHORT s = GetKeyState(vk);
        // Packs the result back into the table's form, 0x8001 into 0x81.
        lpKeyState[vk] = static_cast<BYTE>(((s & 0x8000) ? 0x80 : 0) | (s & 1));
    }
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* lpKeyState)
{
    if (lpKeyState == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Replaces the whole table, so the caller's buffer must hold 256 bytes. Later events go on
    // from these values, and the mouse buttons are still answered from Qt while there is an
    // application.
    std::memcpy(g_keys, lpKeyState, sizeof(g_keys));
    return TRUE;
}

void AfxRecordKey(int nVirtKey, bool bDown)
{
    // Key 0 is refused as well, since it is the value for a key without a code.
    if (nVirtKey <= 0 || nVirtKey > 255)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    SetDown(g_keys[nVirtKey], bDown, IsToggleKey(nVirtKey));
}

void AfxNoteKeyEvent(const QKeyEvent* pEvent)
{
    // ShortcutOverride arrives here too and counts as a press. The KeyPress after it finds the key
    // already down, so a lock key toggles once, not twice.
    const bool bDown = pEvent->type() != QEvent::KeyRelease;
    // The window system repeats a held key as release and press pairs; the
    // key stays down (and a lock key does not toggle) throughout.
    if (!bDown && pEvent->isAutoRepeat())
        return;
    const auto vk =
        static_cast<int>(AfxVirtualKeyFromQt(pEvent->key(), (pEvent->modifiers() & Qt::KeypadModifier) != 0));
    std::lock_guard<std::mutex> lock(g_mutex);
    // Done even for a key without a code, whose event still tells which modifiers are held.
    NoteModifiersLocked(pEvent->modifiers(), vk);
    if (vk > 0 && vk <= 255)
        SetDown(g_keys[vk], bDown, IsToggleKey(vk));
}

void AfxNoteModifiers(Qt::KeyboardModifiers mods)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A pointer event is about no key, so none of the modifiers is left out.
    NoteModifiersLocked(mods, 0);
}

UINT AfxVirtualKeyFromQt(int qtKey, bool bKeypad)
{
    // Tested before the plain digits, which would otherwise take the keypad's: 5 on the keypad
    // gives VK_NUMPAD5, on the main keys the code of '5'.
    if (bKeypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<UINT>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    // Qt and the platform both use the ASCII codes for these, so A is 0x41 in both.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<UINT>(qtKey);
    // Both number the function keys in sequence, so F5 is VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<UINT>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey)
    {
    case Qt::Key_Backspace:
        return VK_BACK;
    // Qt reports Shift+Tab as Backtab, though it is the same key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Katakana:
    case Qt::Key_Hiragana_Katakana:
    case Qt::Key_Kana_Lock:
        return VK_KANA;
    case Qt::Key_Kanji:
    case Qt::Key_Zenkaku_Hankaku:
        return VK_KANJI;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Henkan:
        return VK_CONVERT;
    case Qt::Key_Muhenkan:
        return VK_NONCONVERT;
    case Qt::Key_Space:
        return bKeypad ? 0 : VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Select:
        return VK_SELECT;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return VK_LWIN;
    case Qt::Key_Super_R:
        return VK_RWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    // The keypad flag decides for the signs found in both places: an asterisk is VK_MULTIPLY from
    // the keypad and VK_OEM_1 from elsewhere.
    case Qt::Key_Asterisk:
        return bKeypad ? VK_MULTIPLY : VK_OEM_1;
    case Qt::Key_Plus:
        return bKeypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return bKeypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return bKeypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return bKeypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    // Qt names the character, not the key, so characters taken as one key share a code. A colon
    // pressed with Shift and released as a semicolon after Shift went up thus clears the entry it
    // set.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_At:
    case Qt::Key_QuoteLeft:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
    case Qt::Key_yen:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case Qt::Key_AsciiCircum:
        return VK_OEM_7;
    case Qt::Key_Underscore:
        return VK_OEM_102;
    default:
        // A key not listed, such as the exclamation mark, changes no entry of its own in
        // AfxNoteKeyEvent.
        return 0;
    }
}

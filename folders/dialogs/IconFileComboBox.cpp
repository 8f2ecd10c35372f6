/*
 * Fills an icon list from a file and gives a combo box whose first two entries stand for known
 * library paths. ShownText decides which file the box means, and both the text messages and
 * FillFromText rely on it. m_bTyped tells it whether the edit text or the selected entry counts,
 * so it has to be set before the list is refilled.
 */
#include "folders/dialogs/IconFileComboBox.h"

#include "foundation/files/Paths.h"
#include "foundation/image/ExtractIcon.h"

#include "framework/core/CodePage.h"
#include "framework/win/ListBox.h"
#include "framework/win/Messages.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CIconFileComboBox, CComboBox)

namespace
{

// The order matches the entries added in OnCreate: index 0 here is entry 0 there.
constexpr const char* kKnownIconFiles[2] = {"DorvIcon.lib", "Shell32.dll"};

} // namespace

CString GetKnownIconFile(int nIndex)
{
    if (nIndex < 0 || nIndex > 1)
        return CString();
    return GetProgramFolderFile(kKnownIconFiles[nIndex]);
}

// Asks for the count, then extracts that many large icons. An icon the list accepts belongs to its
// item from then on; one it refuses is destroyed here, or nobody would hold its handle. Handles
// are passed in place of strings, so the list must be one that stores no strings.
int FillIconList(CListBox* pList, LPCSTR lpszFile)
{
    if (pList == nullptr || pList->GetSafeHwnd() == nullptr)
        return 0;
    pList->ResetContent();
    const auto count =
        static_cast<UINT>(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, lpszFile, static_cast<UINT>(-1))));
    std::vector<HICON> icons(count, nullptr);
    const UINT made = count > 0 ? ExtractIconEx(lpszFile, 0, icons.data(), nullptr, count) : 0;
    for (UINT i = 0; i < made; ++i)
        if (pList->AddString(reinterpret_cast<LPCSTR>(icons[i])) < 0)
            DestroyIcon(icons[i]);
    pList->SetCurSel(0);
    return static_cast<int>(made);
}

CIconFileComboBox::CIconFileComboBox() = default;

CIconFileComboBox::~CIconFileComboBox()
{
    DestroyWindow();
}

int CIconFileComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // These two have to take indexes 0 and 1, which ShownText maps to the libraries.
    AddString(LoadProgramString(40305));
    AddString(LoadProgramString(40306));
    return 0;
}

// The base returns CB_ERR for -1 as well, so clearing the selection empties the icon list.
// m_bTyped is reset before FillFromText, which would otherwise read the edit text.
int CIconFileComboBox::SetCurSel(int nSelect)
{
    const int result = CComboBox::SetCurSel(nSelect);
    m_bTyped = false;
    if (m_pIconList != nullptr)
    {
        if (result == CB_ERR)
            m_pIconList->ResetContent();
        else
            FillFromText();
    }
    return result;
}

// Calls the base DefWindowProc by name: the override in this class answers text messages with
// ShownText, and would recurse without end. One byte is added to the length for the terminator.
CString CIconFileComboBox::ShownText() const
{
    const int sel = m_bTyped ? -1 : GetCurSel();
    if (sel == 0 || sel == 1)
        return GetKnownIconFile(sel);
    auto* self = const_cast<CIconFileComboBox*>(this);
    const auto len = static_cast<int>(self->CComboBox::DefWindowProc(WM_GETTEXTLENGTH, 0, 0));
    std::vector<char> buffer(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
    self->CComboBox::DefWindowProc(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

void CIconFileComboBox::FillFromText()
{
    if (m_pIconList != nullptr)
        FillIconList(m_pIconList, ShownText());
}

LRESULT CIconFileComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // Reports the length of the full path, not of the label, so that a buffer sized by it holds
    // what WM_GETTEXT copies.
    case WM_GETTEXTLENGTH:
        return ShownText().GetLength();
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        const auto room = static_cast<size_t>(wParam);
        if (out == nullptr || room == 0)
            return 0;
        const CString text = ShownText();
        // Cut to the caller's buffer, never in the middle of a double-byte character.
        size_t n = 0;
        const auto len = static_cast<size_t>(text.GetLength());
        while (n < len)
        {
            // With room for 6 bytes and a text of two single-byte and two double-byte characters,
            // n goes 1, 2, 4 and stops, since 6 exceeds the 5 bytes left beside the terminator. A
            // lead byte at the very end counts as one byte.
            const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[static_cast<int>(n)])) && n + 1 < len ? 2 : 1;
            if (n + step > room - 1)
                break;
            n += step;
        }
        std::memcpy(out, text.GetString(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCSTR>(lParam);
        if (text == nullptr)
            break;
        // A library's path overrides a match by entry text. A match becomes a selection, which
        // also refills the icon list; any other text goes to the base class as plain edit text.
        int found = FindStringExact(-1, text);
        for (int i = 0; i < 2; ++i)
            if (GetKnownIconFile(i).CompareNoCase(text) == 0)
                found = i;
        if (found < 0)
            break;
        SetCurSel(found);
        return TRUE;
    }
    default:
        break;
    }
    return CComboBox::DefWindowProc(message, wParam, lParam);
}

// Catches the box's own notifications before the base class handles them, so the icon list already
// matches the new text by then.
BOOL CIconFileComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_EDITCHANGE))
    {
        // Typed text stands for itself, not for the entry chosen before.
        m_bTyped = HIWORD(wParam) == CBN_EDITCHANGE;
        FillFromText(); // the parent hears of it too
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

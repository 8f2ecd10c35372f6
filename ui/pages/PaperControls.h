// The paper controls that the page setup page and the paper template dialog
// share (dialog 182): the paper kinds, width and length, orientation with its
// picture, the four margins and the header and footer positions. Lengths are
// tenths of a millimetre; the edits show millimetres with one decimal.
//
// The host dialog hands its notifications to the On... functions. Writes the
// controls make themselves are marked, so that only the user's typing in
// width or length turns the paper kind to "ユーザ定義".
#pragma once

#include "model/settings/PageForm.h"
#include "ui/controls/NumericEdit.h"

#include <array>

class CDialog;

// The paper kinds of the list, in order; the last one is "ユーザ定義".
constexpr int kPaperKindCount = 19;
// The text of kind n in UTF-8.
const char* PaperKindText(int n);
// The width and length of a kind's text (second and fourth words, in
// tenths of a millimetre); 0 by 0 when it has none.
void PaperKindSize(const char* pszText, LONG& nWidth, LONG& nLength);

class CPaperControls
{
public:
    // Takes the host's edits over, sets their ranges and fills the kinds.
    void Attach(CDialog* pHost);
    bool IsAttached() const { return m_pHost != nullptr; }

    // The first kind whose text begins with the name, else "ユーザ定義".
    void SelectKind(const char* pszName);
    // Everything the form holds of the paper, as the controls' own change.
    void ShowForm(const FormData& form);
    void ShowSize(LONG nWidth, LONG nLength);
    void ShowOrientation(bool bPortrait);
    bool IsPortraitShown() const { return m_bPortrait; }

    void OnKindChanged();
    void OnSizeTyped();
    // Exchanges width and length, and with bRotateMargins the margins
    // (left and top, right and bottom); false when already shown so.
    bool OnOrientation(bool bPortrait, bool bRotateMargins);

    // Width and length within 10 ... 4500 mm, the margins' sums below them;
    // shows 40012 or 40013 and answers false otherwise.
    bool Validate();
    // Name (the kind's text up to its first blank), size, orientation,
    // margins, header and footer positions.
    void StoreTo(FormData& form) const;

    // Every value as shown, to put back after a preview.
    struct Values
    {
        int nKind = 0;
        bool bPortrait = true;
        std::array<int, 8> lengths{}; // width, length, left, top, right, bottom, header, footer
    };
    Values Save() const;
    void Restore(const Values& values);

private:
    CNumericEdit& Edit(int n) { return m_edits[static_cast<size_t>(n)]; }
    const CNumericEdit& Edit(int n) const { return m_edits[static_cast<size_t>(n)]; }
    void SetValue(int n, int nValue);

    CDialog* m_pHost = nullptr;
    std::array<CNumericEdit, 8> m_edits;
    bool m_bPortrait = true;
    bool m_bProgrammatic = false;
};

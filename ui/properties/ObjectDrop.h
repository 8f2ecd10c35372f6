// CObjectDrop (811): the system settings page of how dropped text and
// dropped embedded objects become elements: wrapping of dropped text and
// its characters per line, content or icon for embedded objects.
#pragma once

#include "framework/win/PropertyPage.h"
#include "ui/controls/NumericEdit.h"

class CObjectDrop : public CPropertyPage
{
public:
    CObjectDrop();

    static constexpr int kMinCount = 2;
    static constexpr int kMaxCount = 800;

    BOOL OnInitDialog() override;
    // A count under two is refused here, so the sheet stays and nothing
    // is lost.
    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    void OnCountTyped();

    DECLARE_COMMAND_MAP()

private:
    bool IsCountValid();

    CNumericEdit m_count;
    bool m_bShown = false;
};

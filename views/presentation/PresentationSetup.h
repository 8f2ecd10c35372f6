// CPresentationSetup: the sheet of a document's presentation settings, the
// range, looping, animations and automatic presentation on one page
// (CPresentationConfig) and the page transition with its speed and a
// running sample on the other (CPresentationEffect). Only OK stores: the
// settings go into the document's presentation record and the speed into
// the profile; Cancel leaves both as they were.
#pragma once

#include "ui/properties/OlvoPropertySheet.h"

#include <memory>

class COlvoDoc;
class CPresentationConfig;
class CPresentationEffect;

// The fields of the document's presentation record the sheet edits; the
// rest of the record is left as it is.
struct PresentationSetupData
{
    static constexpr LONG OptionRange = 0x0001;
    static constexpr LONG OptionLoop = 0x0002;
    static constexpr LONG OptionNoAnimation = 0x0004;
    static constexpr LONG OptionAutomatic = 0x0008;
    static constexpr LONG OptionPreview = 0x8000;
    static constexpr LONG MaxEffect = 22;
    static constexpr LONG MaxPageInterval = 9998;

    LONG TransitionEffect = 0;
    LONG Options = 0;
    LONG FirstPage = 0;
    LONG LastPage = 0;
    LONG PageInterval = 0;

    static PresentationSetupData Read(COlvoDoc& doc);
    void Write(COlvoDoc& doc) const;
};

class CPresentationSetup : public COlvoPropertySheet
{
    DECLARE_DYNAMIC(CPresentationSetup)
public:
    CPresentationSetup(COlvoDoc* pDoc, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPresentationSetup() override;

    BOOL OnInitDialog() override;

    CPresentationConfig& GetConfigPage() const { return *m_pConfig; }
    CPresentationEffect& GetEffectPage() const { return *m_pEffect; }

private:
    std::unique_ptr<CPresentationConfig> m_pConfig;
    std::unique_ptr<CPresentationEffect> m_pEffect;
};

// The document's presentation settings command: runs the sheet modally over
// the document; true when it ended with OK (the caller marks the document
// modified).
bool RunPresentationSetup(COlvoDoc* pDoc, CWnd* pParent);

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

// The program's document template: the framework's multi-document template
// that also tells the application when one of its documents goes, so the
// document's place among the nine open documents and its hold on its file
// are given back at once.
#pragma once

#include "framework/win/DocTemplate.h"

class COlvoDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(COlvoDocTemplate)
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    void RemoveDocument(CDocument* pDoc) override;
};

// CFileInfoDialog: a document's information texts and its compressed
// saving. OK writes the texts back into the record and the flag into
// m_bCompress; the view then applies them to the document.
#pragma once

#include "foundation/files/DocumentInfo.h"
#include "framework/win/Dialog.h"

class CFileInfoDialog : public CDialog
{
public:
    CFileInfoDialog(DocumentFileInfo* pInfo, BOOL bCompress, CWnd* pParent = nullptr);

    DocumentFileInfo* m_pInfo;
    int m_bCompress;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

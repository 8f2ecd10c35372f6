// CSendMailWizard: the two-page wizard "メール送信" (40412) of the mail
// command. The first page (832) asks for the attachment's form: the
// document, the document in the older format, or one JPEG, GIF or PNG
// picture per page; the document forms finish there, the picture forms go
// on to the second page (833), which asks for all pages, a typed range or
// the current page.
#pragma once

#include "framework/win/PropertyPage.h"
#include "framework/win/PropertySheet.h"
#include "ui/controls/NumericEdit.h"

// The attachment's form (page 832).
class CSelectAttachmentFileType : public CPropertyPage
{
    DECLARE_DYNAMIC(CSelectAttachmentFileType)
public:
    CSelectAttachmentFileType();

    int m_nType = 0;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnChooseType();
    DECLARE_COMMAND_MAP()

private:
    // Finish alone for the document forms, Next alone for pictures.
    void SetButtons();
};

// Which pages go as pictures (page 833).
class CSelectAttachmentPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CSelectAttachmentPage)
public:
    CSelectAttachmentPage();

    // 0 all pages, 1 the typed range, 2 the current page.
    int m_nChoice = 0;
    int m_nFirstPage = 1;
    int m_nLastPage = 1;
    // The range the edits accept, set by the wizard.
    int m_nLowest = 1;
    int m_nHighest = 1;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnChooseAll();
    void OnChooseRange();
    void OnChooseCurrent();
    DECLARE_COMMAND_MAP()

private:
    void EnableEdits(BOOL bEnable);

    CNumericEdit m_first;
    CNumericEdit m_last;
};

class CSendMailWizard : public CPropertySheet
{
    DECLARE_DYNAMIC(CSendMailWizard)
public:
    // The pages nLowest .. nHighest may be chosen; the document passes 1 and
    // its used pages.
    CSendMailWizard(int nLowest, int nHighest, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CSendMailWizard() override;

    enum AttachmentType
    {
        AttachDocument = 0,
        AttachOlderDocument = 1,
        AttachJpeg = 2,
        AttachGif = 3,
        AttachPng = 4,
    };

    int GetAttachmentType() const;
    // All pages: the lowest and highest; the range: the typed pages; the
    // current page: 0 and 0.
    void GetPageRange(int& nFirst, int& nLast) const;

    CSelectAttachmentFileType m_typePage;
    CSelectAttachmentPage m_pagePage;
};

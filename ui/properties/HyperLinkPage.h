// CHyperLink (591, "ハイパーリンク"): the hyperlink of the first selected
// element (a file or a web address), typed, chosen with the file dialog, or
// taken from the browser: "Webページ(&W)..." opens the typed web address
// (or the default browser when there is none), and while the page is open
// an address the user copies there (one line holding "://") becomes the
// link. Nothing here can read another program's address bar, so the copy is
// what carries the address over.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

#include "framework/core/String.h"

#include <functional>

class COlvoObject;

class CHyperLink : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CHyperLink)
public:
    // The address timer's id and period.
    static constexpr UINT_PTR kAddressTimer = 1;
    static constexpr UINT kAddressPeriod = 1000;
    // The longest link an element holds, in bytes.
    static constexpr int kMaxLink = 255;

    explicit CHyperLink(COlvoObject* pList);
    ~CHyperLink() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    bool IsWatchingAddresses() const { return m_bWatching; }

    DECLARE_COMMAND_MAP()

protected:
    void OnWebPage();
    void OnFile();

private:
    // Takes a copied address into the link edit.
    void TakeCopiedAddress();
    void StopWatching();

    COlvoObject* m_pList;
    COlvoObject* m_pFirst = nullptr;
    bool m_bWatching = false;
    // The clipboard's text when it was last looked at, so that a text
    // copied before is never taken.
    CString m_strLastCopied;
};

// Whether the text is an address of a web page: http, https or ftp.
bool IsWebAddress(const CString& strText);
// The text of a copy that is an address: one line, holding "://"; empty
// for any other text.
CString CopiedAddressOf(const CString& strCopied);
// The clipboard's text as the page watches it: CF_TEXT up to its zero, at
// most 4096 bytes; empty when the clipboard cannot be opened.
CString CopiedClipboardText(HWND hOwner);
// The link a copied text gives: its address cut to CHyperLink::kMaxLink
// bytes at a whole character; empty for none.
CString LinkOfCopiedText(const CString& strCopied);

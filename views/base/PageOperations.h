// The page operations the page dialogs call on their view. The view keeps
// its tabs, the document and the undo store in step; the dialogs change
// nothing themselves. Also the rules for page names that the view and the
// dialogs share.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

class COlvoDoc;
class CWnd;

class IPageOperations
{
public:
    virtual ~IPageOperations() = default;

    virtual COlvoDoc* GetPageDocument() = 0;
    // The window the dialogs belong to and repaint after a rename.
    virtual CWnd* GetPageWindow() = 0;
    virtual BOOL IsPageNameUnique(LPCSTR lpszName, int nExcept) = 0;
    virtual CString GetNewPageName() = 0;
    virtual void InsertPage(int nIndex, LPCSTR lpszName) = 0;
    virtual BOOL DeletePage(int nIndex) = 0;
    virtual void RenamePage(int nIndex, LPCSTR lpszName) = 0;
    virtual void SelectPage(int nIndex) = 0;
    virtual void SwapPages(int a, int b) = 0;
    virtual void DuplicatePage(int nFrom, int nTo, BOOL bSelect) = 0;
};

// The bytes a page name may hold: the page record's field less its end.
constexpr int kPageNameMax = 255;

// The name as a page keeps it: bytes below 32 (control characters, line
// breaks) dropped, then cut to kPageNameMax bytes at a whole character.
CString CleanPageName(LPCSTR lpszName);
// The name cut to kPageNameMax bytes at a whole character.
CString FitPageName(LPCSTR lpszName);
// No page but nExcept (-1: none) has exactly this name.
bool IsPageNameUniqueIn(const COlvoDoc& doc, LPCSTR lpszName, int nExcept);
// "ページ%d" with the first n from nFirst on whose name no page has.
CString MakeNewPageName(const COlvoDoc& doc, int nFirst);

// Splits a text at every occurrence of a delimiter and hands the pieces out by
// index or one after another. A text with n delimiters always gives n + 1
// tokens, empty ones included; an empty text gives none.
//
// The pointer GetAt and GetNext return points into the tokenizer's own text
// buffer and stays valid until the next call of either; copy it before asking
// again.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/String.h"

class CStringTokenizer
{
public:
    CStringTokenizer();
    CStringTokenizer(const CString& strText, const char* pszDelimiter);
    CStringTokenizer(const char* pszText, const char* pszDelimiter);
    // Splits a string-table entry: the program's own table first, then the
    // resource library's.
    CStringTokenizer(UINT nStringID, const char* pszDelimiter);
    virtual ~CStringTokenizer();

    int SplitResString(UINT nStringID, const char* pszDelimiter);
    int SplitText(const char* pszText, const char* pszDelimiter);
    int Split(const char* pszDelimiter);

    virtual const char* GetAt(int nIndex);
    virtual const char* GetNext();
    virtual bool HasMore();
    virtual void Back();

    int GetCount() const { return static_cast<int>(m_Tokens.GetSize()); }

private:
    CString m_strText;
    int m_nPosition = 0;
    CStringArray m_Tokens;
};

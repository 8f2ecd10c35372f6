/*
 * Cuts a text into an array of tokens once and then serves them from that array. Apart from the
 * default constructor, each constructor and split method stores the text first and finishes in
 * Split, which refills the array and rewinds the read position. GetAt copies the wanted token into
 * the same string member that held the source text, so a later Split works on the token last read.
 */
#include "foundation/text/StringTokenizer.h"

#include <cstring>

CStringTokenizer::CStringTokenizer() = default;

CStringTokenizer::CStringTokenizer(const CString& strText, const char* pszDelimiter) : m_strText(strText)
{
    Split(pszDelimiter);
}

CStringTokenizer::CStringTokenizer(const char* pszText, const char* pszDelimiter) : m_strText(pszText)
{
    Split(pszDelimiter);
}

CStringTokenizer::CStringTokenizer(UINT nStringID, const char* pszDelimiter)
{
    SplitResString(nStringID, pszDelimiter);
}

CStringTokenizer::~CStringTokenizer() = default;

int CStringTokenizer::SplitResString(UINT nStringID, const char* pszDelimiter)
{
    m_strText.LoadString(nStringID);
    return Split(pszDelimiter);
}

int CStringTokenizer::SplitText(const char* pszText, const char* pszDelimiter)
{
    m_strText = pszText;
    return Split(pszDelimiter);
}

int CStringTokenizer::Split(const char* pszDelimiter)
{
    m_nPosition = 0;
    m_Tokens.RemoveAll();
    if (m_strText.IsEmpty())
        return 0;
    const int nDelim = pszDelimiter ? static_cast<int>(std::strlen(pszDelimiter)) : 0;
    if (nDelim == 0)
    {
        // An empty delimiter has no meaning; the whole text is one token.
        m_Tokens.Add(m_strText);
        return 1;
    }
    int start = 0;
    // The search resumes behind each delimiter, so matches do not overlap. "a,,b" with "," hits at
    // 1 and 2, which adds "a" and an empty token; the rest, "b", follows after the loop.
    for (int hit; (hit = m_strText.Find(pszDelimiter, start)) >= 0; start = hit + nDelim)
        m_Tokens.Add(m_strText.Mid(start, hit - start));
    m_Tokens.Add(m_strText.Mid(start));
    return GetCount();
}

const char* CStringTokenizer::GetAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    m_strText = m_Tokens[nIndex];
    return m_strText;
}

const char* CStringTokenizer::GetNext()
{
    if (m_nPosition < 0 || m_nPosition >= GetCount())
        return nullptr;
    return GetAt(m_nPosition++);
}

bool CStringTokenizer::HasMore()
{
    return m_nPosition < GetCount();
}

void CStringTokenizer::Back()
{
    if (m_nPosition > 0)
        m_nPosition--;
}

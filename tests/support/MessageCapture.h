// Every message box shown while it lives: the texts kept in order (it is
// the list), the answer given (IDOK unless set), the previous hook put back
// at the end.
#pragma once

#include "framework/core/MessageBoxCore.h"

#include <string>
#include <vector>

class CMessageCapture : public std::vector<std::string>
{
public:
    CMessageCapture()
        : m_previous(SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
              push_back(text.GetString());
              return answer;
          }))
    {
    }
    ~CMessageCapture() { SetMessageBoxHook(m_previous); }
    CMessageCapture(const CMessageCapture&) = delete;
    CMessageCapture& operator=(const CMessageCapture&) = delete;

    int answer = IDOK;

private:
    MessageBoxHook m_previous;
};

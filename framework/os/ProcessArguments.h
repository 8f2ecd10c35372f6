// The process's edges in the program's code page: the arguments the system
// hands over (UTF-8 on Linux) become code page 932 strings, which the file
// functions turn back into the system's names; lines for a terminal go the
// other way.
#pragma once

#include "framework/core/String.h"

#include <cstdio>
#include <vector>

class CProcessArguments
{
public:
    CProcessArguments(int argc, const char* const* argv);

    int Count() const { return static_cast<int>(m_args.size()); }
    // The arguments as an argv array, ending in a null pointer.
    const char* const* Argv() const { return m_argv.data(); }
    // The first argument holding a character code page 932 cannot hold (it
    // was converted with '?' in its place), or -1.
    int FirstUnrepresentable() const { return m_nFirstLossy; }

private:
    std::vector<CString> m_args;
    std::vector<const char*> m_argv;
    int m_nFirstLossy = -1;
};

// Writes a code page 932 text and a line feed to a terminal stream, in UTF-8.
void WriteConsoleLine(std::FILE* pStream, const char* pszText);

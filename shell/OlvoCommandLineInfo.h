// COlvoCommandLineInfo: the program's command line. Besides the usual
// arguments (a document to open, the printing, DDE, embedding and automation
// switches, "nologo") it knows the export switch "e": the process opens one
// document without a window, exports one page and ends.
//
//     Tivanex /e document [output [page]]
//
// The framework layer has no command-line object yet, so the few parts of
// the framework's parsing the program relies on live here.
// Where this differs from the platform: an argument starting with "/" is a
// switch only when a switch this program knows follows (e, p, pt, dde,
// embedding, automation, unregister, nologo, in any case); anything else
// starting with "/" is an absolute path (/plan.tvx, /out.png). Every
// argument starting with "-" is a switch.
#pragma once

#include "framework/core/String.h"

class COlvoCommandLineInfo
{
public:
    enum ShellCommand
    {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppAutomation = 5,
        AppEmbedding = 6,
        AppUnregister = 7,
    };

    COlvoCommandLineInfo() = default;

    // One parameter, without its leading "/" or "-" when it is a switch.
    void ParseParam(const char* pszParam, bool bFlag, bool bLast);
    // Every argument after the program's name.
    void ParseCommandLine(int argc, const char* const* argv);
    // Whether the argument is written as a switch (see above).
    static bool IsSwitch(const char* pszArg);

    // The framework's part.
    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;

    // The export switch and its parameters.
    bool m_bExport = false;
    CString m_strOutputName;
    int m_nPageIndex = 0;
    // The page index as it was given, and whether it is a decimal number
    // that fits an int (nothing else is a page: not "-5", not "abc"); an
    // index that is not is left at 0 here and refused by the export.
    CString m_strPageIndex;
    bool m_bPageIndexValid = true;

private:
    void ParseFrameworkParam(const char* pszParam, bool bFlag);

    // Parameters seen after the export switch; the first three are the
    // document, the output name and the page index.
    int m_nExportParams = 0;
    int m_nPrintToParams = 0;
};

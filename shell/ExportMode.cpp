#include "shell/ExportMode.h"

#include "document/OlvoDoc.h"
#include "document/OpenDocument.h"
#include "foundation/files/FileStatus.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/Types.h"
#include "framework/os/ProcessArguments.h"
#include "model/settings/SettingsProfile.h"
#include "shell/OlvoCommandLineInfo.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t kMaxPath = 260;

// One line: breaks inside a message become blanks.
void PrintLine(std::FILE* pErr, const char* pszPrefix, const char* pszText)
{
    std::string line = pszPrefix;
    for (const char* p = pszText != nullptr ? pszText : ""; *p != '\0'; ++p)
        line += (*p == '\r' || *p == '\n') ? ' ' : *p;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    WriteConsoleLine(pErr, line.c_str());
}

// Every message box of the run is answered here: its text goes to standard
// error and the answer is the one that changes nothing (no, cancel).
class CStderrMessages
{
public:
    explicit CStderrMessages(std::FILE* pErr)
        : m_pErr(pErr), m_previous(SetMessageBoxHook([this](const CString& text, const CString&, UINT nType) {
              if (m_bHolding)
                  m_held.push_back(text);
              else
                  PrintLine(m_pErr, "Tivanex: ", text);
              return CautiousMessageBoxAnswer(nType);
          }))
    {
    }
    ~CStderrMessages() { SetMessageBoxHook(m_previous); }
    CStderrMessages(const CStderrMessages&) = delete;
    CStderrMessages& operator=(const CStderrMessages&) = delete;

    // Until Flush or Drop, messages are kept back, not printed.
    void Hold() { m_bHolding = true; }
    void Flush()
    {
        m_bHolding = false;
        for (const CString& text : m_held)
            PrintLine(m_pErr, "Tivanex: ", text);
        m_held.clear();
    }
    void Drop()
    {
        m_bHolding = false;
        m_held.clear();
    }
    // The first message kept back; null when there is none.
    const CString* FirstHeld() const { return m_held.empty() ? nullptr : &m_held.front(); }

private:
    std::FILE* m_pErr;
    bool m_bHolding = false;
    std::vector<CString> m_held;
    MessageBoxHook m_previous;
};

// Why the document did not open, in the program's own words: the loader's
// reason when it gave one, else the open routine's own message for a file
// that is no document of ours (an unknown kind, a failed import), else the
// file could not be opened at all. A document's failure comes with the
// framework's report, which is not in the program's words.
CString OpenFailureMessage(const CString& strDocument, const CString* pstrShown)
{
    const int nKind = COlvoDoc::GetLoadErrorKind();
    if (nKind != COlvoDoc::LoadErrorNone)
        return COlvoDoc::FormatLoadErrorMessage(nKind, strDocument);
    if (pstrShown != nullptr && !IsDocumentOrBackupFile(strDocument))
        return *pstrShown;
    CString strLine;
    strLine.Format(LoadProgramString(40408), strDocument.GetString());
    return strLine;
}
} // namespace

bool BuildExportOutputPath(const char* pszDocument, const char* pszOutput, CString& strPath, CString* pstrError)
{
    const char* pszDoc = pszDocument != nullptr ? pszDocument : "";
    std::string path;
    if (pszOutput == nullptr || *pszOutput == '\0')
    {
        const char* pSep = FindLastSeparator(pszDoc);
        const char* pszName = pSep != nullptr ? pSep + 1 : pszDoc;
        const char* pDot = std::strrchr(pszName, '.');
        path.assign(pszDoc, pDot != nullptr ? static_cast<size_t>(pDot - pszDoc) : std::strlen(pszDoc));
        path += ".jpg";
    }
    else if (FindLastSeparator(pszOutput) == nullptr)
    {
        const char* pSep = FindLastSeparator(pszDoc);
        if (pSep != nullptr)
            path.assign(pszDoc, static_cast<size_t>(pSep - pszDoc + 1));
        path += pszOutput;
    }
    else
        path = pszOutput;
    if (path.size() >= kMaxPath)
    {
        if (pstrError != nullptr)
            pstrError->Format("the output path is %d bytes long, over the limit of %d", static_cast<int>(path.size()),
                              static_cast<int>(kMaxPath - 1));
        return false;
    }
    strPath = path.c_str();
    return true;
}

int RunExportMode(const COlvoCommandLineInfo& cmdInfo, const PageDrawFunction& draw, std::FILE* pErr,
                  const std::function<void()>& readSettings)
{
    CStderrMessages messages(pErr);
    if (cmdInfo.m_strFileName.IsEmpty())
    {
        PrintLine(pErr, "Tivanex: ", "no document to export (usage: Tivanex /e document [output [page]])");
        return ExportNoDocument;
    }
    if (!cmdInfo.m_bPageIndexValid)
    {
        CString strLine;
        strLine.Format("the page index \"%s\" is not a page number (0 is the first page)",
                       cmdInfo.m_strPageIndex.GetString());
        PrintLine(pErr, "Tivanex: ", strLine);
        return ExportBadPageIndex;
    }
    const CString& strDocument = cmdInfo.m_strFileName;
    CString strOutput;
    CString strError;
    if (!BuildExportOutputPath(strDocument, cmdInfo.m_strOutputName, strOutput, &strError))
    {
        PrintLine(pErr, "Tivanex: ", strError);
        return ExportBadOutputPath;
    }

    COlvoDoc::SetLoadErrorKind(COlvoDoc::LoadErrorNone);
    // A pipe or device under the name would hold the open up or be read.
    if (!IsPlainFile(strDocument))
    {
        PrintLine(pErr, "Tivanex: ", OpenFailureMessage(strDocument, nullptr));
        return ExportOpenFailed;
    }
    // A new document takes the settings' styles and forms.
    if (readSettings)
        readSettings();
    COlvoDoc doc;
    // A failed open says why in one line; the framework's own report of the
    // failure, in its words, is not shown.
    messages.Hold();
    if (!OpenDocumentEx(doc, strDocument))
    {
        const CString strLine = OpenFailureMessage(strDocument, messages.FirstHeld());
        messages.Drop();
        PrintLine(pErr, "Tivanex: ", strLine);
        return ExportOpenFailed;
    }
    messages.Flush();

    int nPage = cmdInfo.m_nPageIndex;
    if (nPage < 0 || nPage >= doc.GetPageCount())
    {
        const int nCurrent = doc.GetCurrentPageIndex();
        CString strLine;
        strLine.Format("warning: %s has no page %d (pages 0 to %d); exporting its current page %d",
                       strDocument.GetString(), nPage, doc.GetPageCount() - 1, nCurrent);
        PrintLine(pErr, "Tivanex: ", strLine);
        nPage = nCurrent;
    }
    doc.SelectPage(nPage);
    doc.SetViewMode(0);

    if (!ExportPageToFile(doc, nPage, strOutput, draw, &strError))
    {
        CString strLine;
        strLine.Format("cannot export page %d to %s: %s", nPage, strOutput.GetString(), strError.GetString());
        PrintLine(pErr, "Tivanex: ", strLine);
        return ExportFailed;
    }
    return ExportWritten;
}

// tivane-dump: prints what a document holds, page by page, as the program
// reads it: the current page, each page's display basis and zoom, and each
// element's kind, number, bounds and text (UTF-8, control characters
// escaped). Two dumps of one document before and after an edit show what
// the edit changed. The document is opened read-only and never written.
//
//   tivane-dump document.tvx
//
// Exit status: 0 dumped, 1 not opened, 2 bad arguments.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/OpenDocument.h"
#include "document/ProgramElementServices.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <string>

namespace
{

// A text on one line: quotes, backslashes and control bytes escaped.
std::string Quoted(const char* pszCp932)
{
    const std::string utf8 = Cp932ToUtf8(pszCp932 != nullptr ? pszCp932 : "");
    std::string out = "\"";
    for (const char c : utf8)
    {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (u < 0x20 || u == 0x7F)
        {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
        else
            out += c;
    }
    return out + "\"";
}

void DumpPage(std::FILE* out, COlvoPage& page, int nIndex)
{
    std::fprintf(out, "page %d name %s basis %d zoom %d elements %d\n", nIndex, Quoted(page.GetName()).c_str(),
                 page.GetDisplayBasis(), page.GetPercentage(), page.GetObjectCount());
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        const RECT& rc = p->m_ObjectData.Rect;
        std::fprintf(out, "  element kind %d id %lu bounds %ld %ld %ld %ld text %s\n", p->GetType(),
                     static_cast<unsigned long>(p->GetID()), static_cast<long>(rc.left), static_cast<long>(rc.top),
                     static_cast<long>(rc.right), static_cast<long>(rc.bottom), Quoted(p->GetText(false)).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tivane-dump document\n");
        return 2;
    }
    // Nothing is shown; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A message the open would show goes to standard error instead.
    SetMessageBoxHook([](const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "tivane-dump: %s\n", Cp932ToUtf8(text.GetString()).c_str());
        return IDOK;
    });
    CProgramElementServices services;
    SetElementServices(&services);

    bool bLossless = true;
    const CString strPath = NameFromUtf8(argv[1], &bLossless);
    int nStatus = 0;
    {
        COlvoDoc doc;
        if (!bLossless || !OpenDocumentEx(doc, strPath, OpenDocumentReadOnly))
        {
            std::fprintf(stderr, "tivane-dump: cannot open %s\n", argv[1]);
            nStatus = 1;
        }
        else
        {
            std::fprintf(stdout, "document pages %d current %d\n", doc.GetPageCount(), doc.GetCurrentPageIndex());
            for (int i = 0; i < doc.GetPageCount(); ++i)
            {
                if (COlvoPage* pPage = doc.GetPage(i))
                    DumpPage(stdout, *pPage, i);
            }
        }
    }
    SetElementServices(nullptr);
    return nStatus;
}

// Text another program put on the clipboard: the first byte picks how the
// rest is read as text (any text a program can offer). The paste command
// takes it as a text frame into a page that already holds a card, and the
// hyperlink page takes a link from it. What must hold: the page gains the
// one text frame or nothing; a link is the start of a copied one-line
// address, at most CHyperLink::kMaxLink bytes, ending on a whole character.
#include "FuzzDocument.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/Clipboard.h"
#include "model/element/OlvoObject.h"
#include "ui/properties/HyperLinkPage.h"
#include "views/editing/ClipboardCommands.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

QString TextOf(std::uint8_t pick, const std::uint8_t* p, size_t n)
{
    switch (pick % 3)
    {
    case 0:
        return QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
    case 1: {
        std::vector<char16_t> units(n / 2);
        if (!units.empty())
            std::memcpy(units.data(), p, units.size() * 2);
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }
    default:
        return QString::fromLatin1(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
    }
}

// The link is the start of the copied address, as much as fits; its "://"
// may lie past that, as for a long text typed into the page.
void CheckLink(const CString& strCopied)
{
    const CString strLink = LinkOfCopiedText(strCopied);
    const CString strAddress = CopiedAddressOf(strCopied);
    if (strLink.IsEmpty() != strAddress.IsEmpty() || strAddress.Left(strLink.GetLength()) != strLink)
        std::abort();
    if (strLink.IsEmpty())
        return;
    if (strLink.GetLength() > CHyperLink::kMaxLink || strLink.FindOneOf("\r\n") >= 0)
        std::abort();
    int at = 0;
    int last = 0;
    while (at < strLink.GetLength())
    {
        last = at;
        at = NextCharIndex(strLink, strLink.GetLength(), at);
    }
    // Code page 932 from the clipboard has no lone lead byte: one at the
    // end is half a character the cut left.
    if (at - last == 1 && IsLeadByte932(static_cast<BYTE>(strLink[last])))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartDocumentFuzzing(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto* pMime = new QMimeData;
    pMime->setText(TextOf(data[0], data + 1, size - 1));
    QGuiApplication::clipboard()->setMimeData(pMime);

    COlvoDoc doc;
    COlvoPage& page = *doc.GetPage(0);
    auto* pCard = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
    pCard->SetText("kept");
    page.AppendObject(pCard);
    CEditContext c = CEditContext::ForPage(&doc);
    c.rcVisible = CRect(0, 0, 800, 600);
    CEditFeedback f;
    const bool bPasted = PasteFromClipboard(c, f, (data[0] & 8) != 0, nullptr);
    if (page.GetObjectCount() != (bPasted ? 2 : 1))
        std::abort();
    if (bPasted && (f.GetCurrent() == nullptr || f.GetCurrent()->GetKind() != ElementKind::TextBox))
        std::abort();

    CheckLink(CopiedClipboardText(nullptr));
    StoreDocumentInMemory(doc);
    return 0;
}

/*
 * Turns the raw blocks of a drop into text, a picture address or a link title, and fetches web
 * pictures into memory. The decoders stand alone: each takes a byte block, stops at its end and
 * answers an empty string, false or a result code when nothing usable is found. A download runs in
 * two stages, the HTTP read and then a test that the bytes are a picture, and its failure code is
 * what DownloadFailureMessage words for the user. The one shared state is the pointer to the test
 * limits.
 */
#include "views/editing/DropCommands.h"

#include "framework/core/CodePage.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace
{

// The first string is the whole sentence, filled with the address and a reason; the others are the
// reasons, of which the status one also takes a number.
constexpr UINT IDS_DOWNLOAD_FAILED = 40790;
constexpr UINT IDS_DOWNLOAD_CONNECTION = 40791;
constexpr UINT IDS_DOWNLOAD_STATUS = 40792;
constexpr UINT IDS_DOWNLOAD_NOT_PICTURE = 40793;
constexpr UINT IDS_DOWNLOAD_TOO_LARGE = 40794;
constexpr UINT IDS_DOWNLOAD_TIMED_OUT = 40795;
constexpr UINT IDS_DOWNLOAD_UNSAFE_REDIRECT = 40796;
constexpr UINT IDS_DOWNLOAD_TOO_MANY_REDIRECTS = 40797;
constexpr UINT IDS_DOWNLOAD_BAD_ADDRESS = 40798;

// Where a descriptor's first name and a contents block's text begin.
constexpr size_t kGroupNameOffset = 76;
constexpr size_t kContentsTextOffset = 72;
constexpr size_t kMaxPath = 260;
// A page fragment is searched this far for its picture.
constexpr qsizetype kMaxHtmlScan = 4 * 1024 * 1024;

const DownloadLimits* g_pTestLimits = nullptr;
// The size cap is stated in two headers, so the build stops if the two values drift apart.
static_assert(DownloadLimits().nMaxBytes == kMaxDroppedBytes);

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The value of a header line "Name:value" of a CF_HTML block.
QByteArray HeaderValue(const QByteArray& block, const QByteArray& name)
{
    // The first occurrence anywhere in the block counts, so the name must include its colon. For
    // "StartHTML:0105" followed by a line break the answer is "0105"; a missing name gives an
    // empty value.
    const qsizetype at = block.indexOf(name);
    if (at < 0)
        return {};
    const qsizetype from = at + name.size();
    qsizetype end = from;
    while (end < block.size() && block[end] != '\r' && block[end] != '\n' && block[end] != '\0')
        ++end;
    return block.mid(from, end - from).trimmed();
}

// Line ends as element texts keep them: CR LF.
CString WithCrLf(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        // Only a line feed without a carriage return before it gains one: "a\nb\r\nc" becomes
        // "a\r\nb\r\nc", and pairs already there are not doubled.
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

DroppedTextResult DecodeDroppedText(const std::vector<BYTE>& bytes, CString& strText)
{
    size_t nLength = 0;
    while (nLength < bytes.size() && bytes[nLength] != 0)
        ++nLength;
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(nLength));
    const bool bMark = data.startsWith("\xEF\xBB\xBF");
    if (bMark)
        data.remove(0, 3);
    const bool bAscii = std::all_of(data.begin(), data.end(), [](char c) { return (c & 0x80) == 0; });
    // Plain ASCII without a mark skips this branch and takes the code page path below.
    if (!bAscii || bMark)
    {
        // Stateless makes a sequence cut off at the end of the data an error instead of holding it
        // back for a further call. hasError is meaningful only after the conversion has run.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(data);
        if (!utf8.hasError())
        {
            bool bLossless = false;
            // strText is filled even when characters were lost, so the caller must look at the
            // result before using it.
            strText = WithCrLf(FromQString(text, &bLossless));
            return bLossless ? DroppedTextResult::Text : DroppedTextResult::Unrepresentable;
        }
        // The mark declares UTF-8, so broken data after it is not tried as code page 932.
        if (bMark)
            return DroppedTextResult::Undecodable;
    }
    // This conversion only tests the bytes. The text handed out is made from the original bytes,
    // and strText stays untouched when the test fails.
    const QString text = Cp932ToQString(data.constData(), static_cast<int>(data.size()));
    if (text.contains(QChar(QChar::ReplacementCharacter)))
        return DroppedTextResult::Undecodable;
    strText = WithCrLf(CString(data.constData(), static_cast<int>(data.size())));
    return DroppedTextResult::Text;
}

CString PictureAddressOfHtml(const std::vector<BYTE>& block)
{
    const QByteArray bytes(reinterpret_cast<const char*>(block.data()),
                           static_cast<qsizetype>(std::min<size_t>(block.size(), kMaxHtmlScan)));
    const QUrl source(QString::fromUtf8(HeaderValue(bytes, "SourceURL:")), QUrl::StrictMode);
    // The fragment starts where the header says, when it says so within the
    // block; the whole block is searched otherwise.
    qsizetype nStart = 0;
    bool bNumber = false;
    // A missing, non-numeric, negative or too large offset leaves nStart at 0; a value of -1, for
    // instance, searches the whole block.
    const qsizetype nFragment = HeaderValue(bytes, "StartHTML:").toLongLong(&bNumber);
    if (bNumber && nFragment >= 0 && nFragment < bytes.size())
        nStart = nFragment;
    const QString html = QString::fromUtf8(bytes.mid(nStart));
    // Compiled once and reused. The three groups take a double-quoted, a single-quoted and an
    // unquoted value; at most one of them is filled, so the code below tries them in turn.
    static const QRegularExpression img(
        QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = img.match(html);
    if (m.hasMatch())
    {
        QString src = m.captured(1);
        if (src.isEmpty())
            src = m.captured(2);
        if (src.isEmpty())
            src = m.captured(3);
        src.replace(QLatin1String("&amp;"), QLatin1String("&"));
        QUrl url(src.trimmed());
        // A relative source needs the page's address: "a/b.png" on a page at /news/today.html
        // becomes /news/a/b.png on the same host.
        if (url.isRelative() && IsWebAddress(source))
            url = source.resolved(url);
        if (IsWebAddress(url))
            return FromQString(url.toString(QUrl::FullyEncoded));
        // A picture whose source is not a web address ends the search; the page's own address is
        // used only when no img tag matched.
        return CString();
    }
    return IsWebAddress(source) ? FromQString(source.toString(QUrl::FullyEncoded)) : CString();
}

CString FirstNameOfGroupDescriptor(const std::vector<BYTE>& block)
{
    // The size must exceed the offset before the subtraction below, which is unsigned and would
    // wrap. A block of 80 bytes leaves 4 bytes to read.
    if (block.size() <= kGroupNameOffset)
        return CString();
    // The field holds 260 bytes with its terminator: an unterminated name
    // keeps 259, as a file name may.
    const size_t nLimit = std::min(block.size() - kGroupNameOffset, kMaxPath - 1);
    const char* p = reinterpret_cast<const char*>(block.data()) + kGroupNameOffset;
    size_t n = 0;
    while (n < nLimit && p[n] != '\0')
        ++n;
    // A name cut by the block's end keeps whole characters only.
    CString name(p, static_cast<int>(n));
    // Walks by character, since a double-byte character cannot be recognised from its last byte
    // alone. With five bytes, "a", a lead and trail pair, "b" and a lone lead byte, nWhole goes 1,
    // 3, 4 and stops, because 4 + 2 exceeds 5; the lone byte is dropped.
    int nWhole = 0;
    while (nWhole < name.GetLength())
    {
        const int nStep = IsDBCSLeadByte(static_cast<BYTE>(name[nWhole])) ? 2 : 1;
        if (nWhole + nStep > name.GetLength())
            break;
        nWhole += nStep;
    }
    return name.Left(nWhole);
}

bool FileContentsEndsLink(const std::vector<BYTE>& block, const CString& strLink)
{
    if (block.size() <= kContentsTextOffset || strLink.IsEmpty())
        return false;
    std::string text;
    for (size_t i = kContentsTextOffset; i < block.size() && block[i] != 0; ++i)
    {
        if (block[i] != '\r' && block[i] != '\n')
            text.push_back(static_cast<char>(block[i]));
    }
    const std::string link = strLink.Str();
    // Empty text would match the end of every link, so it is refused. The size test comes before
    // the subtraction, which would wrap for a text longer than the link. The comparison is exact,
    // including case.
    return !text.empty() && text.size() <= link.size() &&
           link.compare(link.size() - text.size(), text.size(), text) == 0;
}

// ---- download

void SetDownloadLimitsForTesting(const DownloadLimits* pLimits)
{
    // Only the pointer is kept: the limits must outlive their use, and null brings the defaults
    // back.
    g_pTestLimits = pLimits;
}

const DownloadLimits& GetDownloadLimits()
{
    static const DownloadLimits defaults;
    return g_pTestLimits != nullptr ? *g_pTestLimits : defaults;
}

// Works with the limits it is given; a test override takes effect only when the caller passes
// GetDownloadLimits().
DownloadFailure DownloadPicture(const CString& strAddress, std::vector<BYTE>& bytes, int& nStatus,
                                const DownloadLimits& limits)
{
    const HttpGetFailure failure = HttpGetBytes(strAddress, bytes, nStatus, limits);
    // Translates the HTTP layer's failures one to one; only None goes on to the picture test.
    switch (failure)
    {
    case HttpGetFailure::None:
        break;
    case HttpGetFailure::BadAddress:
        return DownloadFailure::BadAddress;
    case HttpGetFailure::Connection:
        return DownloadFailure::Connection;
    case HttpGetFailure::Status:
        return DownloadFailure::Status;
    case HttpGetFailure::TooLarge:
        return DownloadFailure::TooLarge;
    case HttpGetFailure::TimedOut:
        return DownloadFailure::TimedOut;
    case HttpGetFailure::UnsafeRedirect:
        return DownloadFailure::UnsafeRedirect;
    case HttpGetFailure::TooManyRedirects:
        return DownloadFailure::TooManyRedirects;
    }
    // fromRawData does not copy, so bytes must not change while the reader still uses the buffer.
    QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // canRead checks for a supported format without decoding the whole picture, so later decoding
    // can still fail.
    if (bytes.empty() || !reader.canRead())
    {
        bytes.clear();
        return DownloadFailure::NotPicture;
    }
    return DownloadFailure::None;
}

CString DownloadFailureMessage(const CString& strAddress, DownloadFailure failure, int nStatus)
{
    CString why;
    switch (failure)
    {
    case DownloadFailure::None:
        return CString();
    case DownloadFailure::BadAddress:
        why = LoadProgramString(IDS_DOWNLOAD_BAD_ADDRESS);
        break;
    case DownloadFailure::Connection:
        why = LoadProgramString(IDS_DOWNLOAD_CONNECTION);
        break;
    case DownloadFailure::Status:
        // The status is used for this reason alone; for the others nStatus is ignored.
        why.Format(LoadProgramString(IDS_DOWNLOAD_STATUS), nStatus);
        break;
    case DownloadFailure::NotPicture:
        why = LoadProgramString(IDS_DOWNLOAD_NOT_PICTURE);
        break;
    case DownloadFailure::TooLarge:
        why = LoadProgramString(IDS_DOWNLOAD_TOO_LARGE);
        break;
    case DownloadFailure::TimedOut:
        why = LoadProgramString(IDS_DOWNLOAD_TIMED_OUT);
        break;
    case DownloadFailure::UnsafeRedirect:
        why = LoadProgramString(IDS_DOWNLOAD_UNSAFE_REDIRECT);
        break;
    case DownloadFailure::TooManyRedirects:
        why = LoadProgramString(IDS_DOWNLOAD_TOO_MANY_REDIRECTS);
        break;
    }
    CString text;
    // Format takes variable arguments, hence the plain character pointers from GetString.
    text.Format(LoadProgramString(IDS_DOWNLOAD_FAILED), strAddress.GetString(), why.GetString());
    return text;
}

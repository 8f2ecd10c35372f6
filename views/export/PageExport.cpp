/*
 * Saves a document's pages in the format the target's file extension calls for. ExportPage picks
 * an exporter, which draws through the caller's draw function into a metafile or a bitmap, encodes
 * the result and writes it to the path. ExportPageToFile adds the text outline in front of that,
 * and ExportPdfPages takes a range of pages. A failure comes back as false with its reason passed
 * to SetError, so the exporters must free their metafiles and remove their temporary files on the
 * failing ways out too. Metafile and bitmap drawing both shift the window origin by the page's
 * margins first, so the draw function can work from the paper's corner at 0,0.
 */
#include "views/export/PageExport.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "foundation/files/TextOutFile.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/ImageWriters.h"
#include "foundation/image/PdfWriter.h"
#include "foundation/office/PptxWriter.h"
#include "framework/core/Archive.h"
#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileBytes.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/gdi/WmfConverter.h"
#include "framework/os/SafeSaveFile.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/settings/SettingsProfile.h"
#include "views/FrameOutline.h"
#include "views/PageDrawing.h"
#include "views/base/PageOutline.h"

#include <QImage>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Beyond these a page is not a page but a damaged form: the bitmap would
// not fit in memory.
constexpr int kMaxRasterSide = 32767;
// Tested along with the side limit, because two permitted sides can still give too large an area:
// 20000 x 6000 is 120 million pixels and is refused, while 10000 x 10000 meets the limit exactly
// and passes.
constexpr long long kMaxRasterPixels = 100LL * 1000 * 1000;
// A one-page PDF larger than this is not ours.
constexpr ULONGLONG kMaxPdfBytes = 1ULL << 30;

// The reasons shown to the user, in code page 932.
// "ファイルに書き込むことができませんでした。"
constexpr const char kCannotWrite[] = "\x83t\x83@\x83"
                                      "C\x83\x8b\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82"
                                      "\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                      "B";
// "ページをメタファイルに記録することができませんでした。"
constexpr const char kNotRecorded[] =
    "\x83y\x81[\x83W\x82\xf0\x83\x81\x83^\x83t\x83@\x83"
    "C\x83\x8b\x82\xc9\x8bL\x98^"
    "\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";
// "指定されたページはありません。"
constexpr const char kNoSuchPage[] =
    "\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83y\x81[\x83W\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "一時ファイルを作成することができませんでした。"
constexpr const char kNoTemporaryFile[] = "\x88\xea\x8e\x9e\x83t\x83@\x83"
                                          "C\x83\x8b\x82\xf0\x8d\xec\x90\xac\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa"
                                          "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                          "B";
// "PDF を作成することができませんでした。"
constexpr const char kPdfNotMade[] = "PDF "
                                     "\x82\xf0\x8d\xec\x90\xac\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab"
                                     "\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                     "B";
// "ページをスライドに配置することができませんでした。"
constexpr const char kNotOnSlide[] = "\x83y\x81[\x83W\x82\xf0\x83X\x83\x89\x83"
                                     "C\x83h\x82\xc9\x94z\x92u\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab"
                                     "\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                     "B";
// "プレゼンテーションを書き込むことができませんでした。"
constexpr const char kPresentationNotWritten[] =
    "\x83v\x83\x8c\x83[\x83\x93\x83"
    "e\x81["
    "\x83V\x83\x87\x83\x93\x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82"
    "\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";
// "テンプレートを書き込むことができませんでした。"
constexpr const char kTemplateNotWritten[] = "\x83"
                                             "e\x83\x93\x83v\x83\x8c\x81["
                                             "\x83g\x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82"
                                             "\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                             "B";
// "ページの用紙に大きさがないため、Windows メタファイルに書き出すことができません。"
constexpr const char kNoPaperForWmf[] =
    "\x83y\x81[\x83W\x82\xcc\x97p\x8e\x86\x82\xc9\x91\xe5\x82\xab\x82\xb3\x82\xaa\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x81"
    "AWindows \x83\x81\x83^\x83t\x83@\x83"
    "C\x83\x8b\x82\xc9\x8f\x91\x82\xab\x8fo\x82\xb7\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "画像を作成することができませんでした。"
constexpr const char kNotEncoded[] = "\x89\xe6\x91\x9c\x82\xf0\x8d\xec\x90\xac\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa"
                                     "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                     "B";
// "ページの用紙に大きさがありません。"
constexpr const char kNoPaper[] =
    "\x83y\x81["
    "\x83W\x82\xcc\x97p\x8e\x86\x82\xc9\x91\xe5\x82\xab\x82\xb3\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "ページが大きすぎるため、画像に書き出すことができません。"
constexpr const char kTooLarge[] = "\x83y\x81[\x83W\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xe9\x82\xbd\x82\xdf\x81"
                                   "A\x89\xe6\x91\x9c\x82\xc9\x8f\x91\x82\xab\x8fo\x82\xb7\x82\xb1\x82\xc6\x82\xaa\x82"
                                   "\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
                                   "B";
// "出力先のパスが長すぎます (259 バイトまで)。"
constexpr const char kPathTooLong[] =
    "\x8fo\x97\xcd\x90\xe6\x82\xcc\x83p\x83X\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7 (259 \x83o\x83"
    "C\x83g\x82\xdc\x82\xc5)\x81"
    "B";

// Lets callers pass null when they don't want the reason, so the exporters call this without a
// test of their own.
void SetError(CString* pstrError, const CString& strText)
{
    if (pstrError != nullptr)
        *pstrError = strText;
}

// Gives the exception's own text, or the fallback when that text is empty, so that the user is not
// shown a blank reason. The exception is only read: a handler that caught it still has to call
// Delete after this.
CString Describe(CException* e, const char* pszFallback)
{
    CString strText = e->GetErrorMessage();
    return strText.IsEmpty() ? CString(pszFallback) : strText;
}

bool SaveBytes(const char* pszPath, const void* pData, size_t nSize, CString* pstrError)
{
    CFileException fe;
    if (SaveFileBytes(pszPath, pData, nSize, &fe))
        return true;
    SetError(pstrError, Describe(&fe, kCannotWrite));
    return false;
}

// Starts a save that the caller must finish itself, with Commit when all is written or Abort when
// something failed. On false the reason is already set and the caller just returns.
bool BeginSave(CSafeSaveFile& file, const char* pszPath, CString* pstrError)
{
    CFileException fe;
    if (file.Begin(pszPath, &fe))
        return true;
    SetError(pstrError, Describe(&fe, kCannotWrite));
    return false;
}

// The reason a file of the export could not be written, the export's own
// file named: the temporary files on the way are not the user's concern, the
// disk or the file-size limit that stopped them is.
CString WriteFailure(int nOsError, const char* pszPath)
{
    return CFileException(CFileException::OsErrorToException(nOsError), nOsError, pszPath).GetErrorMessage();
}

// Writes the bytes over a temporary file made for them.
bool WriteTemporary(const CString& strTemp, const std::vector<BYTE>& bytes, const char* pszPath, CString* pstrError)
{
    CFile file;
    CFileException fe;
    int nError = 0;
    // An error without a system code becomes EIO, because nError 0 means success further down and
    // the failure would otherwise be reported as a written file.
    if (!file.Open(strTemp, CFile::modeWrite | CFile::modeCreate, &fe))
        nError = fe.m_lOsError > 0 ? static_cast<int>(fe.m_lOsError) : EIO;
    else
    {
        try
        {
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            // Close stands inside the try because it can fail as well, for example when the last
            // buffered bytes don't fit on the disk.
            file.Close();
        }
        catch (CFileException* e)
        {
            // The code is copied out before Delete, which ends the exception's life.
            nError = e->m_lOsError > 0 ? static_cast<int>(e->m_lOsError) : EIO;
            e->Delete();
            file.Abort();
        }
    }
    if (nError == 0)
        return true;
    SetError(pstrError, WriteFailure(nError, pszPath));
    return false;
}

// The page as an enhanced metafile at the zoom, drawn for the screen; null
// when nothing could be recorded.
// With bPageFrame the picture frame is the paper at the zoom, else the
// bounds of what was drawn.
HENHMETAFILE RecordPage(COlvoDoc& doc, int nPage, int nZoom, const PageDrawFunction& draw, bool bPageFrame = false)
{
    // The caller owns the returned metafile and must release it with DeleteEnhMetaFile, after
    // taking what it needs from its bytes.
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
        return nullptr;
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, nZoom);
    // The description is the application's name, ending in two zeros.
    CString strName = LoadProgramString(128);
    std::string description(strName.GetString());
    description.append(2, '\0');
    const RECT rcFrame = ScreenPixelFrame(px.nPaperWidth, px.nPaperHeight);
    CMetaFileDC dc;
    if (!dc.CreateEnhanced(nullptr, nullptr, bPageFrame ? &rcFrame : nullptr, description.c_str()))
        return nullptr;
    // Puts logical 0,0 at the page's margin. With nLeft 10 and nTop 20 the origin is -10,-20, so
    // what is drawn at 0,0 lands at 10,20 and items lying up to that far left of or above the
    // paper keep coordinates that are not negative.
    dc.SetWindowOrg(-px.nLeft, -px.nTop);
    const RECT rcPage{0, 0, px.nPaperWidth, px.nPaperHeight};
    draw(dc, doc, nPage, nZoom, rcPage);
    return dc.CloseEnhanced();
}

bool ExportEnhMetafile(COlvoDoc& doc, int nPage, const char* pszPath, const PageDrawFunction& draw, CString* pstrError)
{
    HENHMETAFILE hemf = RecordPage(doc, nPage, 112, draw);
    if (hemf == nullptr)
    {
        SetError(pstrError, kNotRecorded);
        return false;
    }
    // The bytes belong to the metafile, so they are saved before it is deleted, and the result is
    // kept in bOk so that the deletion happens on failure too.
    const bool bOk = SaveBytes(pszPath, hemf->bytes.data(), hemf->bytes.size(), pstrError);
    DeleteEnhMetaFile(hemf);
    return bOk;
}

// The title a PDF of the document carries: the document's own title, else
// its file name, else the name the program shows for it.
namespace
{
CString PdfTitle(COlvoDoc& doc)
{
    if (!doc.GetDocumentInfo().m_strTitle.IsEmpty())
        return doc.GetDocumentInfo().m_strTitle;
    if (!doc.GetDocumentPath().IsEmpty())
        return ExtractFileName(doc.GetDocumentPath());
    return doc.GetTitle();
}
} // namespace

// Pages count from 0 and nLast is included: in a document of three pages 0 to 2 is the whole of
// it, and 1 to 3 is refused before anything is drawn. Each page becomes one temporary metafile,
// and their order in the list is the order handed to the PDF writer.
bool ExportPdfRange(COlvoDoc& doc, int nFirst, int nLast, const char* pszPath, const PageDrawFunction& draw,
                    CString* pstrError)
{
    // The PDF kit takes metafile files and writes its own output file; all
    // go to the private temporary folder, and the finished PDF is then saved
    // like every other file.
    if (nFirst < 0 || nLast < nFirst || nLast >= doc.GetPageCount())
    {
        SetError(pstrError, kNoSuchPage);
        return false;
    }
    CStringArray metafiles;
    // Used once at the end. Failures inside the loop therefore set bOk and break instead of
    // returning, so that control still reaches the clean-up.
    auto removeAll = [&metafiles] {
        for (INT_PTR i = 0; i < metafiles.GetSize(); ++i)
            DeleteFile(metafiles[i]);
    };
    bool bOk = true;
    for (int nPage = nFirst; nPage <= nLast && bOk; ++nPage)
    {
        const CString strMetafile = MakeTempFileName("tmp");
        if (strMetafile.IsEmpty())
        {
            SetError(pstrError, kNoTemporaryFile);
            bOk = false;
            break;
        }
        // Listed before anything is recorded or written, so the temporary file is removed even if
        // this very page fails.
        metafiles.Add(strMetafile);
        HENHMETAFILE hemf = RecordPage(doc, nPage, 112, draw);
        if (hemf == nullptr)
        {
            SetError(pstrError, kNotRecorded);
            bOk = false;
            break;
        }
        bOk = WriteTemporary(strMetafile, hemf->bytes, pszPath, pstrError);
        DeleteEnhMetaFile(hemf);
    }
    // Stays empty when a page has failed, which skips the PDF step and tells the clean-up that
    // there is no such file to delete.
    const CString strPdf = bOk ? MakeTempFileName("tmp") : CString();
    if (bOk && strPdf.IsEmpty())
    {
        SetError(pstrError, kNoTemporaryFile);
        bOk = false;
    }
    if (bOk)
    {
        std::vector<BYTE> bytes;
        int nWriteError = 0;
        // The three tests run in order and stop at the first failure: make the PDF, read it back
        // within the size limit, and make sure it isn't empty. The user's file is touched only
        // after all three, so a failed conversion leaves an earlier file there as it was. An
        // nWriteError other than 0 selects the system's reason, reported under the user's path;
        // otherwise the general PDF message is used.
        bOk = SaveAsPdf(metafiles, strPdf, &nWriteError, PdfTitle(doc)) && ReadFileBytes(strPdf, bytes, kMaxPdfBytes) &&
              !bytes.empty();
        if (!bOk)
            SetError(pstrError, nWriteError != 0 ? WriteFailure(nWriteError, pszPath) : CString(kPdfNotMade));
        else
            bOk = SaveBytes(pszPath, bytes.data(), bytes.size(), pstrError);
    }
    removeAll();
    if (!strPdf.IsEmpty())
        DeleteFile(strPdf);
    return bOk;
}

bool ExportPdf(COlvoDoc& doc, int nPage, const char* pszPath, const PageDrawFunction& draw, CString* pstrError)
{
    return ExportPdfRange(doc, nPage, nPage, pszPath, draw, pstrError);
}

// Every page of the document, a slide each, the page's picture fitted and
// centred on the slide.
bool ExportPowerPoint(COlvoDoc& doc, const char* pszPath, const PageDrawFunction& draw, CString* pstrError)
{
    // One zoom serves all slides. The slides are collected in the writer, and the target path is
    // used only by Save at the end, so a page that can't be recorded stops the export before the
    // target is written.
    const int nZoom = GetEnhMetafileZoom();
    CPptxWriter writer;
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        // Slide numbers stay equal to page numbers: if the second of three pages has no form, the
        // result still has three slides, with the second one blank.
        if (doc.GetPage(i) == nullptr || doc.GetPage(i)->GetForm() == nullptr)
        {
            // A page without paper keeps its place as a blank slide.
            if (!writer.AddSlide(CPptxPicture()))
            {
                SetError(pstrError, kNotOnSlide);
                return false;
            }
            continue;
        }
        // Asks for the paper as picture frame. With the bounds of the drawing instead, a nearly
        // empty page would be measured by its few items and not by its paper when its picture size
        // is read below.
        HENHMETAFILE hemf = RecordPage(doc, i, nZoom, draw, true);
        if (hemf == nullptr)
        {
            SetError(pstrError, kNotRecorded);
            return false;
        }
        CPptxPicture picture;
        // A copy of the bytes, so the metafile can be released at once and the later ways out have
        // nothing to free.
        picture.emf = hemf->bytes;
        DeleteEnhMetaFile(hemf);
        if (!GetEmfPictureSize(picture.emf.data(), picture.emf.size(), picture.cx, picture.cy))
            picture = CPptxPicture(); // a page without paper: a blank slide
        if (!writer.AddSlide(std::move(picture)))
        {
            SetError(pstrError, kNotOnSlide);
            return false;
        }
    }
    CFileException fe;
    if (!writer.Save(pszPath, &fe))
    {
        SetError(pstrError, Describe(&fe, kPresentationNotWritten));
        return false;
    }
    return true;
}

bool ExportTemplate(COlvoDoc& doc, int nPage, const char* pszPath, CString* pstrError)
{
    // Stores the page's data and not a picture of it, which is why this exporter takes no draw
    // function.
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
    {
        SetError(pstrError, kNoSuchPage);
        return false;
    }
    CSafeSaveFile file;
    if (!BeginSave(file, pszPath, pstrError))
        return false;
    try
    {
        {
            // The archive buffers up to 4096 bytes, so it has to be closed before Commit or the
            // end of the page would be missing from the file. The inner block also ends its life
            // while the file is still open.
            CArchive ar(&file, CArchive::store, 4096);
            // Four raw bytes, without a length or a closing zero. The number that follows is the
            // same 2 that Serialize gets, so the two should be changed together.
            ar.Write("ODVM", 4);
            ar << static_cast<DWORD>(2);
            pPage->Serialize(ar, 2, TRUE);
            ar.Close();
        }
        file.Commit();
    }
    catch (CException* e)
    {
        // Failures in the archive, in Serialize and in Commit all arrive here, and Abort gives up
        // the unfinished save before the reason is reported.
        file.Abort();
        SetError(pstrError, Describe(e, kTemplateNotWritten));
        e->Delete();
        return false;
    }
    return true;
}

bool ExportWmf(COlvoDoc& doc, int nPage, const char* pszPath, const PageDrawFunction& draw, CString* pstrError)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    // A form that is not null implies a page that is not null, so pPage can be used without a
    // further test once this check has passed.
    const PageModeData* pForm = pPage != nullptr ? pPage->GetForm() : nullptr;
    int nInch = 0;
    SHORT nRight = 0;
    SHORT nBottom = 0;
    if (pForm == nullptr || !ComputeWmfBounds(pForm->Form.Width, pForm->Form.Height, nInch, nRight, nBottom))
    {
        SetError(pstrError, kNoPaperForWmf);
        return false;
    }
    // At this zoom a pixel of the recording is one unit of the header's
    // box, which is the window the picture maps onto.
    const int nZoom = MulDiv(nInch, 100, 86);
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, nZoom);
    CMetaFileDC dc;
    if (!dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr))
    {
        SetError(pstrError, kNotRecorded);
        return false;
    }
    dc.SetWindowOrg(-px.nLeft, -px.nTop);
    draw(dc, doc, nPage, nZoom, RECT{0, 0, px.nPaperWidth, px.nPaperHeight});
    HENHMETAFILE hemf = dc.CloseEnhanced();
    // The same right and bottom go into the conversion and into the header below. If they
    // differed, the header's box would no longer match the window the records are drawn in.
    const RECT rcWindow{0, 0, nRight, nBottom};
    // A recording that failed gives an empty vector, so it ends in the same error as a conversion
    // that produced nothing.
    std::vector<BYTE> bits =
        hemf != nullptr ? EnhMetaFileToWmfBits(hemf->bytes.data(), hemf->bytes.size(), &rcWindow) : std::vector<BYTE>();
    if (hemf != nullptr)
        DeleteEnhMetaFile(hemf);
    if (bits.empty())
    {
        SetError(pstrError, kNotRecorded);
        return false;
    }
    // The header must come first in the file, with the metafile's bits directly behind it. Both
    // are joined in memory and saved in one call.
    std::vector<BYTE> file = BuildPlaceableHeader(nRight, nBottom, nInch);
    file.insert(file.end(), bits.begin(), bits.end());
    return SaveBytes(pszPath, file.data(), file.size(), pstrError);
}

// The PNG encoded straight from the drawing surface's rows into the saved
// file: neither a copy of the pixels nor the whole file is held.
bool SaveSurfaceAsPng(CBitmapDC& dc, const char* pszPath, CString* pstrError)
{
    // The encoder reads the surface's rows as they lie in memory, so another pixel format is
    // refused instead of being read with the wrong layout.
    const QImage* pPixels = dc.GetPixels();
    if (pPixels == nullptr || pPixels->format() != QImage::Format_RGB32)
    {
        SetError(pstrError, kNotEncoded);
        return false;
    }
    CSafeSaveFile file;
    if (!BeginSave(file, pszPath, pstrError))
        return false;
    // libpng hands over a few bytes at a time; the file gets them in blocks.
    constexpr size_t kBlock = 1 << 16;
    std::vector<BYTE> block;
    block.reserve(kBlock);
    CString strWriteError;
    // Turns a write exception into false, so that it doesn't travel through the encoder that is
    // calling back, and keeps its text for the report at the end. The block is emptied only after
    // a successful write.
    auto flush = [&] {
        try
        {
            file.Write(block.data(), static_cast<UINT>(block.size()));
        }
        catch (CException* e)
        {
            strWriteError = Describe(e, kCannotWrite);
            e->Delete();
            return false;
        }
        block.clear();
        return true;
    };
    // A 32-bit surface pixel lies in memory as blue, green, red and a spare
    // byte, the order the encoder takes.
    static_assert(std::endian::native == std::endian::little);
    // Rows are fetched by number and the encoded bytes go to the second function, whose false
    // stops the encoding.
    const bool bEncoded = EncodePngRows(
        pPixels->width(), pPixels->height(), [&](int y) { return pPixels->constScanLine(y); },
        [&](const BYTE* pData, size_t nCount) {
            // With 65000 bytes waiting, 600 more would make 65600, over the 65536 of a block, so
            // the 65000 are written first and the 600 start the next block. A piece larger than a
            // whole block is still taken: the vector grows for it.
            if (block.size() + nCount > kBlock && !flush())
                return false;
            block.insert(block.end(), pData, pData + nCount);
            return true;
        });
    // What is left in the last block has to be written before Commit, as the loop above writes
    // only when a block would overflow.
    if (bEncoded && flush())
    {
        try
        {
            file.Commit();
            return true;
        }
        catch (CException* e)
        {
            strWriteError = Describe(e, kCannotWrite);
            e->Delete();
        }
    }
    // Reached by a failed encoding, write or commit alike. An empty strWriteError means the file
    // was not at fault, so the encoder is named instead.
    file.Abort();
    SetError(pstrError, strWriteError.IsEmpty() ? CString(kNotEncoded) : strWriteError);
    return false;
}

bool ExportRaster(COlvoDoc& doc, int nPage, const char* pszPath, int cx, int cy, const PageDrawFunction& draw,
                  CString* pstrError)
{
    SIZE size;
    POINT margin;
    // This also proves that the page and its form exist, which the calls to GetPage below rely on
    // when they use the result without a test.
    if (!GetPagePixelGeometry(doc, nPage, size, margin) || size.cx <= 0 || size.cy <= 0)
    {
        SetError(pstrError, kNoPaper);
        return false;
    }
    int nZoom = 100;
    // The smaller ratio keeps the page's proportions within both limits. A page of 800 x 1100 in a
    // box of 400 x 400 gives 50 and 36, so it is drawn at 36 %. If either limit is 0, the page
    // keeps 100 %.
    if (cx > 0 && cy > 0)
        nZoom = std::min(MulDiv(cx, 100, size.cx), MulDiv(cy, 100, size.cy));
    PagePixels px = CPageDrawing::MeasurePage(*doc.GetPage(nPage), nZoom);
    // A size given is a largest size: the rounded zoom may not pass it.
    while (cx > 0 && cy > 0 && nZoom > 1 && (px.nPaperWidth > cx || px.nPaperHeight > cy))
        px = CPageDrawing::MeasurePage(*doc.GetPage(nPage), --nZoom);
    const int nWidth = px.nPaperWidth;
    const int nHeight = px.nPaperHeight;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxRasterSide || nHeight > kMaxRasterSide ||
        static_cast<long long>(nWidth) * nHeight > kMaxRasterPixels)
    {
        SetError(pstrError, kTooLarge);
        return false;
    }
    CBitmapDC dc;
    // The surface starts out white, so whatever the page leaves undrawn is white in the file.
    if (!dc.CreateFilled(nullptr, nWidth, nHeight, RGB(255, 255, 255)))
    {
        SetError(pstrError, CMemoryException().GetErrorMessage());
        return false;
    }
    dc.SetWindowOrg(-px.nLeft, -px.nTop);
    const RECT rcPage{0, 0, nWidth, nHeight};
    draw(dc, doc, nPage, nZoom, rcPage);
    // The margin shift was for drawing only; with the origin back at 0,0 the pixels are read from
    // the corner of the surface.
    dc.SetWindowOrg(0, 0);
    if (HasFileExtension(pszPath, "png"))
        return SaveSurfaceAsPng(dc, pszPath, pstrError);

    const bool bGif = HasFileExtension(pszPath, "gif");
    const bool bBmp = HasFileExtension(pszPath, "bmp");
    // The writers take the rows top first; a BMP file stores them bottom up.
    const CPackedDib dib = dc.GetDIB(bGif ? 8 : 24, !bBmp);
    // A bitmap shorter than its 40-byte header holds no picture, and the code below steps over
    // those 40 bytes without looking again.
    if (dib.size() < 40)
    {
        SetError(pstrError, CMemoryException().GetErrorMessage());
        return false;
    }
    std::vector<BYTE> bytes;
    bool bEncoded = false;
    if (bBmp)
        bEncoded = EncodeBmp(dib.data(), dib.size(), bytes);
    else
    {
        const int nBits = bGif ? 8 : 24;
        BITMAP bm{};
        bm.bmWidth = nWidth;
        bm.bmHeight = nHeight;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(nBits);
        // Rows are padded to a multiple of four bytes. At a width of 101, 24 bits need 303 bytes
        // and take 304, and 8 bits need 101 and take 104.
        bm.bmWidthBytes = ((nWidth * nBits + 31) / 32) * 4;
        // Steps over the header. For a GIF the colour table comes next and then the pixels; at 24
        // bits there is no table and the pixels follow at once.
        const BYTE* pColorsAndBits = dib.data() + 40;
        if (bGif)
            bEncoded = EncodeGif(pColorsAndBits, bm, -1, bytes);
        else
            bEncoded = EncodeJpeg(pColorsAndBits, bm, DefaultJpegQuality, bytes);
    }
    if (!bEncoded || bytes.empty())
    {
        SetError(pstrError, kNotEncoded);
        return false;
    }
    return SaveBytes(pszPath, bytes.data(), bytes.size(), pstrError);
}

} // namespace

// Takes the arguments the exporters pass to their draw function, so it can serve as one. For a
// page that doesn't exist it leaves the surface as it is.
void DrawPageForExport(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
        return;
    CPageDrawing drawing(&doc);
    drawing.DrawPaper(&dc, *pPage, &rcPage, nZoom, DrawFlag::ClipboardBitmap, true);
}

bool ExportPdfPages(COlvoDoc& doc, int nFirst, int nLast, const char* pszPath, const PageDrawFunction& draw,
                    CString* pstrError)
{
    // The path is tested here because ExportPdfRange checks only the page numbers.
    if (pszPath == nullptr)
    {
        SetError(pstrError, kNoSuchPage);
        return false;
    }
    return ExportPdfRange(doc, nFirst, nLast, pszPath, draw, pstrError);
}

// Measures at 100 %. On false, size and margin are left unset, so a caller may read them only
// after true.
bool GetPagePixelGeometry(COlvoDoc& doc, int nPage, SIZE& size, POINT& margin)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr || pPage->GetForm() == nullptr)
        return false;
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, 100);
    size.cx = px.nPaperWidth;
    size.cy = px.nPaperHeight;
    margin.x = px.nLeft;
    margin.y = px.nTop;
    return true;
}

// Finds the finest resolution, from 576 units to the inch downwards, at which both sides fit a
// signed 16-bit number. A side of 2970 gives 2970 * 576 / 254 = 6735 and fits at once. A side of
// 20000 gives 45354, and the steps 518, 466 and 419 are still too large; 377 gives 29685 and is
// taken. The results are set only on success; sides so unequal that the short one rounds to 0
// before the long one fits give false.
bool ComputeWmfBounds(LONG nWidth, LONG nHeight, int& nUnitsPerInch, SHORT& nRight, SHORT& nBottom)
{
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    for (int nInch = 576; nInch >= 1;)
    {
        const int nX = MulDiv(nWidth, nInch, 254);
        const int nY = MulDiv(nHeight, nInch, 254);
        if (nX > 0 && nX <= 0x7FFF && nY > 0 && nY <= 0x7FFF)
        {
            nUnitsPerInch = nInch;
            nRight = static_cast<SHORT>(nX);
            nBottom = static_cast<SHORT>(nY);
            return true;
        }
        if (nInch == 1)
            break;
        // 90 % rounds back to 2 at 2; below that the steps go one by one so
        // the search always ends.
        const int nNext = MulDiv(nInch, 90, 100);
        nInch = nNext < nInch ? nNext : nInch - 1;
    }
    return false;
}

std::vector<BYTE> BuildPlaceableHeader(SHORT nRight, SHORT nBottom, int nUnitsPerInch)
{
    // The box starts at 0,0, so only its right and bottom vary. These ten words and the checksum
    // make 22 bytes.
    const WORD words[10] = {0xCDD7,
                            0x9AC6,
                            0,
                            0,
                            0,
                            static_cast<WORD>(nRight),
                            static_cast<WORD>(nBottom),
                            static_cast<WORD>(nUnitsPerInch),
                            0,
                            0};
    std::vector<BYTE> header;
    WORD checksum = 0;
    for (WORD w : words)
    {
        // The checksum is the exclusive or of the ten words, and each word is stored low byte
        // first. For 4762 x 6735 at 576 it comes to 0x5D84, stored as 84 5D.
        checksum ^= w;
        header.push_back(static_cast<BYTE>(w & 0xFF));
        header.push_back(static_cast<BYTE>(w >> 8));
    }
    header.push_back(static_cast<BYTE>(checksum & 0xFF));
    header.push_back(static_cast<BYTE>(checksum >> 8));
    return header;
}

bool ExportPageToFile(COlvoDoc& doc, int nPage, const char* pszPath, const PageDrawFunction& draw, CString* pstrError)
{
    // Handled here and not in ExportPage, which would refuse this extension. Other files go on
    // with a size of 0 x 0, which means no size limit for pictures.
    if (HasFileExtension(pszPath, "dvt"))
    {
        // The nine-cell frames' outline follows the page's; the file is
        // written once, whole.
        std::string out;
        if (!BuildPageOutline(doc, nPage, false, out))
        {
            SetError(pstrError, kNoSuchPage);
            return false;
        }
        AppendFrameOutline(doc, out);
        return SaveOutlineText(pszPath, out, pstrError);
    }
    return ExportPage(doc, nPage, pszPath, 0, 0, static_cast<COLORREF>(-1), draw, pstrError);
}

bool ExportPage(COlvoDoc& doc, int nPage, const char* pszPath, int cx, int cy, COLORREF transparent,
                const PageDrawFunction& draw, CString* pstrError)
{
    (void)transparent;
    // The page must exist even for a presentation, which then contains the whole document and not
    // just this page.
    if (pszPath == nullptr || doc.GetPage(nPage) == nullptr)
    {
        SetError(pstrError, kNoSuchPage);
        return false;
    }
    if (IsTemplateFile(pszPath))
        return ExportTemplate(doc, nPage, pszPath, pstrError);
    if (HasFileExtension(pszPath, "pdf"))
        return ExportPdf(doc, nPage, pszPath, draw, pstrError);
    if (HasFileExtension(pszPath, "wmf"))
        return ExportWmf(doc, nPage, pszPath, draw, pstrError);
    if (HasFileExtension(pszPath, "emf"))
        return ExportEnhMetafile(doc, nPage, pszPath, draw, pstrError);
    if (HasFileExtension(pszPath, "jpg") || HasFileExtension(pszPath, "jpeg") || HasFileExtension(pszPath, "gif") ||
        HasFileExtension(pszPath, "bmp") || HasFileExtension(pszPath, "png"))
        return ExportRaster(doc, nPage, pszPath, cx, cy, draw, pstrError);
    if (HasFileExtension(pszPath, "pptx"))
        return ExportPowerPoint(doc, pszPath, draw, pstrError);
    if (HasFileExtension(pszPath, "ppt"))
    {
        // The presentation is Office Open XML, so its name says so.
        const CString strPath = CString(pszPath) + "x";
        // Tested after the letter is added, since that is the name to be written: a path of 258
        // bytes becomes 259 and passes, one of 259 becomes 260 and is refused.
        if (strPath.GetLength() >= 260)
        {
            SetError(pstrError, kPathTooLong);
            return false;
        }
        return ExportPowerPoint(doc, strPath, draw, pstrError);
    }
    // An extension that none of the tests above knows ends here, before any file has been opened.
    SetError(pstrError, LoadProgramString(40411));
    return false;
}

/*
 * Collects pages of placed metafiles and rectangles in memory, then renders them to a PDF and
 * writes it to disk. Append starts a page, the placing calls add items to that last page, and
 * EndPage stops further additions. Metafiles are kept by path and read again in CloseFile, so they
 * must still exist then. OpenOutputFile has to come before CloseFile, which forgets the output
 * path once it has tried to write.
 */
#include "framework/pdf/PdfDocument.h"

#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <cerrno>
#include <cmath>
#include <memory>

namespace
{
// Drawing resolution of the pages: tenths of a point.
constexpr int kDpi = 720;
// Device units per point, 10: a page 595 points wide is 5950 units across.
constexpr double kScale = kDpi / 72.0;

// Owns the metafile handle for one scope; h is null when the file could not be read. Copying is
// disabled because two owners would delete the same handle twice.
struct MetafileHandle
{
    HENHMETAFILE h = nullptr;
    explicit MetafileHandle(const CString& path) : h(GetEnhMetaFile(path.GetString())) {}
    ~MetafileHandle() { DeleteEnhMetaFile(h); }
    MetafileHandle(const MetafileHandle&) = delete;
    MetafileHandle& operator=(const MetafileHandle&) = delete;
};
} // namespace

bool CPdfDocument::CreateNew()
{
    // Title, stroke colour, coordinate mode and output path carry over from the previous document.
    m_pages.clear();
    m_open = true;
    m_inPage = false;
    return true;
}

bool CPdfDocument::Append()
{
    if (!m_open || m_inPage)
        return false;
    m_pages.emplace_back();
    m_inPage = true;
    return true;
}

bool CPdfDocument::EndPage()
{
    if (!m_inPage)
        return false;
    m_inPage = false;
    return true;
}

bool CPdfDocument::GetLogMetafileSize(const CString& path, RECT& rc)
{
    MetafileHandle m(path);
    if (m.h == nullptr)
        return false;
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(m.h, sizeof(h), &h);
    CRect f = EnhMetaFileFrameInPixels(h);
    // Without a usable frame the bounds serve instead. They include their last pixel, hence the 1
    // added: 0 to 99 is 100 wide.
    if (f.Width() <= 0 || f.Height() <= 0)
        f = CRect(h.rclBounds.left, h.rclBounds.top, h.rclBounds.right + 1, h.rclBounds.bottom + 1);
    rc = f;
    return true;
}

bool CPdfDocument::SetBBox(int boundary, double x0, double y0, double x1, double y1)
{
    // The negated comparisons also refuse NaN. Only the box's size is kept, not its origin: 10 to
    // 605 gives a width of 595.
    if (!m_inPage || boundary != BoxMedia || !(x1 > x0) || !(y1 > y0))
        return false;
    m_pages.back().width = x1 - x0;
    m_pages.back().height = y1 - y0;
    return true;
}

bool CPdfDocument::InsertMetafile(const CString& path, double x, double y, double w, double h)
{
    if (!m_inPage)
        return false;
    RECT rc;
    if (!GetLogMetafileSize(path, rc))
        return false;
    double mw = rc.right - rc.left, mh = rc.bottom - rc.top;
    // A 200 by 100 metafile placed with w 0 and h 50 becomes 100 wide. With both 0 neither branch
    // applies and the check below refuses it.
    if (w <= 0 && h > 0)
        w = h * mw / mh;
    else if (h <= 0 && w > 0)
        h = w * mh / mw;
    if (!(w > 0) || !(h > 0))
        return false;
    Item it;
    it.path = path;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    m_pages.back().items.push_back(it);
    return true;
}

bool CPdfDocument::Rectangle(double x, double y, double w, double h, int)
{
    if (!m_inPage)
        return false;
    Item it;
    it.metafile = false;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    // The colour is copied now, so a later SetStrokeColor affects only rectangles added after it.
    it.color = m_stroke;
    m_pages.back().items.push_back(it);
    return true;
}

bool CPdfDocument::OpenOutputFile(const CString& path)
{
    if (!m_open)
        return false;
    QFile f(Cp932ToQString(path.GetString()));
    // Creates or empties the file at once, so an unwritable path is refused here; CloseFile opens
    // it again to write.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_output = path;
    return true;
}

bool CPdfDocument::CloseFile()
{
    if (!m_open || m_output.IsEmpty())
        return false;
    bool ok = true;
    // The writer does not report a failed write (a full disk, the file-size
    // limit); the file is written here from memory, where a failure shows.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The painter and the writer must both be finished before the buffer is read below,
        // because the PDF's closing parts are written last.
        QPdfWriter writer(&pdf);
        writer.setResolution(kDpi);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Tivane"));
        writer.setTitle(Cp932ToQString(m_title.GetString()));
        auto sizeOf = [](const Page& p) {
            return QPageSize(QSizeF(p.width, p.height), QPageSize::Point, QString(), QPageSize::ExactMatch);
        };
        // The first page begins with the painter, so its size must be set before that.
        if (!m_pages.empty())
            writer.setPageSize(sizeOf(m_pages.front()));
        // One context for the whole document: its painter stays active from
        // page to page (ending it would end the file).
        CDC dc;
        dc.CreateForPdf(&writer);
        dc.PatBlt(0, 0, 0, 0, PATCOPY); // starts the painter even for an empty first page
        for (size_t i = 0; i < m_pages.size(); ++i)
        {
            const Page& page = m_pages[i];
            if (i > 0)
            {
                // A new size applies from the next page on, so it has to precede newPage.
                writer.setPageSize(sizeOf(page));
                ok = writer.newPage() && ok;
            }
            // Gives an item's top edge measured from the page top. Bottom-up, an item at y 100 and
            // 50 high on an 842 page starts at 842 - 100 - 50 = 692.
            auto y = [&](double top, double height) { return m_topDown ? top : page.height - top - height; };
            for (const Item& it : page.items)
            {
                // Edges are rounded rather than sizes, so items that share an edge meet on the
                // same unit.
                RECT rc{static_cast<LONG>(std::lround(it.x * kScale)),
                        static_cast<LONG>(std::lround(y(it.y, it.h) * kScale)),
                        static_cast<LONG>(std::lround((it.x + it.w) * kScale)),
                        static_cast<LONG>(std::lround((y(it.y, it.h) + it.h) * kScale))};
                if (it.metafile)
                {
                    MetafileHandle m(it.path);
                    if (m.h != nullptr)
                        PlayEnhMetaFile(&dc, m.h, &rc);
                }
                else if (it.color != NoColor)
                {
                    CPen pen(PS_SOLID, 1, it.color & 0xFFFFFF);
                    CPen* old = dc.SelectObject(&pen);
                    dc.SelectStockObject(NULL_BRUSH);
                    dc.Rectangle(&rc);
                    // The pen must leave the context before it is destroyed at the end of this
                    // block.
                    dc.SelectObject(old);
                }
            }
        }
        dc.DeleteDC();
    }
    // Cleared before the write, so a failure while rendering leaves 0 and GetWriteError points
    // only to the file.
    m_nWriteError = 0;
    ok = ok && !pdf.data().isEmpty();
    if (ok)
    {
        // Through the framework's file, which keeps the system's reason (a
        // full disk, the file-size limit) for the caller to tell.
        CFile file;
        CFileException fe;
        try
        {
            // Open reports failure by its result; throwing it here sends open and write errors
            // through the same handler.
            if (!file.Open(m_output, CFile::modeWrite | CFile::modeCreate, &fe))
                CFileException::ThrowOsError(fe.m_lOsError > 0 ? fe.m_lOsError : EIO, m_output);
            file.Write(pdf.data().constData(), static_cast<UINT>(pdf.data().size()));
            file.Close();
        }
        catch (CFileException* e)
        {
            // EIO stands in when the system gave no code, so a failed write never reads as 0.
            m_nWriteError = e->m_lOsError > 0 ? static_cast<int>(e->m_lOsError) : EIO;
            e->Delete();
            file.Abort();
            ok = false;
        }
    }
    m_output.Empty();
    return ok;
}

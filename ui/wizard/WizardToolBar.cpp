/*
 * Draws a module's button images into one strip and supplies it to the toolbar loader for as long
 * as a scope object lives. The scope's constructor wraps the loader it finds in its own, and the
 * destructor puts that one back, so scopes that overlap must end in reverse order. The strip is
 * made anew at each matching load, and LoadStrip turns it into the bitmap of the bar's template.
 */
#include "ui/wizard/WizardToolBar.h"

#include "framework/gdi/Dc.h"

#include <QPainter>

namespace
{

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr QRgb kFace = 0xFFC0C0C0;

bool LoadStrip(const QImage& image, const std::vector<UINT>& commands, CToolBarTemplate& result)
{
    // At 32 bits a pixel the rows need no padding, so QImage's rows match those SetDIBits reads.
    const QImage strip = image.convertToFormat(QImage::Format_RGB32);
    HBITMAP hBitmap = CreateCompatibleBitmap(nullptr, strip.width(), strip.height());
    if (hBitmap == nullptr)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = strip.width();
    // The negative height marks the rows as top-down, as QImage stores them; a positive one would
    // turn the images upside down.
    info.bmiHeader.biHeight = -strip.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBits(nullptr, hBitmap, 0, static_cast<UINT>(strip.height()), strip.constBits(), &info, DIB_RGB_COLORS);
    result.cxImage = kImageWidth;
    result.cyImage = kImageHeight;
    result.items = commands;
    result.hBitmap = hBitmap;
    return true;
}

} // namespace

QImage WizardToolBarStrip(const std::vector<UINT>& commands, const std::function<void(QPainter&, UINT)>& drawImage)
{
    // Separators go first, so that cells follow the real buttons: A, separator, B gives a strip 32
    // pixels wide with B at x = 16.
    std::vector<UINT> buttons;
    for (UINT nID : commands)
        if (nID != ID_SEPARATOR)
            buttons.push_back(nID);
    QImage strip(kImageWidth * static_cast<int>(buttons.size()), kImageHeight, QImage::Format_RGB32);
    strip.fill(kFace);
    QPainter p(&strip);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        p.save();
        p.translate(kImageWidth * static_cast<int>(i), 0);
        p.setClipRect(0, 0, kImageWidth, kImageHeight);
        drawImage(p, buttons[i]);
        p.restore();
    }
    return strip;
}

CWizardToolBarScope::CWizardToolBarScope(UINT nIDResource, std::vector<UINT> commands,
                                         std::function<QImage()> makeStrip)
{
    m_previous = AfxSetToolBarResourceLoader(nullptr);
    AfxSetToolBarResourceLoader([nIDResource, commands = std::move(commands), makeStrip = std::move(makeStrip),
                                 previous = m_previous](UINT nID, CToolBarTemplate& result) {
        if (nID == nIDResource)
            return LoadStrip(makeStrip(), commands, result);
        return previous ? previous(nID, result) : false;
    });
}

CWizardToolBarScope::~CWizardToolBarScope()
{
    AfxSetToolBarResourceLoader(std::move(m_previous));
}

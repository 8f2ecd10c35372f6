// The QR code element: encoded anew at every drawing from its text and
// settings, painted module by module in its line colour on white, or as a
// crossed-out square when the text cannot be encoded or the element is too
// small for one pixel a module.
#include "foundation/device/DeviceKind.h"
#include "foundation/text/QrCodeText.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/qr/QREncoder.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <memory>

namespace
{

// Tamble's address of the product's web page, which an empty code carries.
constexpr UINT kProductPageId = 40018;
constexpr COLORREF kQRWhite = 0xFFFFFF;
constexpr COLORREF kBackdrop = 0xF0F0F0;

void DrawCrossedSquare(CDC* pDC, const CRect& r, int s, COLORREF ink)
{
    const CRect sq(r.left, r.top, r.left + s, r.top + s);
    pDC->FillSolidRect(&sq, kQRWhite);
    CPen pen(PS_SOLID, 3, ink);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(sq.left, sq.top);
    pDC->LineTo(sq.right, sq.top);
    pDC->LineTo(sq.right, sq.bottom);
    pDC->LineTo(sq.left, sq.bottom);
    pDC->LineTo(sq.left, sq.top);
    pDC->LineTo(sq.right, sq.bottom);
    pDC->MoveTo(sq.right, sq.top);
    pDC->LineTo(sq.left, sq.bottom);
    pDC->SelectObject(pOld);
}

void PaintQRCode(const ElementPaint& p)
{
    CDC* pDC = p.pDC;
    if (pDC == nullptr)
        return;
    COlvoObject& e = p.element;
    const int mode = GetDrawMode(p.dwFlags);
    CSavedDC saved(pDC);

    const CRect r = e.GetRect(p.nZoom, true, false, false, true);
    if (IsDisplayDC(pDC) && !IsPrintPreviewDC(pDC) && mode != DrawModeThumbnail &&
        (p.dwFlags & (DrawFlag::Presentation | DrawFlag::ClipboardBitmap)) == 0)
        pDC->FillSolidRect(&r, kBackdrop);
    const int s = std::min(r.Width(), r.Height());
    if (s <= 0)
        return;
    // A code without line colour would vanish; its modules stay black.
    const COLORREF ink = p.scaled.Style.Foreground == CLR_NONE ? 0 : p.scaled.Style.Foreground;

    const QrCodeSettings settings = ReadQrCodeSettings(reinterpret_cast<const BYTE*>(&e.m_ObjectData.Property));
    const CString content = e.HasText() ? MakeQrCodeText(e.GetText(), settings.carrierFormat, settings.entryType)
                                        : OlvoLoadString(kProductPageId);
    // The encoder keeps its matrices inside itself: too big for the stack of
    // a drawing thread.
    auto pEncoder = std::make_unique<CQREncoder>();
    const bool bEncoded =
        !content.IsEmpty() && pEncoder->Encode(settings.level, settings.version, TRUE, settings.mask - 1,
                                               content.GetString(), content.GetLength()) != FALSE;
    const int n = bEncoded ? pEncoder->GetSize() : 0;
    if (!bEncoded || n <= 0 || s < n)
    {
        DrawCrossedSquare(pDC, r, s, ink);
        return;
    }
    const int m = s / n;
    pDC->FillSolidRect(r.left, r.top, n * m, n * m, kQRWhite);
    // Runs of dark modules along a row are one fill each: the same pixels
    // as one square a module.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n;)
        {
            if (!pEncoder->IsDark(x, y))
            {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < n && pEncoder->IsDark(end, y))
                ++end;
            pDC->FillSolidRect(r.left + x * m, r.top + y * m, (end - x) * m, m, ink);
            x = end;
        }
}

} // namespace

void RegisterQRCodePainter()
{
    SetKindPainter(ElementKind::QRCode, PaintQRCode);
}

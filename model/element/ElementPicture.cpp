// A picture frame's image: its bytes in the data block, the format in the
// record, and what drawing needs decoded beside them (kind data, never
// stored): a GIF's frames and animation, a PNG's size, and the mask of a
// bitmap's transparent colour.
#include "model/element/OlvoObject.h"

#include "foundation/image/BitmapDC.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "framework/gdi/Dib.h"
#include "framework/win/Wnd.h"
#include "model/element/GifAnimation.h"

#include <cstring>

namespace
{

// A transparency mask costs three 24-bit copies of the picture; larger
// pictures are drawn without one.
constexpr long long MaxMaskPixels = 1ll << 25;

LONG PictureType(const COlvoObject& e)
{
    return e.m_ObjectData.Property.PictureBox.Type;
}

// The top bit marks that a transparent colour is set, and the low 24 bits hold the colour. A plain
// black key is therefore 0x80000000, distinct from 0, which means none.
bool HasTransparentColor(const COlvoObject& e)
{
    return (e.m_ObjectData.Property.PictureBox.TransparentColor & 0x80000000u) != 0;
}

} // namespace

// Replaces the data block. With bCopy false the object takes ownership of pBytes, which must come
// from new[], and frees it even when nLength is 0. The old block is deleted first, so pBytes must
// not point into it.
void COlvoObject::SetInherentData(BYTE* pBytes, DWORD nLength, bool bCopy)
{
    delete[] m_pInherentData;
    m_pInherentData = nullptr;
    // Zeroing the size along with the pointer leaves a consistent empty block if the function
    // returns early or the allocation below throws.
    m_ObjectData.InherentDataSize = 0;
    if (pBytes == nullptr || nLength == 0)
    {
        if (!bCopy)
            delete[] pBytes;
        return;
    }
    if (bCopy)
    {
        m_pInherentData = new BYTE[nLength];
        std::memcpy(m_pInherentData, pBytes, nLength);
    }
    else
        m_pInherentData = pBytes;
    m_ObjectData.InherentDataSize = nLength;
}

// Kind data decoded from the old bytes is dropped before those bytes are freed. The format is then
// detected from the new bytes and stored, because BuildPictureKindData chooses its branch by it.
// Empty input leaves the picture without data and the stored Type as it was.
void COlvoObject::SetPictureData(BYTE* pBytes, DWORD nLength, bool bCopy)
{
    FreeKindData();
    SetInherentData(pBytes, nLength, bCopy);
    if (m_pInherentData == nullptr)
        return;
    m_ObjectData.Property.PictureBox.Type = GetImageFormat(m_pInherentData, m_ObjectData.InherentDataSize);
    BuildPictureKindData();
}

// Rebuilds the decoded side from the bytes and the stored Type. A GIF gets an object even with a
// single frame, a bitmap only when a transparency mask can be made, and other formats besides PNG
// get none.
void COlvoObject::BuildPictureKindData()
{
    if (!IsPictureBox(true))
        return;
    FreeKindData();
    const BYTE* pData = m_pInherentData;
    const size_t nSize = pData != nullptr ? m_ObjectData.InherentDataSize : 0;
    if (nSize == 0)
        return;
    switch (PictureType(*this))
    {
    case PictureBoxProperty::ImageGif: {
        auto* pAnimation = new CGifAnimation(pData, nSize, GetStyle()->Background);
        m_pKindData = pAnimation;
        m_nKindDataSize = 0;
        // A selected picture does not animate; ResumeAnimation keeps to the same rule unless it is
        // forced.
        if (IsSelected())
            pAnimation->Stop();
        if (IsAnimationDisabled())
        {
            pAnimation->Stop();
            // Stopping alone would not last, as ResumeAnimation clears the stopped flag; this
            // second flag keeps it from drawing the next frame.
            pAnimation->m_bDisabled = true;
        }
        break;
    }
    case PictureBoxProperty::ImagePng: {
        // The pixels are decoded when drawn, at the size drawn (PictureDraw).
        auto* pPng = new CPngPicture();
        const CSize natural = GetImageSize(pData, nSize);
        pPng->nWidth = natural.cx;
        pPng->nHeight = natural.cy;
        m_pKindData = pPng;
        m_nKindDataSize = 0;
        break;
    }
    case PictureBoxProperty::ImageBmp:
        BuildTransparencyMask();
        break;
    default:
        break;
    }
}

// Builds kind data on demand and leaves existing data alone. A bitmap without a transparent colour
// is skipped, as it has nothing to build.
void COlvoObject::EnsurePictureKindData()
{
    if (!IsPictureBox(true) || m_pKindData != nullptr || m_pInherentData == nullptr)
        return;
    const LONG nType = PictureType(*this);
    if (nType == PictureBoxProperty::ImageGif || nType == PictureBoxProperty::ImagePng ||
        (nType == PictureBoxProperty::ImageBmp && HasTransparentColor(*this)))
        BuildPictureKindData();
}

// Returns false without touching the pointer when the kind data is not a picture's. That test must
// come before the cast, which does no checking of its own.
bool COlvoObject::FreePictureKindData()
{
    if (!CPictureKindData::IsPictureKindData(m_pKindData))
        return false;
    delete static_cast<CPictureKindData*>(m_pKindData);
    m_pKindData = nullptr;
    m_nKindDataSize = 0;
    return true;
}

CSize COlvoObject::GetPictureSize() const
{
    if (m_pInherentData == nullptr)
        return CSize(0, 0);
    return GetImageSize(m_pInherentData, m_ObjectData.InherentDataSize);
}

bool COlvoObject::IsBitmapPicture() const
{
    return IsPictureBox(true) && PictureType(*this) == PictureBoxProperty::ImageBmp;
}

bool COlvoObject::IsMetafilePicture() const
{
    return IsPictureBox(true) && PictureType(*this) == PictureBoxProperty::ImageMetafile;
}

bool COlvoObject::IsGifPicture() const
{
    return IsPictureBox(true) && PictureType(*this) == PictureBoxProperty::ImageGif;
}

bool COlvoObject::IsPngPicture() const
{
    return IsPictureBox(true) && PictureType(*this) == PictureBoxProperty::ImagePng;
}

// The record's Type and the kind data are checked separately, since Type can change before the
// data is rebuilt. The dynamic_cast then gives null if the object belongs to another picture
// class. The PNG and mask getters work alike.
CGifAnimation* COlvoObject::GetGifAnimation() const
{
    if (!IsGifPicture() || !CPictureKindData::IsPictureKindData(m_pKindData))
        return nullptr;
    return dynamic_cast<CGifAnimation*>(static_cast<CPictureKindData*>(m_pKindData));
}

CPngPicture* COlvoObject::GetPngPicture() const
{
    if (!IsPngPicture() || !CPictureKindData::IsPictureKindData(m_pKindData))
        return nullptr;
    return dynamic_cast<CPngPicture*>(static_cast<CPictureKindData*>(m_pKindData));
}

CTransparencyMask* COlvoObject::GetTransparencyMask() const
{
    if (!IsBitmapPicture() || !CPictureKindData::IsPictureKindData(m_pKindData))
        return nullptr;
    return dynamic_cast<CTransparencyMask*>(static_cast<CPictureKindData*>(m_pKindData));
}

void COlvoObject::SetStyleBackground(COLORREF color, bool bDiagram)
{
    GetStyle(bDiagram)->Background = color;
    // The animation received the background colour when it was constructed, so a later change has
    // to be handed to it as well.
    if (CGifAnimation* p = GetGifAnimation())
        p->SetBackground(color);
}

// A GIF with one frame does not count as animated. With bIgnoreDisable the answer covers only the
// image, not the user setting.
bool COlvoObject::IsAnimatedGif(bool bIgnoreDisable) const
{
    const CGifAnimation* p = GetGifAnimation();
    return p != nullptr && p->GetFrameCount() > 1 && (bIgnoreDisable || !IsAnimationDisabled());
}

bool COlvoObject::IsAnimationDisabled() const
{
    // Only the exact value 1 disables; any other stored value leaves the animation enabled.
    return IsPictureBox(true) && m_ObjectData.Property.PictureBox.DisableAnimation == 1;
}

void COlvoObject::SetAnimationDisabled(bool bDisable)
{
    if (!IsPictureBox(true))
        return;
    // The record is written even when no animation exists yet, so that BuildPictureKindData
    // applies the setting when it creates one.
    m_ObjectData.Property.PictureBox.DisableAnimation = bDisable ? 1 : 0;
    CGifAnimation* p = GetGifAnimation();
    if (p == nullptr)
        return;
    if (bDisable)
    {
        p->Stop();
        p->m_bDisabled = true;
        return;
    }
    p->m_bDisabled = false;
    if (p->m_hWnd != nullptr && p->GetFrameCount() > 1)
        p->DrawNextFrame();
}

void COlvoObject::StopAnimation()
{
    if (CGifAnimation* p = GetGifAnimation())
        p->Stop();
}

void COlvoObject::ResumeAnimation(bool bForce)
{
    CGifAnimation* p = GetGifAnimation();
    if (p == nullptr || (!bForce && IsSelected()))
        return;
    // The stopped flag is cleared before the checks below, so a GIF that is disabled or has no
    // window yet is no longer marked stopped, though no frame is drawn now.
    p->m_bStopped = false;
    if (p->m_hWnd != nullptr && p->GetFrameCount() > 1 && !p->m_bDisabled)
        p->DrawNextFrame();
}

void COlvoObject::SaveAnimationBackground(CDC* pDC)
{
    if (CGifAnimation* p = GetGifAnimation())
        p->SaveBackground(pDC);
}

void COlvoObject::SetAnimationWindow(CWnd* pWnd, int xOrigin, int yOrigin)
{
    if (CGifAnimation* p = GetGifAnimation())
    {
        // The timer is killed while m_hWnd still holds the previous window. Setting the same
        // window again keeps the timer running and just updates the origin.
        if (p->m_hWnd != pWnd)
            p->KillTimer();
        p->m_hWnd = pWnd;
        p->m_ptOrigin = CPoint(xOrigin, yOrigin);
    }
}

// Draws the bitmap into a 24-bit copy and splits it by the key colour: the mask is white where a
// pixel matches and black elsewhere, and matching pixels turn black in the image. ANDing the mask
// onto a surface and then ORing the image leaves the surface visible at those pixels. Returns
// false, with no mask stored, if any step fails.
bool COlvoObject::BuildTransparencyMask()
{
    if (!IsBitmapPicture())
        return false;
    // Freed before the colour is tested, so that clearing the transparent colour also removes the
    // old mask.
    FreeKindData();
    if (!HasTransparentColor(*this) || m_pInherentData == nullptr)
        return false;
    const size_t nSize = m_ObjectData.InherentDataSize;
    const CSize natural = GetImageSize(m_pInherentData, nSize);
    // The product is taken in long long to avoid overflow. The limit is 33,554,432 pixels: 8192 by
    // 4096 just fits, 5800 by 5800 does not.
    if (natural.cx <= 0 || natural.cy <= 0 || static_cast<long long>(natural.cx) * natural.cy > MaxMaskPixels)
        return false;
    CBitmapDC dc;
    if (!dc.CreateFilled(nullptr, natural.cx, natural.cy, 0xFFFFFF) || dc.GetBitmap() == nullptr)
        return false;
    const RECT rc{0, 0, natural.cx, natural.cy};
    // Bytes no drawer reads make no mask (which would paint the body white).
    const CSize drawn = DrawImageData(&dc, rc, nullptr, m_pInherentData, nSize, 0, 100, 0, nullptr);
    if (drawn.cx == 0 && drawn.cy == 0)
        return false;
    CPackedDib image = dc.GetDIB(24);
    CPackedDib mask = MakeDib24(natural.cx, natural.cy);
    // The loop walks both buffers with one offset and stride, so they must have the same size.
    if (image.size() != mask.size() || image.size() < sizeof(BITMAPINFOHEADER))
        return false;
    const COLORREF key = m_ObjectData.Property.PictureBox.TransparentColor & 0xFFFFFF;
    const BYTE r = GetRValue(key), g = GetGValue(key), b = GetBValue(key);
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 + 3)
    // & ~3 = 16.
    const size_t stride = (static_cast<size_t>(natural.cx) * 3 + 3) & ~size_t(3);
    // A 24-bit DIB has no colour table here, so the pixels follow the header directly.
    const size_t offset = sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < natural.cy; ++y)
    {
        BYTE* pImage = image.data() + offset + stride * static_cast<size_t>(y);
        BYTE* pMask = mask.data() + offset + stride * static_cast<size_t>(y);
        for (int x = 0; x < natural.cx; ++x, pImage += 3, pMask += 3)
        {
            // DIB pixels are stored blue, green, red, while a COLORREF has red in its low byte.
            // The match is exact, so a pixel one step off the key stays opaque.
            const bool bKey = pImage[0] == b && pImage[1] == g && pImage[2] == r;
            const BYTE m = bKey ? 0xFF : 0x00;
            pMask[0] = pMask[1] = pMask[2] = m;
            if (bKey)
                pImage[0] = pImage[1] = pImage[2] = 0;
        }
    }
    auto* pRecord = new CTransparencyMask();
    pRecord->image = std::move(image);
    pRecord->mask = std::move(mask);
    m_pKindData = pRecord;
    m_nKindDataSize = 0;
    return true;
}

// The rotation lives in the record's Reserved2 bytes as a raw LONG. The memcpy avoids alignment
// and aliasing trouble, and SetPictureRotation must write the same type and size.
int COlvoObject::GetPictureRotation() const
{
    LONG n = 0;
    std::memcpy(&n, m_ObjectData.Property.PictureBox.Reserved2, sizeof n);
    return n;
}

void COlvoObject::SetPictureRotation(int nTenths)
{
    const LONG n = nTenths;
    std::memcpy(m_ObjectData.Property.PictureBox.Reserved2, &n, sizeof n);
}

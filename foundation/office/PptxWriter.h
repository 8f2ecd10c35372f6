// CPptxWriter: a PowerPoint presentation (Office Open XML, ".pptx") of one
// blank slide per page, each holding the page as an enhanced metafile
// picture scaled to the largest size that fits the slide, proportions kept,
// and centred on it: scale = min(slide width / picture width, slide height /
// picture height). This is how the pages used to be pasted into PowerPoint;
// we write the file ourselves, the smallest package PowerPoint accepts (one
// slide master with one blank layout and a theme), zipped through libzip and
// saved through CSafeSaveFile, so a failed export leaves no file and no
// half-written presentation over an old one.
//
//     CPptxWriter writer;
//     for (each page) writer.AddSlide(picture);   // false: not an EMF
//     if (!writer.Save(path, &fe)) report fe;
#pragma once

#include "framework/core/Exceptions.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One page's picture: the bytes of an enhanced metafile and its size in any
// one unit (device units or 0.01 mm). The size gives the proportions only,
// since the picture is scaled to fit the slide. No bytes: a blank slide.
struct CPptxPicture
{
    std::vector<BYTE> emf;
    LONG cx = 0;
    LONG cy = 0;
};

// Where a picture stands on a slide, in English Metric Units (914400 an
// inch, 12700 a point), the unit of the presentation's coordinates.
struct CPptxPlacement
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t cx = 0;
    int64_t cy = 0;
};

// The size of an enhanced metafile from its header: the frame (0.01 mm)
// when it has one, else the bounds (device pixels). False when the bytes do
// not begin with an EMF header or the size is empty.
bool GetEmfPictureSize(const BYTE* pBytes, size_t nSize, LONG& cx, LONG& cy);

// The picture of cx by cy (positive) scaled by min(slide width / cx, slide
// height / cy) and centred on the slide; rounded to whole units.
CPptxPlacement FitPictureOnSlide(int64_t slideCx, int64_t slideCy, LONG cx, LONG cy);

class CPptxWriter
{
public:
    // A new presentation's on-screen slide, 10 by 7.5 inches (720 by 540
    // points): the slide size the pages were fitted to.
    static constexpr int64_t kDefaultSlideWidth = 9144000;
    static constexpr int64_t kDefaultSlideHeight = 6858000;
    // PowerPoint's own limits of a slide side: 1 to 56 inches.
    static constexpr int64_t kMinSlideSide = 914400;
    static constexpr int64_t kMaxSlideSide = 51206400;
    // Far past any document's pages; keeps slide ids in their range.
    static constexpr size_t kMaxSlides = 100000;

    // Slide sides outside PowerPoint's limits are brought within them.
    explicit CPptxWriter(int64_t slideCx = kDefaultSlideWidth, int64_t slideCy = kDefaultSlideHeight);

    // Appends a slide. False, adding nothing, when the picture has bytes but
    // they are not an enhanced metafile, its size is not positive, or the
    // presentation is full.
    bool AddSlide(CPptxPicture picture);
    size_t GetSlideCount() const { return m_slides.size(); }
    int64_t GetSlideWidth() const { return m_slideCx; }
    int64_t GetSlideHeight() const { return m_slideCy; }

    // The presentation's zip package. False when it could not be built.
    bool Encode(std::vector<BYTE>& out) const;
    // Writes the presentation to the file. False with pError filled when it
    // could not; the file is then as it was (or absent).
    bool Save(const CString& path, CFileException* pError = nullptr) const;

private:
    std::string ContentTypesXml() const;
    std::string PresentationXml() const;
    std::string PresentationRelsXml() const;
    std::string SlideXml(size_t index) const;
    std::string SlideRelsXml(size_t index) const;

    int64_t m_slideCx;
    int64_t m_slideCy;
    std::vector<CPptxPicture> m_slides;
};

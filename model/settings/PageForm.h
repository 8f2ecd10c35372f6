// The page form: paper, margins, header and footer, and background of a view
// mode. Pages store it byte for byte (the page record embeds it), and the
// program keeps one default form for diagrams and one for documents in the
// profile, which new pages copy. Packed, little-endian; sizes and offsets are
// pinned below.
#pragma once

#include "foundation/draw/PageBackground.h"
#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>

#pragma pack(push, 1)

// One header or footer line.
struct HeaderFooterData
{
    // Bits of Separator.
    enum : WORD
    {
        SeparatorLine = 0x1, // a line between the item and the page
        HasEndPage = 0x2     // EndPage applies
    };

    char Text[128]; // with its keywords, zero-terminated
    LONG Position;  // placement on its line
    WORD Separator;
    BYTE StartPage; // first page that carries the item, from 0
    BYTE EndPage;   // last page that carries it, from 0 (with HasEndPage)
    char FaceName[32];
    LONG Size; // tenths of a point
    BOOL Bold;
    BOOL Italic;
};

struct PageInfoData
{
    HeaderFooterData Header;
    HeaderFooterData Footer;
    SHORT PageType; // page-number format index
    SHORT FixedPos; // nonzero: header and footer stay upright on turned sheets
};

// Lengths are tenths of a millimetre.
struct FormData
{
    char Name[32]; // paper name, zero-terminated
    LONG Width;
    LONG Height;
    BOOL Portrait;
    RECT Margin; // left, top, right, bottom
    PageInfoData PageInfo;
    LONG OriginalWidth; // before fitting
    LONG OriginalHeight;
    RECT OriginalMargin;
    SHORT Percentage; // paper scale; 100 unscaled
    SHORT HedaerPos;  // header distance from the paper's top edge
    SHORT FooterPos;  // footer distance from the paper's bottom edge
    SHORT Background; // PageBackgroundNone .. PageBackgroundPicture
    PageBackgroundProperty BackgroundProperty;
    DWORD BackgroundSize; // bytes of the background picture, 0 for none
    // Stored slot of the picture's address: written as 0, meaningless when
    // read. The picture bytes are held beside the record.
    DWORD BackgroundData;
};

#pragma pack(pop)

static_assert(sizeof(HeaderFooterData) == 180);
static_assert(offsetof(HeaderFooterData, Text) == 0);
static_assert(offsetof(HeaderFooterData, Position) == 128);
static_assert(offsetof(HeaderFooterData, Separator) == 132);
static_assert(offsetof(HeaderFooterData, StartPage) == 134);
static_assert(offsetof(HeaderFooterData, EndPage) == 135);
static_assert(offsetof(HeaderFooterData, FaceName) == 136);
static_assert(offsetof(HeaderFooterData, Size) == 168);
static_assert(offsetof(HeaderFooterData, Bold) == 172);
static_assert(offsetof(HeaderFooterData, Italic) == 176);

static_assert(sizeof(PageInfoData) == 364);
static_assert(offsetof(PageInfoData, Header) == 0);
static_assert(offsetof(PageInfoData, Footer) == 180);
static_assert(offsetof(PageInfoData, PageType) == 360);
static_assert(offsetof(PageInfoData, FixedPos) == 362);

static_assert(sizeof(FormData) == 492);
static_assert(offsetof(FormData, Name) == 0);
static_assert(offsetof(FormData, Width) == 32);
static_assert(offsetof(FormData, Height) == 36);
static_assert(offsetof(FormData, Portrait) == 40);
static_assert(offsetof(FormData, Margin) == 44);
static_assert(offsetof(FormData, PageInfo) == 60);
static_assert(offsetof(FormData, OriginalWidth) == 424);
static_assert(offsetof(FormData, OriginalHeight) == 428);
static_assert(offsetof(FormData, OriginalMargin) == 432);
static_assert(offsetof(FormData, Percentage) == 448);
static_assert(offsetof(FormData, HedaerPos) == 450);
static_assert(offsetof(FormData, FooterPos) == 452);
static_assert(offsetof(FormData, Background) == 454);
static_assert(offsetof(FormData, BackgroundProperty) == 456);
static_assert(offsetof(FormData, BackgroundSize) == 484);
static_assert(offsetof(FormData, BackgroundData) == 488);

// The default forms in the profile. ReadPageForm fills the paper, margins,
// header and footer of the form from the section (string id of its name);
// a missing key gives the paper name pszPaperName with its size, the
// orientation bPortraitDefault, margins and positions in the form of 200, and
// zero. A stored paper of no width or length resets the paper as a whole:
// name, size, orientation, margins and positions in the form. The fields the
// profile does not hold are left as they are.
// pnInitPageNo, when given, receives "InitPageNo". WritePageForm writes every
// key, "InitPageNo" as nInitPageNo.
void ReadPageForm(UINT nSectionID, FormData& form, const char* pszPaperName, BOOL bPortraitDefault, int* pnInitPageNo);
void WritePageForm(UINT nSectionID, const FormData& form, int nInitPageNo);

// Resets the paper as ReadPageForm does for a paper without a size: the name
// and its size, the orientation, margins and positions in the form of 200.
void ResetPageForm(FormData& form, const char* pszPaperName, BOOL bPortrait);

// The default size of a paper name: its second and fourth blank-separated
// fields as millimetres, in tenths, turned to the orientation (width not
// larger than length when portrait, not smaller when landscape).
void GetPaperSizeFromName(const char* pszPaperName, BOOL bPortrait, LONG& nWidth, LONG& nLength);

// The background of a default form. pstrPictureFile (when given) receives and
// supplies the picture path of a picture background. Writing deletes the keys
// of the other kinds first (all of them for no background).
void ReadPageBackground(UINT nSectionID, FormData& form, CString* pstrPictureFile);
void WritePageBackground(UINT nSectionID, const FormData& form, const char* pszPictureFile);

// A rich-text frame's text in the element's memory image: the box's memory
// image (its zoom, then its RTF in chunks), so a pasted box comes back at
// the zoom and with the formats it was copied with.
#include "model/richtext/RichTextMemory.h"

#include "model/richtext/RichTextBox.h"
#include "resources/Tamble/Tamble.h"

#include <memory>

bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& image)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    // A frame without a box gives an empty one's image.
    std::unique_ptr<CRichTextBox> pEmpty;
    if (pBox == nullptr)
    {
        pEmpty = std::make_unique<CRichTextBox>(GetDefaultNormalFont().GetString(), &frame, 100);
        pBox = pEmpty.get();
    }
    image.assign(static_cast<size_t>(pBox->GetMemoryImageSize()), 0);
    return static_cast<size_t>(pBox->SaveToMemoryImage(image.data())) == image.size();
}

bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pImage, size_t nSize, CWnd* pView)
{
    CRichTextBox* pBox = CreateRichTextBoxFor(frame, pView);
    return pBox->LoadFromMemoryImage(pImage, nSize);
}

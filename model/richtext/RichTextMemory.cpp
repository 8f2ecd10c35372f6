// A rich-text frame's text in the element's memory image: RTF with its
// formats at 100 %, since the image carries no zoom and the pasted box is
// made at 100 % before its view gives it the document's zoom.
#include "model/richtext/RichTextMemory.h"

#include "model/richtext/RichTextBox.h"
#include "model/richtext/RtfReader.h"
#include "model/richtext/RtfWriter.h"
#include "resources/Tamble/Tamble.h"

#include <memory>

bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& rtf)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    std::unique_ptr<CRichTextBox> pScaled;
    if (pBox == nullptr || pBox->GetZoom() != 100)
    {
        // A frame without a box gives an empty one's text.
        pScaled.reset(pBox ? pBox->Clone(&frame, nullptr, 100)
                           : new CRichTextBox(GetDefaultNormalFont().GetString(), &frame, 100));
        if (!pScaled)
            return false;
        pBox = pScaled.get();
    }
    const QByteArray bytes = CRtfWriter::Write(pBox->GetDocument());
    rtf.assign(bytes.constData(), bytes.constData() + bytes.size());
    return true;
}

bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pRtf, size_t nSize, CWnd* pView)
{
    CRichTextBox* pBox = CreateRichTextBoxFor(frame, pView);
    return CRtfReader::Read(reinterpret_cast<const char*>(pRtf), nSize, pBox->GetDocument());
}

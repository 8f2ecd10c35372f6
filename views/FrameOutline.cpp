#include "views/FrameOutline.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"

#include <unordered_map>
#include <unordered_set>

namespace
{

// Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
constexpr int OuterCellOrder[] = {0, 1, 2, 5, 8, 7, 6, 3};

class CFrameOutlineWriter
{
public:
    explicit CFrameOutlineWriter(const COlvoDoc& doc)
    {
        // Which frame each element owns, the first one met from page 0 on:
        // the lookup is made once instead of a page walk for every cell.
        // A frame held in a cell of its owner is that owner's satellite on
        // the same page, not the frame of its lower-level page.
        const int nPages = doc.GetPageCount();
        for (int i = 0; i < nPages; ++i)
        {
            const COlvoPage* pPage = doc.GetPage(i);
            for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr; p = p->GetNext())
            {
                COlvoObject* pOwner = p->GetOwner();
                const COlvoObject* pCell = p->GetParent();
                if (p->IsGrid(true) && pOwner != nullptr && (pCell == nullptr || pCell->GetParent() != pOwner))
                    m_ownedFrames.try_emplace(pOwner, p);
            }
        }
    }

    void Write(COlvoObject& frame, int nDepth, bool bLowerLevels, std::string& out)
    {
        if (!m_written.insert(&frame).second)
            return;
        if (nDepth == 0)
            AppendOutlineLine(out, frame.GetText());
        const bool bDeeper = bLowerLevels && nDepth + 1 < MaxFrameOutlineDepth;
        for (int nCell : OuterCellOrder)
        {
            COlvoObject* pCell = frame.GetGridCell(nCell);
            out.append(static_cast<size_t>(nDepth) + 1, '\t');
            // A frame without its cells still keeps its eight lines, so a
            // re-import fills the cells that follow in their own places.
            AppendOutlineLine(out, pCell != nullptr ? pCell->GetText() : "");
            COlvoObject* pHeld = bDeeper ? frame.GetGridCellObject(nCell) : nullptr;
            if (pHeld == nullptr)
                continue;
            const auto owned = m_ownedFrames.find(pHeld);
            if (owned != m_ownedFrames.end())
                Write(*owned->second, nDepth + 1, true, out);
            else
                Write(*pHeld, nDepth + 1, false, out);
        }
    }

private:
    std::unordered_map<const COlvoObject*, COlvoObject*> m_ownedFrames;
    std::unordered_set<const COlvoObject*> m_written;
};

} // namespace

void AppendOutlineLine(std::string& out, const char* pszText)
{
    for (const char* p = pszText != nullptr ? pszText : ""; *p != '\0'; ++p)
    {
        if (*p == '\r' || *p == '\n')
        {
            if (*p == '\r' && p[1] == '\n')
                ++p;
            out += '\n';
        }
        else
            out += *p;
    }
    out += '\n';
}

COlvoObject* FindTopLevelFrame(const COlvoDoc& doc)
{
    const int nPages = doc.GetPageCount();
    for (int i = 0; i < nPages; ++i)
    {
        const COlvoPage* pPage = doc.GetPage(i);
        for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr; p = p->GetNext())
        {
            if (p->IsGrid(true) && p->GetOwner() == nullptr && p->IsVisible())
                return p;
        }
    }
    return nullptr;
}

void WriteFrameOutline(const COlvoDoc& doc, COlvoObject& frame, int nDepth, bool bLowerLevels, std::string& out)
{
    if (nDepth < 0 || nDepth >= MaxFrameOutlineDepth)
        return;
    CFrameOutlineWriter(doc).Write(frame, nDepth, bLowerLevels, out);
}

bool AppendFrameOutline(const COlvoDoc& doc, std::string& out)
{
    COlvoObject* pFrame = FindTopLevelFrame(doc);
    if (pFrame == nullptr)
        return false;
    WriteFrameOutline(doc, *pFrame, 0, true, out);
    return true;
}

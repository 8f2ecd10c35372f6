// The program's own element form on the clipboard, and the text form of a
// copy. The element block is a 32-bit count of record groups, then the
// groups in page order; a group is an element's memory image, the images of
// the later members of its combination, for a factor line each element it
// owns (a byte 1 and its group without children, a byte 0 at the end), and
// for a card its children's groups, first child first.
//
// Any program can put bytes under the form's name, so reading bounds every
// count by the bytes left and the nesting by a depth, reads each record
// through the element's bounded memory image, and treats an owned flag other
// than 0 or 1 and links that close an owner, parent or sibling cycle as
// damage: nothing of a damaged block reaches the page.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <map>
#include <memory>
#include <vector>

class COlvoObject;
class COlvoPage;
class CStyleTable;
class CWnd;

// How deep groups may nest (island levels, factor lines owning factor
// lines); copies and pastes of deeper trees fail.
constexpr int kMaxElementBlockDepth = 200;

// The elements a copy writes as groups of their own, in page order: the
// selected ones not inside a selected container, man-hours labels left out,
// a combination written once from the first of its members met.
std::vector<COlvoObject*> GetCopiedElements(COlvoPage& page);

// The block of the elements' groups; empty when a tree is nested deeper
// than a paste accepts. Throws what COlvoObject::SaveToMemory throws.
std::vector<BYTE> WriteElementBlock(COlvoPage& page, const std::vector<COlvoObject*>& copied);

// The text form (code page 932, CR LF lines) of the selection.
CString MakeSelectionText(COlvoPage& page);

// What a new element read from the block is made with.
struct ElementBlockSettings
{
    CStyleTable* pStyleTable = nullptr;
    int nCardChars = 20;
    int nCardLines = 4;
    CWnd* pView = nullptr;
};

// The elements of a block, read but on no page.
struct CElementBlock
{
    struct Entry
    {
        std::unique_ptr<COlvoObject> pElement;
        DWORD dwOldId = 0;
        // A group of the count (selected when pasted).
        bool bTop = false;
        // Written among a factor line's owned elements (selected too).
        bool bOwned = false;
        // Left off the page (a second theme frame); links to it are empty.
        bool bDropped = false;
        // The member before it in its combination, -1 for none.
        int nCombinePrev = -1;
        // Its parent and elder sibling by the block's structure, -1 for none.
        int nParent = -1;
        int nElder = -1;
        // What ResolveElementBlock found its links lead to, -1 for nothing.
        int nOwner = -1;
        int nLinkFrom = -1;
        int nLinkTo = -1;
        int nBorrowed = -1;
        int nTreeParent = -1;
        int nTreeChild = -1;
        int nTreeElder = -1;
        int nTreeYounger = -1;
    };
    std::vector<Entry> entries;
};

// Reads the block; false (and out empty) when it is damaged in any way.
bool ReadElementBlock(const BYTE* pData, size_t nSize, const ElementBlockSettings& settings, CElementBlock& out);

// Resolves the links between the entries not dropped: the tree the block's
// structure gives, and by stored number line ends, owners, borrowed text and
// the tree of the elements a factor line owns; a number that names no entry
// (or a dropped one) becomes an empty link, and a dropped element's
// descendants are dropped with it. False when the links close an owner,
// parent, sibling or borrowing cycle. Nothing is changed on the elements.
bool ResolveElementBlock(CElementBlock& block);

// Sets the resolved links on the elements once they have their numbers on
// the page, and chains the combinations.
void AttachElementBlock(CElementBlock& block);

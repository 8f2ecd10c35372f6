// Imports into a page: a ".dvm" page template takes the page's place, a
// ".dvt" text tree adds a theme frame and cards, a ".dvp" of the older
// products is read through the loader and then takes the page's place too. Imported elements are numbered above
// the document's highest number, and every stored number that names one of
// them follows it, so that links survive a save and reload. The files come
// from anywhere: sizes, counts and depths are checked before anything is
// built, and a failed import leaves the page as it was.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ViewerDoc.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/ResString.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

constexpr char kTemplateMagic[4] = {'O', 'D', 'V', 'M'};
// The page reader refuses a page of more elements than this; an import may
// not make one.
constexpr size_t kMaxPageElements = 0x10000;
// No outline a person wrote nests deeper; the tree walks stay shallow.
constexpr int kMaxTextDepth = 64;
// A text tree of as many cards as a page holds is far smaller.
constexpr ULONGLONG kMaxTextFile = 16u << 20;
constexpr int kCardChars = 20;
constexpr int kCardLines = 4;
constexpr int kHandleSize = 8;
// A template page is read once, by the main thread; nothing stops it.
constexpr BYTE kImportNoStop = 0;

std::vector<COlvoObject*> ChainOf(const COlvoPage& page)
{
    std::vector<COlvoObject*> chain;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr && chain.size() <= kMaxPageElements; p = p->GetNext())
        chain.push_back(p);
    return chain;
}

// The elements of a freshly read page take numbers above h: shifted together
// by h + 2 less the smallest when the numbers are distinct and nonzero (only
// when the smallest is at or below h), else numbered one by one from h + 1.
// The page's links are pointers by now; every stored number is rewritten
// from them, so a number names the same element before and after.
void NumberAbove(COlvoPage& page, DWORD h)
{
    const std::vector<COlvoObject*> chain = ChainOf(page);
    if (chain.empty())
        return;
    std::unordered_set<DWORD> ids;
    DWORD s = 0xFFFFFFFF;
    DWORD l = 0;
    bool bDistinct = true;
    for (const COlvoObject* p : chain)
    {
        const DWORD id = p->GetID();
        if (id == 0 || !ids.insert(id).second)
            bDistinct = false;
        s = std::min(s, id);
        l = std::max(l, id);
    }
    if (bDistinct && s > h)
        return;

    const ULONGLONG d = static_cast<ULONGLONG>(h) + 2 - s;
    const bool bShift = bDistinct && l + d <= 0xFFFFFFFFull;
    if (!bShift && static_cast<ULONGLONG>(h) + chain.size() > 0xFFFFFFFFull)
        AfxThrowArchiveException(CArchiveException::generic);
    std::unordered_map<DWORD, DWORD> newIds;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        COlvoObject* p = chain[i];
        const DWORD dwNew = bShift ? static_cast<DWORD>(p->GetID() + d) : static_cast<DWORD>(h + 1 + i);
        newIds.emplace(p->GetID(), dwNew);
        p->SetID(dwNew);
    }

    auto follow = [&](const COlvoObject* pLinked, DWORD& dwStored) {
        if (pLinked != nullptr)
            dwStored = pLinked->GetID();
        else if (dwStored != 0)
        {
            const auto it = newIds.find(dwStored);
            dwStored = it != newIds.end() ? it->second : 0;
        }
    };
    for (COlvoObject* e : chain)
    {
        ObjectData& data = e->m_ObjectData;
        follow(e->m_pParent, data.ParentID);
        follow(e->m_pChild, data.ChildID);
        follow(e->m_pElder, data.ElderID);
        follow(e->m_pYounger, data.YoungerID);
        follow(e->m_pCombineNext, data.CombineNextID);
        follow(e->m_pOwner, data.OwnerID);
        follow(e->m_pBorrowed, data.BorrowedObjectID);
        if (e->IsLinkableLine(true))
        {
            follow(e->m_pLinkFrom, data.Property.Figure.LinkFromID);
            follow(e->m_pLinkTo, data.Property.Figure.LinkToID);
        }
        if (e->GetType() == ElementKind::Grid)
            for (int i = 0; i < COlvoObject::GridCellCount; ++i)
                if (COlvoObject* pCell = e->GetGridCell(i); pCell != nullptr && i != 4)
                    follow(pCell->m_pChild, pCell->m_ObjectData.ChildID);
    }

    // The order arrays hold 16-bit numbers: an entry follows its element
    // while the new number fits, and goes when it names nothing.
    auto renumberOrder = [&](std::vector<WORD>& order) {
        std::vector<WORD> kept;
        for (WORD w : order)
            if (const auto it = newIds.find(w); it != newIds.end() && it->second <= 0xFFFF)
                kept.push_back(static_cast<WORD>(it->second));
        order.swap(kept);
    };
    renumberOrder(page.GetDocumentOrder());
    renumberOrder(page.GetPresentationOrder());
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The line without the blanks at its right end (a line of blanks alone is
// empty); a trail byte is never a blank, so no double-byte character is cut.
std::string_view TrimImportLineRight(const CString& line)
{
    std::string_view s(line.GetString(), static_cast<size_t>(line.GetLength()));
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

int LeadingTabs(std::string_view s)
{
    int n = 0;
    while (static_cast<size_t>(n) < s.size() && s[static_cast<size_t>(n)] == '\t')
        ++n;
    return n;
}

// The loader writes the paper of the view modes the file describes, in
// millimetres; the others keep the page's own, already in tenths. A width no
// file can give marks the ones it left alone.
constexpr LONG kPaperUnwritten = std::numeric_limits<LONG>::min();

// The view-mode records in the order the loader's paper is scaled: A, C, B.
template <class Record> auto& ModeOf(Record& record, size_t i)
{
    if (i == 0)
        return record.ModeA;
    return i == 1 ? record.ModeC : record.ModeB;
}

void MarkPaperUnwritten(PageRecord& record)
{
    for (size_t i = 0; i < 3; ++i)
        ModeOf(record, i).Form.Width = kPaperUnwritten;
}

void ScaleWrittenPaper(PageRecord& record, const PageRecord& before)
{
    for (size_t i = 0; i < 3; ++i)
    {
        PageModeData& mode = ModeOf(record, i);
        if (mode.Form.Width == kPaperUnwritten)
            mode.Form.Width = ModeOf(before, i).Form.Width;
        else
            ScalePaperUnits(mode);
    }
}

} // namespace

BOOL COlvoDoc::ImportPageFile(int nIndex, const char* pszPath)
{
    const bool bTemplate = IsTemplateFile(pszPath);
    const bool bText = IsDvtFile(pszPath);
    const bool bDorv = IsDvpFile(pszPath);
    if (!bTemplate && !bText && !bDorv)
    {
        CString strMessage;
        strMessage.Format(LoadProgramString(40199), pszPath);
        AfxMessageBox(strMessage, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (GetPage(nIndex) == nullptr)
        return FALSE;
    CFile file(pszPath, CFile::modeRead | CFile::typeBinary);
    CArchive ar(&file, CArchive::load, 4096);
    if (bTemplate)
        return ImportTemplatePage(nIndex, ar);
    if (bText)
        return ImportTextPage(nIndex, ar);
    return ImportDorvPage(nIndex, ar);
}

BOOL COlvoDoc::ImportTemplatePage(int nIndex, CArchive& ar)
{
    COlvoPage* pOld = GetPage(nIndex);
    if (pOld == nullptr)
        return FALSE;

    ar.Flush();
    CFile* pFile = ar.GetFile();
    const ULONGLONG nStart = pFile->GetPosition();
    char magic[sizeof kTemplateMagic] = {};
    LONG nVersion = DocumentSettings::OlderVersion;
    if (ar.Read(magic, sizeof magic) == sizeof magic && std::memcmp(magic, kTemplateMagic, sizeof magic) == 0)
    {
        ar >> nVersion;
        if (nVersion < DocumentSettings::OldestVersion || nVersion > DocumentSettings::CurrentVersion)
            AfxThrowArchiveException(CArchiveException::badSchema);
    }
    else
    {
        ar.Flush();
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
    }

    // Read beside the page, so a damaged file leaves the page whole.
    auto pPage = std::make_unique<COlvoPage>(this, &m_dwMaxObjectId, &kImportNoStop);
    pPage->Serialize(ar, nVersion, TRUE);
    const std::vector<COlvoObject*> chain = ChainOf(*pPage);
    for (COlvoObject* p : chain)
        RepairSiblingCycle(pPage.get(), p);
    NumberAbove(*pPage, m_dwMaxObjectId);
    for (COlvoObject* p : chain)
    {
        p->SetStyleTable(&m_styleTable);
        p->SetHandleSize(COlvoObject::DefaultHandleSize);
    }

    pPage->SetPageId(pOld->GetPageId());
    for (COlvoObject* p : ChainOf(*pOld))
        RemoveItemOf(p);
    COlvoObject* pFirst = pPage->GetFirstObject();
    m_pages.SetPage(nIndex, std::move(pPage));
    UpdateMaxObjectId(pFirst);
    return TRUE;
}

BOOL COlvoDoc::ImportTextPage(int nIndex, CArchive& ar)
{
    COlvoPage* pPage = GetPage(nIndex);
    if (pPage == nullptr)
        return FALSE;
    if (ar.GetRemainingLength() > kMaxTextFile)
        AfxThrowArchiveException(CArchiveException::generic);

    // Every line is read and checked before the page changes.
    CString strTheme;
    CString strStepName;
    const bool bTheme = ar.ReadString(strTheme);
    const bool bStepName = bTheme && ar.ReadString(strStepName);
    const size_t nRoom = kMaxPageElements - std::min<size_t>(kMaxPageElements, pPage->GetObjectCount() + 1);
    std::vector<CString> lines;
    CString line;
    while (ar.ReadString(line))
    {
        const std::string_view s = TrimImportLineRight(line);
        if (s.empty())
            continue;
        if (lines.size() >= nRoom || LeadingTabs(s) > kMaxTextDepth)
            AfxThrowArchiveException(CArchiveException::generic);
        lines.push_back(line);
    }

    if (bTheme)
    {
        auto* pTheme = new COlvoObject(ElementKind::Theme, &m_styleTable, kCardChars, kCardLines, kHandleSize);
        pPage->AppendObject(pTheme);
        pTheme->SetText(strTheme);
        pPage->SetTheme(strTheme);
        if (bStepName)
        {
            pTheme->SetStepName(strStepName);
            pPage->SetStepName(strStepName);
        }
    }
    BuildTextTree(pPage, lines, 0, 0, nullptr, nullptr);
    pPage->UpdateOverviewFlags(false);
    return TRUE;
}

int COlvoDoc::BuildTextTree(COlvoPage* pPage, const std::vector<CString>& lines, int nStart, int nDepth,
                            COlvoObject* pParent, std::vector<COlvoObject*>* pCollector)
{
    const int nCount = static_cast<int>(lines.size());
    const SystemInformationSettings& settings = GetProgramSettings().SystemInformation;
    COlvoObject* pLastCard = nullptr;
    int i = std::max(nStart, 0);
    while (i < nCount)
    {
        const std::string_view s = TrimImportLineRight(lines[static_cast<size_t>(i)]);
        if (s.empty())
        {
            ++i;
            continue;
        }
        const int nTabs = LeadingTabs(s);
        if (nTabs < nDepth)
            return i;
        if (nTabs > nDepth)
        {
            if (nTabs > kMaxTextDepth)
                AfxThrowArchiveException(CArchiveException::generic);
            i = BuildTextTree(pPage, lines, i, nTabs, pLastCard, pCollector);
            continue;
        }

        auto* pCard = new COlvoObject(ElementKind::Card, &m_styleTable, kCardChars, kCardLines, kHandleSize);
        pCard->SetCardSizeAndMinimum(settings.CardCharCount, settings.CardLineCount);
        pCard->SetText(CString(s.substr(static_cast<size_t>(nDepth))));
        pCard->SetCardExpand(settings.CardExpand);
        pPage->AppendObject(pCard);
        if (pCollector != nullptr)
            pCollector->push_back(pCard);
        if (pParent != nullptr)
        {
            COlvoObject* pLastChild = pParent->GetChild();
            for (size_t n = 0; pLastChild != nullptr && pLastChild->GetYounger() != nullptr && n < kMaxPageElements;
                 ++n)
                pLastChild = pLastChild->GetYounger();
            if (pLastChild != nullptr)
                pLastChild->SetYounger(pCard);
            else
                pParent->SetChild(pCard);
        }
        pLastCard = pCard;
        ++i;
    }
    return nCount;
}

BOOL COlvoDoc::ImportDorvPage(int nIndex, CArchive& ar)
{
    if (ReadDorvPage(nIndex, ar))
        return TRUE;
    MessageBeep(MB_ICONWARNING);
    AfxMessageBox(LoadResString(40149), MB_OK | MB_ICONWARNING);
    return FALSE;
}

BOOL COlvoDoc::ReadDorvPage(int nIndex, CArchive& ar)
{
    COlvoPage* pPage = GetPage(nIndex);
    if (pPage == nullptr)
        return FALSE;
    CDorvLibrary library;
    if (!library.Load())
        AfxThrowUserException();

    // Read beside the page, into a copy of its record and of the document's
    // styles: a file the loader refuses halfway changes neither. No
    // temporary path: nothing would read the embedded file it extracted.
    COlvoPage read(this, &m_dwMaxObjectId, &kImportNoStop);
    read.GetRecord() = pPage->GetRecord();
    MarkPaperUnwritten(read.GetRecord());
    CStyleTable styles = m_styleTable;
    try
    {
        if (library.LoadDocument(ar, nullptr, &styles, &read, nullptr) < 0)
            return FALSE;
        ScaleWrittenPaper(read.GetRecord(), pPage->GetRecord());

        const std::vector<COlvoObject*> chain = ChainOf(read);
        bool bLeafCard = false;
        for (COlvoObject* p : chain)
        {
            p->SetStyleTable(&styles);
            p->SetHandleSize(COlvoObject::DefaultHandleSize);
            RepairSiblingCycle(&read, p);
            bLeafCard = bLeafCard || (p->IsPlainCard() && p->GetChild() == nullptr);
        }
        // Each leaf card would level the whole chain alike: once is enough,
        // and keeps a page of many cards linear.
        if (bLeafCard)
            chain.front()->UpdateSiblingLevels();
        if (const StyleEntry* pSpine = styles.Find(LoadResString(40329)))
        {
            for (COlvoObject* p : chain)
                if (p->IsFactorLine() && p->GetOwnerID() == 0)
                {
                    p->SetDiagramStyle(pSpine, FALSE);
                    p->SetDocumentStyle(pSpine, FALSE);
                }
        }
        NumberAbove(read, m_dwMaxObjectId);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        return FALSE;
    }

    // The file's page takes the page's place; the page object, its id, its
    // backgrounds and its lists stay.
    m_styleTable = styles;
    const std::vector<COlvoObject*> oldChain = ChainOf(*pPage);
    COlvoObject* pFirst = read.GetFirstObject();
    read.SetObjectList(nullptr);
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
        p->SetStyleTable(&m_styleTable);
    for (COlvoObject* p : oldChain)
        RemoveItemOf(p);
    const LONG nPageId = pPage->GetPageId();
    pPage->GetRecord() = read.GetRecord();
    pPage->SetPageId(nPageId);
    pPage->SetFocusObject(nullptr);
    pPage->GetDocumentOrder().clear();
    pPage->GetPresentationOrder().clear();
    pPage->SetObjectList(pFirst);
    for (COlvoObject* p : oldChain)
        delete p;
    UpdateMaxObjectId(pFirst);
    pPage->UpdateOverviewFlags(false);
    return TRUE;
}

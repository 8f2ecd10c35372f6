// The "Contents" stream of a document and the repairs after reading it.
#include "document/OlvoDoc.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"

#include <cstring>

namespace
{

constexpr char kMagic[4] = {'O', 'l', 'v', 'o'};
// Embedded objects of one document: far more than any real document holds,
// few enough that a damaged count allocates nothing large.
constexpr DWORD kMaxItems = 0xFFFF;
// All embedded items' bytes together.
constexpr ULONGLONG kMaxItemBytes = 1ULL << 30;
// Elements walked on one page or along one sibling chain.
constexpr int kMaxWalk = 1 << 22;

} // namespace

void COlvoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.Write(kMagic, sizeof kMagic);
        ar << static_cast<WORD>(m_nFileVersion);
        m_settings.Serialize(ar, m_nFileVersion != 0);
        m_styleTable.Serialize(ar, m_nFileVersion);
        ar << m_dwViewState;
        m_pages.Serialize(ar, m_settings.Version, m_nFileVersion != 0);
        SerializeItems(ar);
        return;
    }

    SetLoadErrorKind(LoadErrorNone);
    try
    {
        char magic[sizeof kMagic] = {};
        if (ar.Read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0)
        {
            SetLoadErrorKind(LoadErrorNotOurs);
            AfxThrowUserException();
        }
        short nFileVersion = 0;
        ar >> nFileVersion;
        m_nFileVersion = nFileVersion;
        m_settings.Serialize(ar, m_nFileVersion != 0);
        if (m_settings.Version > DocumentSettings::CurrentVersion)
        {
            SetLoadErrorKind(LoadErrorVersion);
            AfxThrowUserException();
        }
        m_styleTable.Serialize(ar, m_nFileVersion);
        // What the program's own styles say about filling and effects wins
        // over what the file kept.
        const CStyleTable& appStyles = GetAppStyleTable();
        for (int i = 0; i < m_styleTable.GetCount(); ++i)
        {
            StyleEntry* pEntry = m_styleTable.GetAt(i);
            if (const StyleEntry* pApp = appStyles.Find(pEntry->Name); pApp != nullptr)
            {
                pEntry->FillRequired = pApp->FillRequired;
                pEntry->NoSpecialEffects = pApp->NoSpecialEffects;
            }
        }
        ar >> m_dwViewState;
        m_bViewStateRead = true;
        m_dwMaxObjectId = 0;
        m_pages.Serialize(ar, m_settings.Version, m_nFileVersion != 0);
        SerializeItems(ar);

        m_bRestoreScrollPos = 1;
        for (int i = 0; i < appStyles.GetCount(); ++i)
            m_styleTable.AddEntry(*appStyles.GetAt(i));
        RepairLoadedPages();
        AttachLoadedItems();
        FinishLoadedPages();
    }
    catch (CException*)
    {
        if (GetLoadErrorKind() == LoadErrorNone)
            SetLoadErrorKind(LoadErrorDamaged);
        throw;
    }
    catch (const std::bad_alloc&)
    {
        if (GetLoadErrorKind() == LoadErrorNone)
            SetLoadErrorKind(LoadErrorDamaged);
        throw;
    }
}

void COlvoDoc::SerializeItems(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<DWORD>(m_items.size());
        for (const auto& pItem : m_items)
        {
            pItem->Serialize(ar);
            if (m_pStorage != nullptr)
                pItem->GetStorage().WriteTo(*m_pStorage->CreateStorage(pItem->GetStorageName()));
        }
        return;
    }
    m_items.clear();
    DWORD nCount = 0;
    ar >> nCount;
    if (nCount > kMaxItems)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ULONGLONG nBudget = kMaxItemBytes;
    for (DWORD i = 0; i < nCount; ++i)
    {
        auto pItem = std::make_unique<COlvoCntrItem>();
        pItem->Serialize(ar);
        if (m_pStorage != nullptr)
        {
            if (CStorage* pStorage = m_pStorage->OpenStorage(pItem->GetStorageName()))
                pItem->GetStorage().CopyFrom(*pStorage, nBudget);
        }
        m_items.push_back(std::move(pItem));
    }
}

bool COlvoDoc::RepairSiblingCycle(COlvoPage* pPage, COlvoObject* pObject)
{
    // The first child met again is found by two walks of the chain (one
    // twice as fast as the other), which need no record of the children
    // seen: a load repairs every element this way.
    COlvoObject* const pFirst = pObject->GetChild();
    auto younger = [](COlvoObject* p) { return p != nullptr ? p->GetYounger() : nullptr; };
    COlvoObject* pSlow = pFirst;
    COlvoObject* pFast = pFirst;
    int nSteps = 0;
    do
    {
        pSlow = younger(pSlow);
        pFast = younger(younger(pFast));
        if (pFast == nullptr || ++nSteps >= kMaxWalk)
            return false;
    } while (pSlow != pFast);
    // The chain runs nLead children before its loop of nLoop children; the
    // child that led back is the last of the loop.
    int nLead = 0;
    COlvoObject* pEntry = pFirst;
    for (COlvoObject* p = pSlow; pEntry != p; pEntry = pEntry->GetYounger(), p = p->GetYounger())
        ++nLead;
    int nLoop = 1;
    COlvoObject* pPrev = pEntry;
    while (pPrev->GetYounger() != pEntry)
    {
        pPrev = pPrev->GetYounger();
        ++nLoop;
    }
    // A walk of kMaxWalk children would not have met it again.
    if (nLead + nLoop >= kMaxWalk)
        return false;
    // Only its own link goes, so the chain keeps every child once.
    pPrev->m_pYounger = nullptr;
    pPrev->m_ObjectData.YoungerID = 0;
    CString strMessage;
    strMessage.Format(LoadProgramString(40420), pPage->GetName(), pObject->GetText());
    AfxMessageBox(strMessage, MB_OK | MB_ICONWARNING);
    return true;
}

void COlvoDoc::RepairLoadedObject(COlvoPage* pPage, COlvoObject* pObject, bool& bRecalcArrows)
{
    pObject->SetStyleTable(&m_styleTable);
    pObject->SetHandleSize(COlvoObject::DefaultHandleSize);
    if (pObject->IsTheme(true))
        pObject->SetDocumentStyleById(40009, FALSE);
    else if (pObject->IsNote(true))
        pObject->SetDocumentStyleById(40010, FALSE);

    if (m_settings.Version == DocumentSettings::OldestVersion && pObject->IsWorkCard(true))
    {
        // The oldest format kept a work card's text in its step-name field.
        const CString strOldText = pObject->GetText();
        char* pszName = pObject->GetStepNameBuffer();
        constexpr size_t kNameSize = sizeof pObject->m_ObjectData.Property.OperationCard.Name;
        const CString strName(pszName, static_cast<int>(strnlen(pszName, kNameSize)));
        pObject->SetText(strName);
        std::memset(pszName, 0, kNameSize);
        pObject->SetStyleById(40109, FALSE);
        pObject->SetDocumentStyleById(40109, FALSE);
        if (strOldText.Find('(') >= 0)
            bRecalcArrows = true;
    }

    if (pObject->IsTheme(true))
        pObject->FitThemeToText();
    else if (pObject->IsNote(true))
        pObject->FitNoteToText(100);
    if (pObject->IsLinkableLine(true))
        pObject->RecalcLinkLine();
    if (pObject->IsGrid(true) && pObject->GetOwner() == nullptr && pObject->GetOwnerID() != 0)
    {
        COlvoObject* pFirst = pPage->GetFirstObject();
        COlvoObject* pOwner = pFirst != nullptr ? pFirst->FindByID(pObject->GetOwnerID()) : nullptr;
        if (pOwner == nullptr)
        {
            pOwner = FindObjectById(pObject->GetOwnerID());
            if (pOwner != nullptr)
                pOwner->SetAttachedGrid(pObject);
        }
        if (pOwner != nullptr)
            pObject->SetOwner(pOwner);
        else
            pObject->m_ObjectData.OwnerID = 0; // names no element of the document
    }
    if (pObject->IsGanttChart())
        pObject->RecalcGanttSchedule();
}

void COlvoDoc::RepairLoadedPages()
{
    const int nPages = m_pages.GetCount();
    for (int i = 0; i < nPages; ++i)
    {
        COlvoPage* pPage = m_pages.GetPage(i);
        bool bRecalcArrows = false;
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < kMaxWalk; p = p->GetNext(), ++n)
        {
            RepairSiblingCycle(pPage, p);
            RepairLoadedObject(pPage, p, bRecalcArrows);
        }
        if (COlvoObject* pFirst = pPage->GetFirstObject())
        {
            pFirst->UpdateSiblingLevels();
            UpdateMaxObjectId(pFirst);
        }
        // Work cards of the oldest format carried their durations in their
        // text: their diagram's times are computed again.
        if (bRecalcArrows)
            RecalcArrowDiagram(pPage);
        if (m_progress)
            m_progress(i + 1, nPages);
    }
}

void COlvoDoc::AttachLoadedItems()
{
    std::erase_if(m_items, [this](std::unique_ptr<COlvoCntrItem>& pItem) {
        COlvoObject* pElement = FindObjectById(pItem->GetItemNumber());
        pItem->SetElement(pElement);
        return pElement == nullptr;
    });
}

void COlvoDoc::FinishLoadedPages()
{
    // File icons without an item keep the picture they were stored with:
    // there is no icon-and-label picture service to draw a new one.
    for (int i = 0; i < m_pages.GetCount(); ++i)
        m_pages.GetPage(i)->UpdateOverviewFlags(true);
}

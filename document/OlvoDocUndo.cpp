// COlvoDoc's undo steps and recovery copies: the document side of
// CUndoStore.
#include "document/OlvoDoc.h"

#include "foundation/files/TempFiles.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"

#include <atomic>

namespace
{

constexpr UINT IDS_UNDO_EDIT = 40240; // the text-edit step, limited when the edit ends
constexpr int kRecoveryInterval = 8;
// The resource library's messages for a failed undo or redo.
constexpr UINT IDS_FILE_NOT_FOUND = 40148;
constexpr UINT IDS_OUT_OF_MEMORY = 40150;
// The program's message for a document that cannot be read.
constexpr UINT IDS_DAMAGED_FILE = 40366;

// A recovery copy runs the document's save, which could record steps of its
// own; one copy at a time, program-wide.
std::atomic<bool> g_bWritingRecoveryCopy{false};

} // namespace

CUndoStore& COlvoDoc::GetUndoStore()
{
    if (!m_pUndo)
        m_pUndo = std::make_unique<CUndoStore>(this);
    return *m_pUndo;
}

BOOL COlvoDoc::RecordUndo(UINT nNameId, BOOL bJoined)
{
    if (nNameId != IDS_UNDO_EDIT)
        ApplyUndoLimit();
    if (--m_nUndoCountdown <= 0)
    {
        m_nUndoCountdown = kRecoveryInterval;
        SaveRecoveryCopy(m_strRecoveryPath.IsEmpty() ? nullptr : m_strRecoveryPath.GetString());
    }
    return GetUndoStore().Push(nNameId, bJoined) ? TRUE : FALSE;
}

void COlvoDoc::ApplyUndoLimit()
{
    GetUndoStore().SetLimit(GetProgramSettings().SystemConfig.UndoCount);
}

void COlvoDoc::DiscardLastUndo()
{
    CUndoStore& store = GetUndoStore();
    store.DeleteStep(store.GetStepCount() - 1);
}

int COlvoDoc::RenameUndoStep(UINT nNameId)
{
    return GetUndoStore().RenameLastStep(nNameId);
}

BOOL COlvoDoc::CanUndo() const
{
    return m_pUndo && m_pUndo->CanUndo() ? TRUE : FALSE;
}

BOOL COlvoDoc::CanRedo() const
{
    return m_pUndo && m_pUndo->CanRedo() ? TRUE : FALSE;
}

int COlvoDoc::Undo()
{
    const int nResult = GetUndoStore().Undo();
    if (nResult == CUndoStore::ResultDone)
        RelinkAfterRestore();
    return nResult;
}

int COlvoDoc::Redo()
{
    const int nResult = GetUndoStore().Redo();
    if (nResult == CUndoStore::ResultDone)
        RelinkAfterRestore();
    return nResult;
}

int COlvoDoc::GetUndoFailure() const
{
    return m_pUndo ? m_pUndo->GetFailure() : CUndoStore::FailureNone;
}

UINT COlvoDoc::GetUndoFailureMessage() const
{
    switch (GetUndoFailure())
    {
    case CUndoStore::FailureFileNotFound:
        return IDS_FILE_NOT_FOUND;
    case CUndoStore::FailureDamaged:
        return IDS_DAMAGED_FILE;
    case CUndoStore::FailureOutOfMemory:
    case CUndoStore::FailureNotSaved:
        return IDS_OUT_OF_MEMORY;
    default:
        return 0;
    }
}

std::vector<CString> COlvoDoc::GetUndoNames() const
{
    return m_pUndo ? m_pUndo->GetUndoNames() : std::vector<CString>();
}

std::vector<CString> COlvoDoc::GetRedoNames() const
{
    return m_pUndo ? m_pUndo->GetRedoNames() : std::vector<CString>();
}

void COlvoDoc::ClearUndo()
{
    if (m_pUndo)
        m_pUndo->Clear();
}

void COlvoDoc::RelinkAfterRestore()
{
    IElementServices* pServices = GetElementServices();
    for (int i = 0; i < m_pages.GetCount(); ++i)
    {
        COlvoPage* pPage = m_pages.GetPage(i);
        for (COlvoObject* p = pPage->GetFirstObject(); p; p = p->GetNext())
        {
            p->SetStyleTable(&m_styleTable);
            p->SetHandleSize(COlvoObject::DefaultHandleSize);
            if (pServices)
                pServices->UpdateLayout(*p, 0);
        }
        pPage->UpdateOverviewFlags(true);
        for (auto& pItem : m_items)
            if (COlvoObject* pElement = pPage->FindObjectById(pItem->GetItemNumber()))
                pItem->SetElement(pElement);
    }
}

CString COlvoDoc::MakeRecoveryCopy(const char* /*pszFolder*/)
{
    // The copy always lies in this instance's private folder, where the next
    // start looks after a crash, whatever folder the caller names.
    if (GetObjectCount() == 0)
        return CString();
    if (m_strRecoveryPath.IsEmpty())
        m_strRecoveryPath = MakeTempFileName("Olvo");
    if (m_strRecoveryPath.IsEmpty())
        return CString();
    SaveRecoveryCopy(m_strRecoveryPath);
    return m_strRecoveryPath;
}

BOOL COlvoDoc::SaveRecoveryCopy(const char* pszPath)
{
    if (!GetProgramSettings().SystemConfig.BackgroundSave)
        return FALSE;
    CString strPath = pszPath != nullptr ? CString(pszPath) : GetProgressFileTemp(m_nRecoveryIndex);
    if (strPath.IsEmpty())
        return FALSE;
    bool bExpected = false;
    if (!g_bWritingRecoveryCopy.compare_exchange_strong(bExpected, true))
        return FALSE;

    // A copy: unpacked records in the current format, and nothing of the
    // document's own state changed.
    const auto nVersion = m_settings.Version;
    const int nFileVersion = m_nFileVersion;
    const BOOL bModified = IsModified();
    const CString strPathName = GetPathName();
    m_settings.Version = 2;
    m_nFileVersion = 0;
    BOOL bSaved = FALSE;
    try
    {
        bSaved = DoSave(strPath, FALSE);
    }
    catch (...)
    {
        m_settings.Version = nVersion;
        m_nFileVersion = nFileVersion;
        g_bWritingRecoveryCopy = false;
        throw;
    }
    m_settings.Version = nVersion;
    m_nFileVersion = nFileVersion;
    if (GetPathName() != strPathName)
        SetPathName(strPathName);
    SetModifiedFlag(bModified);
    g_bWritingRecoveryCopy = false;
    return bSaved;
}

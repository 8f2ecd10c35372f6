/*
 * Holds one document's life: fresh contents, load, save, title and close, plus the list that ties
 * embedded items to their elements. Loading and saving meet in SerializeContents, which runs the
 * same Serialize over the "Contents" stream of a compound file and lends it the root storage
 * through m_pStorage. The reason for a failed load goes into a process-wide value, so it can still
 * be asked for after the document has been reset. DoSave settles name and format version first,
 * then OnSaveDocument writes, and only a successful write touches the title, the recent files and
 * the recovery copy. The size of the last stream read or written is kept to size later buffers.
 */
#include "document/OlvoDoc.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileBytes.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/Profile.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/FileDialog.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(COlvoDoc, CDocument)

namespace
{

// One value for the whole process, not one per document. LoadFromStorage clears it at the start of
// each load, so it describes the latest attempt, and InitContents leaves it alone so that it
// survives the cleanup after a failure.
int g_nLoadError = 0;
// The framework's titles of the save-as and save-copy-as dialogs.
constexpr UINT kIdsSaveFile = 61441;
constexpr UINT kIdsSaveFileCopy = 61444;
// Numbers the captions of new documents for the whole process.
int g_nNewDocumentCount = 0;

// Background pictures of the default forms are files; a page keeps its own
// copy of the bytes. Larger files are not taken as backgrounds.
constexpr ULONGLONG kMaxBackgroundBytes = 64 * 1024 * 1024;

bool HasTmpExtension(const char* pszPath)
{
    return HasFileExtension(pszPath, "tmp");
}

// The file's name as far as the caption field holds it. The field is stored
// in the document, so there a character the program only maps for this run
// becomes "_"; the title shows the name itself.
CString CaptionOfName(const char* pszPath, bool bStored)
{
    // The buffer starts zeroed and at most one byte less than its size is copied, so the text is
    // ended even when a long name is cut.
    char caption[sizeof DocumentSettings::Caption] = {};
    const CString strName = ExtractFileName(pszPath);
    CopyStringTruncated(caption, bStored ? WithoutMappedNameCodes(strName, '_') : strName, sizeof caption - 1);
    return caption;
}

// 0.1 mm of the paper to screen pixels, truncated.
int PaperToPixels(LONG nTenths)
{
    // Wide: the lengths come from files, and 86 times one may not fit.
    return static_cast<int>(static_cast<long long>(nTenths) * 86 / 254);
}

// An empty result is the single sign for no picture: no path, an unreadable file and one above the
// size limit all look the same to the callers.
std::vector<BYTE> ReadBackgroundFile(const CString& strPath)
{
    std::vector<BYTE> bytes;
    // The clear drops whatever a failed read may have left, so a partial picture is never passed
    // on.
    if (strPath.IsEmpty() || !ReadFileBytes(strPath, bytes, kMaxBackgroundBytes))
        bytes.clear();
    return bytes;
}

// The picture of a default form that is a picture background.
std::vector<BYTE> DefaultBackgroundBytes(const FormData& form)
{
    // The form only decides whether a picture is wanted; the path is the diagram background file
    // from the settings, whichever form is passed.
    if (form.Background != PageBackgroundPicture)
        return {};
    return ReadBackgroundFile(GetProgramSettings().DiagramBackgroundFile);
}

// A file in the folder of another running instance, which may have taken
// this "Progress File" entry over; its copy is not ours to delete.
bool IsOtherInstanceFile(const CString& strPath)
{
    const CString strFolder = CInstanceFolder::FolderOfInstanceFile(strPath);
    if (strFolder.IsEmpty())
        return false;
    // The last character of the own temporary folder, its closing separator, is cut before the
    // comparison because the instance folder is compared without one. A file in the own folder is
    // never another instance's, even though that folder is held too.
    const CString strOwn = GetTempFolder();
    if (!strOwn.IsEmpty() && strOwn.Left(strOwn.GetLength() - 1) == strFolder)
        return false;
    // A folder that no running instance holds is a leftover, so its file may be deleted like an
    // own one.
    return CInstanceFolder::IsHeld(strFolder);
}

} // namespace

COlvoObject* FirstVisibleNote(COlvoDoc& doc)
{
    COlvoPage* pPage = doc.GetCurrentPage();
    int n = 0;
    // The walk stops after 4,194,304 objects, so a list whose links run in a circle cannot hang
    // the program; a null page simply gives no note.
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr && n < (1 << 22);
         p = p->GetNext(), ++n)
    {
        if (p->GetKind() == static_cast<int>(ElementKind::Note) && p->IsVisible())
            return p;
    }
    return nullptr;
}

// Fills a note's rows from the settings through four parallel arrays sharing one index. A setting
// without an item name leaves its row hidden with empty texts. Lines is first held to 1 to 4 and
// then lowered by one, so 0 gives 0, 3 gives 2 and 9 gives 3. The note is fitted last, when its
// rows are in place.
void ApplyDataInfoItems(COlvoObject* pNote)
{
    const ProgramSettings& settings = GetProgramSettings();
    char shown[DataInfoItemCount];
    CString names[DataInfoItemCount];
    CString texts[DataInfoItemCount];
    int lines[DataInfoItemCount] = {};
    for (int i = 0; i < DataInfoItemCount; ++i)
    {
        const DataInfoItem& item = settings.DataInfo[i];
        shown[i] = item.Item.IsEmpty() ? 0 : 1;
        if (item.Item.IsEmpty())
            continue;
        names[i] = item.Item;
        FormatDataInfoValue(item.Default, texts[i], settings.Author, settings.Place);
        // Kept as the input line count less one.
        lines[i] = std::clamp(item.Lines, 1, 4) - 1;
    }
    pNote->SetDataInfoItems(shown, names, texts, lines);
    pNote->FitToContent();
}

// ---- construction

COlvoDoc::COlvoDoc()
{
    InitContents();
}

COlvoDoc::~COlvoDoc()
{
    // Items go before pages because each item holds a bare pointer to an element; in this order
    // none is left pointing at an element that is gone.
    m_items.clear();
    m_pages.RemoveAll();
}

// Besides construction, this is the way back after a failed load, so it has to reset whatever a
// half-finished Serialize may have filled: settings, styles, items, identifiers and pages.
void COlvoDoc::InitContents()
{
    m_settings = DocumentSettings();
    m_nFileVersion = 1;
    m_dwViewState = 0;
    m_bViewStateRead = false;
    m_styleTable.Copy(GetAppStyleTable());
    m_items.clear();
    // The counter is zeroed before Init because the page list is given its address and works on
    // this member directly. It must therefore stay in place as long as the pages do.
    m_dwMaxObjectId = 0;
    m_pages.Init(this, &m_dwMaxObjectId, 4);
    const CString strFormat = LoadProgramString(40060);
    for (int i = 0; i < m_pages.GetCount(); ++i)
    {
        COlvoPage* pPage = m_pages.GetPage(i);
        CString strName;
        strName.Format(strFormat, i + 1);
        pPage->SetName(strName);
        InitPageForms(pPage);
    }
    m_bRestoreScrollPos = 0;
}

void COlvoDoc::InitPageForms(COlvoPage* pPage)
{
    const ProgramSettings& settings = GetProgramSettings();
    PageRecord& record = pPage->GetRecord();
    // Embedding and automation starts do not exist here: every start is a
    // normal one.
    record.ModeA.Form = settings.DiagramForm;
    // The form was copied whole from the settings, so its BackgroundData came along. It is cleared
    // here, and the page gets its own bytes through SetBackgroundImage below.
    record.ModeA.Form.BackgroundData = 0;
    record.ModeA.DisplayBasis = settings.WorkSpace.DiagramInitDispBasis;
    // Basis 0 is the one that uses a fixed percentage, so only then is it set to 100; with another
    // basis the record's percentage stays as it was.
    if (record.ModeA.DisplayBasis == 0)
        record.ModeA.Percentage = 100;
    record.ModeC.Form = settings.DocumentForm;
    record.ModeC.Form.BackgroundData = 0;
    record.ModeC.DisplayBasis = settings.WorkSpace.DocumentInitDispBasis;
    if (record.ModeC.DisplayBasis == 0)
        record.ModeC.Percentage = 100;
    std::vector<BYTE> background = DefaultBackgroundBytes(settings.DiagramForm);
    // With no bytes the size must be 0, or the record would announce picture data that the page
    // does not hold. Mode C gets no picture here, so its size is cleared in either case.
    if (!background.empty())
        pPage->SetBackgroundImage(0, std::move(background));
    else
        record.ModeA.Form.BackgroundSize = 0;
    record.ModeC.Form.BackgroundSize = 0;
    const WorkSpaceSettings& ws = settings.WorkSpace;
    // The fourth argument depends on the unit: with a non-zero GridUnit it is the step counted
    // from 0, so a GridStep of 3 is passed as 2; with unit 0 it is GridSize unchanged.
    pPage->SetGrid(ws.Grid, ws.GridUnit, ws.GridType, ws.GridUnit != 0 ? ws.GridStep - 1 : ws.GridSize,
                   static_cast<COLORREF>(ws.GridColor));
    std::memcpy(record.Headings, settings.Headings, sizeof record.Headings);
}

// ---- load errors

int COlvoDoc::GetLoadErrorKind()
{
    return g_nLoadError;
}

void COlvoDoc::SetLoadErrorKind(int nKind)
{
    g_nLoadError = nKind;
}

CString COlvoDoc::FormatLoadErrorMessage(int nKind, const char* pszPath)
{
    // This text serves every kind not listed below, LoadErrorNone included. It is returned as it
    // stands, while the other three are formats that take the path.
    UINT nID = 40369;
    switch (nKind)
    {
    case LoadErrorNotOurs:
        nID = 40367;
        break;
    case LoadErrorVersion:
        nID = 40368;
        break;
    case LoadErrorDamaged:
        nID = 40366;
        break;
    default:
        break;
    }
    const CString strFormat = LoadProgramString(nID);
    if (nID == 40369)
        return strFormat;
    CString strMessage;
    strMessage.Format(strFormat, pszPath != nullptr ? pszPath : "");
    return strMessage;
}

// ---- new, open, save, close

BOOL COlvoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    const ProgramSettings& settings = GetProgramSettings();
    m_settings.Version = DocumentSettings::CurrentVersion;
    CString strCaption;
    // The counter moves only after the framework's part has succeeded, so a failed attempt uses up
    // no number. Numbers are not given back when a document closes.
    strCaption.Format("%s%d", static_cast<const char*>(LoadProgramString(40022)), ++g_nNewDocumentCount);
    CopyStringTruncated(m_settings.Caption, strCaption, sizeof m_settings.Caption - 1);
    m_settings.Reserved0 |= DocumentSettings::ShowCardOwner;
    SetTitle(m_settings.Caption);
    m_info.m_strTitle = m_settings.Caption;
    m_info.m_strAuthor = settings.Author;
    m_info.m_strCompany = settings.Place;
    for (int i = 0; i < m_pages.GetCount(); ++i)
        m_pages.GetPage(i)->SetTheme(m_settings.Caption);
    POSITION pos = GetFirstViewPosition();
    CView* pFirst = pos != nullptr ? GetNextView(pos) : nullptr;
    m_pActiveView = pFirst;
    m_pDiagramView = pFirst;
    // Comes last because a theme object takes the caption as its text and the positions need the
    // page forms.
    AddInitialObjects(m_settings.Caption);
    return TRUE;
}

// Places the automatic objects along the top of the page. Each length is turned into pixels on its
// own and truncated: a width of 2100 with margins of 100 gives 711 - 33 - 33 = 645. A theme 201
// pixels wide is then centred at x = 222, a note of that width goes to the right edge at 444, and
// other kinds start at 0.
void COlvoDoc::AddInitialObjects(const CString& strCaption)
{
    const COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return;
    const PageModeData* pForm = pPage->GetForm();
    const FormData& form = pForm != nullptr ? pForm->Form : pPage->GetRecord().ModeA.Form;
    const int nPrintable =
        PaperToPixels(form.Width) - PaperToPixels(form.Margin.left) - PaperToPixels(form.Margin.right);
    for (WORD nKind : GetProgramSettings().SystemInformation.AutoCreate)
    {
        // The list comes from the settings, so a value outside the known kinds is skipped instead
        // of being made into an object.
        if (nKind < ElementKind::First || nKind > ElementKind::Last)
            continue;
        auto pObject = std::make_unique<COlvoObject>(static_cast<int>(nKind), &m_styleTable);
        int x = 0;
        if (nKind == ElementKind::Theme)
        {
            pObject->SetText(strCaption);
            pObject->FitThemeToText();
            const CRect rc(pObject->m_ObjectData.Rect);
            x = (nPrintable - rc.Width()) / 2;
        }
        else if (nKind == ElementKind::Note)
        {
            ApplyDataInfoItems(pObject.get());
            const CRect rc(pObject->m_ObjectData.Rect);
            x = nPrintable - rc.Width();
        }
        pObject->MoveTo(x, 0);
        // Until this call the unique_ptr frees the object if a step above throws; release then
        // hands ownership to the document.
        AddObject(pObject.release());
    }
}

BOOL COlvoDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    // Set before the load and not taken back on failure, so after a failed open the path still
    // names the file that was tried.
    m_strDocumentPath = lpszPathName;
    GetDocumentFileInfo(lpszPathName, m_info, true);
    POSITION pos = GetFirstViewPosition();
    CView* pFirst = pos != nullptr ? GetNextView(pos) : nullptr;
    m_pActiveView = pFirst;
    m_pDiagramView = pFirst;
    try
    {
        LoadFromStorage(lpszPathName);
    }
    catch (CException* e)
    {
        // A failed load leaves the contents of a fresh document.
        InitContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        // Keeps a more exact kind if the load had already set one. No message is shown on this
        // path, so the kind is what tells the caller why the open failed.
        if (g_nLoadError == LoadErrorNone)
            g_nLoadError = LoadErrorDamaged;
        InitContents();
        return FALSE;
    }
    // Clears any change mark set while the contents were being read. PrepareUndoMemory follows
    // because it needs the stream size that the load has just stored.
    SetModifiedFlag(FALSE);
    PrepareUndoMemory();
    return TRUE;
}

void COlvoDoc::PrepareUndoMemory()
{
    // A snapshot is about the size of the contents; the first edit should
    // not wait for its memory.
    size_t nElements = 0;
    // A negative count is raised to 0 before the cast, since as a size_t it would become an
    // enormous number.
    for (int i = 0; i < GetPageCount(); ++i)
        nElements += static_cast<size_t>(std::max(GetPageObjectCount(i), 0));
    // A quarter is added as room for growth: contents of 400,000 bytes prepare 500,000.
    CUndoStore::PrepareSnapshotMemory(m_nContentsSize + m_nContentsSize / 4, nElements);
}

void COlvoDoc::LoadFromStorage(const char* pszPath)
{
    // Starts from no error, so a failure that sets no kind, such as a file that may not be read,
    // is not mistaken for the result of an earlier load.
    g_nLoadError = LoadErrorNone;
    CRootStorage root;
    CFileException fe;
    if (!root.Open(pszPath, CRootStorage::modeRead, &fe))
    {
        // Not a compound file at all: not one of ours; one that is damaged:
        // damaged. A file that cannot be read at all is none of the
        // stream's kinds.
        if (fe.m_cause == CFileException::invalidFile)
            g_nLoadError = LoadErrorNotOurs;
        else if (fe.m_cause == CFileException::endOfFile)
            g_nLoadError = LoadErrorDamaged;
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, pszPath);
    }
    CStorageStream stream;
    if (!stream.OpenStream(root, "Contents", CFile::modeRead, &fe))
    {
        // A compound file without the stream is someone else's; one whose
        // stream cannot be read is ours, damaged.
        g_nLoadError = fe.m_cause == CFileException::fileNotFound ? LoadErrorNotOurs : LoadErrorDamaged;
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, pszPath);
    }
    SerializeContents(root, stream, CArchive::load);
    m_nContentsSize = static_cast<size_t>(stream.GetLength());
}

void COlvoDoc::SerializeContents(CStorage& root, CFile& stream, UINT nMode)
{
    // The items find their sub-storages through m_pStorage while the
    // stream is read or written, and only then.
    m_pStorage = &root;
    // The destructor clears m_pStorage on an exception as well. The root belongs to the caller,
    // and the pointer would otherwise outlive it.
    struct CStorageScope
    {
        CStorage*& p;
        ~CStorageScope() { p = nullptr; }
    } scope{m_pStorage};
    // With this flag an archive destroyed by an exception does not flush its buffer into the
    // stream. The normal path therefore has to reach Close, which writes out what is still
    // buffered.
    CArchive ar(&stream, nMode | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
}

BOOL COlvoDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    // Kept for the caption only: it must be changed before writing because it is stored in the
    // stream, and both failure paths put the old one back.
    const DocumentSettings saved = m_settings;
    // A save to a ".tmp" name is a side copy: it leaves the caption, the document path and
    // m_bSaved alone and writes no property sets.
    const bool bRealPath = !HasTmpExtension(lpszPathName);
    if (bRealPath)
        CopyStringTruncated(m_settings.Caption, CaptionOfName(lpszPathName, true), sizeof m_settings.Caption - 1);
    try
    {
        SaveToStorage(lpszPathName, bRealPath);
    }
    catch (CException* e)
    {
        std::memcpy(m_settings.Caption, saved.Caption, sizeof m_settings.Caption);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        std::memcpy(m_settings.Caption, saved.Caption, sizeof m_settings.Caption);
        return FALSE;
    }
    CDocument::SetModifiedFlag(FALSE);
    PrepareUndoMemory();
    if (bRealPath)
    {
        m_bSaved = true;
        m_strDocumentPath = lpszPathName;
    }
    // Once the contents are in a file that is not a temporary document, the recovery file is out
    // of date and is deleted. Emptying the path keeps OnCloseDocument from deleting it again.
    if (!m_strRecoveryPath.IsEmpty() && !IsTempDocumentFileName(lpszPathName))
    {
        DeleteFile(m_strRecoveryPath);
        m_strRecoveryPath.Empty();
    }
    return TRUE;
}

void COlvoDoc::SaveToStorage(const char* pszPath, bool bWriteProperties)
{
    CRootStorage root;
    CFileException fe;
    if (!root.Create(pszPath, &fe))
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, pszPath);
    {
        // The inner block ends the stream's life before the property sets are written and the root
        // is committed.
        CStorageStream stream;
        if (!stream.CreateStream(root, "Contents", &fe))
            AfxThrowFileException(fe.m_cause, fe.m_lOsError, pszPath);
        // Reserves the last known size plus an eighth, so 800,000 bytes ask for 900,000. For a
        // document not yet loaded or saved this is only a hint, and the true length is stored
        // after writing.
        stream.Reserve(m_nContentsSize + m_nContentsSize / 8);
        SerializeContents(root, stream, CArchive::store);
        m_nContentsSize = static_cast<size_t>(stream.GetLength());
    }
    if (bWriteProperties)
    {
        // The information goes in with the save itself, so a session that
        // is closed without saving leaves the file as it was.
        CPropertySet summary(FMTID_SummaryInformation);
        summary.SetString(CPropertySet::PIDSI_TITLE, m_info.m_strTitle);
        summary.SetString(CPropertySet::PIDSI_SUBJECT, m_info.m_strSubject);
        summary.SetString(CPropertySet::PIDSI_AUTHOR, m_info.m_strAuthor);
        summary.SetString(CPropertySet::PIDSI_KEYWORDS, m_info.m_strKeywords);
        summary.SetString(CPropertySet::PIDSI_COMMENTS, m_info.m_strComments);
        summary.Save(root);
        CPropertySet document(FMTID_DocSummaryInformation);
        document.SetString(CPropertySet::PIDDSI_CATEGORY, m_info.m_strCategory);
        document.SetString(CPropertySet::PIDDSI_MANAGER, m_info.m_strManager);
        document.SetString(CPropertySet::PIDDSI_COMPANY, m_info.m_strCompany);
        document.Save(root);
    }
    // Must stay the last step: an exception from any step above skips it, so an incomplete file is
    // not committed.
    root.Commit();
}

void COlvoDoc::OnCloseDocument()
{
    // Both values are copied because the members may be gone after the framework's close; the code
    // after that call may use only these locals. Index 0 means the document has no entry in the
    // list.
    const int nRecoveryIndex = m_nRecoveryIndex;
    const CString strRecoveryPath = m_strRecoveryPath;
    // The framework's close may delete this document.
    CDocument::OnCloseDocument();
    if (nRecoveryIndex != 0)
    {
        // Only this entry goes: the entries after it keep their indexes.
        const CString strTemp = GetProgressFileTemp(nRecoveryIndex);
        // When another running instance has taken the entry over, both its file and the entry
        // itself are left in place.
        if (!IsOtherInstanceFile(strTemp))
        {
            DeleteFile(strTemp);
            RemoveProgressFileEntry(nRecoveryIndex);
        }
    }
    if (!strRecoveryPath.IsEmpty())
        DeleteFile(strRecoveryPath);
}

BOOL COlvoDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    // A null and an empty name mean the same: ask the user. bReplace tells a save, after which the
    // document goes on under the new name, from a copy.
    CString strNewName = lpszPathName != nullptr ? CString(lpszPathName) : CString();
    if (strNewName.IsEmpty())
    {
        // The dialog starts from the current path. Only a save proposes a name made from the
        // title; a copy of a document without a path starts with an empty field.
        strNewName = m_strDocumentPath;
        if (bReplace && strNewName.IsEmpty())
            strNewName = ProposeSaveAsName(m_strTitleText, LoadProgramString(40056));
        CString strTitle;
        AfxLoadFrameworkString(bReplace ? kIdsSaveFile : kIdsSaveFileCopy, strTitle);
        const CString strFilter = LoadProgramString(40055);
        // The program's file dialog, as the application installed it.
        const std::unique_ptr<CFileDialog> pDlg = AfxCreateFileDialog(
            FALSE, LoadProgramString(40056), strNewName,
            OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_ENABLESIZING, strFilter);
        pDlg->m_ofn.lpstrTitle = strTitle;
        if (pDlg->DoModal() != IDOK)
            return FALSE;
        strNewName = pDlg->GetPathName();
        // Filter indexes count from 1, so the first filter leaves the version alone and any later
        // one selects the older format.
        if (pDlg->m_ofn.nFilterIndex > 1)
            m_settings.Version = DocumentSettings::OlderVersion;
    }
    // Backup and temporary names skip the question, so saves under them are not held up by a
    // message box. Otherwise Yes keeps the older format, No goes back to the current one, and
    // Cancel ends before anything is written.
    if (m_settings.Version != DocumentSettings::CurrentVersion && !IsBackupFileName(strNewName) &&
        !IsAfxTempFileName(strNewName))
    {
        switch (AfxMessageBox(LoadProgramString(40501), MB_YESNOCANCEL | MB_ICONQUESTION))
        {
        case IDYES:
            break;
        case IDNO:
            m_settings.Version = DocumentSettings::CurrentVersion;
            break;
        default:
            return FALSE;
        }
    }
    if (!OnSaveDocument(strNewName))
        return FALSE;
    if (bReplace)
    {
        m_strPathName = strNewName;
        // For a ".tmp" name the caption was left unchanged by OnSaveDocument and stays the title.
        // For other names the title is taken from the file name afresh, because the stored caption
        // may have "_" in place of mapped characters.
        SetTitle(HasTmpExtension(strNewName) ? CString(m_settings.Caption) : CaptionOfName(strNewName, false));
        // The new name is the most recent file; the old one stays further down.
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(strNewName);
        // The copy in the recovery list follows the document's new contents.
        SaveRecoveryCopy(nullptr);
    }
    return TRUE;
}

BOOL COlvoDoc::DoFileSave()
{
    // A read-only document is never written back to its own path without asking: after the
    // message, the null name brings up the file dialog. Only when that save succeeds is the
    // read-only state lifted, which also renews the title.
    if (!m_bReadOnly)
        return CDocument::DoFileSave();
    if (AfxMessageBox(LoadProgramString(40409), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return FALSE;
    if (!DoSave(nullptr, TRUE))
        return FALSE;
    SetReadOnly(false);
    return TRUE;
}

// Takes the title up to the first space or one of the listed characters and adds the extension:
// "Plan #2" with extension "abc" gives "Plan.abc".
CString COlvoDoc::ProposeSaveAsName(const char* pszTitle, const char* pszExtension)
{
    CString strName;
    const char* p = pszTitle != nullptr ? pszTitle : "";
    while (*p != '\0')
    {
        const BYTE b = static_cast<BYTE>(*p);
        // A two-byte character is copied whole, because its second byte can have the value of a
        // backslash and would otherwise end the name in mid-character. A lead byte at the very end
        // has no partner and is handled as a single character.
        if (IsLeadByte932(b) && p[1] != '\0')
        {
            strName += CString(p, 2);
            p += 2;
            continue;
        }
        if (std::strchr(" #%;/\\", *p) != nullptr)
            break;
        strName += *p;
        ++p;
    }
    if (pszExtension != nullptr && *pszExtension != '\0')
    {
        strName += '.';
        strName += pszExtension;
    }
    return strName;
}

// ---- title and flags

void COlvoDoc::SetTitle(LPCSTR lpszTitle)
{
    // Holds the bare title. The read-only suffix and the " *" mark go only to the framework's
    // title, so they never pile up here or get into a proposed file name.
    m_strTitleText = lpszTitle != nullptr ? lpszTitle : "";
    CDocument::SetTitle(GetPrintTitle());
}

CString COlvoDoc::GetPrintTitle() const
{
    CString strTitle = m_strTitleText;
    if (m_bReadOnly)
        strTitle += LoadProgramString(40410);
    return strTitle;
}

void COlvoDoc::SetReadOnly(bool bReadOnly)
{
    if (bReadOnly == m_bReadOnly)
        return;
    m_bReadOnly = bReadOnly;
    // SetTitle assigns m_strTitleText from its argument, so it is given a copy and not a pointer
    // into that same string.
    SetTitle(CString(m_strTitleText));
}

void COlvoDoc::SetModifiedFlag(BOOL bModified)
{
    CDocument::SetModifiedFlag(bModified);
    // Clearing the flag leaves the shown title alone; the mark goes away with the next SetTitle,
    // as DoSave does after a save.
    if (!bModified || m_bReadOnly || m_strTitleText.IsEmpty())
        return;
    if (m_strTitleText[m_strTitleText.GetLength() - 1] == '*')
        return;
    // Built from the bare title each time, so repeated changes give "Plan *" and never a second
    // mark.
    CDocument::SetTitle(m_strTitleText + " *");
}

void COlvoDoc::SetModified(BOOL bModified)
{
    SetModifiedFlag(bModified);
}

BOOL COlvoDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    // Printing does not exist yet, so nothing defers the close.
    return CDocument::CanCloseFrame(pFrame);
}

void COlvoDoc::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    // Out of memory, and the zero-run reader's damaged block: the open
    // command reports these by the load error kind.
    if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return;
    if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CFileException)))
    {
        const auto* pFileException = static_cast<const CFileException*>(e);
        // Both values must match for silence; a generic error with another system code still gets
        // the framework's message.
        if (pFileException->m_cause == CFileException::generic && pFileException->m_lOsError == -1)
            return;
    }
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

// ---- storage and information

void COlvoDoc::ResetStorage()
{
    // The root storage is not kept open past a load (everything, embedded
    // items too, is read into memory), so forgetting the path is enough for
    // the document never to be written back to it.
    m_strDocumentPath.Empty();
    // With both paths empty, a save without a name cannot fall back on the old file: DoSave
    // proposes a name from the title and asks.
    m_strPathName.Empty();
    m_bEmbedded = FALSE;
}

void COlvoDoc::ResetDocumentInfo()
{
    // Only the path, author and company are reset, the last two to the user's own settings; title,
    // subject, keywords and the other fields stay.
    m_info.m_strPath.Empty();
    m_info.m_strAuthor = GetProgramSettings().Author;
    m_info.m_strCompany = GetProgramSettings().Place;
}

void COlvoDoc::ApplyDefaultBackground()
{
    const FormData& defaults = GetProgramSettings().DiagramForm;
    for (int i = 0; i < m_pages.GetCount(); ++i)
    {
        COlvoPage* pPage = m_pages.GetPage(i);
        FormData& form = pPage->GetRecord().ModeA.Form;
        // A page that already has a background of its own keeps it; only pages without one take
        // the default.
        if (form.Background != PageBackgroundNone)
            continue;
        form.Background = defaults.Background;
        std::memcpy(&form.BackgroundProperty, &defaults.BackgroundProperty, sizeof form.BackgroundProperty);
        // Called for every default, not just pictures: for other kinds, or when the file cannot be
        // read, the bytes are empty.
        pPage->SetBackgroundImage(0, DefaultBackgroundBytes(defaults));
    }
}

bool COlvoDoc::IsTvxDocument() const
{
    // This test and the two after it ask about m_strDocumentPath, the path last opened or saved
    // to, so their answers can change after a save and once ResetStorage has emptied it.
    return IsTvxFile(m_strDocumentPath);
}

bool COlvoDoc::IsOlvDocument() const
{
    return IsOlvFile(m_strDocumentPath);
}

bool COlvoDoc::IsTextFile() const
{
    return IsDvtFile(m_strDocumentPath);
}

const char* COlvoDoc::GetPageName(int nIndex) const
{
    const COlvoPage* pPage = m_pages.GetPage(nIndex);
    // An index without a page gives null, not an empty text, so callers have to test for it;
    // GetPageTheme returns "" in the like case.
    return pPage != nullptr ? pPage->GetName() : nullptr;
}

const char* COlvoDoc::GetPageTheme() const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage != nullptr ? pPage->GetTheme() : "";
}

// ---- embedded items

COlvoCntrItem* COlvoDoc::FindItemOf(const COlvoObject* pObject) const
{
    // Without this test a null object would match an item whose element has not been set yet.
    if (pObject == nullptr)
        return nullptr;
    for (const auto& pItem : m_items)
        if (pItem->GetElement() == pObject)
            return pItem.get();
    return nullptr;
}

COlvoCntrItem* COlvoDoc::CreateContainerItem(COlvoObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    // Keeps to one item per element: a second call for the same object returns the first item
    // unchanged.
    if (COlvoCntrItem* pExisting = FindItemOf(pObject))
        return pExisting;
    auto pItem = std::make_unique<COlvoCntrItem>();
    // The object must already have its final ID, since the number is copied here and not updated
    // later by this class's item functions.
    pItem->SetItemNumber(pObject->GetID());
    pItem->SetElement(pObject);
    m_items.push_back(std::move(pItem));
    // The list owns the item through a unique_ptr, so this pointer stays valid while the list
    // grows, until the item is removed or the contents are reset.
    return m_items.back().get();
}

void COlvoDoc::RemoveItemOf(const COlvoObject* pObject)
{
    // Destroys the item together with the stored data it holds, so pointers from FindItemOf end
    // here. An object without an item changes nothing.
    std::erase_if(m_items, [pObject](const std::unique_ptr<COlvoCntrItem>& p) { return p->GetElement() == pObject; });
}

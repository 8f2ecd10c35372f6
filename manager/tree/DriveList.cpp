#include "manager/tree/DriveList.h"

#include "framework/core/CodePage.h"
#include "framework/os/MountedVolumes.h"
#include "framework/win/Wnd.h"
#include "manager/tree/DriveInfo.h"
#include "manager/tree/FolderItems.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace
{

CDriveList* g_pProgramList = nullptr;

} // namespace

CDriveList::CDriveList() = default;

CDriveList::~CDriveList()
{
    Join(true);
    if (g_pProgramList == this)
        g_pProgramList = nullptr;
}

CDriveList* CDriveList::GetProgramList()
{
    return g_pProgramList;
}

void CDriveList::SetProgramList(CDriveList* pList)
{
    g_pProgramList = pList;
}

std::vector<CDriveNode> CDriveList::ListDrives(const std::atomic<bool>* pStop)
{
    std::vector<CDriveNode> drives;
    for (const CMountedVolume& volume : ListMountedVolumes())
    {
        if ((pStop != nullptr && pStop->load()) || drives.size() >= kMaxDrives)
            break;
        CDriveNode node;
        BYTE bCasePreserved = 0;
        int nKind = kKindNone;
        const BOOL bRead = GetDriveInfo(volume, nKind, node.strName, node.strTypeText, bCasePreserved);
        if (nKind == kKindNone || !DriveRootPath(volume, node.strPath))
            continue;
        node.nImage = node.nSelectedImage = nKind;
        node.bKeepCase = bCasePreserved != 0;
        if (nKind == kKindCdRom && bRead)
            node.children = ListDriveFolders(node.strPath, node.bKeepCase, pStop);
        drives.push_back(std::move(node));
    }
    return drives;
}

std::vector<CDriveNode> CDriveList::ListDriveFolders(const CString& strRoot, bool bKeepCase,
                                                     const std::atomic<bool>* pStop)
{
    std::vector<CDriveNode> folders;
    QDir root(ToQString(strRoot));
    const QFileInfoList entries =
        root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries)
    {
        if ((pStop != nullptr && pStop->load()) || folders.size() >= kMaxDriveFolders)
            break;
        if (entry.isSymLink())
            continue;
        CDriveNode node;
        bool bLossless = true;
        node.strPath = NameFromQString(entry.absoluteFilePath(), &bLossless);
        if (!bLossless)
            continue; // a path the program cannot hold would name another folder
        DescribeFolderItem(NameFromQString(entry.fileName()), node.strPath, bKeepCase, node.strName, node.nImage,
                           node.nSelectedImage);
        node.bKeepCase = bKeepCase;
        folders.push_back(std::move(node));
    }
    return folders;
}

void CDriveList::Build()
{
    Join(true);
    m_drives = ListDrives(nullptr);
    m_bReady = true;
}

void CDriveList::Start(CWnd* pNotify, UINT nMessage)
{
    if (m_pThread != nullptr)
        return;
    m_bStop = false;
    m_pReceiver = std::make_unique<QObject>();
    QObject* pReceiver = m_pReceiver.get();
    m_pThread = QThread::create([this, pReceiver, pNotify, nMessage] {
        std::vector<CDriveNode> drives = ListDrives(&m_bStop);
        if (m_bStop.load())
            return;
        m_drives = std::move(drives);
        // The windows are the main thread's: the end is queued there and
        // posted to the window; a receiver gone with the list drops it.
        QMetaObject::invokeMethod(
            pReceiver, [pNotify, nMessage] { pNotify->PostMessage(nMessage); }, Qt::QueuedConnection);
    });
    m_pThread->start();
}

void CDriveList::Join(bool bStop)
{
    if (m_pThread != nullptr)
    {
        if (bStop)
            m_bStop = true;
        m_pThread->wait();
        delete m_pThread;
        m_pThread = nullptr;
        if (!m_bStop.load())
            m_bReady = true;
    }
    m_pReceiver.reset();
}

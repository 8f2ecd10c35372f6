// The drive list the main frame reads ahead at start-up on a worker, which
// the folder tree shows below the computer: every drive (GetDriveInfo) and,
// for a CD, its first-level folders, since reading a disc later is slow.
// The frame starts it; when it is complete the frame is posted a message on
// the main thread and joins the worker (Join), and the tree reads the list
// of the program's frame (GetProgramList).
#pragma once

#include "framework/core/String.h"

#include <atomic>
#include <memory>
#include <vector>

class CWnd;
class QObject;
class QThread;

// A drive of the folder tree, or a first-level folder of one.
struct CDriveNode
{
    CString strName;
    int nImage = 0;
    int nSelectedImage = 0;
    CString strPath;
    CString strTypeText; // empty for a folder
    bool bKeepCase = false;
    std::vector<CDriveNode> children;
};

class CDriveList
{
public:
    // More mounted volumes, or first-level folders of a CD, than this are
    // not listed.
    static constexpr size_t kMaxDrives = 256;
    static constexpr size_t kMaxDriveFolders = 4096;

    CDriveList();
    ~CDriveList();
    CDriveList(const CDriveList&) = delete;
    CDriveList& operator=(const CDriveList&) = delete;

    // Lists on a worker, then posts nMessage to the window (once).
    void Start(CWnd* pNotify, UINT nMessage);
    // Lists at once, on the caller's thread.
    void Build();
    // Joins the worker (asking it to stop first when bStop); the list stands
    // complete after a worker that was not stopped.
    void Join(bool bStop);
    bool IsReady() const { return m_bReady.load(); }
    const std::vector<CDriveNode>& GetDrives() const { return m_drives; }

    static std::vector<CDriveNode> ListDrives(const std::atomic<bool>* pStop);
    static std::vector<CDriveNode> ListDriveFolders(const CString& strRoot, bool bKeepCase,
                                                    const std::atomic<bool>* pStop);

    // The list of the program's main frame (null while there is none).
    static CDriveList* GetProgramList();
    static void SetProgramList(CDriveList* pList);

private:
    std::vector<CDriveNode> m_drives;
    std::atomic<bool> m_bReady{false};
    std::atomic<bool> m_bStop{false};
    QThread* m_pThread = nullptr;
    std::unique_ptr<QObject> m_pReceiver;
};

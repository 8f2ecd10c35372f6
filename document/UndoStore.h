// CUndoStore: a document's undo history as whole-document snapshots. Before
// each undoable change the pages and their elements are coded into memory on
// the main thread, their records zero-run packed as a packed document stores
// them, and a writer thread writes the bytes to a file of its own in this
// instance's private temporary folder; undo and redo read a file back into
// new pages and put them in place only when the whole file was read, so a
// failed undo or redo leaves the document and its history as they were.
//
// Writers never touch the document: each writes its own copy, then hands it
// to a queue the main thread empties (ProcessFinishedJobs, one job per idle
// pass). A write that failed drops its step from the history when its job
// comes back, so no step remains that cannot be restored.
//
// Linux has no unprivileged way to raise a thread above normal priority:
// writers run under SCHED_BATCH (background work the scheduler does not let
// preempt interactive threads), and "raising" a writer that undo waits for
// puts it back to the normal policy.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>
#include <vector>

class CArchive;
class COlvoDoc;

class CUndoStore
{
public:
    // Why the last undo or redo did not happen.
    enum Failure
    {
        FailureNone = 0,
        FailureFileNotFound = 1, // the step's snapshot file is gone or cannot be opened
        FailureDamaged = 2,      // the file is there but cannot be read as a snapshot
        FailureOutOfMemory = 3,  // the pages could not be made
        FailureNotSaved = 4,     // the state before the undo could not be written
    };

    // What Undo and Redo answer.
    enum Result
    {
        ResultDone = 0,
        ResultPosted = 1, // a writer is still running; the command was posted again
        ResultFailed = 2, // see GetFailure; the document and the history are untouched
    };

    explicit CUndoStore(COlvoDoc* pDoc);
    // Deletes every snapshot file of the store (writers still running
    // delete theirs when they end).
    ~CUndoStore();
    CUndoStore(const CUndoStore&) = delete;
    CUndoStore& operator=(const CUndoStore&) = delete;

    // Records a step named by string nNameId, before the change. A history
    // with redo steps is discarded first. False, nothing recorded, when the
    // snapshot could not be taken.
    bool Push(UINT nNameId, BOOL bJoined);
    // Makes room for one more step under a limit of n (at least 1): the
    // oldest steps go until n - 1 remain.
    void SetLimit(int n);
    // Deletes step i and its file; the position follows.
    void DeleteStep(int i);
    void Clear();
    // Renames the step just below the position; answers the position.
    int RenameLastStep(UINT nNameId);

    int Undo();
    int Redo();
    Failure GetFailure() const { return m_failure; }
    bool CanUndo() const { return m_nPosition > 0; }
    bool CanRedo() const { return m_nPosition < GetStepCount(); }
    // Names of the steps an undo (newest first) or a redo (oldest first)
    // would reach, joined steps left out.
    std::vector<CString> GetUndoNames() const;
    std::vector<CString> GetRedoNames() const;

    int GetStepCount() const { return static_cast<int>(m_steps.size()); }
    int GetPosition() const { return m_nPosition; }
    // The file of step i ("" outside the history), and the file of the state
    // before the first undo since the last change ("" when none).
    CString GetStepFile(int i) const;
    const CString& GetCurrentStateFile() const { return m_strCurrent; }

    // Copies the pages now and starts a writer for them; answers the file's
    // name, or "" when no file could be made or, with too little memory to
    // copy, the file could not be written at once.
    CString TakeSnapshot();
    // Reads a snapshot into new pages and puts them in place of the
    // document's; false (see GetFailure) leaves the document untouched.
    bool RestoreSnapshot(const CString& strFile);

    // ---- program-wide
    // Writers not yet finished (of every document).
    static int GetBusyCount();
    // Destroys finished jobs (at most nMax; all with a negative nMax) and
    // drops the steps whose write failed. The idle handler calls it with 1;
    // answers whether finished jobs remain.
    static bool ProcessFinishedJobs(int nMax);
    // Asks running writers, and those started until the next resume or wait,
    // to stop early (the main frame is closing).
    static void StopWriters();
    // Lets writers write again (closing the main frame was cancelled).
    static void ResumeWriters();
    // Waits until no writer runs, then destroys every finished job; writers
    // started afterwards write again. Exit and tests call it.
    static void WaitForWriters();
    // Writers started while held wait before writing until released (tests
    // hold them to see what an undo does while one runs). Release before
    // waiting for writers.
    static void HoldWriters(bool bHold);
    // Deletes every snapshot file of the temporary folder, and of folders of
    // instances that have ended ("Olvo*.undo").
    static void DeleteSnapshotFiles();
    // Readies memory for the next snapshot (about nBytes, and the coding of
    // nElements records) on a thread of its own, so that the first snapshot
    // after a large document is opened or saved does not wait for fresh
    // pages. Never waits; a snapshot taken before the memory is ready does
    // without it.
    static void PrepareSnapshotMemory(size_t nBytes, size_t nElements);
    // Waits until memory being readied is ready (tests and benchmarks).
    static void WaitForSnapshotMemory();

    struct Job;
    struct Tracker;

private:
    struct Step
    {
        CString strFile;
        BOOL bJoined = FALSE;
        CString strName;
    };

    int RestoreStep(int nTarget, const CString& strFile);
    void DropFailedWrite(const CString& strFile);
    void DeleteFiles(bool bWithSteps);

    COlvoDoc* m_pDoc;
    std::vector<Step> m_steps;
    int m_nPosition = 0;
    CString m_strCurrent;
    bool m_bCurrentLost = false;
    Failure m_failure = FailureNone;
    std::shared_ptr<Tracker> m_pTracker;
};

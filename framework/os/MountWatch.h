// Hears when a volume is mounted or unmounted: the process's mount table is
// read again every few seconds on the thread's event loop, and a change of
// its text calls the function. Reading the table never waits on a volume,
// so a dead network mount cannot hold the program up.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QTimer;

class CMountWatch
{
public:
    static constexpr int kDefaultIntervalMs = 3000;
    // The table is cut at this size; a change beyond it goes unnoticed.
    static constexpr long long kMaxTableBytes = 1 << 20;

    CMountWatch();
    ~CMountWatch();
    CMountWatch(const CMountWatch&) = delete;
    CMountWatch& operator=(const CMountWatch&) = delete;

    // Starts (or starts again) to watch pszTable (a path); the table's text
    // now is the one later reads are compared with.
    void Start(std::function<void()> onChange, const char* pszTable = "/proc/self/mountinfo",
               int nIntervalMs = kDefaultIntervalMs);
    void Stop();
    // Reads the table now and calls the function when it changed (the
    // timer's work).
    void Check();

private:
    std::string ReadTable() const;

    std::function<void()> m_onChange;
    std::string m_strTable;
    std::string m_strLast;
    std::unique_ptr<QTimer> m_pTimer;
};

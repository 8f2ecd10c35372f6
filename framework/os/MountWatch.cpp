/*
 * Polls a mount table by comparing its whole text with the text of the previous read. Start takes
 * the first reading and arms a timer whose ticks run Check. Stop only halts the timer, and a later
 * Start reuses it.
 */
#include "framework/os/MountWatch.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>

CMountWatch::CMountWatch() = default;

// Defined here because the unique_ptr must see the complete QTimer to delete it.
CMountWatch::~CMountWatch() = default;

void CMountWatch::Start(std::function<void()> onChange, const char* pszTable, int nIntervalMs)
{
    m_onChange = std::move(onChange);
    m_strTable = pszTable != nullptr ? pszTable : "";
    m_strLast = ReadTable();
    if (!m_pTimer)
    {
        m_pTimer = std::make_unique<QTimer>();
        QObject::connect(m_pTimer.get(), &QTimer::timeout, [this] { Check(); });
    }
    m_pTimer->start(nIntervalMs > 0 ? nIntervalMs : kDefaultIntervalMs);
}

void CMountWatch::Stop()
{
    if (m_pTimer)
        m_pTimer->stop();
}

void CMountWatch::Check()
{
    std::string strNow = ReadTable();
    if (strNow == m_strLast)
        return;
    // Stored before the call, so a callback that itself runs Check compares with the new text.
    m_strLast = std::move(strNow);
    if (m_onChange)
        m_onChange();
}

std::string CMountWatch::ReadTable() const
{
    // Files under /proc report no size: read until the end or the cap.
    std::string text;
    if (m_strTable.empty())
        return text;
    FILE* pFile = std::fopen(m_strTable.c_str(), "rbe");
    if (pFile == nullptr)
        return text;
    char buffer[4096];
    size_t n = 0;
    while (static_cast<long long>(text.size()) < kMaxTableBytes &&
           (n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
        text.append(buffer, std::min(n, static_cast<size_t>(kMaxTableBytes - static_cast<long long>(text.size()))));
    std::fclose(pFile);
    return text;
}

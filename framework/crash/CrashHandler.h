// The crash handler: fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) write a text report before the process ends, then start a fresh
// process that shows the report to the user.
//
// A signal can arrive with any lock of the process held, so the handler only
// writes: every text it needs is formed beforehand (CCrashSetup and
// SetCrashReportTexts) and copied into fixed storage; at the fault it reads
// the clock, the memory counters of /proc, the registers and the stack, and
// uses async-signal-safe calls alone.
//
// The report: the system report (date, the texts before the memory lines,
// the memory lines, the texts after them); an empty line; a line of 81 "-";
// the same dash line and an empty line (the user's description is put
// between the two later); the fault and an empty line; the registers and an
// empty line; the stack, one line per frame.
//
// Where this differs: the report is created exclusively with mode 0600 (a
// file already there, or a link, makes it fail); a failure to create it is
// told on standard error and the signal takes its normal course. A second
// fault, in the handler or in another thread, ends the process at once: the
// handlers are reset to the default action first. After the report process
// has taken the file the signal is raised again with its default action, so
// whoever waits for the process sees what ended it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Lines of the report: 81 dashes.
inline constexpr int kCrashDashCount = 81;

struct CCrashSetup
{
    // The report file (a full name); nothing is written when empty.
    std::string reportPath;
    // The program started after the report is written (a full name), with
    // args as its argv (argv[0] first; the program's name when empty),
    // followed by the report's path and the number of a descriptor the
    // program writes one byte to (or closes) once it has taken the file.
    // None is started when empty.
    std::string program;
    std::vector<std::string> args;
    // How long the handler waits for that byte.
    int nAckTimeoutMs = 30000;
};

// Installs the handlers for the five signals (again: replaces the setup).
// False when the setup does not fit the fixed storage.
bool InstallCrashHandler(const CCrashSetup& setup);

// The prepared parts of the system report: pszBeforeMemory follows the date
// line (user, company, processor), pszAfterMemory follows the memory lines
// (system, display, modules). Longer texts are cut at a line end.
void SetCrashReportTexts(const char* pszBeforeMemory, const char* pszAfterMemory);
// The local time's offset from UTC in seconds, taken when the texts are
// set; a change of daylight saving after that is not seen.
void SetCrashReportUtcOffset(long nSeconds);

// Writes the system report to a descriptor; async-signal-safe. False when a
// write failed.
bool WriteCrashSystemReport(int fd);

// The memory amount as the file lists show sizes ("512B", "999KB",
// "1,234KB", "16,307,412KB", groups of three as far as needed) into buf
// (NUL-ended, cut to nSize); async-signal-safe.
void FormatCrashMemoryAmount(unsigned long long nBytes, char* buf, size_t nSize);

// The date line's text for a time and UTC offset: "%Y/%m/%d(%A) %H:%M:%S"
// with English weekday names; async-signal-safe.
void FormatCrashDate(long long nUtcSeconds, long nOffset, char* buf, size_t nSize);

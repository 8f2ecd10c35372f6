/*
 * Catches fatal signals, writes a crash report to a file and hands that file to a separate report
 * program. InstallCrashHandler copies the paths and arguments into static storage and registers
 * OnFatalSignal; the two SetCrashReport functions supply the texts and the clock offset that the
 * report shows. At a fault, OnFatalSignal restores the default actions, writes the report, starts
 * the reporter, waits for its answer and raises the signal again. The fault may have struck while
 * a lock was held or the heap was damaged, so the handler's path works with static and stack
 * buffers and avoids stdio, the heap and the locale.
 */
#include "framework/crash/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace
{

// InstallCrashHandler and ResetHandlers both walk this list, so a signal added here is caught and
// released alike. SignalName needs a matching case.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxArgs = 8;
constexpr size_t kMaxArgBytes = 4096;
constexpr size_t kMaxFrames = 128;
constexpr size_t kBeforeBytes = 2048;
constexpr size_t kAfterBytes = 48 * 1024;
// Everything the handler calls must fit in this stack: WriteMemoryLines alone puts two 8192-byte
// buffers on it, next to the writer's 1024 bytes and up to 128 frame pointers.
constexpr size_t kAltStackBytes = 256 * 1024;

// Everything the handler reads, copied in before any fault. The texts live
// in two slots: a new text goes to the slot not in use, which then becomes
// current, so a fault while the texts change still reads whole ones.
struct Texts
{
    char before[kBeforeBytes];
    char after[kAfterBytes];
};
Texts g_texts[2];
std::atomic<int> g_nCurrentTexts{0};
std::atomic<long> g_nUtcOffset{0};

char g_reportPath[kMaxPath];
char g_program[kMaxPath];
char g_argBytes[kMaxArgBytes];
// The reporter's argument list: up to kMaxArgs entries from the setup, then the report path, the
// descriptor number and the closing null, which StartReporter adds at the fault.
char* g_argv[kMaxArgs + 5];
size_t g_nArgs = 0;
int g_nAckTimeoutMs = 30000;
unsigned long long g_nVirtualTotal = 0;
void* g_pAltStack = nullptr;
std::atomic<int> g_nEntered{0};

// ---- writing without the C library's buffers or locale

// Decimal digits of n through out.Char, right-aligned in nWidth with cPad.
template <class Out> void PutNumber(Out& out, unsigned long long n, int nWidth, char cPad)
{
    // A 64-bit value has at most 20 digits. They come out lowest first and are sent in reverse;
    // the do-while gives zero its one digit. With width 2 and '0', 7 becomes "07", while a number
    // wider than nWidth is written in full.
    char digits[24];
    int k = 0;
    do
    {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = k; i < nWidth; ++i)
        out.Char(cPad);
    while (k > 0)
        out.Char(digits[--k]);
}

// Collects output in a member buffer and sends it with write. The bytes reach the descriptor only
// when the buffer fills, on Flush or on destruction, so flush or destroy the writer before writing
// to the same descriptor by other means.
class CSafeWriter
{
public:
    explicit CSafeWriter(int fd) : m_fd(fd) {}
    ~CSafeWriter() { Flush(); }
    CSafeWriter(const CSafeWriter&) = delete;
    CSafeWriter& operator=(const CSafeWriter&) = delete;

    bool Ok() const { return m_bOk; }
    void Bytes(const char* p, size_t n)
    {
        while (n > 0)
        {
            if (m_nUsed == sizeof(m_buf))
                Flush();
            const size_t k = n < sizeof(m_buf) - m_nUsed ? n : sizeof(m_buf) - m_nUsed;
            std::memcpy(m_buf + m_nUsed, p, k);
            m_nUsed += k;
            p += k;
            n -= k;
        }
    }
    void Text(const char* p) { Bytes(p, std::strlen(p)); }
    void Char(char c) { Bytes(&c, 1); }
    // Decimal, right-aligned in nWidth with cPad.
    void Number(unsigned long long n, int nWidth = 0, char cPad = ' ') { PutNumber(*this, n, nWidth, cPad); }
    void Hex(unsigned long long n, int nDigits)
    {
        static const char kHex[] = "0123456789ABCDEF";
        for (int i = nDigits - 1; i >= 0; --i)
            Char(kHex[(n >> (i * 4)) & 0xF]);
    }
    void Flush()
    {
        // write may take only part of the buffer or be interrupted by a signal, so the loop goes
        // on from the bytes already done.
        size_t done = 0;
        while (done < m_nUsed)
        {
            const ssize_t n = write(m_fd, m_buf + done, m_nUsed - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                // The failure is remembered for Ok, and the rest of this buffer is dropped.
                m_bOk = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Reset after a failure too: with the buffer left full, Bytes would find no room and loop
        // for ever.
        m_nUsed = 0;
    }

private:
    int m_fd;
    char m_buf[1024];
    size_t m_nUsed = 0;
    bool m_bOk = true;
};

// A text built in a fixed buffer, cut at its end.
class CSafeText
{
public:
    CSafeText(char* buf, size_t nSize) : m_buf(buf), m_nSize(nSize)
    {
        if (m_nSize > 0)
            m_buf[0] = '\0';
    }
    void Char(char c)
    {
        // One byte stays reserved for the terminator, so a 40-byte buffer holds 39 characters. The
        // sum on the left also keeps a size of zero from wrapping.
        if (m_nUsed + 1 < m_nSize)
        {
            m_buf[m_nUsed++] = c;
            m_buf[m_nUsed] = '\0';
        }
    }
    void Text(const char* p)
    {
        while (*p != '\0')
            Char(*p++);
    }
    // Decimal, zero-padded to nWidth.
    void Number(unsigned long long n, int nWidth = 0) { PutNumber(*this, n, nWidth, '0'); }

private:
    char* m_buf;
    size_t m_nSize;
    size_t m_nUsed = 0;
};

// Unlike CSafeText this refuses a text that does not fit with its terminator, since a cut path
// would name another file. Null counts as an empty text, and dst is untouched on failure.
bool CopyText(char* dst, size_t nSize, const char* src)
{
    const size_t n = src != nullptr ? std::strlen(src) : 0;
    if (n >= nSize)
        return false;
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
    return true;
}

// Copies src, cut after the last whole line that fits.
void CopyLines(char* dst, size_t nSize, const char* src)
{
    size_t n = src != nullptr ? std::strlen(src) : 0;
    if (n >= nSize)
    {
        // With nSize 8, "abc\ndefgh" starts from 7 bytes and steps back to 4, leaving "abc\n". If
        // no line end lies within the limit, the result is empty.
        n = nSize - 1;
        while (n > 0 && src[n - 1] != '\n')
            --n;
    }
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// ---- what the handler reads at the fault

// Reads a small /proc file whole into buf; its length, or 0.
size_t ReadSmallFile(const char* path, char* buf, size_t nSize)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t used = 0;
    // One byte is kept for the terminator, and reading goes on until the end of the file because
    // one read may return less than asked. A longer file is cut at nSize - 1 bytes.
    while (used + 1 < nSize)
    {
        const ssize_t n = read(fd, buf + used, nSize - 1 - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    close(fd);
    buf[used] = '\0';
    return used;
}

// The "kB" value of a "Key:  123 kB" line, in bytes; false when absent.
bool ProcValue(const char* text, const char* key, unsigned long long* pBytes)
{
    const size_t nKey = std::strlen(key);
    for (const char* line = text; *line != '\0';)
    {
        // The colon must follow at once, so a key does not match a longer one that merely begins
        // with it.
        if (std::strncmp(line, key, nKey) == 0 && line[nKey] == ':')
        {
            const char* p = line + nKey + 1;
            while (*p == ' ' || *p == '\t')
                ++p;
            unsigned long long n = 0;
            bool bDigit = false;
            // The limit stops the digits before anything can overflow: n stays below about 10 *
            // 2^50, which still fits in 64 bits after the multiplication by 1024.
            while (*p >= '0' && *p <= '9' && n < (1ULL << 50))
            {
                n = n * 10 + static_cast<unsigned>(*p++ - '0');
                bDigit = true;
            }
            *pBytes = n * 1024;
            return bDigit;
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr)
            break;
        line = next + 1;
    }
    return false;
}

void WriteMemoryLines(CSafeWriter& out)
{
    char info[8192];
    ReadSmallFile("/proc/meminfo", info, sizeof(info));
    unsigned long long total = 0, avail = 0, swapTotal = 0, swapFree = 0, vmSize = 0;
    ProcValue(info, "MemTotal", &total);
    // MemAvailable counts memory the kernel can reclaim; a kernel that does not report it leaves
    // MemFree as the nearest figure.
    if (!ProcValue(info, "MemAvailable", &avail))
        ProcValue(info, "MemFree", &avail);
    ProcValue(info, "SwapTotal", &swapTotal);
    ProcValue(info, "SwapFree", &swapFree);
    char status[8192];
    ReadSmallFile("/proc/self/status", status, sizeof(status));
    ProcValue(status, "VmSize", &vmSize);
    const unsigned long long virtualTotal = g_nVirtualTotal;
    // The values are unsigned, so a size above the limit must give 0 here instead of wrapping to a
    // huge number.
    const unsigned long long virtualFree = virtualTotal > vmSize ? virtualTotal - vmSize : 0;
    // The share in use, rounded down: with 8 GB in total and 6 GB available it is 25. The checks
    // prevent a division by zero and a negative difference.
    const unsigned long long load = total > 0 && avail <= total ? (total - avail) * 100 / total : 0;

    struct Line
    {
        const char* label;
        unsigned long long value;
    };
    const Line lines[] = {
        {"              Total physical memory: ", total},        {"              Free physical memory:  ", avail},
        {"              Total paging file:     ", swapTotal},    {"              Free paging file:      ", swapFree},
        {"              Total virtual memory:  ", virtualTotal}, {"              Free virtual memory:   ", virtualFree},
    };
    out.Text("Memory      :\n");
    for (const Line& line : lines)
    {
        char amount[40];
        FormatCrashMemoryAmount(line.value, amount, sizeof(amount));
        out.Text(line.label);
        // Right-aligns the amount in 12 columns; a longer one is written whole and pushes the line
        // out.
        for (size_t i = std::strlen(amount); i < 12; ++i)
            out.Char(' ');
        out.Text(amount);
        out.Char('\n');
    }
    out.Text("              Memory in use:         ");
    out.Number(load, 10);
    out.Text("%\n");
}

const char* SignalName(int sig)
{
    switch (sig)
    {
    case SIGSEGV:
        return "SIGSEGV (segmentation fault)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "signal";
    }
}

void WriteFault(CSafeWriter& out, int sig, const siginfo_t* info)
{
    // Moves past each slash to end at the file name. An empty program path, or one ending in a
    // slash, gives the general wording instead.
    const char* base = g_program;
    for (const char* p = g_program; *p != '\0'; ++p)
        if (*p == '/')
            base = p + 1;
    out.Text(*base != '\0' ? base : "The program");
    out.Text(" caused ");
    out.Text(SignalName(sig));
    if (info != nullptr)
    {
        out.Text(", code ");
        // Number takes unsigned values, so the sign is written apart: -6 becomes '-' and 6.
        // Widening to long long first keeps the negation from overflowing.
        if (info->si_code < 0)
        {
            out.Char('-');
            out.Number(static_cast<unsigned long long>(-static_cast<long long>(info->si_code)));
        }
        else
            out.Number(static_cast<unsigned long long>(info->si_code));
        // An abort is no memory access and has no fault address to show.
        if (sig != SIGABRT)
        {
            out.Text(", at address ");
            out.Hex(reinterpret_cast<uintptr_t>(info->si_addr), static_cast<int>(sizeof(void*) * 2));
        }
    }
    out.Text(".\n");
}

void WriteRegisters(CSafeWriter& out, const void* context)
{
#if defined(__x86_64__)
    if (context != nullptr)
    {
        const auto* uc = static_cast<const ucontext_t*>(context);
        struct Reg
        {
            const char* name;
            int index;
        };
        static const Reg regs[] = {
            {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI}, {"RDI", REG_RDI},
            {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"R8", REG_R8},   {"R9", REG_R9},   {"R10", REG_R10}, {"R11", REG_R11},
            {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15}, {"RIP", REG_RIP}, {"EFL", REG_EFL},
        };
        int col = 0;
        for (const Reg& reg : regs)
        {
            // The separator goes before each register but the first, four to a row: the 18
            // registers fill four rows and leave RIP and EFL on a fifth.
            if (col > 0)
                out.Text(col % 4 == 0 ? "\n" : "  ");
            ++col;
            out.Text(reg.name);
            out.Char('=');
            out.Hex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[reg.index]), 16);
        }
        out.Char('\n');
        return;
    }
#elif defined(__aarch64__)
    if (context != nullptr)
    {
        const auto* uc = static_cast<const ucontext_t*>(context);
        for (int i = 0; i < 31; ++i)
        {
            out.Char('X');
            out.Number(static_cast<unsigned long long>(i));
            out.Char('=');
            out.Hex(uc->uc_mcontext.regs[i], 16);
            // X30 is followed by two spaces, as 30 % 4 is 2, so SP and PC continue its row.
            out.Text(i % 4 == 3 ? "\n" : "  ");
        }
        out.Text("SP=");
        out.Hex(uc->uc_mcontext.sp, 16);
        out.Text("  PC=");
        out.Hex(uc->uc_mcontext.pc, 16);
        out.Char('\n');
        return;
    }
#else
    (void)context;
#endif
    out.Text("Registers: not available\n");
}

// Without this, the raise that ends OnFatalSignal would enter the handler again instead of ending
// the process.
void ResetHandlers()
{
    struct sigaction dfl
    {
    };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &dfl, nullptr);
}

// Starts the report program and waits until it has taken the file.
void StartReporter()
{
    if (g_program[0] == '\0')
        return;
    int ack[2];
    if (pipe(ack) != 0)
        return;
    // Only the read end closes on exec. The write end must stay open in the reporter, which
    // answers through it.
    fcntl(ack[0], F_SETFD, FD_CLOEXEC);
    // The descriptor's number goes over as the last argument.
    char fdText[16];
    CSafeText text(fdText, sizeof(fdText));
    text.Number(static_cast<unsigned long long>(ack[1]));
    g_argv[g_nArgs] = g_reportPath;
    g_argv[g_nArgs + 1] = fdText;
    g_argv[g_nArgs + 2] = nullptr;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // _Fork runs no pthread_atfork handlers, which could wait for a lock the interrupted code
    // holds.
    const pid_t pid = _Fork();
#else
    const pid_t pid = fork();
#endif
    if (pid == 0)
    {
        close(ack[0]);
        // The signal mask survives execve, so it is cleared here to let the reporter start with no
        // signal blocked.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(g_program, g_argv, environ);
        _exit(127);
    }
    // The parent must give up its own write end: then poll also wakes when the reporter exits or
    // execve fails, as the last writer is gone. Otherwise only the timeout would end that wait.
    close(ack[1]);
    if (pid > 0)
    {
        pollfd wait{ack[0], POLLIN, 0};
        // An interrupted poll starts again with the full timeout.
        while (poll(&wait, 1, g_nAckTimeoutMs) < 0 && errno == EINTR)
        {
        }
    }
    close(ack[0]);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context)
{
    // A fault from here on, or in another thread, takes the default action.
    ResetHandlers();
    // Two threads can enter before either has reset the handlers; the exchange lets only the first
    // go on to the report.
    if (g_nEntered.exchange(1) != 0)
    {
        raise(sig);
        _exit(128 + sig);
    }
    // O_EXCL makes open fail when the file exists, so an earlier report is not overwritten. In
    // that case no reporter is started either.
    const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        static const char kMessage[] = "Can not create dump file.\n";
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    }
    else
    {
        WriteCrashSystemReport(fd);
        {
            // This block ends the writer's life, and so flushes it, before backtrace_symbols_fd
            // writes to fd directly. Without it the stack frames would come ahead of the
            // registers.
            CSafeWriter out(fd);
            char dashes[kCrashDashCount + 1];
            std::memset(dashes, '-', kCrashDashCount);
            dashes[kCrashDashCount] = '\n';
            out.Char('\n');
            out.Bytes(dashes, sizeof(dashes));
            out.Bytes(dashes, sizeof(dashes));
            out.Char('\n');
            WriteFault(out, sig, info);
            out.Char('\n');
            WriteRegisters(out, context);
            out.Char('\n');
        }
        void* frames[kMaxFrames];
        // backtrace_symbols_fd writes straight to the descriptor, whereas backtrace_symbols would
        // allocate its result with malloc.
        const int nFrames = backtrace(frames, static_cast<int>(kMaxFrames));
        if (nFrames > 0)
            backtrace_symbols_fd(frames, nFrames, fd);
        close(fd);
        StartReporter();
    }
    // Whatever raised it, the signal now ends the process.
    raise(sig);
    // Reached only if raise returns. The status follows the shell's convention, 139 for SIGSEGV
    // (11).
    _exit(128 + sig);
}

} // namespace

bool InstallCrashHandler(const CCrashSetup& setup)
{
    if (setup.args.size() > kMaxArgs || !CopyText(g_reportPath, sizeof(g_reportPath), setup.reportPath.c_str()) ||
        !CopyText(g_program, sizeof(g_program), setup.program.c_str()))
        return false;
    size_t used = 0;
    g_argv[0] = g_program;
    // With no arguments given, the program path serves as argv[0]; otherwise the first argument
    // takes that place.
    g_nArgs = setup.args.empty() ? 1 : 0;
    for (const std::string& arg : setup.args)
    {
        // Terminators count towards the limit: a single argument may have 4095 bytes, not 4096.
        if (used + arg.size() + 1 > sizeof(g_argBytes))
            return false;
        std::memcpy(g_argBytes + used, arg.c_str(), arg.size() + 1);
        g_argv[g_nArgs++] = g_argBytes + used;
        used += arg.size() + 1;
    }
    g_nAckTimeoutMs = setup.nAckTimeoutMs;

    // Without a limit on the address space, the report assumes 128 TB for a 64-bit process, shown
    // as 137,438,953,472KB, and 3 GB for a 32-bit one.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        g_nVirtualTotal = limit.rlim_cur;
    else
        g_nVirtualTotal = sizeof(void*) == 8 ? (1ULL << 47) : (3ULL << 30);

    // The first call loads the unwinder, which must not happen in the
    // handler.
    void* frames[4];
    backtrace(frames, 4);

    // A stack overflow leaves no stack for the handler but this one.
    if (g_pAltStack == nullptr)
    {
        // Allocated once and kept for the life of the process, since a fault can come at any time.
        // sigaltstack applies only to the thread that calls it.
        g_pAltStack = ::operator new(kAltStackBytes);
        stack_t alt{};
        alt.ss_sp = g_pAltStack;
        alt.ss_size = kAltStackBytes;
        sigaltstack(&alt, nullptr);
    }

    struct sigaction action
    {
    };
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK selects the stack set above. SA_NODEFER leaves the signal unblocked inside the
    // handler, so that raise there takes effect at once.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
    g_nEntered = 0;
    return true;
}

void SetCrashReportTexts(const char* pszBeforeMemory, const char* pszAfterMemory)
{
    // The store comes last, so a handler that reads the index finds a finished slot. Calls must
    // not overlap, as two at once would fill the same slot.
    const int next = 1 - g_nCurrentTexts.load();
    CopyLines(g_texts[next].before, sizeof(g_texts[next].before), pszBeforeMemory);
    CopyLines(g_texts[next].after, sizeof(g_texts[next].after), pszAfterMemory);
    g_nCurrentTexts.store(next);
}

void SetCrashReportUtcOffset(long nSeconds)
{
    // The offset is handed over beforehand because localtime may take locks and read time zone
    // files, which the handler must avoid.
    g_nUtcOffset = nSeconds;
}

// Also runs inside the signal handler, so whatever is added here must not allocate or take a lock.
bool WriteCrashSystemReport(int fd)
{
    CSafeWriter out(fd);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char date[64];
    FormatCrashDate(now.tv_sec, g_nUtcOffset.load(), date, sizeof(date));
    out.Text(date);
    out.Char('\n');
    const Texts& texts = g_texts[g_nCurrentTexts.load()];
    out.Text(texts.before);
    WriteMemoryLines(out);
    out.Text(texts.after);
    // Ok must see the outcome of the last write; the destructor's own flush would come after the
    // result is fixed.
    out.Flush();
    return out.Ok();
}

void FormatCrashMemoryAmount(unsigned long long nBytes, char* buf, size_t nSize)
{
    CSafeText text(buf, nSize);
    if (nBytes < 1024)
    {
        text.Number(nBytes);
        text.Text("B");
        return;
    }
    const unsigned long long kb = nBytes / 1024;
    // Groups of three digits, the first without leading zeros.
    unsigned long long scale = 1;
    // Finds the highest group: 1,234,567,890 bytes are 1205632 KB, so scale stops at 1000000. The
    // first group is 1, then 205 and 632 follow, giving "1,205,632KB".
    while (kb / scale >= 1000)
        scale *= 1000;
    text.Number(kb / scale);
    for (scale /= 1000; scale > 0; scale /= 1000)
    {
        text.Char(',');
        text.Number(kb / scale % 1000, 3);
    }
    text.Text("KB");
}

void FormatCrashDate(long long nUtcSeconds, long nOffset, char* buf, size_t nSize)
{
    // Day 0, 1970-01-01, was a Thursday, so the list starts there.
    static const char* const kDays[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};
    const long long t = nUtcSeconds + nOffset;
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division rounds towards zero, so times before 1970 need a step back: t = -1 becomes day -1
    // and second 86399, which is 1969/12/31(Wednesday) 23:59:59.
    if (secs < 0)
    {
        secs += 86400;
        --days;
    }
    // The civil date of a day count from 1970-01-01 (proleptic Gregorian).
    const long long z = days + 719468;
    // Days now count from 0000-03-01 in eras of 400 years, or 146097 days. Starting years in March
    // puts the leap day last. Day 0 of 1970 gives z 719468, era 4 and doe 135080.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Five months from March on have 153 days, which yields month and day without a table. For
    // 1970-01-01, yoe is 369, doy 306 and mp 10, so day 1 of month 1; January and February belong
    // to the next civil year, hence 369 + 1600 + 1.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // The second step brings the negative remainder of a day before 1970 into 0 to 6, as the index
    // needs.
    const long long weekday = ((days % 7) + 7) % 7;

    CSafeText text(buf, nSize);
    text.Number(static_cast<unsigned long long>(year > 0 ? year : 0), 4);
    text.Char('/');
    text.Number(static_cast<unsigned long long>(month), 2);
    text.Char('/');
    text.Number(static_cast<unsigned long long>(day), 2);
    text.Char('(');
    text.Text(kDays[weekday]);
    text.Text(") ");
    text.Number(static_cast<unsigned long long>(secs / 3600), 2);
    text.Char(':');
    text.Number(static_cast<unsigned long long>(secs / 60 % 60), 2);
    text.Char(':');
    text.Number(static_cast<unsigned long long>(secs % 60), 2);
}

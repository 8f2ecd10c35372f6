// What Tivanex answers on its command line without starting: --help (-h)
// and --version (-V), on standard output and with no display needed; and a
// windowed start without a display, which ends with one line on standard
// error and a status of its own instead of the toolkit's abort.
#pragma once

#include <cstdio>
#include <string>

enum class ProgramInfoOption
{
    None,
    Help,
    Version,
};

// The exit status of a windowed start that finds no display to open.
constexpr int kNoDisplayExit = 1;

// The first of "--help", "-h", "--version", "-V" among the arguments after
// the program's name (written exactly so).
ProgramInfoOption FindProgramInfoOption(int argc, const char* const* argv);

// The texts of --help and --version, each ending in a new line.
std::string ProgramHelpText();
std::string ProgramVersionText();

// Writes the option's text to pOut; the exit status (0, or 1 when the text
// could not be written, a closed or full standard output).
int AnswerProgramInfoOption(ProgramInfoOption option, std::FILE* pOut);

// Lives while the toolkit's application object is made for a windowed
// start: the toolkit's notes are held back, and when its window system
// cannot start (no display, a display that refuses the connection) the
// process ends with one line on pErr naming why and kNoDisplayExit. Once
// the application object stands, Started() passes the held notes on.
class CDisplayStartGuard
{
public:
    explicit CDisplayStartGuard(std::FILE* pErr = stderr);
    ~CDisplayStartGuard();
    CDisplayStartGuard(const CDisplayStartGuard&) = delete;
    CDisplayStartGuard& operator=(const CDisplayStartGuard&) = delete;

    void Started();
};

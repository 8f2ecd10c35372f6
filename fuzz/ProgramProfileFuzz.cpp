// The program's profile: every input is the profile's INI file, read at
// start as the program reads it (settings, style table, step names, editing
// files, the recovery list, the one-point hints, the bar layouts' dock
// states), written back as at exit and read once more.
#include "framework/os/Profile.h"
#include "framework/win/DockState.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "model/settings/SettingsProfile.h"

#include "FuzzFiles.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace
{

void ReadEverything()
{
    ReadProgramSettings("Company");
    (void)ReadEditingFiles();
    (void)ReadOnePointSettings();
    (void)GetProgressFileCount();
    (void)ReadProgressFileEntries();
    (void)GetToolBarButtonCount();
    CSize horz;
    CSize vert;
    ReadDockSizes("Dock", horz, vert);
    for (const char* pszName : {"ToolBar\\Main\\", "ToolBar\\Diagram\\"})
    {
        CDockState state;
        state.LoadState(pszName);
        state.SaveState(pszName);
    }
}

} // namespace

// Every input costs some hundred thousand allocations, most inside Qt's
// settings code, whose missing frame pointers send the fast unwinder into
// stale stack words: nearly every allocation stack from three frames on is
// new, and the sanitizer's stack store grew by some 0.3 MB an input (1 GB by
// the thousandth with the quarantine). Three frames name the allocating
// code; a quarantine of 64 MB still spans several inputs.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=3:quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CONFIG_HOME", (FuzzFolder() + "/config").c_str(), 1);
    new QGuiApplication(*argc, *argv); // fonts of the style table; lives as long as the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    CloseProfile();
    OpenProgramProfile();
    const std::string path = GetProfileFilePath().Str();
    if (path.empty())
        std::abort();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    OpenProgramProfile();

    ReadEverything();
    WriteProgramSettings(GetToolBarButtonCount(), "1.0", "/home/user");
    CloseProfile();
    ReadEverything();
    CloseProfile();
    return 0;
}

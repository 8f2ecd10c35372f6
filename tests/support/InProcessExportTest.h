// A fixture for tests that run export mode in this process: a scratch home
// with a "docs" folder for the documents, and the program's services.
// Export mode reads the scratch profile into the program's settings and
// styles and leaves the profile open; a real run ends the process there, a
// test gives them back.
#pragma once

#include "framework/os/Profile.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "shell/ExportStartup.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

class CInProcessExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        savedSettings = GetProgramSettings();
        savedStyles = GetAppStyleTable();
        std::filesystem::create_directory(scratch.Root() / "docs");
    }

    void TearDown() override
    {
        CloseProfile();
        GetAppStyleTable() = savedStyles;
        GetProgramSettings() = savedSettings;
    }

    CScratchFolder scratch;

private:
    ProgramSettings savedSettings;
    CStyleTable savedStyles;
};

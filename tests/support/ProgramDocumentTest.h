// A fixture for tests of documents set up as the program starts: a scratch
// profile with its settings (the program's styles among them), then the
// element services. Message boxes are captured. The program-wide settings,
// the style table and the data folder are given back as they were at the
// end, so that nothing read from this test's profile reaches the next test.
#pragma once

#include "document/ProgramElementServices.h"
#include "foundation/files/Paths.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

class CProgramDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        savedSettings = GetProgramSettings();
        savedStyles = GetAppStyleTable();
        // As at a start: the settings' defaults under what the profile holds
        // (a read keeps a value the profile lacks), and the data folder
        // formed in this test's scratch home.
        GetProgramSettings() = ProgramSettings();
        GetAppStyleTable() = CStyleTable();
        ResetAppDataFolderForTesting();
        OpenProgramProfile();
        ReadProgramSettings();
        SetElementServices(&services);
    }
    void TearDown() override
    {
        SetElementServices(nullptr);
        CloseProfile();
        ResetAppDataFolderForTesting();
        GetAppStyleTable() = savedStyles;
        GetProgramSettings() = savedSettings;
    }

    static std::vector<BYTE> FileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }

    CScratchFolder scratch;
    CProgramElementServices services;
    CMessageCapture messages;

private:
    ProgramSettings savedSettings;
    CStyleTable savedStyles;
};

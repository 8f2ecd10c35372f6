// A fixture for tests of documents set up as the program starts: a scratch
// profile with its settings (the program's styles among them), then the
// element services. Message boxes are captured.
#pragma once

#include "document/ProgramElementServices.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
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
        OpenProgramProfile();
        ReadProgramSettings();
        SetElementServices(&services);
    }
    void TearDown() override
    {
        SetElementServices(nullptr);
        CloseProfile();
    }

    static std::vector<BYTE> FileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }

    CScratchFolder scratch;
    CProgramElementServices services;
    CMessageCapture messages;
};

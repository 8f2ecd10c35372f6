// A program profile in a scratch configuration folder, with the settings and
// the application's style table at their defaults.
#pragma once

#include "framework/os/Profile.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenProgramProfile();
        ResetSettings();
    }
    void TearDown() override { CloseProfile(); }

    // A new start: the values at their defaults and the profile read afresh.
    static void ResetSettings()
    {
        CloseProfile();
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        GetAppStyleTable() = CStyleTable();
    }
    // Drops what this process holds of the profile, so the next read is the
    // file's.
    static void Reopen()
    {
        CloseProfile();
        OpenProgramProfile();
    }
    static void Restart()
    {
        ResetSettings();
        ReadProgramSettings();
    }

    CScratchFolder m_scratch;
};

// Code page 932 text of a program string.
inline std::string ProgramText(UINT nID)
{
    return LoadProgramString(nID).Str();
}

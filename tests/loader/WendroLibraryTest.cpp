/*
 * Checks that the loader library is taken from the program's own folder, works through its
 * function pointers and leaves the process when freed. One helper runs a sample document through
 * the loaded library; a second test starts a separate program under conditions that favour a decoy
 * of the same name, and a third goes through the file information hook. Whether a library is in
 * the process is asked with dlopen and RTLD_NOLOAD, which loads nothing and gives null for a
 * library that is not there.
 */
#include "loader/binding/WendroLibrary.h"
#include "loader/binding/DvpFileInfoHook.h"

#include "foundation/files/DocumentInfo.h"
#include "loader/wendro/DorvLoadedFile.h"
#include "model/element/ObjectData.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

// This file's own names, apart from those of the files built with it.
namespace wendro_library_test
{

namespace
{

const std::string kDecoyFolder = TIVANE_BINARY_DIR "/decoy-wendro";

std::string ProgramFolder()
{
    // The link names the running program's file, so the result does not depend on the working
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The file that holds the code at the address.
std::string ModuleOf(const void* pCode)
{
    Dl_info info{};
    // The empty string equals no canonical path, so a failed lookup also fails the comparison made
    // with it.
    if (dladdr(pCode, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return std::filesystem::canonical(info.dli_fname).string();
}

DorvBytes SampleDocument()
{
    return DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                              DorvCardBlockBytes({DorvSampleCard(1, DorvCardRecord::TypeCard, "card")}),
                              DorvObjectBlockBytes({DorvSampleObject(5, 1)})});
}

// Loads the library as the program does and reads a document through all
// of its operations.
void LoadThroughTheLibrary()
{
    CWendroLibrary library;
    EXPECT_EQ(library.GetLibraryPath(), ProgramFolder() + "/libWendro.so");
    // A failed ASSERT leaves this function only, which must return void for it; the calling test
    // still goes on to its own check.
    ASSERT_TRUE(library.Load());
    EXPECT_EQ(ModuleOf(reinterpret_cast<const void*>(library.m_pfnGetFileInfo)),
              std::filesystem::canonical(ProgramFolder() + "/libWendro.so").string());
    // A library of that name elsewhere is not in the process.
    EXPECT_EQ(dlopen((kDecoyFolder + "/libWendro.so").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);

    const DorvBytes bytes = SampleDocument();
    char title[256] = {};
    char owner[256] = {};
    LoadFromBytes(bytes, [&](CArchive& ar) { EXPECT_TRUE(library.m_pfnGetFileInfo(&ar, title, owner)); });
    EXPECT_STREQ(title, "The caption");
    EXPECT_STREQ(owner, "The owner");

    DocumentSettings settings;
    PageRecord page{};
    DorvLoadedFile* pFile = nullptr;
    LoadFromBytes(bytes, [&](CArchive& ar) { pFile = library.m_pfnLoadFile(&ar, &settings, nullptr, &page, nullptr); });
    ASSERT_NE(pFile, nullptr);
    EXPECT_STREQ(settings.Caption, "The caption");
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    // One object and one card make two elements, the object first.
    ASSERT_EQ(library.m_pfnLoadObject(pFile, &ppObjects, &ppBlocks), 2);
    ASSERT_NE(ppObjects, nullptr);
    EXPECT_EQ(ppObjects[0]->Type, 10);
    EXPECT_EQ(ppObjects[1]->Type, 2);
    EXPECT_STREQ(ppObjects[1]->Text, "card");
    library.m_pfnFreeFile(pFile);

    CMemFile parts;
    const DorvBytes partsBytes = DorvPartsBytes({DorvSampleObject(5, 1)}, 2);
    parts.Write(partsBytes.data(), static_cast<UINT>(partsBytes.size()));
    parts.SeekToBegin();
    // The file promises two records and holds one, so no part is loaded and the count handed to
    // FreeParts is 0.
    EXPECT_EQ(library.m_pfnLoadParts(&parts, &ppObjects, &ppBlocks), 0);
    library.m_pfnFreeParts(0, ppObjects, ppBlocks);

    // The archive exception of a damaged file crosses the library's border.
    const DorvBytes cut(bytes.begin(), bytes.end() - 5);
    EXPECT_EQ(ArchiveCause([&] {
                  LoadFromBytes(cut,
                                [&](CArchive& ar) { library.m_pfnLoadFile(&ar, &settings, nullptr, &page, nullptr); });
              }),
              CArchiveException::endOfFile);

    // Free also clears the function pointers, so calls through them have to come before it.
    library.Free();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.m_pfnLoadFile, nullptr);
}

TEST(WendroLibraryTest, LoadsFromTheProgramsFolder)
{
    LoadThroughTheLibrary();
    // Unloaded again once the last user freed it.
    EXPECT_EQ(dlopen((ProgramFolder() + "/libWendro.so").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// The probe, a program beside the library, started in the decoy's folder
// with LD_LIBRARY_PATH naming it: its own folder's library is still the one
// opened.
TEST(WendroLibraryTest, LibraryOfTheSameNameElsewhereIsNeverLoaded)
{
    // Without the decoy in place the test would pass while proving nothing.
    ASSERT_TRUE(std::filesystem::exists(kDecoyFolder + "/libWendro.so"));
    CScratchFolder scratch;
    const std::filesystem::path document = scratch.Root() / "doc.dvp";
    const DorvBytes bytes = SampleDocument();
    // The temporary stream closes at the end of this statement, so the document is complete on
    // disk before the probe opens it.
    std::ofstream(document, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The quotes keep paths with spaces whole, and 2>&1 brings the probe's error text into the
    // output shown when a check fails.
    const std::string command = "cd '" + kDecoyFolder + "' && LD_LIBRARY_PATH='" + kDecoyFolder + "' '" +
                                ProgramFolder() + "/WendroProbe' '" + document.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[4096];
    size_t n;
    // Reading to the end before pclose keeps the probe from blocking on a full pipe.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    const int status = pclose(pipe);
    // The exit status means something only after a normal exit, so a probe ended by a signal fails
    // here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("title=The caption\n"), std::string::npos) << output;
    const std::string module = "module=" + ProgramFolder() + "/libWendro.so\n";
    EXPECT_NE(output.find(module), std::string::npos) << output;
}

TEST(WendroLibraryTest, FileInformationHookReadsThroughTheLibrary)
{
    CScratchFolder scratch;
    ProgramStrings strings; // the ".dvp" extension is a program string
    InstallDvpFileInfoReader();
    const std::filesystem::path good = scratch.Root() / "doc.dvp";
    const DorvBytes bytes = SampleDocument();
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    DocumentFileInfo info;
    ASSERT_TRUE(GetDocumentFileInfo(good.c_str(), info, true));
    EXPECT_EQ(info.m_strTitle, CString("The caption"));
    EXPECT_EQ(info.m_strAuthor, CString("The owner"));

    // A damaged file gives no information, and the library is freed.
    const std::filesystem::path bad = scratch.Root() / "bad.dvp";
    // The 1600 bytes are the file header of 1024, the block header of 512 and 64 encoded bytes, so
    // the file ends inside its first block.
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1600);
    DocumentFileInfo badInfo;
    EXPECT_FALSE(GetDocumentFileInfo(bad.c_str(), badInfo, true));
    // A handle other than null would mean that the failed read had left the library loaded.
    EXPECT_EQ(dlopen((ProgramFolder() + "/libWendro.so").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
    // Takes the reader out again, so that later tests in this process do not read through it.
    SetDvpFileInfoReader(nullptr);
}

} // namespace

} // namespace wendro_library_test

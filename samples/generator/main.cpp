// TivaneSamples FOLDER: writes the sample documents into FOLDER. Run by the
// samples test, which compares what it writes with the committed files, and
// by hand when a sample changes.
#include "samples/generator/SampleDocuments.h"

#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "foundation/calendar/Holiday.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "model/gantt/GanttToday.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Nothing is shown: the generator runs headless wherever it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The samples are what a first start makes: the program's own defaults
    // and styles, never the settings of whoever runs the generator.
    char profile[] = "/tmp/tivane-samples-XXXXXX";
    if (mkdtemp(profile) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"})
        setenv(var, profile, 1);
    QApplication app(argc, argv);
    ReadProgramSettings("");
    SetMessageBoxHook([](const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "%s\n", Cp932ToUtf8(text.Str()).c_str());
        return IDOK;
    });
    CProgramElementServices services;
    SetElementServices(&services);
    RegisterKindPainters();
    // Every date the samples compute comes from one fixed day, so the files
    // are the same whenever they are made.
    CHoliday::SetClock(GetSampleClock);
    GanttToday::ScopedToday today(GetSampleClock());

    int nStatus = 0;
    for (const SampleDocument& sample : GetSampleDocuments())
    {
        const std::string path = std::string(argv[1]) + "/" + sample.pszFileName;
        COlvoDoc doc;
        if (!doc.OnNewDocument())
        {
            std::fprintf(stderr, "%s: the new document could not be made\n", path.c_str());
            nStatus = 1;
            continue;
        }
        sample.pfnBuild(doc);
        if (!doc.OnSaveDocument(path.c_str()))
        {
            std::fprintf(stderr, "%s: not written\n", path.c_str());
            nStatus = 1;
        }
    }
    SetElementServices(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);
    return nStatus;
}

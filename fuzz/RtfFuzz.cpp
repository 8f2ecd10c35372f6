// Rich text as the document and the clipboard hand it over: read, write what
// was read, and read that again, which must succeed.
#include "model/richtext/RtfReader.h"
#include "model/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QGuiApplication(*argc, *argv); // fonts need the application; lives as long as the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    QTextDocument doc;
    CRtfReader::Read(reinterpret_cast<const char*>(data), size, doc);
    const QByteArray rtf = CRtfWriter::Write(doc);
    QTextDocument again;
    if (!CRtfReader::Read(rtf, again))
        std::abort(); // the writer wrote something its own reader refuses
    return 0;
}

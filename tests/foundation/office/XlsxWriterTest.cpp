// The one-picture workbook, read back by Python's zip and XML readers:
// every part parses, every relationship reaches a part, the picture is the
// one given at its own size.
#include "foundation/office/XlsxWriter.h"

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace xlsx_writer_test
{

namespace
{

// Prints one line: the number of sheets, the picture's extent in EMU and the stored bytes in hex.
// A failed assert, a missing part or a parse error raises before the print, so the expected line
// never appears. Targets are resolved against the folder above _rels.
const char* const kReader = R"(
import sys, zipfile, posixpath
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
for n in names:
    if n.endswith('.xml') or n.endswith('.rels'):
        ET.fromstring(z.read(n))
# Every relationship's target exists.
for n in names:
    if not n.endswith('.rels'):
        continue
    base = posixpath.dirname(posixpath.dirname(n))
    for r in ET.fromstring(z.read(n)):
        t = posixpath.normpath(posixpath.join(base, r.get('Target')))
        assert t in names, (n, t)
ns = {'xdr': 'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing',
      'm': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
sheets = ET.fromstring(z.read('xl/workbook.xml')).findall('m:sheets/m:sheet', ns)
ext = ET.fromstring(z.read('xl/drawings/drawing1.xml')).find('xdr:oneCellAnchor/xdr:ext', ns)
print(len(sheets), ext.get('cx'), ext.get('cy'), z.read('xl/media/image1.png').hex())
)";

TEST(XlsxWriter, OneSheetWithThePictureAtItsOwnSize)
{
    // Stops the test with a clear cause if python or its zipfile module does not run.
    ASSERT_TRUE(ToolWorks(Python() + " -c 'import zipfile'", "python3"));
    CScratchFolder scratch;
    // Only the start of a PNG signature and filler, so the size can come only from SetPicture's
    // arguments.
    const std::vector<BYTE> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    CXlsxPictureWriter writer;
    ASSERT_TRUE(writer.SetPicture(png, 200, 100));
    const std::filesystem::path path = scratch.Root() / "page.xlsx";
    ASSERT_TRUE(writer.Save(path.c_str()));
    const std::string out = RunScript(scratch.Root(), Python(), kReader, Quoted(path.string()));
    // At 96 dpi a pixel is 914400 / 96 = 9525 EMU: 200 gives 1905000 and 100 gives 952500.
    EXPECT_EQ(out, "1 1905000 952500 89504e47010203\n");
}

TEST(XlsxWriter, RefusesPicturesItCannotHold)
{
    CXlsxPictureWriter writer;
    std::vector<BYTE> out;
    // There is nothing to encode before a picture is set.
    EXPECT_FALSE(writer.Encode(out));
    // Each call has one bad argument: no bytes, a zero width, a height one above the limit.
    EXPECT_FALSE(writer.SetPicture({}, 10, 10));
    EXPECT_FALSE(writer.SetPicture({1}, 0, 10));
    EXPECT_FALSE(writer.SetPicture({1}, 10, CXlsxPictureWriter::kMaxSide + 1));
    CScratchFolder scratch;
    CFileException fe;
    // The refused calls stored no picture, so saving fails too and must not create the file.
    EXPECT_FALSE(writer.Save((scratch.Root() / "none.xlsx").c_str(), &fe));
    EXPECT_FALSE(std::filesystem::exists(scratch.Root() / "none.xlsx"));
}

} // namespace

} // namespace xlsx_writer_test

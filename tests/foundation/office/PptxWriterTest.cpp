/*
 * Tests the writing of a presentation from recorded page pictures: reading a picture's size from
 * its EMF header, fitting it on the slide, and saving the package. RecordEmf produces real
 * metafile bytes, which the size test then damages in chosen places and the writer tests hand to
 * CPptxWriter. The kShapes table feeds both the bare fitting function and the package test, so
 * both must agree on the same placements. Saved files are read back by a python script whose whole
 * printed report is compared with an expected text, so one unexpected fault line is enough to
 * fail. The last tests cover refused pictures and failed saves.
 */
#include "foundation/office/PptxWriter.h"

#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace pptx_writer_test
{

namespace fs = std::filesystem;

namespace
{

// A recorded page picture: a filled rectangle, with the frame given in
// 0.01 mm, or none (the recorder takes the drawing's bounds).
std::vector<BYTE> RecordEmf(const RECT* pFrame, int right = 40, int bottom = 30)
{
    // An empty vector stands for a failed recording, so callers that need a real picture have to
    // check for it.
    CMetaFileDC mf;
    // The description is two strings, each ended by a NUL, with one more NUL to close the list;
    // the embedded NULs are part of the format.
    if (!mf.CreateEnhanced(nullptr, nullptr, pFrame, "Tivane\0page\0\0"))
        return {};
    mf.Rectangle(0, 0, right, bottom);
    HENHMETAFILE h = mf.CloseEnhanced();
    if (h == nullptr)
        return {};
    // Called with no buffer, GetEnhMetaFileBits returns the byte count; the second call fills the
    // vector. The bytes are a copy, so the handle has to be deleted separately.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(h);
    return bytes;
}

// Records with a frame equal to the stated size, so the header and cx, cy agree. The drawn
// rectangle stays 40 x 30 whatever the size is.
CPptxPicture Picture(LONG cx, LONG cy)
{
    RECT frame{0, 0, cx, cy};
    return CPptxPicture{RecordEmf(&frame), cx, cy};
}

TEST(PptxWriter, ReadsThePictureSizeFromTheEmfHeader)
{
    RECT frame{0, 0, 29700, 21000};
    std::vector<BYTE> framed = RecordEmf(&frame);
    // With no frame given, the recorder derives one from what was drawn, so the header still
    // carries a size.
    std::vector<BYTE> unframed = RecordEmf(nullptr, 40, 30);
    ASSERT_FALSE(framed.empty());
    ASSERT_FALSE(unframed.empty());
    LONG cx = 0, cy = 0;
    {
        SCOPED_TRACE("frame in 0.01 mm");
        ASSERT_TRUE(GetEmfPictureSize(framed.data(), framed.size(), cx, cy));
        EXPECT_EQ(cx, 29700);
        EXPECT_EQ(cy, 21000);
    }
    {
        SCOPED_TRACE("recorder's frame of the bounds");
        ASSERT_TRUE(GetEmfPictureSize(unframed.data(), unframed.size(), cx, cy));
        EXPECT_GT(cx, 0);
        EXPECT_GT(cy, 0);
        // Only the proportion is compared, because the absolute size in 0.01 mm depends on the
        // device's resolution. The tolerance leaves room for rounding and for inclusive bounds:
        // 39/29 is 1.345 against 40/30 = 1.333.
        EXPECT_NEAR(double(cx) / cy, 40.0 / 30.0, 0.1);
    }
    {
        SCOPED_TRACE("empty frame: the pixel bounds, inclusive");
        std::vector<BYTE> bytes = framed;
        // In the EMF header rclBounds takes bytes 8 to 23, rclFrame bytes 24 to 39, and the
        // signature starts at 40. Clearing the frame leaves the bounds as the only source of a
        // size.
        std::fill(bytes.begin() + 24, bytes.begin() + 40, 0); // rclFrame
        // Both edges count as drawn: 2 to 41 is 41 - 2 + 1 = 40 pixels wide, and 3 to 31 is 29
        // high.
        const LONG bounds[4] = {2, 3, 41, 31};                // rclBounds
        std::memcpy(bytes.data() + 8, bounds, sizeof bounds);
        ASSERT_TRUE(GetEmfPictureSize(bytes.data(), bytes.size(), cx, cy));
        EXPECT_EQ(cx, 40);
        EXPECT_EQ(cy, 29);
    }
    struct Bad
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> signature = framed;
    // One changed byte of the signature is enough; the frame and bounds stay good, so nothing else
    // can cause the refusal.
    signature[40] ^= 0xFF;
    std::vector<BYTE> reversed = framed;
    // Left 29700 and right 0 give a negative width, while the height of 21000 is still good: one
    // bad side must spoil the frame.
    const LONG backwards[4] = {29700, 0, 0, 21000};
    std::memcpy(reversed.data() + 24, backwards, sizeof backwards);
    // As the bounds are inclusive, 0 to -1 is a width of 0. Without this the reader could fall
    // back from the bad frame to the good bounds and succeed.
    const LONG nothing[4] = {0, 0, -1, -1}; // the bounds of an empty drawing
    std::memcpy(reversed.data() + 8, nothing, sizeof nothing);
    // The fixed part of an EMF header is 88 bytes, so the cut at 87 is one byte short of it. The
    // empty case passes a size of 0 with a data pointer that may be null.
    const Bad bad[] = {
        {"empty", {}},
        {"cut inside the header", std::vector<BYTE>(framed.begin(), framed.begin() + 87)},
        {"wrong signature", signature},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"frame backwards, nothing drawn", reversed},
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(GetEmfPictureSize(b.bytes.data(), b.bytes.size(), cx, cy));
    }
}

// The pictures of the package test, with where each must land on the
// default 10 x 7.5 inch slide (9144000 x 6858000 EMU).
struct ShapeCase
{
    const char* name;
    // Only the proportion of these two affects the expected place.
    LONG cx, cy;
    // In the order x, y, cx, cy, all in EMU.
    CPptxPlacement place;
};

// The wide picture gets the full width of 9144000 and a height of 9144000 * 1000 / 4000 = 2286000,
// which leaves (6858000 - 2286000) / 2 = 2286000 above it. For A4 the height 6465454.5 rounds to
// 6465455, and the offset 196272.5 is cut to 196272. The hairline's height would round to 0 and is
// held at 1; its side of 0x7FFFFFFF also makes the products too big for 32 bits.
const ShapeCase kShapes[] = {
    {"wide: fills the width", 4000, 1000, {0, 2286000, 9144000, 2286000}},
    {"tall: fills the height", 1000, 3000, {3429000, 0, 2286000, 6858000}},
    {"square", 2100, 2100, {1143000, 0, 6858000, 6858000}},
    {"tiny: scaled up", 3, 1, {0, 1905000, 9144000, 3048000}},
    {"landscape A4, rounded", 29700, 21000, {0, 196272, 9144000, 6465455}},
    {"slide-shaped", 400, 300, {0, 0, 9144000, 6858000}},
    {"a hairline keeps a size", 0x7FFFFFFF, 1, {0, 3428999, 9144000, 1}},
};

TEST(PptxWriter, FitsAndCentresEveryShape)
{
    for (const ShapeCase& s : kShapes)
    {
        SCOPED_TRACE(s.name);
        // The fitting rule is called without a writer, so an error in the arithmetic shows here
        // apart from any error in the package.
        CPptxPlacement p = FitPictureOnSlide(9144000, 6858000, s.cx, s.cy);
        EXPECT_EQ(p.x, s.place.x);
        EXPECT_EQ(p.y, s.place.y);
        EXPECT_EQ(p.cx, s.place.cx);
        EXPECT_EQ(p.cy, s.place.cy);
    }
}

// Checks the package with python's zipfile and XML parser and prints, for
// each fault, one line ("corrupt", "missing", "untyped", "malformed",
// "dangling", "duplicate id"), then the slide size, then one line per slide
// in presentation order: its part, its layout's type, and for each picture
// its offset, extent, media part, content type and the media's bytes in hex.
const char kCheckScript[] = R"(import sys, zipfile, posixpath
import xml.etree.ElementTree as ET
T = "{http://schemas.openxmlformats.org/package/2006/content-types}"
L = "{http://schemas.openxmlformats.org/package/2006/relationships}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
z = zipfile.ZipFile(sys.argv[1])
if z.testzip() is not None: print("corrupt", z.testzip())
names = set(z.namelist())
types = ET.fromstring(z.read("[Content_Types].xml"))
defaults = {d.get("Extension").lower(): d.get("ContentType") for d in types.findall(T + "Default")}
overrides = {o.get("PartName"): o.get("ContentType") for o in types.findall(T + "Override")}
def content_type(name):
    return overrides.get("/" + name) or defaults.get(name.rsplit(".", 1)[-1].lower())
for part in sorted(overrides):
    if part[1:] not in names: print("missing", part)
for name in sorted(names - {"[Content_Types].xml"}):
    if content_type(name) is None: print("untyped", name)
for name in sorted(names):
    if name.endswith(".xml") or name.endswith(".rels"):
        try: ET.fromstring(z.read(name))
        except ET.ParseError as e: print("malformed", name, e)
def rels(name):
    base = posixpath.dirname(name)
    relname = posixpath.join(base, "_rels", posixpath.basename(name) + ".rels")
    out = {}
    if relname in names:
        for r in ET.fromstring(z.read(relname)).findall(L + "Relationship"):
            target = posixpath.normpath(posixpath.join(base, r.get("Target")))
            if target not in names: print("dangling", relname, r.get("Target"))
            out[r.get("Id")] = target
    return out
rels("")
pres = ET.fromstring(z.read("ppt/presentation.xml"))
prels = rels("ppt/presentation.xml")
ids = [int(m.get("id")) for m in pres.iter(P + "sldMasterId")]
for master in sorted(set(prels.values())):
    if master.startswith("ppt/slideMasters/"):
        ids += [int(l.get("id")) for l in ET.fromstring(z.read(master)).iter(P + "sldLayoutId")]
        for target in rels(master).values():
            if target.startswith("ppt/slideLayouts/"): rels(target)
if len(set(ids)) != len(ids) or min(ids) < 2**31: print("duplicate id", ids)
size = pres.find(P + "sldSz")
print("size", size.get("cx"), size.get("cy"))
slide_ids = [int(s.get("id")) for s in pres.iter(P + "sldId")]
if len(set(slide_ids)) != len(slide_ids) or any(i < 256 or i >= 2**31 for i in slide_ids): print("duplicate id", slide_ids)
for sid in pres.iter(P + "sldId"):
    name = prels[sid.get(R + "id")]
    srels = rels(name)
    layout = [t for t in srels.values() if t.startswith("ppt/slideLayouts/")]
    line = [name, content_type(name).rsplit(".", 1)[-1], ET.fromstring(z.read(layout[0])).get("type")]
    for pic in ET.fromstring(z.read(name)).iter(P + "pic"):
        xfrm = pic.find(P + "spPr/" + A + "xfrm")
        off, ext = xfrm.find(A + "off"), xfrm.find(A + "ext")
        media = srels[pic.find(P + "blipFill/" + A + "blip").get(R + "embed")]
        line += [off.get("x"), off.get("y"), ext.get("cx"), ext.get("cy"), media, content_type(media), z.read(media).hex()]
    print(" ".join(line))
)";

// Gives lower-case digits without separators, high half first, the same form as python's
// bytes.hex(), because the two are compared as text.
std::string Hex(const std::vector<BYTE>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (BYTE b : bytes)
    {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The test framework builds a new fixture object for each test, so files saved by one test are not
// seen through the folder member of another.
class PptxPackage : public ::testing::Test
{
protected:
    CScratchFolder m_scratch;

    // The check script's report of the file.
    std::string Check(const fs::path& file)
    {
        const fs::path script = m_scratch.Root() / "check.py";
        // The stream is a temporary that is closed at the end of this statement, so the script is
        // complete on disk before python opens it.
        std::ofstream(script) << kCheckScript;
        std::string out;
        // Redirecting stderr puts a python traceback into the report, where it is printed on
        // failure and also spoils the comparison. EXPECT is used since ASSERT cannot leave a
        // function that returns a value. The single quotes hold only for paths without a single
        // quote in them.
        EXPECT_TRUE(RunCommand(Python() + " '" + script.string() + "' '" + file.string() + "' 2>&1", out)) << out;
        return out;
    }
};

// One slide per picture in order, each picture where the rule puts it, its
// bytes stored as given, a blank slide where a page had no picture, and a
// package every independent check accepts.
TEST_F(PptxPackage, HoldsOneSlidePerPageWithThePictureFittedAndCentred)
{
    CPptxWriter writer;
    // The script prints the slide size once, before the slides.
    std::string expected = "size 9144000 6858000\n";
    size_t n = 0;
    for (const ShapeCase& s : kShapes)
    {
        SCOPED_TRACE(s.name);
        CPptxPicture picture = Picture(s.cx, s.cy);
        // The writer takes a picture without bytes as a blank page, so a failed recording would
        // not be refused by AddSlide.
        ASSERT_FALSE(picture.emf.empty());
        // Slide and media numbers run together here because each slide so far has exactly one
        // picture; the blank slide comes last and so does not shift them.
        std::string media = "ppt/media/image" + std::to_string(++n) + ".emf";
        std::ostringstream line;
        // The fields follow the order in which the script builds its line; slide+xml is what
        // follows the last dot of the slide's content type.
        line << "ppt/slides/slide" << n << ".xml slide+xml blank " << s.place.x << " " << s.place.y << " " << s.place.cx
             << " " << s.place.cy << " " << media << " image/x-emf " << Hex(picture.emf) << "\n";
        expected += line.str();
        // The move comes after the hex text is made, since the bytes may be gone from the local
        // picture afterwards.
        ASSERT_TRUE(writer.AddSlide(std::move(picture)));
    }
    // A picture with no bytes is accepted even though its size is not set, and its report line
    // ends after the layout type.
    ASSERT_TRUE(writer.AddSlide(CPptxPicture{}));
    expected += "ppt/slides/slide" + std::to_string(++n) + ".xml slide+xml blank\n";

    const fs::path file = m_scratch.Root() / "pages.pptx";
    CFileException fe;
    ASSERT_TRUE(writer.Save(m_scratch.Path("pages.pptx"), &fe)) << fe.m_cause;
    EXPECT_EQ(Check(file), expected);
}

TEST_F(PptxPackage, EmptyPresentationAndOtherSlideSizesStayValid)
{
    {
        SCOPED_TRACE("no slides");
        CPptxWriter writer;
        ASSERT_TRUE(writer.Save(m_scratch.Path("none.pptx")));
        // The script also checks ids and relationships here, so a package without slides must
        // still have a valid master and layout.
        EXPECT_EQ(Check(m_scratch.Root() / "none.pptx"), "size 9144000 6858000\n");
    }
    {
        SCOPED_TRACE("widescreen slide, square picture");
        CPptxWriter writer(12192000, 6858000);
        ASSERT_TRUE(writer.AddSlide(Picture(1000, 1000)));
        ASSERT_TRUE(writer.Save(m_scratch.Path("wide.pptx")));
        std::string out = Check(m_scratch.Root() / "wide.pptx");
        // The line is cut before the media part, as only the placement matters: (12192000 -
        // 6858000) / 2 = 2667000 to the left of the picture.
        EXPECT_EQ(out.substr(0, out.find(" ppt/media/")),
                  "size 12192000 6858000\nppt/slides/slide1.xml slide+xml blank 2667000 0 6858000 6858000");
    }
    {
        SCOPED_TRACE("sizes beyond PowerPoint's limits are brought within them");
        // The second side is 2^40, whose low 32 bits are 0: if it were narrowed before the limits
        // were applied, it would end at the minimum instead of the maximum.
        CPptxWriter writer(1, int64_t(1) << 40);
        EXPECT_EQ(writer.GetSlideWidth(), CPptxWriter::kMinSlideSide);
        EXPECT_EQ(writer.GetSlideHeight(), CPptxWriter::kMaxSlideSide);
    }
}

TEST(PptxWriter, RefusesPicturesItCannotPlace)
{
    CPptxPicture good = Picture(100, 100);
    struct Case
    {
        const char* name;
        CPptxPicture picture;
    };
    // The size is good, so only the bytes can be the reason for refusal; the next two keep good
    // bytes and spoil one side each.
    CPptxPicture notEmf{{'G', 'I', 'F', '8', '9', 'a'}, 100, 100};
    CPptxPicture noWidth = good;
    noWidth.cx = 0;
    CPptxPicture negative = good;
    negative.cy = -5;
    const Case cases[] = {{"not a metafile", notEmf}, {"no width", noWidth}, {"negative height", negative}};
    CPptxWriter writer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(writer.AddSlide(c.picture));
    }
    // A refused picture must not leave a slide behind, not even a blank one.
    EXPECT_EQ(writer.GetSlideCount(), 0u);
    EXPECT_TRUE(writer.AddSlide(good));
    // The size is the caller's: a metafile whose header gives none still goes.
    CPptxPicture sizeless = good;
    // Clears both the bounds and the frame but stops before the signature at byte 40, so the bytes
    // are still recognised as a metafile.
    std::fill(sizeless.emf.begin() + 8, sizeless.emf.begin() + 40, 0);
    EXPECT_TRUE(writer.AddSlide(sizeless));
    EXPECT_EQ(writer.GetSlideCount(), 2u);
}

// A file that cannot be opened reads as an empty string, because the iterator of a failed stream
// is already at its end.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A write that fails leaves nothing behind: no new file, no temporary one,
// an old file as it was; and the caller hears why.
TEST_F(PptxPackage, FailedWriteLeavesNoFileAndReportsFailure)
{
    CPptxWriter writer;
    ASSERT_TRUE(writer.AddSlide(Picture(2000, 1000)));
    const fs::path root = m_scratch.Root();
    fs::create_directory(root / "folder.pptx");
    std::ofstream(root / "locked.pptx") << "old";
    // Renaming a new file over an old one needs write permission on the folder, not on the old
    // file, so a writer working that way has to look at the file's mode itself.
    chmod((root / "locked.pptx").c_str(), 0444);
    struct Case
    {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"folder missing", "missing/out.pptx"},
        {"a folder in the way", "folder.pptx"},
        {"a file nobody may write", "locked.pptx"},
    };
    // One writer goes through all the failures and then saves successfully below, so a failed save
    // must leave its slides usable.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new exception object for each case keeps an earlier cause from passing for this one.
        CFileException fe;
        EXPECT_FALSE(writer.Save(m_scratch.Path(c.path), &fe));
        EXPECT_NE(fe.m_cause, CFileException::none);
    }
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_TRUE(fs::is_directory(root / "folder.pptx"));
    EXPECT_TRUE(fs::is_empty(root / "folder.pptx"));
    EXPECT_EQ(ReadFile(root / "locked.pptx"), "old");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no set order. A leftover temporary file would show up as an extra
    // name; config, data, home and tmp are not created by this test's own code.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"config", "data", "folder.pptx", "home", "locked.pptx", "tmp"}));

    // A writable old file is replaced whole.
    std::ofstream(root / "old.pptx") << "old";
    ASSERT_TRUE(writer.Save(m_scratch.Path("old.pptx")));
    // These four bytes open a zip's first local file header, so the old text is no longer at the
    // start.
    EXPECT_EQ(ReadFile(root / "old.pptx").substr(0, 4), std::string("PK\x03\x04", 4));
}

} // namespace

} // namespace pptx_writer_test

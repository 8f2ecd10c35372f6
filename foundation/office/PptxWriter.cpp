/*
 * Writes a presentation with one EMF picture, or none, on each slide, as an Office Open XML
 * package. AddSlide checks and collects the pictures; Encode then generates the XML parts, adds
 * the EMF bytes and passes the list to the zip encoder, and Save puts the result in a file. The
 * parts refer to one another by file names, relationship ids and content types that separate
 * functions produce, so a change to one usually needs the same change in its partners. A slide's
 * index in m_slides is what ties its XML, relationships, picture and ids together.
 */
#include "foundation/office/PptxWriter.h"

#include "foundation/office/OpenXmlNames.h"
#include "foundation/office/XmlWriter.h"
#include "foundation/office/ZipPackage.h"

#include "framework/gdi/EmfRecords.h"
#include "framework/os/SafeSaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>

namespace
{

using namespace OpenXml;

constexpr const char* kNsP = "http://schemas.openxmlformats.org/presentationml/2006/main";

const std::string kTypePml = "application/vnd.openxmlformats-officedocument.presentationml.";

// Ids of masters and layouts share one range, which starts here.
constexpr long long kFirstMasterId = 2147483648LL;
// Slide ids may not start lower than 256 in the format, and they have to stay below the range of
// the master and layout ids.
constexpr long long kFirstSlideId = 256;

std::string SlideName(size_t index)
{
    // Index 0 becomes slide1.xml. The content types, the presentation's relationships and the
    // package entries take the name from here, so they agree.
    return "slide" + std::to_string(index + 1) + ".xml";
}

std::string MediaName(size_t index)
{
    // The number follows the slide, not a count of pictures: if the second of three slides is
    // blank, the package holds image1.emf and image3.emf.
    return "image" + std::to_string(index + 1) + ".emf";
}

void StartPmlRoot(CXmlWriter& xml, std::string_view name)
{
    // The root is left open, so callers can still add attributes of their own before the first
    // child element.
    xml.StartElement(name);
    xml.Attribute("xmlns:a", kNsA);
    xml.Attribute("xmlns:r", kNsR);
    xml.Attribute("xmlns:p", kNsP);
}

// The group every shape tree starts with: its own frame, all zero.
void WriteShapeTreeHead(CXmlWriter& xml)
{
    xml.StartElement("p:nvGrpSpPr");
    // Id 1 is taken by the group on each slide, which is why the picture in SlideXml has id 2.
    xml.Element("p:cNvPr", {{"id", "1"}, {"name", ""}});
    xml.Element("p:cNvGrpSpPr");
    xml.Element("p:nvPr");
    xml.EndElement();
    xml.StartElement("p:grpSpPr");
    xml.StartElement("a:xfrm");
    xml.Element("a:off", {{"x", "0"}, {"y", "0"}});
    xml.Element("a:ext", {{"cx", "0"}, {"cy", "0"}});
    xml.Element("a:chOff", {{"x", "0"}, {"y", "0"}});
    xml.Element("a:chExt", {{"cx", "0"}, {"cy", "0"}});
    xml.EndElement();
    xml.EndElement();
}

void WriteMasterColourMapping(CXmlWriter& xml)
{
    // The slide or layout keeps the colour mapping that the master sets in its p:clrMap.
    xml.StartElement("p:clrMapOvr");
    xml.Element("a:masterClrMapping");
    xml.EndElement();
}

struct PptxRelationship
{
    // Unique only within one relationships part; the owning part quotes it in r:id or r:embed.
    std::string id;
    std::string type; // after kRelType
    std::string target;
};

std::string RelationshipsXml(const std::vector<PptxRelationship>& rels)
{
    CXmlWriter xml;
    xml.StartElement("Relationships");
    xml.Attribute("xmlns", kNsRels);
    for (const PptxRelationship& rel : rels)
        xml.Element("Relationship", {{"Id", rel.id}, {"Type", kRelType + rel.type}, {"Target", rel.target}});
    return xml.Finish();
}

std::string RootRelsXml()
{
    // A reader starts from this entry to find the presentation part; the target is relative to the
    // package root.
    return RelationshipsXml({{"rId1", "officeDocument", "ppt/presentation.xml"}});
}

std::string SlideMasterXml()
{
    CXmlWriter xml;
    StartPmlRoot(xml, "p:sldMaster");
    xml.StartElement("p:cSld");
    xml.StartElement("p:bg");
    xml.StartElement("p:bgRef");
    xml.Attribute("idx", "1001");
    xml.Element("a:schemeClr", {{"val", "bg1"}});
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("p:spTree");
    WriteShapeTreeHead(xml);
    xml.EndElement();
    xml.EndElement();
    // Ties the names used on slides to the theme's slots. The background's bg1 becomes lt1, which
    // ThemeXml defines as the window colour, last known as white.
    xml.Element("p:clrMap", {{"bg1", "lt1"},
                             {"tx1", "dk1"},
                             {"bg2", "lt2"},
                             {"tx2", "dk2"},
                             {"accent1", "accent1"},
                             {"accent2", "accent2"},
                             {"accent3", "accent3"},
                             {"accent4", "accent4"},
                             {"accent5", "accent5"},
                             {"accent6", "accent6"},
                             {"hlink", "hlink"},
                             {"folHlink", "folHlink"}});
    xml.StartElement("p:sldLayoutIdLst");
    xml.StartElement("p:sldLayoutId");
    // The master itself has 2147483648 in PresentationXml, so its layout takes 2147483649; the two
    // may not be equal.
    xml.Attribute("id", kFirstMasterId + 1);
    // Must match the id that SlideMasterRelsXml gives the layout.
    xml.Attribute("r:id", "rId1");
    xml.EndElement();
    xml.EndElement();
    return xml.Finish();
}

std::string SlideMasterRelsXml()
{
    // Targets are relative to the folder of the owning part, here ppt/slideMasters, hence the step
    // up.
    return RelationshipsXml(
        {{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}, {"rId2", "theme", "../theme/theme1.xml"}});
}

// The blank layout (PowerPoint's layout 12) every slide uses.
std::string SlideLayoutXml()
{
    CXmlWriter xml;
    StartPmlRoot(xml, "p:sldLayout");
    xml.Attribute("type", "blank");
    xml.Attribute("preserve", "1");
    xml.StartElement("p:cSld");
    xml.Attribute("name", "Blank");
    xml.StartElement("p:spTree");
    WriteShapeTreeHead(xml);
    xml.EndElement();
    xml.EndElement();
    WriteMasterColourMapping(xml);
    return xml.Finish();
}

std::string SlideLayoutRelsXml()
{
    // The layout names its master just as the master names its layout; the format expects both
    // directions.
    return RelationshipsXml({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}});
}

void WriteSchemeColour(CXmlWriter& xml, const char* name, const char* rgb)
{
    xml.StartElement(name);
    xml.Element("a:srgbClr", {{"val", rgb}});
    xml.EndElement();
}

void WriteThemeFont(CXmlWriter& xml, const char* name)
{
    xml.StartElement(name);
    xml.Element("a:latin", {{"typeface", "Calibri"}});
    xml.Element("a:ea", {{"typeface", ""}});
    xml.Element("a:cs", {{"typeface", ""}});
    xml.EndElement();
}

void WritePlaceholderFill(CXmlWriter& xml)
{
    xml.StartElement("a:solidFill");
    // phClr is a placeholder that takes the colour of whichever shape uses the style.
    xml.Element("a:schemeClr", {{"val", "phClr"}});
    xml.EndElement();
}

// The theme the master needs: colours, fonts and the three-of-each style
// lists the schema asks for. Slides hold pictures only, so none of it shows.
std::string ThemeXml()
{
    CXmlWriter xml;
    xml.StartElement("a:theme");
    xml.Attribute("xmlns:a", kNsA);
    xml.Attribute("name", "Office Theme");
    xml.StartElement("a:themeElements");

    xml.StartElement("a:clrScheme");
    xml.Attribute("name", "Office");
    xml.StartElement("a:dk1");
    xml.Element("a:sysClr", {{"val", "windowText"}, {"lastClr", "000000"}});
    xml.EndElement();
    xml.StartElement("a:lt1");
    xml.Element("a:sysClr", {{"val", "window"}, {"lastClr", "FFFFFF"}});
    xml.EndElement();
    WriteSchemeColour(xml, "a:dk2", "1F497D");
    WriteSchemeColour(xml, "a:lt2", "EEECE1");
    WriteSchemeColour(xml, "a:accent1", "4F81BD");
    WriteSchemeColour(xml, "a:accent2", "C0504D");
    WriteSchemeColour(xml, "a:accent3", "9BBB59");
    WriteSchemeColour(xml, "a:accent4", "8064A2");
    WriteSchemeColour(xml, "a:accent5", "4BACC6");
    WriteSchemeColour(xml, "a:accent6", "F79646");
    WriteSchemeColour(xml, "a:hlink", "0000FF");
    WriteSchemeColour(xml, "a:folHlink", "800080");
    xml.EndElement();

    xml.StartElement("a:fontScheme");
    xml.Attribute("name", "Office");
    WriteThemeFont(xml, "a:majorFont");
    WriteThemeFont(xml, "a:minorFont");
    xml.EndElement();

    xml.StartElement("a:fmtScheme");
    xml.Attribute("name", "Office");
    xml.StartElement("a:fillStyleLst");
    for (int i = 0; i < 3; ++i)
        WritePlaceholderFill(xml);
    xml.EndElement();
    xml.StartElement("a:lnStyleLst");
    // Line widths are in EMU, 12700 to the point, so these are 0.75, 2 and 3 points.
    for (const char* width : {"9525", "25400", "38100"})
    {
        xml.StartElement("a:ln");
        xml.Attribute("w", width);
        WritePlaceholderFill(xml);
        xml.EndElement();
    }
    xml.EndElement();
    xml.StartElement("a:effectStyleLst");
    for (int i = 0; i < 3; ++i)
    {
        xml.StartElement("a:effectStyle");
        xml.Element("a:effectLst");
        xml.EndElement();
    }
    xml.EndElement();
    xml.StartElement("a:bgFillStyleLst");
    for (int i = 0; i < 3; ++i)
        WritePlaceholderFill(xml);
    xml.EndElement();
    xml.EndElement(); // fmtScheme

    xml.EndElement(); // themeElements
    xml.Element("a:objectDefaults");
    xml.Element("a:extraClrSchemeLst");
    return xml.Finish();
}

LONG ReadLong(const BYTE* p)
{
    // Puts the little-endian bytes together one by one, so p needs no alignment. Each byte is
    // widened to unsigned before the shift, as a top byte of 0x80 or more would not fit a signed
    // int. The bytes 10 27 00 00 (hex) give 10000.
    return static_cast<LONG>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                             static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A side from two stored edges and what the right or bottom one leaves
// out (0 for the frame, 1 for the inclusive pixel bounds); zero when it is
// not a positive LONG.
LONG Side(LONG low, LONG high, int64_t extra)
{
    // Worked out in 64 bits, since the difference of two LONGs may not fit in a LONG. Frame edges
    // 0 and 21000 give 21000; inclusive bounds 0 and 799 give 800.
    int64_t d = static_cast<int64_t>(high) - low + extra;
    return d > 0 && d <= 0x7FFFFFFF ? static_cast<LONG>(d) : 0;
}

// The header's record type and signature; the size is the caller's.
bool IsEmf(const BYTE* pBytes, size_t nSize)
{
    // The pointer and size tests come first because the reads after them rely on both.
    return pBytes != nullptr && nSize >= ENHMETAHEADER_MIN &&
           ReadLong(pBytes + offsetof(ENHMETAHEADER, iType)) == static_cast<LONG>(Emr::HEADER) &&
           static_cast<DWORD>(ReadLong(pBytes + offsetof(ENHMETAHEADER, dSignature))) == ENHMETA_SIGNATURE;
}

} // namespace

// Takes the picture's size from the header's frame and, if that gives no usable size, from its
// pixel bounds. The two use different units, so the result serves as a ratio rather than a
// measured length.
bool GetEmfPictureSize(const BYTE* pBytes, size_t nSize, LONG& cx, LONG& cy)
{
    cx = cy = 0;
    if (!IsEmf(pBytes, nSize))
        return false;
    auto at = [&](size_t offset) { return ReadLong(pBytes + offset); };
    constexpr size_t frame = offsetof(ENHMETAHEADER, rclFrame);
    constexpr size_t bounds = offsetof(ENHMETAHEADER, rclBounds);
    // A rectangle is four LONGs in the order left, top, right, bottom, so the right edge lies 8
    // bytes after the left and the bottom 12 bytes after the start.
    cx = Side(at(frame), at(frame + 8), 0);
    cy = Side(at(frame + 4), at(frame + 12), 0);
    // One bad side discards both: a width from the frame and a height from the bounds would be in
    // different units and spoil the ratio.
    if (cx == 0 || cy == 0)
    {
        cx = Side(at(bounds), at(bounds + 8), 1);
        cy = Side(at(bounds + 4), at(bounds + 12), 1);
    }
    // Callers must go by the result, as one side can be positive while the other is zero.
    return cx > 0 && cy > 0;
}

// Finds the largest centred rectangle on the slide that keeps the picture's ratio. Only the ratio
// of cx to cy counts, so their unit does not matter. A side that is zero or negative gives back
// the default placement.
CPptxPlacement FitPictureOnSlide(int64_t slideCx, int64_t slideCy, LONG cx, LONG cy)
{
    CPptxPlacement place;
    if (slideCx <= 0 || slideCy <= 0 || cx <= 0 || cy <= 0)
        return place;
    // Exact in integers: the sides are below 2^31 and the slide below 2^26.
    if (slideCx * cy <= slideCy * cx)
    {
        // The width is the limit, and adding half the divisor rounds the height to the nearest
        // unit. A 16000 x 9000 picture on a 9144000 x 6858000 slide gets the full width and a
        // height of 5143500, and is placed at y = 857250.
        place.cx = slideCx;
        place.cy = (static_cast<int64_t>(cy) * slideCx + cx / 2) / cx;
    }
    else
    {
        // The height is the limit. A 9000 x 16000 picture on the same slide gets the full height
        // and a width of 3857625.
        place.cy = slideCy;
        place.cx = (static_cast<int64_t>(cx) * slideCy + cy / 2) / cy;
    }
    // A hairline of a picture still has a size PowerPoint keeps.
    place.cx = std::max<int64_t>(place.cx, 1);
    place.cy = std::max<int64_t>(place.cy, 1);
    // Neither side exceeds the slide's, so the offsets are never negative. An odd remainder leaves
    // the extra unit at the right or bottom.
    place.x = (slideCx - place.cx) / 2;
    place.y = (slideCy - place.cy) / 2;
    return place;
}

// Sides outside the permitted range are brought to the nearest limit instead of being refused, so
// a slide may differ in size from what was asked.
CPptxWriter::CPptxWriter(int64_t slideCx, int64_t slideCy)
    : m_slideCx(std::clamp(slideCx, kMinSlideSide, kMaxSlideSide)),
      m_slideCy(std::clamp(slideCy, kMinSlideSide, kMaxSlideSide))
{
}

bool CPptxWriter::AddSlide(CPptxPicture picture)
{
    if (m_slides.size() >= kMaxSlides)
        return false;
    // Empty EMF data is allowed and makes a blank slide. Other data needs positive sides, which
    // the fitting divides by, and an EMF header. A refused picture leaves the slides unchanged.
    if (!picture.emf.empty() && (picture.cx <= 0 || picture.cy <= 0 || !IsEmf(picture.emf.data(), picture.emf.size())))
        return false;
    m_slides.push_back(std::move(picture));
    return true;
}

std::string CPptxWriter::ContentTypesXml() const
{
    CXmlWriter xml;
    xml.StartElement("Types");
    xml.Attribute("xmlns", kNsTypes);
    xml.Element("Default",
                {{"Extension", "rels"}, {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}});
    xml.Element("Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}});
    // This default covers the pictures by their extension, so they need no entries of their own
    // below.
    xml.Element("Default", {{"Extension", "emf"}, {"ContentType", "image/x-emf"}});
    // Parts whose type is more specific than the plain XML default need an override. Part names
    // here begin with a slash, unlike the entry names in Encode.
    auto part = [&](const std::string& name, const std::string& type) {
        xml.Element("Override", {{"PartName", name}, {"ContentType", type}});
    };
    part("/ppt/presentation.xml", kTypePml + "presentation.main+xml");
    part("/ppt/slideMasters/slideMaster1.xml", kTypePml + "slideMaster+xml");
    part("/ppt/slideLayouts/slideLayout1.xml", kTypePml + "slideLayout+xml");
    part("/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    for (size_t i = 0; i < m_slides.size(); ++i)
        part("/ppt/slides/" + SlideName(i), kTypePml + "slide+xml");
    return xml.Finish();
}

std::string CPptxWriter::PresentationXml() const
{
    CXmlWriter xml;
    StartPmlRoot(xml, "p:presentation");
    xml.Attribute("saveSubsetFonts", "1");
    xml.StartElement("p:sldMasterIdLst");
    xml.StartElement("p:sldMasterId");
    xml.Attribute("id", kFirstMasterId);
    xml.Attribute("r:id", "rId1");
    xml.EndElement();
    xml.EndElement();
    // Without slides the list is left out altogether. The schema fixes the order of these
    // children: masters, slides, slide size, notes size.
    if (!m_slides.empty())
    {
        xml.StartElement("p:sldIdLst");
        for (size_t i = 0; i < m_slides.size(); ++i)
        {
            xml.StartElement("p:sldId");
            xml.Attribute("id", kFirstSlideId + static_cast<long long>(i));
            // Relationship ids 1 and 2 belong to the master and the theme, so slides start at 3.
            // The third slide (i = 2) has id 258 and rId5, which PresentationRelsXml must point at
            // slide3.xml.
            xml.Attribute("r:id", "rId" + std::to_string(i + 3));
            xml.EndElement();
        }
        xml.EndElement();
    }
    xml.StartElement("p:sldSz");
    xml.Attribute("cx", m_slideCx);
    xml.Attribute("cy", m_slideCy);
    // The 4:3 screen type is named only for the default size; other sizes are given by their
    // numbers alone.
    if (m_slideCx == kDefaultSlideWidth && m_slideCy == kDefaultSlideHeight)
        xml.Attribute("type", "screen4x3");
    xml.EndElement();
    // Portrait letter-size notes pages, as a new presentation has them.
    xml.Element("p:notesSz", {{"cx", "6858000"}, {"cy", "9144000"}});
    return xml.Finish();
}

std::string CPptxWriter::PresentationRelsXml() const
{
    std::vector<PptxRelationship> rels = {{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"},
                                          {"rId2", "theme", "theme/theme1.xml"}};
    // Has to number the slides exactly as PresentationXml does, or the slide list would point at
    // the wrong parts.
    for (size_t i = 0; i < m_slides.size(); ++i)
        rels.push_back({"rId" + std::to_string(i + 3), "slide", "slides/" + SlideName(i)});
    return RelationshipsXml(rels);
}

std::string CPptxWriter::SlideXml(size_t index) const
{
    // The index is not checked, so it must be below the number of slides.
    const CPptxPicture& picture = m_slides[index];
    CXmlWriter xml;
    StartPmlRoot(xml, "p:sld");
    xml.StartElement("p:cSld");
    xml.StartElement("p:spTree");
    WriteShapeTreeHead(xml);
    if (!picture.emf.empty())
    {
        // Fitted when the XML is written, from the clamped slide size and the sides stored by
        // AddSlide.
        CPptxPlacement place = FitPictureOnSlide(m_slideCx, m_slideCy, picture.cx, picture.cy);
        xml.StartElement("p:pic");
        xml.StartElement("p:nvPicPr");
        xml.Element("p:cNvPr", {{"id", "2"}, {"name", "Picture 1"}});
        xml.StartElement("p:cNvPicPr");
        xml.Element("a:picLocks", {{"noChangeAspect", "1"}});
        xml.EndElement();
        xml.Element("p:nvPr");
        xml.EndElement();
        xml.StartElement("p:blipFill");
        // rId2 is the image in SlideRelsXml; rId1 there is the layout.
        xml.Element("a:blip", {{"r:embed", "rId2"}});
        xml.StartElement("a:stretch");
        // The picture is stretched over the whole frame. It is not distorted beyond rounding,
        // since the frame already has its ratio.
        xml.Element("a:fillRect");
        xml.EndElement();
        xml.EndElement();
        xml.StartElement("p:spPr");
        xml.StartElement("a:xfrm");
        xml.StartElement("a:off");
        xml.Attribute("x", place.x);
        xml.Attribute("y", place.y);
        xml.EndElement();
        xml.StartElement("a:ext");
        xml.Attribute("cx", place.cx);
        xml.Attribute("cy", place.cy);
        xml.EndElement();
        xml.EndElement();
        xml.StartElement("a:prstGeom");
        xml.Attribute("prst", "rect");
        xml.Element("a:avLst");
        xml.EndElement();
        xml.EndElement(); // spPr
        xml.EndElement(); // pic
    }
    xml.EndElement(); // spTree
    xml.EndElement(); // cSld
    WriteMasterColourMapping(xml);
    return xml.Finish();
}

std::string CPptxWriter::SlideRelsXml(size_t index) const
{
    std::vector<PptxRelationship> rels = {{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}};
    // The same test decides in SlideXml whether there is a picture and in Encode whether its data
    // is stored. If they differed, a slide would refer to a missing image.
    if (!m_slides[index].emf.empty())
        rels.push_back({"rId2", "image", "../media/" + MediaName(index)});
    return RelationshipsXml(rels);
}

bool CPptxWriter::Encode(std::vector<BYTE>& out) const
{
    // The parts' texts must outlive the encoding.
    std::deque<std::string> texts;
    std::vector<CZipPart> parts;
    auto addText = [&](const std::string& name, std::string text) {
        // A deque leaves its elements in place when it grows at the end, so pointers to earlier
        // texts stay valid. A vector could move the strings, and short ones keep their characters
        // inside the object.
        texts.push_back(std::move(text));
        parts.push_back({name, texts.back().data(), texts.back().size()});
    };
    addText("[Content_Types].xml", ContentTypesXml());
    addText("_rels/.rels", RootRelsXml());
    addText("ppt/presentation.xml", PresentationXml());
    addText("ppt/_rels/presentation.xml.rels", PresentationRelsXml());
    addText("ppt/slideMasters/slideMaster1.xml", SlideMasterXml());
    addText("ppt/slideMasters/_rels/slideMaster1.xml.rels", SlideMasterRelsXml());
    addText("ppt/slideLayouts/slideLayout1.xml", SlideLayoutXml());
    addText("ppt/slideLayouts/_rels/slideLayout1.xml.rels", SlideLayoutRelsXml());
    addText("ppt/theme/theme1.xml", ThemeXml());
    // Only pointers to the EMF bytes are listed here, not copies, so m_slides has to stay
    // unchanged until EncodeZipPackage returns.
    for (size_t i = 0; i < m_slides.size(); ++i)
    {
        addText("ppt/slides/" + SlideName(i), SlideXml(i));
        addText("ppt/slides/_rels/" + SlideName(i) + ".rels", SlideRelsXml(i));
        if (!m_slides[i].emf.empty())
            parts.push_back({"ppt/media/" + MediaName(i), m_slides[i].emf.data(), m_slides[i].emf.size()});
    }
    return EncodeZipPackage(parts, out);
}

bool CPptxWriter::Save(const CString& path, CFileException* pError) const
{
    std::vector<BYTE> bytes;
    // A failed encoding does not return early: the outcome goes to SaveZipPackage with the bytes,
    // and its answer is the result of Save.
    const bool bEncoded = Encode(bytes);
    return SaveZipPackage(bEncoded, bytes, path, pError);
}

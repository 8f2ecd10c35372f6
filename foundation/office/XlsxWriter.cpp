/*
 * Builds a minimal spreadsheet package around one PNG and hands it to the zip code to be encoded
 * and saved. The caller gives the picture first; Encode then lays out a chain of parts, from
 * package to workbook to sheet to drawing to image, in which a reader finds each part through the
 * relationships of the one before it. The functions for the XML parts do not call each other, but
 * the part names, targets and the id rId1 they write must agree. Save encodes into memory before
 * it turns to the target file.
 */
#include "foundation/office/XlsxWriter.h"

#include "foundation/office/OpenXmlNames.h"
#include "foundation/office/XmlWriter.h"
#include "foundation/office/ZipPackage.h"
#include "framework/os/SafeSaveFile.h"

#include <cerrno>
#include <deque>
#include <string>

namespace
{

using namespace OpenXml;

constexpr const char* kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kNsXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string kTypeSml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
// English Metric Units in a screen pixel.
constexpr long long kEmuPerPixel = 9525;

// A Default entry types a part by its extension, an Override by its full name, so the workbook,
// sheet and drawing are not left as plain application/xml. A part added in Encode needs an entry
// here unless a default already fits it.
std::string ContentTypesXml()
{
    CXmlWriter xml;
    xml.StartElement("Types");
    xml.Attribute("xmlns", kNsTypes);
    xml.Element("Default",
                {{"Extension", "rels"}, {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}});
    xml.Element("Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}});
    xml.Element("Default", {{"Extension", "png"}, {"ContentType", "image/png"}});
    xml.Element("Override", {{"PartName", "/xl/workbook.xml"}, {"ContentType", kTypeSml + "sheet.main+xml"}});
    xml.Element("Override", {{"PartName", "/xl/worksheets/sheet1.xml"}, {"ContentType", kTypeSml + "worksheet+xml"}});
    xml.Element("Override", {{"PartName", "/xl/drawings/drawing1.xml"},
                             {"ContentType", "application/vnd.openxmlformats-officedocument.drawing+xml"}});
    return xml.Finish();
}

// A relationships part with one relationship rId1.
std::string RelsXml(const std::string& type, const std::string& target)
{
    CXmlWriter xml;
    xml.StartElement("Relationships");
    xml.Attribute("xmlns", kNsRels);
    xml.Element("Relationship", {{"Id", "rId1"}, {"Type", type}, {"Target", target}});
    return xml.Finish();
}

// The sheet's r:id is looked up in xl/_rels/workbook.xml.rels, where RelsXml writes rId1. The
// elements still open at the end are closed by Finish.
std::string WorkbookXml()
{
    CXmlWriter xml;
    xml.StartElement("workbook");
    xml.Attribute("xmlns", kNsMain);
    xml.Attribute("xmlns:r", kNsR);
    xml.StartElement("sheets");
    xml.Element("sheet", {{"name", "Sheet1"}, {"sheetId", "1"}, {"r:id", "rId1"}});
    return xml.Finish();
}

std::string SheetXml()
{
    CXmlWriter xml;
    xml.StartElement("worksheet");
    xml.Attribute("xmlns", kNsMain);
    xml.Attribute("xmlns:r", kNsR);
    xml.Element("sheetData");
    xml.Element("drawing", {{"r:id", "rId1"}});
    return xml.Finish();
}

// The size is in pixels: 96 by 48 becomes 914400 by 457200 units. The long long factor keeps the
// product wide and selects the numeric Attribute overload.
std::string DrawingXml(int cx, int cy)
{
    CXmlWriter xml;
    xml.StartElement("xdr:wsDr");
    xml.Attribute("xmlns:xdr", kNsXdr);
    xml.Attribute("xmlns:a", kNsA);
    xml.Attribute("xmlns:r", kNsR);
    xml.StartElement("xdr:oneCellAnchor");
    xml.StartElement("xdr:from");
    // Column and row count from zero, so four zeros anchor the picture at the corner of cell A1.
    // The schema fixes the order of these elements.
    for (const char* name : {"xdr:col", "xdr:colOff", "xdr:row", "xdr:rowOff"})
    {
        xml.StartElement(name);
        xml.Text("0");
        xml.EndElement();
    }
    xml.EndElement();
    xml.StartElement("xdr:ext");
    xml.Attribute("cx", cx * kEmuPerPixel);
    xml.Attribute("cy", cy * kEmuPerPixel);
    xml.EndElement();
    xml.StartElement("xdr:pic");
    xml.StartElement("xdr:nvPicPr");
    xml.Element("xdr:cNvPr", {{"id", "2"}, {"name", "Page"}});
    xml.StartElement("xdr:cNvPicPr");
    xml.Element("a:picLocks", {{"noChangeAspect", "1"}});
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("xdr:blipFill");
    xml.Element("a:blip", {{"r:embed", "rId1"}});
    xml.StartElement("a:stretch");
    xml.Element("a:fillRect");
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("xdr:spPr");
    xml.StartElement("a:xfrm");
    xml.Element("a:off", {{"x", "0"}, {"y", "0"}});
    // The same extent as the anchor's xdr:ext above; change the two together.
    xml.StartElement("a:ext");
    xml.Attribute("cx", cx * kEmuPerPixel);
    xml.Attribute("cy", cy * kEmuPerPixel);
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("a:prstGeom");
    xml.Attribute("prst", "rect");
    xml.Element("a:avLst");
    xml.EndElement();
    xml.EndElement();
    xml.EndElement(); // pic
    xml.Element("xdr:clientData");
    return xml.Finish();
}

} // namespace

bool CXlsxPictureWriter::SetPicture(std::vector<BYTE> png, int cx, int cy)
{
    // A refused call leaves an earlier picture and its size in place.
    if (png.empty() || cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide)
        return false;
    m_png = std::move(png);
    m_cx = cx;
    m_cy = cy;
    return true;
}

bool CXlsxPictureWriter::Encode(std::vector<BYTE>& out) const
{
    out.clear();
    if (m_png.empty())
        return false;
    // Each part points into its string, so the strings must stay put while more are added. A
    // deque's push_back does not move its elements; a vector could reallocate and leave the
    // pointers dangling.
    std::deque<std::string> texts;
    std::vector<CZipPart> parts;
    auto addText = [&](const char* name, std::string text) {
        texts.push_back(std::move(text));
        parts.push_back({name, texts.back().data(), texts.back().size()});
    };
    addText("[Content_Types].xml", ContentTypesXml());
    addText("_rels/.rels", RelsXml(kRelType + "officeDocument", "xl/workbook.xml"));
    addText("xl/workbook.xml", WorkbookXml());
    addText("xl/_rels/workbook.xml.rels", RelsXml(kRelType + "worksheet", "worksheets/sheet1.xml"));
    addText("xl/worksheets/sheet1.xml", SheetXml());
    // A target is relative to the folder of the part that owns the relationship: from
    // xl/worksheets this one leads to xl/drawings/drawing1.xml.
    addText("xl/worksheets/_rels/sheet1.xml.rels", RelsXml(kRelType + "drawing", "../drawings/drawing1.xml"));
    addText("xl/drawings/drawing1.xml", DrawingXml(m_cx, m_cy));
    addText("xl/drawings/_rels/drawing1.xml.rels", RelsXml(kRelType + "image", "../media/image1.png"));
    // The picture is not copied here; the part points at m_png, which outlives the call.
    parts.push_back({"xl/media/image1.png", m_png.data(), m_png.size()});
    return EncodeZipPackage(parts, out);
}

bool CXlsxPictureWriter::Save(const CString& path, CFileException* pError) const
{
    std::vector<BYTE> bytes;
    const bool bEncoded = Encode(bytes);
    // A failed encode is passed on instead of returned here, so that pError gets filled.
    return SaveZipPackage(bEncoded, bytes, path, pError);
}

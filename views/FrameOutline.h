// The outline of a document's nine-cell frames (3x3 grids), which the ".dvt"
// export appends to the page's outline: the first top-level frame's text,
// its eight outer cells a tab deeper, clockwise from the top-left, and under
// each cell that holds a frame the cells of the lower-level frame it leads
// to. The diagram view's export and the command line's export mode share it.
//
// The text is the outline writer's: code-page-932 bytes as the elements keep
// them, every line break inside a text and after each line written as LF;
// the text output file writes each as CR LF.
#pragma once

#include <string>

class COlvoDoc;
class COlvoObject;

// Deeper levels are not written: the frames lead from one to the next
// through element links that a damaged file may bend into long chains.
constexpr int MaxFrameOutlineDepth = 64;

// The first visible 3x3 grid without an owner, searched page by page from
// page 0 in each page's element order; null when the document has none.
COlvoObject* FindTopLevelFrame(const COlvoDoc& doc);

// Appends the outline of frame at nDepth: at depth 0 the frame's own text,
// then its cells 0, 1, 2, 5, 8, 7, 6, 3, each after nDepth + 1 tabs. With
// bLowerLevels, a cell that holds a frame is followed at nDepth + 1 by the
// cells of the frame some page keeps owned by that held frame (with their
// own lower levels), or else by the held frame's own cells and no further.
// A frame already written is not written again, so links that loop end.
void WriteFrameOutline(const COlvoDoc& doc, COlvoObject& frame, int nDepth, bool bLowerLevels, std::string& out);

// Appends the outline of the document's first top-level frame; false, and
// nothing appended, when there is no such frame.
bool AppendFrameOutline(const COlvoDoc& doc, std::string& out);

// One line of an outline: the text with each CR, LF or CR LF in it as LF,
// then LF.
void AppendOutlineLine(std::string& out, const char* pszText);

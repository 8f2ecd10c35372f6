// IDiagramViewDialogs: the dialogs the drawing tools open: the table and
// Gantt chart creation dialogs, the page-view settings and the insert-object
// sheet; and the dialogs that edit a theme frame, a note or a work card in
// place of typing and the divide-line dialog, each of which an installation
// may lack (HasDialog). The program installs its dialogs; tests install
// stand-ins.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "views/editing/FileImportCommands.h"
#include "views/editing/GanttCommands.h"
#include "views/editing/TableCommands.h"

#include <functional>
#include <vector>

class COlvoObject;
class CDiagramView;
class CStyleTable;

struct GanttChartRequest
{
    // The optional columns in use (nOptions bits).
    enum : int
    {
        ColumnPerson = 0x01,
        ColumnTerm = 0x02,
        ColumnStart = 0x04,
        ColumnEnd = 0x08,
        ColumnPredecessors = 0x10,
        ColumnAttainment = 0x20,
        AllColumns = 0x3F
    };
    int nRows = 4;
    int nOptions = AllColumns;
    int nTermUnit = 0;
    int nMiddleUnit = 0;
    int nMiddleFormat = 0;
    int nSmallUnit = 0;
    int nSmallFormat = 0;
};

// The dialogs an installation may lack; a command or edit that needs a
// missing one is disabled or does nothing.
enum class DiagramDialog
{
    Theme,      // step name and theme of a theme frame
    Note,       // a note's items
    WorkCard,   // number, task name and person of a work card
    DivideLine, // the page's sections and their lines
};

// The theme dialog's answers besides Cancel: OK, and its two buttons that
// also name the current page after the step name or the theme.
constexpr int kThemeRenameToStep = 1410;
constexpr int kThemeRenameToTheme = 1411;

// What the divide-line dialog shows and answers: sections across and down
// (at least 1: the page's partition counts plus one), the widths of the
// lines between them as the page keeps them, and whether the top-left
// section's content repeats in every section.
struct DivideLineSettings
{
    int nHorzSections = 1;
    int nVertSections = 1;
    int nHorzWidth = 0;
    int nVertWidth = 0;
    bool bRepeat = false;
};

// What the work-card dialog edits: the card's text (its number and task
// name as one text), its volume and the person.
struct WorkCardFields
{
    CString strText;
    int nVolume = 0;
    CString strPerson;
};

// Opens a file of the program's own as a document, the way the application
// opens every document; false when it was not opened. The shell installs it.
using DocumentOpener = std::function<bool(const char* pszPath)>;
// Opens any other file with the program the desktop chose for its type.
using DesktopOpener = std::function<bool(const char* pszPath)>;

// What the insert-object sheet chose: a file, inserted as a copy or as a
// link to it, and the icon-and-label picture it is shown with (a metafile
// in nPictureMapMode with its extents; empty bits: the view makes one from
// the file's type).
struct InsertObjectChoice
{
    CString strPath;
    bool bLink = false;
    std::vector<BYTE> iconPicture;
    LONG nPictureMapMode = 0;
    LONG nPictureExtentX = 0;
    LONG nPictureExtentY = 0;
};

// Where a converted diagram goes, as the conversion dialog (template 853,
// 949 or 871) answers: the placement (0 an empty page, 1 a new page at the
// end, 2 a new document, 3 the chosen page nPage), the characters per line
// the texts wrap at (0: none) and whether a tree's levels get one width.
struct ConversionRequest
{
    UINT nTemplate = 853;
    int nPlacement = 0;
    int nPage = -1;
    int nWrap = 0;
    bool bUniform = false;
};

// Where a partial diagram goes: after this page (0), an unused or a new
// last page (1) or the chosen page (2); whether the theme frame and the
// note are copied too.
struct PartialDiagramRequest
{
    int nPlacement = 0;
    int nPage = -1;
    bool bCopyTheme = true;
    bool bCopyNote = true;
};

// The template the template menu chose: its file, and the toolbar and parts
// category it asks for (empty: none).
struct TemplateChoice
{
    CString strPath;
    CString strToolBar;
    CString strPartsCategory;
};

class IDiagramViewDialogs
{
public:
    virtual ~IDiagramViewDialogs() = default;
    // Rows and columns come preset; false when cancelled.
    virtual bool RunTableDialog(CDiagramView& view, int& nRows, int& nCols) = 0;
    virtual bool RunGanttDialog(CDiagramView& view, GanttChartRequest& request) = 0;
    virtual bool RunPageViewDialog(CDiagramView& view, COlvoObject& element) = 0;

    // The insert-object sheet (bFromTool: opened by the drawing tool);
    // false when cancelled.
    virtual bool RunInsertObjectSheet(CDiagramView& view, bool bFromTool, InsertObjectChoice& choice)
    {
        (void)view, (void)bFromTool, (void)choice;
        return false;
    }

    // Whether the installation has the dialog; the ones below are called
    // only when it has.
    virtual bool HasDialog(DiagramDialog which) const
    {
        (void)which;
        return false;
    }
    // IDOK, kThemeRenameToStep, kThemeRenameToTheme or IDCANCEL.
    virtual int RunThemeDialog(CDiagramView& view, CString& strStepName, CString& strTheme)
    {
        (void)view, (void)strStepName, (void)strTheme;
        return 2;
    }
    // The theme dialog on the element itself, which stores the step name
    // and the text into it unless cancelled; answers as RunThemeDialog. By
    // default RunThemeDialog edits the two texts and they are stored here.
    virtual int EditThemeElement(CDiagramView& view, COlvoObject& theme);
    // The note's items are edited in the element; false when cancelled.
    virtual bool RunNoteDialog(CDiagramView& view, COlvoObject& note)
    {
        (void)view, (void)note;
        return false;
    }
    virtual bool RunWorkCardDialog(CDiagramView& view, WorkCardFields& fields)
    {
        (void)view, (void)fields;
        return false;
    }
    // ---- the chart settings sheet
    // The settings of the Gantt chart, written into it and the document's
    // style table unless cancelled; false when cancelled.
    virtual bool RunChartPropertySheet(CDiagramView& view, COlvoObject& chart)
    {
        (void)view, (void)chart;
        return false;
    }
    // ---- end of the chart settings sheet
    virtual bool RunDivideLineDialog(CDiagramView& view, DivideLineSettings& settings)
    {
        (void)view, (void)settings;
        return false;
    }
    // The closed-island display of the page: child cards per step of
    // thickness, 0 for none; false when cancelled (or there is no dialog).
    virtual bool RunClosedIslandDialog(CDiagramView& view, int& nValue)
    {
        (void)view, (void)nValue;
        return false;
    }

    // Formatting and pictures.
    // The text style dialog over the document's style table with the
    // selection's common style name preset: IDOK, IDCANCEL or 12321
    // (apply), the chosen name left in strName. By default cancelled.
    virtual int RunTextStyleDialog(CDiagramView& view, CStyleTable& table, CString& strName)
    {
        (void)view, (void)table, (void)strName;
        return 2;
    }
    // The picture import dialog: the chosen file and whether only its name
    // is kept (a linked picture); false when cancelled.
    virtual bool RunPictureImportDialog(CDiagramView& view, CString& strPath, bool& bLink)
    {
        (void)view, (void)strPath, (void)bLink;
        return false;
    }

    // The table commands' dialogs; false when cancelled. The split-cells
    // dialog answers columns, rows and merge-first; the insert-position
    // dialog (rows or columns) before (0) or after (1), with "before"
    // unavailable when 1 comes preset; the formula dialog writes the sums
    // into the table's selected cells.
    virtual bool RunSplitCellsDialog(CDiagramView& view, SplitCellsRequest& request)
    {
        (void)view, (void)request;
        return false;
    }
    virtual bool RunInsertPositionDialog(CDiagramView& view, InsertPositionRequest& request)
    {
        (void)view, (void)request;
        return false;
    }
    virtual bool RunFormulaDialog(CDiagramView& view, COlvoObject& table)
    {
        (void)view, (void)table;
        return false;
    }

    // ---- diagram conversions
    // The conversion dialog of the request's template; false when cancelled.
    virtual bool RunConversionDialog(CDiagramView& view, ConversionRequest& request)
    {
        (void)view, (void)request;
        return false;
    }
    // A new document made as File New makes one; its diagram view, null
    // when none was made.
    virtual CDiagramView* NewConversionDocument(CDiagramView& view)
    {
        (void)view;
        return nullptr;
    }
    // ---- end of diagram conversions

    // Gantt charts and file import; false when cancelled.
    // The arrow-diagram conversion dialog, its placement, columns and units.
    virtual bool RunConvertToGanttDialog(CDiagramView& view, GanttConversionRequest& request)
    {
        (void)view, (void)request;
        return false;
    }
    // The import's file-open dialog: the chosen file.
    virtual bool RunImportFileDialog(CDiagramView& view, CString& strPath)
    {
        (void)view, (void)strPath;
        return false;
    }
    // The import type dialog: what each line becomes.
    virtual bool RunImportTypeDialog(CDiagramView& view, TextImportRequest& request)
    {
        (void)view, (void)request;
        return false;
    }

    // ---- other element commands; by default none is there.
    // The heading assistant over the island's texts: the heading made,
    // false when cancelled.
    virtual bool RunHeadingAssistant(CDiagramView& view, const CString& strSource, CString& strHeading)
    {
        (void)view, (void)strSource, (void)strHeading;
        return false;
    }
    // The memo editor over the element's memo, which it stores there; false
    // when cancelled or unchanged.
    virtual bool EditMemo(CDiagramView& view, COlvoObject& element)
    {
        (void)view, (void)element;
        return false;
    }
    virtual bool RunPartialDiagramDialog(CDiagramView& view, PartialDiagramRequest& request)
    {
        (void)view, (void)request;
        return false;
    }
    // The date-and-time format dialog: the text to insert.
    virtual bool RunDateFormatDialog(CDiagramView& view, CString& strText)
    {
        (void)view, (void)strText;
        return false;
    }
    // The template menu (the new-document dialog listing templates).
    virtual bool RunTemplateDialog(CDiagramView& view, TemplateChoice& choice)
    {
        (void)view, (void)choice;
        return false;
    }
    // The chain from the element handed to the parts palette, which makes a
    // user part of its selected elements.
    virtual void MakeUserPart(CDiagramView& view, COlvoObject& first) { (void)view, (void)first; }
    // ---- end of other element commands

    // ---- the animation settings
    // The elements' animations and the current page's presentation order;
    // true when the document was changed (OK).
    virtual bool RunAnimationSettingsDialog(CDiagramView& view)
    {
        (void)view;
        return false;
    }
};

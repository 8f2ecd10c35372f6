/*
 * Connects the diagram view to its commands, timers and keys, and holds the two things all diagram
 * views share: the pointer state and the installed dialogs. The command map only names handlers,
 * and the timer and key functions likewise pass most of their work on to other methods of the
 * class. Pointer() ties these paths together: the pending timer clears flags in it, and OnKeyDown
 * reads it to learn whether an in-place edit is open. What this view does not handle itself goes
 * to COlvoView, so the order of the tests decides who sees an event first.
 */
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "framework/win/Keys.h"
#include "views/diagram/DiagramDialogs.h"

// The macro's second argument must be the direct base class, as must the one in the command map
// below. Several commands share a handler there, and the ranges that start and end at the same
// command, such as those for OnTableMove and OnLayoutCommand, are there because a range handler is
// told which command was chosen while a plain one is not. ID_TOOL_GANTT and ID_TOOL_PAGE_VIEW each
// have two update entries, first OnUpdateDialogTool and further down OnUpdateDrawingTool. Keep
// that order: in a map searched from the top, the first matching entry is the one that counts.
IMPLEMENT_DYNCREATE(CDiagramView, COlvoView)

// clang-format off
BEGIN_COMMAND_MAP(CDiagramView, COlvoView)
    // the format toolbar while a rich-text frame is edited
    ON_UPDATE_COMMAND_UI_RANGE(kCmdBold, kCmdAlignRight, &CDiagramView::OnUpdateRichTextFormat),
    ON_UPDATE_COMMAND_UI(kCmdAlignJustify, &CDiagramView::OnUpdateEditDisabledFormat),
    ON_UPDATE_COMMAND_UI_RANGE(kCmdAlignTop, kCmdAlignBottom, &CDiagramView::OnUpdateEditDisabledFormat),
    ON_UPDATE_COMMAND_UI(kCmdAlignVertJustify, &CDiagramView::OnUpdateEditDisabledFormat),
    // tools that need a dialog of the program
    ON_UPDATE_COMMAND_UI(ID_TOOL_GANTT, &CDiagramView::OnUpdateDialogTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_FILE_ICON, &CDiagramView::OnUpdateDialogTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_PAGE_VIEW, &CDiagramView::OnUpdateDialogTool),
    // the export command
    ON_COMMAND(ID_FILE_EXPORT, &CDiagramView::OnFileExport),
    ON_COMMAND(ID_HTML_PRESENTATION, &CDiagramView::ExportHtmlPresentation),
    // in-place editing, properties and view settings
    ON_COMMAND(kCmdEditText, &CDiagramView::OnEditText),
    ON_UPDATE_COMMAND_UI(kCmdEditText, &CDiagramView::OnUpdateEditText),
    ON_COMMAND(ID_OBJECT_PROPERTIES, &CDiagramView::OnObjectProperties),
    ON_UPDATE_COMMAND_UI(ID_OBJECT_PROPERTIES, &CDiagramView::OnUpdateObjectProperties),
    ON_COMMAND(ID_GRID_SETTINGS, &CDiagramView::OnGridSettings),
    ON_UPDATE_COMMAND_UI(ID_GRID_SETTINGS, &CDiagramView::OnUpdateGridSettings),
    ON_COMMAND(ID_GRID_SHOW, &CDiagramView::OnGridShow),
    ON_UPDATE_COMMAND_UI(ID_GRID_SHOW, &CDiagramView::OnUpdateGridShow),
    ON_COMMAND(ID_DIVIDING_LINES, &CDiagramView::OnDividingLines),
    ON_UPDATE_COMMAND_UI(ID_DIVIDING_LINES, &CDiagramView::OnUpdateDividingLines),
    ON_COMMAND(ID_PROTECTION_OFF, &CDiagramView::OnProtectionOff),
    ON_UPDATE_COMMAND_UI(ID_PROTECTION_OFF, &CDiagramView::OnUpdateProtectionOff),
    ON_COMMAND(ID_PREVIEW_FORCE_PRINT, &CDiagramView::OnFitToPaper),
    ON_COMMAND(ID_PREVIEW_ACTUAL_SIZE, &CDiagramView::OnRealSizePrint),
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_FORCE_PRINT, &CDiagramView::OnUpdatePrintMode),
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_ACTUAL_SIZE, &CDiagramView::OnUpdatePrintMode),
    // the drawing tools' update rule
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_SELECT, ID_TOOL_ZOOM_OUT, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(32776, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_THEME, 32802, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_TABLE, 32805, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI_RANGE(32955, 32958, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_CORRELATION, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_SQUARE_CONNECTING_LINE, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_RIPPLE, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_SQUARE_ARROW_LINE, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(33442, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_BEZIER_CONNECTING_LINE, ID_TOOL_BEZIER_ARROW_LINE, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_POLYLINE, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI_RANGE(33512, ID_TOOL_GANTT, &CDiagramView::OnUpdateDrawingTool),
    ON_UPDATE_COMMAND_UI(ID_TOOL_PAGE_VIEW, &CDiagramView::OnUpdateDrawingTool),
    // lifecycle: Esc and inserted objects
    ON_COMMAND(ID_VIEW_CANCEL, &CDiagramView::OnCancelEditCntr),
    ON_COMMAND(ID_OLE_INSERT_NEW, &CDiagramView::OnInsertObject),
    // island commands and the page layout
    ON_COMMAND(ID_ISLAND_GROUP, &CDiagramView::OnIslandGroup),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_GROUP, &CDiagramView::OnUpdateIslandGroup),
    ON_COMMAND(ID_ISLAND_UNGROUP, &CDiagramView::OnIslandUngroup),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_UNGROUP, &CDiagramView::OnUpdateIslandUngroup),
    ON_COMMAND(ID_ISLAND_TAKE_OUT, &CDiagramView::OnIslandTakeOut),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_TAKE_OUT, &CDiagramView::OnUpdateIslandTakeOut),
    ON_COMMAND(ID_ISLAND_ADD_CARD, &CDiagramView::OnIslandAddCard),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_ADD_CARD, &CDiagramView::OnUpdateIslandAddCard),
    ON_COMMAND(ID_CARD_TO_ISLAND, &CDiagramView::OnCardToIsland),
    ON_COMMAND(ID_ISLAND_REARRANGE, &CDiagramView::OnIslandRearrange),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_REARRANGE, &CDiagramView::OnUpdateIslandRearrange),
    // context menus: the file icon's verb
    ON_COMMAND(ID_OLE_VERB_FIRST, &CDiagramView::OnOpenFileIcon),
    ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, &CDiagramView::OnUpdateOpenFileIcon),
    // delete, duplicate, the drop menu, relating a dragged line, undo and redo
    ON_COMMAND(ID_OBJECT_DELETE, &CDiagramView::OnEditDelete),
    ON_UPDATE_COMMAND_UI(ID_OBJECT_DELETE, &CDiagramView::OnUpdateEditDelete),
    ON_COMMAND(ID_EDIT_CLEAR, &CDiagramView::OnEditClearText),
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CDiagramView::OnUpdateEditClearText),
    ON_COMMAND(ID_DUPLICATE_ON_PAGE, &CDiagramView::OnDuplicateOnPage),
    ON_COMMAND(ID_DUPLICATE_ON_NEXT_PAGE, &CDiagramView::OnDuplicateToNextPage),
    ON_COMMAND(ID_DUPLICATE_ON_ALL_NEXT_PAGES, &CDiagramView::OnDuplicateToFollowingPages),
    ON_UPDATE_COMMAND_UI(ID_DUPLICATE_ON_PAGE, &CDiagramView::OnUpdateDuplicate),
    ON_UPDATE_COMMAND_UI(ID_DUPLICATE_ON_NEXT_PAGE, &CDiagramView::OnUpdateDuplicate),
    ON_UPDATE_COMMAND_UI(ID_DUPLICATE_ON_ALL_NEXT_PAGES, &CDiagramView::OnUpdateDuplicate),
    ON_COMMAND(ID_DROP_MOVE_HERE, &CDiagramView::OnRightDragMove),
    ON_COMMAND(ID_DROP_COPY_HERE, &CDiagramView::OnRightDragCopy),
    ON_COMMAND(ID_DROP_CANCEL, &CDiagramView::OnRightDragCancel),
    ON_COMMAND(ID_DROP_MOVE_BESIDE, &CDiagramView::OnDropMoveBeside),
    ON_COMMAND(ID_DROP_COPY_BESIDE, &CDiagramView::OnDropCopyBeside),
    ON_COMMAND(ID_DROP_TRANSFORM, &CDiagramView::OnDropTransform),
    ON_COMMAND_RANGE(ID_RELATE_CENTRE, ID_RELATE_BOTTOM_RIGHT, &CDiagramView::OnRelateDraggedLine),
    ON_UPDATE_COMMAND_UI_RANGE(ID_RELATE_AUTO_HORZ, ID_RELATE_AUTO_HORZ + 1, &CDiagramView::OnUpdateRelateAxis),
    ON_COMMAND(ID_EDIT_UNDO, &CDiagramView::OnDiagramUndo),
    ON_COMMAND(ID_EDIT_REDO, &CDiagramView::OnDiagramRedo),
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CDiagramView::OnUpdateDiagramUndo),
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CDiagramView::OnUpdateDiagramRedo),
    // layout: alignment, spacing, centring, same size, stacking order
    ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_BOTTOM, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_BOTTOM, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_ALIGN_CENTER_HORZ, ID_ALIGN_CENTER_VERT, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_CENTER_HORZ, ID_ALIGN_CENTER_VERT, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_SPACE_ACROSS, ID_SAME_SIZE, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_SPACE_ACROSS, ID_SAME_SIZE, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_CLOSE_UP_ACROSS, ID_CLOSE_UP_DOWN, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_CLOSE_UP_ACROSS, ID_CLOSE_UP_DOWN, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_PAGE_CENTER_HORZ, ID_PAGE_CENTER, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_CENTER_HORZ, ID_PAGE_CENTER, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_BRING_TO_FRONT, ID_BRING_TO_FRONT, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI(ID_BRING_TO_FRONT, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_SEND_TO_BACK, ID_SEND_TO_BACK, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI(ID_SEND_TO_BACK, &CDiagramView::OnUpdateLayoutCommand),
    ON_COMMAND_RANGE(ID_BRING_FORWARD, ID_SEND_BACKWARD, &CDiagramView::OnLayoutCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_BRING_FORWARD, ID_SEND_BACKWARD, &CDiagramView::OnUpdateLayoutCommand),
    // copy, cut and paste
    ON_COMMAND(ID_EDIT_COPY, &CDiagramView::OnEditCopy),
    ON_COMMAND(ID_EDIT_CUT, &CDiagramView::OnEditCut),
    ON_COMMAND(ID_EDIT_PASTE, &CDiagramView::OnEditPaste),
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CDiagramView::OnUpdateEditCopy),
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CDiagramView::OnUpdateEditCopy),
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CDiagramView::OnUpdateEditPaste),
    // shape, connection and island display
    ON_COMMAND_RANGE(ID_CONNECT_SHORTEST, ID_CONNECT_ROUNDED, &CDiagramView::OnConnectionMethod),
    ON_COMMAND_RANGE(ID_CONNECT_BEZIER, ID_CONNECT_BEZIER, &CDiagramView::OnConnectionMethod),
    ON_UPDATE_COMMAND_UI_RANGE(ID_CONNECT_SHORTEST, ID_CONNECT_ROUNDED, &CDiagramView::OnUpdateConnectionMethod),
    ON_UPDATE_COMMAND_UI(ID_CONNECT_BEZIER, &CDiagramView::OnUpdateConnectionMethod),
    ON_COMMAND(ID_CONNECT_REPLACE, &CDiagramView::OnConnectionReplace),
    ON_UPDATE_COMMAND_UI(ID_CONNECT_REPLACE, &CDiagramView::OnUpdateConnectionReplace),
    ON_COMMAND_RANGE(ID_ATTACH_CENTRE, ID_ATTACH_BOTTOM_RIGHT, &CDiagramView::OnAttachLineEnd),
    ON_UPDATE_COMMAND_UI_RANGE(ID_ATTACH_CENTRE, ID_ATTACH_BOTTOM_RIGHT, &CDiagramView::OnUpdateAttachLineEnd),
    ON_COMMAND_RANGE(ID_SHAPE_RECTANGLE, ID_SHAPE_HORZ_SQUARE_BRACKET, &CDiagramView::OnChangeShape),
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHAPE_RECTANGLE, ID_SHAPE_HORZ_SQUARE_BRACKET, &CDiagramView::OnUpdateChangeShape),
    ON_COMMAND_RANGE(ID_SHAPE_CAUSE_EFFECT, ID_SHAPE_CORRELATION, &CDiagramView::OnChangeShape),
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHAPE_CAUSE_EFFECT, ID_SHAPE_CORRELATION, &CDiagramView::OnUpdateChangeShape),
    ON_COMMAND_RANGE(ID_SHAPE_RIPPLE, ID_SHAPE_RIPPLE, &CDiagramView::OnChangeShape),
    ON_UPDATE_COMMAND_UI(ID_SHAPE_RIPPLE, &CDiagramView::OnUpdateChangeShape),
    ON_COMMAND_RANGE(ID_SHAPE_POLYLINE, ID_SHAPE_BEZIER, &CDiagramView::OnChangeShape),
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHAPE_POLYLINE, ID_SHAPE_BEZIER, &CDiagramView::OnUpdateChangeShape),
    ON_COMMAND(ID_TEXT_DIRECTION, &CDiagramView::OnTextDirection),
    ON_UPDATE_COMMAND_UI(ID_TEXT_DIRECTION, &CDiagramView::OnUpdateTextDirection),
    ON_COMMAND_RANGE(ID_EASY_LINK_NO_ARROW, ID_EASY_LINK_BOTH_ARROWS, &CDiagramView::OnEasyConnectMode),
    ON_UPDATE_COMMAND_UI_RANGE(ID_EASY_LINK_NO_ARROW, ID_EASY_LINK_BOTH_ARROWS, &CDiagramView::OnUpdateEasyConnectMode),
    ON_COMMAND(ID_ISLAND_CLOSE, &CDiagramView::OnIslandClose),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_CLOSE, &CDiagramView::OnUpdateIslandClose),
    ON_COMMAND(ID_ISLAND_OPEN, &CDiagramView::OnIslandOpen),
    ON_UPDATE_COMMAND_UI(ID_ISLAND_OPEN, &CDiagramView::OnUpdateIslandOpen),
    ON_COMMAND_RANGE(ID_LEVEL_1, ID_LEVEL_ALL, &CDiagramView::OnIslandLevel),
    ON_COMMAND(ID_ISLAND_RESET_OUTLINE, &CDiagramView::OnIslandResetOutline),
    ON_COMMAND(ID_CLOSED_ISLAND_SETTINGS, &CDiagramView::OnClosedIslandSettings),
    // links in eight directions, the link-object menu, card arrangements
    ON_COMMAND_RANGE(ID_EASY_LINK_TOP_LEFT, ID_EASY_LINK_LEFT, &CDiagramView::OnCreateLinkedObject),
    ON_COMMAND_RANGE(ID_EASY_LINK_RIGHT, ID_EASY_LINK_RIGHT, &CDiagramView::OnCreateLinkedObject),
    ON_COMMAND_RANGE(ID_EASY_LINK_BOTTOM, ID_EASY_LINK_BOTTOM_LEFT, &CDiagramView::OnCreateLinkedObject),
    ON_COMMAND(ID_EASY_LINK_OBJECT, &CDiagramView::OnLinkObjectMenu),
    ON_UPDATE_COMMAND_UI_RANGE(ID_EASY_LINK_TOP_LEFT, ID_EASY_LINK_RIGHT, &CDiagramView::OnUpdateLinkCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_EASY_LINK_BOTTOM, ID_EASY_LINK_BOTTOM_LEFT, &CDiagramView::OnUpdateLinkCommand),
    ON_COMMAND_RANGE(ID_ARRANGE_2_ACROSS, ID_ARRANGE_6_4X2, &CDiagramView::OnArrangeCards),
    ON_COMMAND_RANGE(ID_ARRANGE_7_331, ID_ARRANGE_7_2X4, &CDiagramView::OnArrangeCards),
    ON_COMMAND_RANGE(ID_ARRANGE_8_3X3, ID_ARRANGE_9_2X5, &CDiagramView::OnArrangeCards),
    ON_COMMAND_RANGE(ID_ARRANGE_10_3322, ID_ARRANGE_9_5X2, &CDiagramView::OnArrangeCards),
    // composition, formatting, pictures and point editing
    ON_COMMAND(ID_COMBINE, &CDiagramView::OnCompose),
    ON_UPDATE_COMMAND_UI(ID_COMBINE, &CDiagramView::OnUpdateCompose),
    ON_COMMAND(ID_UNCOMBINE, &CDiagramView::OnUncompose),
    ON_UPDATE_COMMAND_UI(ID_UNCOMBINE, &CDiagramView::OnUpdateUncompose),
    ON_COMMAND(ID_FORMAT_FONT_COLOR, &CDiagramView::OnFontColor),
    ON_COMMAND_RANGE(ID_FORMAT_BOLD, ID_FORMAT_UNDERLINE, &CDiagramView::OnFontEffect),
    ON_COMMAND_RANGE(ID_TEXT_ALIGN_LEFT, ID_TEXT_ALIGN_JUSTIFY, &CDiagramView::OnTextAlign),
    ON_COMMAND(ID_STYLE_SETTINGS, &CDiagramView::OnStyleSettings),
    ON_UPDATE_COMMAND_UI(ID_STYLE_SETTINGS, &CDiagramView::OnUpdateStyleSettings),
    ON_COMMAND(ID_FILL_COLOR, &CDiagramView::OnFillColor),
    ON_UPDATE_COMMAND_UI(ID_FILL_COLOR, &CDiagramView::OnUpdateFillColor),
    ON_COMMAND(ID_LINE_COLOR, &CDiagramView::OnLineColor),
    ON_UPDATE_COMMAND_UI(ID_LINE_COLOR, &CDiagramView::OnUpdateLineColor),
    ON_COMMAND(ID_FILL_PATTERN, &CDiagramView::OnFillPattern),
    ON_UPDATE_COMMAND_UI(ID_FILL_PATTERN, &CDiagramView::OnUpdateFillPattern),
    ON_COMMAND(ID_INSERT_PICTURE_FILE, &CDiagramView::OnPictureFromFile),
    ON_COMMAND(ID_PICTURE_FROM_CLIPBOARD, &CDiagramView::OnPictureFromClipboard),
    ON_UPDATE_COMMAND_UI(ID_PICTURE_FROM_CLIPBOARD, &CDiagramView::OnUpdatePictureFromClipboard),
    ON_COMMAND(ID_POINT_EDIT, &CDiagramView::OnPointEdit),
    ON_UPDATE_COMMAND_UI(ID_POINT_EDIT, &CDiagramView::OnUpdatePointEdit),
    ON_COMMAND(ID_ROTATE, &CDiagramView::OnRotate),
    ON_UPDATE_COMMAND_UI(ID_ROTATE, &CDiagramView::OnUpdateRotate),
    ON_COMMAND(ID_MAKE_POLYGON, &CDiagramView::OnMakePolygon),
    ON_UPDATE_COMMAND_UI(ID_MAKE_POLYGON, &CDiagramView::OnUpdateMakePolygon),
    ON_COMMAND(ID_POINT_INSERT, &CDiagramView::OnInsertAnchor),
    ON_COMMAND(ID_POINT_DELETE, &CDiagramView::OnDeleteAnchor),
    ON_UPDATE_COMMAND_UI(ID_POINT_DELETE, &CDiagramView::OnUpdateDeleteAnchor),
    ON_COMMAND(ID_POINT_CUT_POLYGON, &CDiagramView::OnCutAtAnchor),
    ON_COMMAND(ID_POINT_CLOSE_POLYLINE, &CDiagramView::OnClosePolyline),
    ON_UPDATE_COMMAND_UI(ID_CALCULATE, &CDiagramView::OnUpdateCalculate),
    // table operations
    ON_COMMAND(ID_TABLE_SPLIT_CELLS, &CDiagramView::OnTableSplitCells),
    ON_UPDATE_COMMAND_UI(ID_TABLE_SPLIT_CELLS, &CDiagramView::OnUpdateTableSplitCells),
    ON_COMMAND(ID_TABLE_MERGE_CELLS, &CDiagramView::OnTableMergeCells),
    ON_UPDATE_COMMAND_UI(ID_TABLE_MERGE_CELLS, &CDiagramView::OnUpdateTableMergeCells),
    ON_COMMAND(ID_TABLE_INSERT_COLUMN, &CDiagramView::OnTableInsertColumn),
    ON_UPDATE_COMMAND_UI(ID_TABLE_INSERT_COLUMN, &CDiagramView::OnUpdateTableInsertColumn),
    ON_COMMAND(ID_TABLE_INSERT_ROW, &CDiagramView::OnTableInsertRow),
    ON_UPDATE_COMMAND_UI(ID_TABLE_INSERT_ROW, &CDiagramView::OnUpdateTableInsertRow),
    ON_COMMAND(ID_TABLE_DELETE_COLUMN, &CDiagramView::OnTableDeleteColumns),
    ON_UPDATE_COMMAND_UI(ID_TABLE_DELETE_COLUMN, &CDiagramView::OnUpdateTableDeleteColumns),
    ON_COMMAND(ID_TABLE_DELETE_ROW, &CDiagramView::OnTableDeleteRows),
    ON_UPDATE_COMMAND_UI(ID_TABLE_DELETE_ROW, &CDiagramView::OnUpdateTableDeleteRows),
    ON_COMMAND(ID_TABLE_EVEN_COLUMNS, &CDiagramView::OnTableEqualWidths),
    ON_UPDATE_COMMAND_UI(ID_TABLE_EVEN_COLUMNS, &CDiagramView::OnUpdateTableEqualWidths),
    ON_COMMAND(ID_TABLE_EVEN_ROWS, &CDiagramView::OnTableEqualHeights),
    ON_UPDATE_COMMAND_UI(ID_TABLE_EVEN_ROWS, &CDiagramView::OnUpdateTableEqualHeights),
    ON_COMMAND(ID_TABLE_FORMULA, &CDiagramView::OnTableFormula),
    ON_COMMAND_RANGE(ID_TABLE_MOVE_ROW_UP, ID_TABLE_MOVE_ROW_UP, &CDiagramView::OnTableMove),
    ON_UPDATE_COMMAND_UI(ID_TABLE_MOVE_ROW_UP, &CDiagramView::OnUpdateTableMove),
    ON_COMMAND_RANGE(ID_TABLE_MOVE_ROW_DOWN, ID_TABLE_MOVE_ROW_DOWN, &CDiagramView::OnTableMove),
    ON_UPDATE_COMMAND_UI(ID_TABLE_MOVE_ROW_DOWN, &CDiagramView::OnUpdateTableMove),
    ON_COMMAND_RANGE(ID_TABLE_MOVE_COLUMN_LEFT, ID_TABLE_MOVE_COLUMN_LEFT, &CDiagramView::OnTableMove),
    ON_UPDATE_COMMAND_UI(ID_TABLE_MOVE_COLUMN_LEFT, &CDiagramView::OnUpdateTableMove),
    ON_COMMAND_RANGE(ID_TABLE_MOVE_COLUMN_RIGHT, ID_TABLE_MOVE_COLUMN_RIGHT, &CDiagramView::OnTableMove),
    ON_UPDATE_COMMAND_UI(ID_TABLE_MOVE_COLUMN_RIGHT, &CDiagramView::OnUpdateTableMove),
    // print, page setup and page commands
    ON_COMMAND(ID_FILE_PRINT, &CDiagramView::OnFilePrintCopies),
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CDiagramView::OnFilePrint),
    ON_COMMAND_RANGE(ID_PAGE_VIEW_PAGE_FIRST, ID_PAGE_VIEW_PAGE_LAST, &CDiagramView::OnPageViewShowPage),
    ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_VIEW_PAGE_FIRST, ID_PAGE_VIEW_JUMP, &CDiagramView::OnUpdatePageViewShowPage),
    ON_COMMAND(ID_PAGE_VIEW_JUMP, &CDiagramView::OnPageViewJump),
    ON_COMMAND(ID_EDIT_FIND, &CDiagramView::OnEditFind),
    ON_REGISTERED_MESSAGE(CDiagramView::s_nFindMessage, &CDiagramView::OnFindReplace),
    ON_COMMAND(ID_COPY_TO_EXCEL, &CDiagramView::OnCopyToSpreadsheet),
    ON_UPDATE_COMMAND_UI(ID_COPY_TO_EXCEL, &CDiagramView::OnUpdateCopyToSpreadsheet),
    // printing
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CDiagramView::OnFilePrintPreviewDiagram),
    // diagram conversions
    ON_COMMAND_RANGE(ID_CONVERT_ISLAND_TO_FISHBONE, ID_CONVERT_FISHBONE_TO_TREE, &CDiagramView::OnConvertDiagram),
    ON_UPDATE_COMMAND_UI_RANGE(ID_CONVERT_ISLAND_TO_FISHBONE, ID_CONVERT_FISHBONE_TO_TREE,
                               &CDiagramView::OnUpdateConvertDiagram),
    // Gantt charts, the arrow diagram and file import
    ON_COMMAND(ID_CONVERT_ARROW_TO_GANTT, &CDiagramView::OnConvertArrowToGantt),
    ON_UPDATE_COMMAND_UI(ID_CONVERT_ARROW_TO_GANTT, &CDiagramView::OnUpdateConvertArrowToGantt),
    ON_COMMAND(ID_CALCULATE, &CDiagramView::OnCalculate),
    ON_COMMAND(ID_SHOW_WORK_CARD_IDS, &CDiagramView::OnShowWorkCardIds),
    ON_UPDATE_COMMAND_UI(ID_SHOW_WORK_CARD_IDS, &CDiagramView::OnUpdateShowWorkCardIds),
    ON_COMMAND(ID_SHOW_WORK_CARD_PERSONS, &CDiagramView::OnShowWorkCardPersons),
    ON_UPDATE_COMMAND_UI(ID_SHOW_WORK_CARD_PERSONS, &CDiagramView::OnUpdateShowWorkCardPersons),
    ON_COMMAND(ID_GANTT_AUTO_UPDATE, &CDiagramView::OnGanttAutoUpdate),
    ON_UPDATE_COMMAND_UI(ID_GANTT_AUTO_UPDATE, &CDiagramView::OnUpdateGanttAutoUpdate),
    ON_COMMAND(ID_GANTT_REFRESH, &CDiagramView::OnGanttRefresh),
    ON_COMMAND(ID_CHART_PROPERTIES, &CDiagramView::OnChartProperties),
    ON_UPDATE_COMMAND_UI(ID_CHART_PROPERTIES, &CDiagramView::OnUpdateChartProperties),
    ON_COMMAND(ID_WIZARD_GANTT, &CDiagramView::OnGanttChartWizard),
    ON_COMMAND(ID_FILE_IMPORT, &CDiagramView::OnInsertFile),
    // nine-cell frames
    ON_COMMAND(ID_FRAME_SHOW_LOWER, &CDiagramView::OnFrameShowLower),
    ON_COMMAND(ID_FRAME_CLOSE_LOWER, &CDiagramView::OnFrameCloseLower),
    ON_COMMAND(ID_FRAME_SHOW_ALL_LOWER, &CDiagramView::OnFrameShowAllLower),
    ON_COMMAND(ID_FRAME_CLOSE_ALL_LOWER, &CDiagramView::OnFrameCloseAllLower),
    ON_COMMAND(ID_FRAME_CLOSE, &CDiagramView::OnFrameClose),
    ON_COMMAND(ID_FRAME_CELL_PROPERTIES, &CDiagramView::OnFrameCellProperties),
    ON_COMMAND(ID_GRID_DELETE_CELL, &CDiagramView::OnFrameDeleteCell),
    ON_COMMAND(ID_FRAME_SHOW_UPPER_PAGE, &CDiagramView::OnFrameUpperPage),
    ON_COMMAND(ID_FRAME_SHOW_LOWER_PAGE, &CDiagramView::OnFrameLowerPage),
    ON_COMMAND(ID_FRAME_CREATE_LOWER_PAGE, &CDiagramView::OnFrameShowAllLower),
    ON_COMMAND_RANGE(ID_CELL_MOVE_TOP_LEFT, ID_CELL_MOVE_LEFT, &CDiagramView::OnFrameCellMove),
    ON_COMMAND(ID_FRAME_RING_LAYOUT, &CDiagramView::OnFrameRingLayout),
    ON_COMMAND(ID_ALL_FRAMES_RING_LAYOUT, &CDiagramView::OnAllFramesRingLayout),
    ON_UPDATE_COMMAND_UI_RANGE(ID_FRAME_SHOW_LOWER, ID_FRAME_CLOSE_ALL_LOWER, &CDiagramView::OnUpdateFrameCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_FRAME_CLOSE, ID_FRAME_CELL_PROPERTIES, &CDiagramView::OnUpdateFrameCommand),
    ON_UPDATE_COMMAND_UI(ID_FRAME_RING_LAYOUT, &CDiagramView::OnUpdateFrameCommand),
    ON_UPDATE_COMMAND_UI(ID_GRID_DELETE_CELL, &CDiagramView::OnUpdateFrameCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_FRAME_SHOW_UPPER_PAGE, ID_FRAME_CREATE_LOWER_PAGE, &CDiagramView::OnUpdateFrameCommand),
    ON_UPDATE_COMMAND_UI_RANGE(ID_CELL_MOVE_TOP_LEFT, ID_CELL_MOVE_LEFT, &CDiagramView::OnUpdateFrameCommand),
    // other element commands
    ON_COMMAND(ID_HEADING_ASSIST, &CDiagramView::OnHeadingAssistant),
    ON_UPDATE_COMMAND_UI(ID_HEADING_ASSIST, &CDiagramView::OnUpdateHeadingAssistant),
    ON_COMMAND(ID_EDIT_MEMO, &CDiagramView::OnEditMemo),
    ON_UPDATE_COMMAND_UI(ID_EDIT_MEMO, &CDiagramView::OnUpdateEditMemo),
    ON_COMMAND(ID_OPEN_HYPERLINK, &CDiagramView::OnFollowHyperlink),
    ON_UPDATE_COMMAND_UI(ID_OPEN_HYPERLINK, &CDiagramView::OnUpdateFollowHyperlink),
    ON_COMMAND(ID_MAKE_PART, &CDiagramView::OnMakePart),
    ON_UPDATE_COMMAND_UI(ID_MAKE_PART, &CDiagramView::OnUpdateMakePart),
    ON_COMMAND(ID_PARTIAL_DIAGRAM_CREATE, &CDiagramView::OnPartialDiagramCreate),
    ON_UPDATE_COMMAND_UI(ID_PARTIAL_DIAGRAM_CREATE, &CDiagramView::OnUpdatePartialDiagramCreate),
    ON_COMMAND(ID_PARTIAL_DIAGRAM_SHOW, &CDiagramView::OnPartialDiagramShow),
    ON_UPDATE_COMMAND_UI(ID_PARTIAL_DIAGRAM_SHOW, &CDiagramView::OnUpdatePartialDiagramShow),
    ON_COMMAND(ID_INSERT_DATE, &CDiagramView::OnInsertDate),
    ON_UPDATE_COMMAND_UI(ID_INSERT_DATE, &CDiagramView::OnUpdateInsertDate),
    ON_COMMAND(ID_SWAP_DATA, &CDiagramView::OnExchangeWorkCards),
    ON_UPDATE_COMMAND_UI(ID_SWAP_DATA, &CDiagramView::OnUpdateExchangeWorkCards),
    ON_COMMAND(ID_INSERT_TEMPLATE, &CDiagramView::OnInsertTemplate),
    ON_UPDATE_COMMAND_UI(ID_INSERT_TEMPLATE, &CDiagramView::OnUpdateInsertTemplate),
    ON_COMMAND(ID_ANIMATION_SETTINGS, &CDiagramView::OnAnimationSettings),
    ON_UPDATE_COMMAND_UI(ID_ANIMATION_SETTINGS, &CDiagramView::OnUpdateAnimationSettings),
    ON_COMMAND_RANGE(ID_ANIMATION_NONE, ID_ANIMATION_LEAVES, &CDiagramView::OnAnimationEffect),
    ON_UPDATE_COMMAND_UI_RANGE(ID_ANIMATION_NONE, ID_ANIMATION_LEAVES, &CDiagramView::OnUpdateAnimationEffect),
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CDiagramView::OnSelectAll),
    ON_COMMAND(ID_SELECT_SAME_KIND, &CDiagramView::OnSelectSameKind),
    ON_UPDATE_COMMAND_UI(ID_SELECT_SAME_KIND, &CDiagramView::OnUpdateSelectSameKind),
    ON_COMMAND_RANGE(ID_TEXT_ALIGN_TOP, ID_TEXT_ALIGN_BOTTOM, &CDiagramView::OnTextAlignVert),
    ON_COMMAND_RANGE(ID_TEXT_ALIGN_VERT_JUSTIFY, ID_TEXT_ALIGN_VERT_JUSTIFY, &CDiagramView::OnTextAlignVert),
    ON_COMMAND_RANGE(ID_PASTE_AS_CARDS, ID_PASTE_AS_RICH_TEXT, &CDiagramView::OnPasteAs),
    ON_COMMAND_RANGE(ID_PASTE_AS_WORK_CARDS, ID_PASTE_AS_NINE_CELL_FRAME, &CDiagramView::OnPasteAs),
    ON_UPDATE_COMMAND_UI_RANGE(ID_PASTE_AS_CARDS, ID_PASTE_AS_RICH_TEXT, &CDiagramView::OnUpdatePasteAs),
    ON_UPDATE_COMMAND_UI_RANGE(ID_PASTE_AS_WORK_CARDS, ID_PASTE_AS_NINE_CELL_FRAME, &CDiagramView::OnUpdatePasteAs),
    ON_COMMAND(ID_EDIT_PASTE_SPECIAL, &CDiagramView::OnEditPasteSpecial),
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SPECIAL, &CDiagramView::OnUpdateEditPasteSpecial),
END_COMMAND_MAP()
    // clang-format on

    namespace
{
    // One pointer serves all diagram views, and it is null until SetDialogs is called. The view
    // does not own the object: nothing here deletes it, so whoever installs it must keep it alive
    // for as long as a view may ask for a dialog, or install null before destroying it.
    IDiagramViewDialogs* g_pDialogs = nullptr;
}

// Gives every view the same state by reference, so what one view changes is seen at once by the
// others and nothing has to be passed along when the pointer moves between windows. The price is
// that the state does not say by itself which view it belongs to, and clearing a flag through one
// view clears it for all of them. Code that adds a field here must not expect a separate value for
// each view.
PointerState& CDiagramView::Pointer()
{
    // A static inside the function is built on the first call, so code that runs early, such as
    // the construction of another global object, still finds it ready. It then lives until the
    // program ends, so what the last gesture left in it is still there for the next one unless it
    // is reset.
    static PointerState state;
    return state;
}

// Installs the dialogs for all views at once, including those already open. The former object is
// neither deleted nor returned, so a caller that wants to put it back must fetch it with
// GetDialogs first. Passing null takes the dialogs away again.
void CDiagramView::SetDialogs(IDiagramViewDialogs* pDialogs)
{
    g_pDialogs = pDialogs;
}

// Null when no dialogs are installed, so callers must test the result before using it. Having an
// object is not enough for the optional dialogs either: HasDialog answers false by default, and it
// has to be asked before one of those is opened.
IDiagramViewDialogs* CDiagramView::GetDialogs()
{
    return g_pDialogs;
}

// The zoom in percent, guaranteed to be above zero so that callers can divide by it when they turn
// window pixels into page units. A document at 150 gives 150; a view without a document, or a
// document that reports 0 or less, gives 100.
int CDiagramView::GetZoom()
{
    const COlvoDoc* pDoc = GetDocument();
    // A view can exist before a document is attached to it or after it has been detached, and it
    // then counts as unscaled.
    const int nZoom = pDoc != nullptr ? pDoc->GetPercentage() : 100;
    // The second test covers a value from the document itself, which the null test above does not
    // check.
    return nZoom > 0 ? nZoom : 100;
}

// Sends each timer of the view to its own handler by number. Such a timer fires again and again
// until KillTimer is called, and this function stops only two of them itself: the pending timer on
// its first tick and the picture queue's timer once there is nothing left to insert. For the
// others the switch does no more than forward the tick, so look in their handlers or in the code
// that started them for where they end. A new timer needs its own number and a case here, or its
// ticks go to the base class.
void CDiagramView::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    // Nothing is tested before the call, so the handler must cope with a tick that arrives when
    // point input has just ended.
    case kPointInputTimer:
        OnPointInputTimer();
        break;
    case kPointerPendingTimer:
        // Stopping the timer first makes it fire once for each time it is set. Without this, later
        // ticks would keep clearing the two flags, even when a new press had just raised them.
        KillTimer(kPointerPendingTimer);
        // Both flags belong to the state shared by all views, while the timer belongs to this
        // window. They are dropped together, so that when the wait runs out neither a pending
        // press nor a pending tool choice is left behind to affect the next click.
        Pointer().bPending = false;
        Pointer().bToolPicking = false;
        break;
    case kPageTabHoverTimer:
        OnPageTabHoverTimer();
        break;
    case kHyperlinkTipTimer:
        OnHyperlinkTipTimer();
        break;
    case kKeyboardMoveTimer:
        OnKeyboardMoveTimer();
        break;
    case kWheelEndTimer:
        OnWheelEndTimer();
        break;
    case kPictureQueueTimer:
        // The queue is examined on every tick. While it holds pictures, InsertQueuedPictures is
        // called from the timer, outside the event that queued them; the first tick that finds it
        // empty stops the timer. Code that adds pictures after that has to set the timer again, or
        // they stay in the queue. If two ticks are enough to empty the queue, the third does
        // nothing but end the timer.
        if (m_pictureQueue.empty())
            KillTimer(kPictureQueueTimer);
        else
            InsertQueuedPictures();
        break;
    default:
        // The base class may run timers of its own, so numbers unknown here must be passed on. For
        // the same reason the numbers used above must differ from those of the base class: a
        // shared number would be caught by this switch and the base class would not get its tick.
        COlvoView::OnTimer(nIDEvent);
        break;
    }
}

// Offers a key to three takers in a fixed order: the cancelling of a running gesture, the view's
// own keys, and the base class. The first two end the handling when they take the key, so one
// press does not act twice. With no gesture and no edit open, an arrow key goes to HandleViewKey;
// if that returns false, the base class gets it with the same arguments. With an edit open, the
// same key goes straight to the base class.
void CDiagramView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape is taken here only while there is something to cancel: this view holds the mouse
    // capture, as during a drag, or points are being entered. Capture held by another window does
    // not count. In any other situation Escape is treated as an ordinary key and continues below.
    // This test stands before the one for an open edit, so a gesture in progress is cancelled even
    // if the shared state also names an edited element.
    if (nChar == VK_ESCAPE && (GetCapture() == this || IsPointInputActive()))
    {
        // The return after this call keeps the same press from also reaching HandleViewKey or the
        // base class, where Escape could have a second meaning once the gesture is over.
        OnEscapeKey();
        return;
    }
    // An open in-place edit has the keys to itself.
    const PointerState& ps = Pointer();
    // The order within the condition matters. HandleViewKey acts on the key as well as reporting
    // whether it took it, so it must come last, where it is not called while pEdited or pNew is
    // set. Moved to the front, it would carry out view commands during typing. Both pointers are
    // tested because either one alone is enough to keep the keys from the view. They come from the
    // shared state, so an edit open in another diagram view holds back this view's keys too.
    if (ps.pEdited == nullptr && ps.pNew == nullptr && HandleViewKey(nChar, nFlags))
        return;
    // Reached in two ways: an edit is open, or HandleViewKey declined the key. The repeat count is
    // used only here, since HandleViewKey is not given it and so treats a message that stands for
    // several repeats as a single press.
    COlvoView::OnKeyDown(nChar, nRepCnt, nFlags);
}

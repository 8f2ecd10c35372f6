// The templates of the small dialogs and pages that collect values for a
// command: the formula (489), closed-island (870), partial-diagram (581) and
// date-format (151) dialogs, the QR code dialog (883) with its three pages
// (930-932), the work card page (493), the import dialog (618) and the row
// and column insertion dialogs (612, 613), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_DATE_FORMAT = 151,
    IDD_FORMULA = 489,
    IDD_WORK_CARD_PAGE = 493,
    IDD_PARTIAL_DIAGRAM = 581,
    IDD_INSERT_ROW = 612,
    IDD_INSERT_COLUMN = 613,
    IDD_IMPORT_TYPE = 618,
    IDD_CLOSED_ISLAND = 870,
    IDD_QR_CODE = 883,
    IDD_QR_ADDRESS = 930,
    IDD_QR_MAIL = 931,
    IDD_QR_BOOKMARK = 932,

    IDC_DATE_FORMAT_LIST = 1044,

    IDC_FORMULA_VERT_SUM = 1363,
    IDC_FORMULA_HORZ_SUM = 1364,
    IDC_FORMULA_FIRST_ROW = 1365,
    IDC_FORMULA_LAST_ROW = 1366,
    IDC_FORMULA_FIRST_COLUMN = 1368,
    IDC_FORMULA_LAST_COLUMN = 1370,

    IDC_CLOSED_ISLAND_THICKNESS = 1877,
    IDC_CLOSED_ISLAND_COUNT = 1878,

    IDC_PARTIAL_COPY_THEME = 1331,
    IDC_PARTIAL_COPY_NOTES = 1332,
    IDC_PARTIAL_PAGE = 1396,
    IDC_PARTIAL_AFTER_THIS = 1465,
    IDC_PARTIAL_CHOSEN_PAGE = 1575,
    IDC_PARTIAL_UNUSED_PAGE = 1576,

    IDC_QR_PREVIEW = 1047,
    IDC_QR_VERSION = 1236,
    IDC_QR_BOOKMARK_NAME = 1250,
    IDC_QR_TEXT = 1251,
    IDC_QR_NAME = 1252,
    IDC_QR_KANA = 1253,
    IDC_QR_PHONE1 = 1254,
    IDC_QR_PHONE2 = 1255,
    IDC_QR_MAIL1 = 1256,
    IDC_QR_MAIL2 = 1257,
    IDC_QR_MEMO = 1314,
    IDC_QR_SUBJECT = 1592,
    IDC_QR_URL = 1766,
    IDC_QR_LEVEL = 1910,
    IDC_QR_CARRIER = 2069,
    IDC_QR_TEXT_LABEL = 2070,
    IDC_QR_TABS = 2071,
    IDC_QR_TO = 2073,
    IDC_QR_BODY = 2074,

    IDC_WORK_CARD_LIST = 1180,

    IDC_IMPORT_CARD = 1321,
    IDC_IMPORT_TEXT_FRAME = 1323,
    IDC_IMPORT_WORK_CARD = 1676,
    IDC_IMPORT_TABLE = 1677,
    IDC_IMPORT_COLUMNS = 1678,
    IDC_IMPORT_SKIP_BLANK = 1729,

    IDC_INSERT_BEFORE = 1641,
    IDC_INSERT_AFTER = 1642,
};

// Adds the templates to the program's table.
void AddValueDialogTemplates(CDialogTemplateTable& table);

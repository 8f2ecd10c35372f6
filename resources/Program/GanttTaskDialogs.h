// The templates of the Gantt task page (876) and of the Gantt chart wizard's
// pages (878 place, 893 units, 879 items, 880 task list, 881 task links,
// 882 create), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_GANTT_TASK = 876,
    IDD_GANTT_WIZARD_PLACE = 878,
    IDD_GANTT_WIZARD_ITEMS = 879,
    IDD_GANTT_WIZARD_TASKS = 880,
    IDD_GANTT_WIZARD_LINKS = 881,
    IDD_GANTT_WIZARD_CREATE = 882,
    IDD_GANTT_WIZARD_UNITS = 893,

    // the task page
    IDC_GTASK_NUMBER = 1919,
    IDC_GTASK_NAME = 1920,
    IDC_GTASK_KIND = 1277,
    IDC_GTASK_TERM = 1921,
    IDC_GTASK_TERM_UNIT = 1990,
    IDC_GTASK_SLACK = 1931,
    IDC_GTASK_SLACK_UNIT = 1991,
    IDC_GTASK_PERSON = 1870,
    IDC_GTASK_START = 1441,
    IDC_GTASK_END = 1442,
    IDC_GTASK_CRITICAL = 2147,

    // the link lists of the task page and of the wizard's link page
    IDC_GLINK_PREV = 1925,
    IDC_GLINK_PREV_ADD = 1932,
    IDC_GLINK_PREV_REMOVE = 1928,
    IDC_GLINK_NEXT = 1000,
    IDC_GLINK_NEXT_ADD = 1933,
    IDC_GLINK_NEXT_REMOVE = 1930,

    // the wizard
    IDC_GWIZ_PANEL = 2028,
    IDC_GWIZ_PLACE_CURRENT = 1244,
    IDC_GWIZ_PLACE_EMPTY = 1935,
    IDC_GWIZ_PLACE_NEW = 1936,
    IDC_GWIZ_PERIOD_UNIT = 1241,
    IDC_GWIZ_MIDDLE_FORMAT = 2002,
    IDC_GWIZ_MIDDLE_UNIT = 2003,
    IDC_GWIZ_SMALL_UNIT = 2004,
    IDC_GWIZ_SMALL_FORMAT = 2005,
    IDC_GWIZ_SHOW_PERSON = 1870,
    IDC_GWIZ_SHOW_TERM = 1806,
    IDC_GWIZ_SHOW_START = 1441,
    IDC_GWIZ_SHOW_END = 1442,
    IDC_GWIZ_SHOW_PREV = 1973,
    IDC_GWIZ_SHOW_ATTAIN = 1807,
    IDC_GWIZ_SAMPLE = 1047,
    IDC_GWIZ_TASK_NAME = 1252,
    IDC_GWIZ_TASK_ADD = 1351,
    IDC_GWIZ_TASK_KIND = 1277,
    IDC_GWIZ_TASK_TERM = 1806,
    IDC_GWIZ_TASK_UNIT = 1241,
    IDC_GWIZ_TASK_PERSON = 1870,
    IDC_GWIZ_TASK_LIST = 1180,
    IDC_GWIZ_TASK_CHANGE = 1008,
    IDC_GWIZ_TASK_DELETE = 1007,
    IDC_GWIZ_TASK_UP = 1105,
    IDC_GWIZ_TASK_DOWN = 1109,
    IDC_GWIZ_PLACE_TEXT = 1953,
};

// Adds the templates to the program's table.
void AddGanttTaskDialogTemplates(CDialogTemplateTable& table);

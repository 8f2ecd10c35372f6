// The element sheet makes its pages by kind through factories that each
// page's own source registers, so the sheet needs no page it cannot make yet:
// a kind nobody registered is left out.
#pragma once

#include "framework/core/Types.h"

class COlvoCntrItem;
class COlvoObject;
class COlvoObjectPropertyPage;
class CStyleTable;

// In the order the element sheet adds them.
enum class PropertyPageKind
{
    GanttChartProperty,
    GanttChartOperation,
    FrameConfig,
    FigureConfig,
    CardConfig,
    GroupConfig,
    LineConfig,
    InfluenceMarkConfig,
    BracketConfig,
    MultiFigureConfig,
    FigureFont,
    ThemeBoxText,
    RichTextBoxFont,
    TableSheetFont,
    TextAlign,
    CardAlign,
    TitleAlign,
    DataInfoAlign,
    LineTextAlign,
    FigureTextAlign,
    CombinedText,
    TextMargin,
    LinkObject,
    ObjectList,
    PictureConfig,
    MetafileConfig,
    TableCellProperty,
    FigureAttribute,
    OleObjectProperty,
    OlvoObjectConfig,
    HyperLink,
    ObjectProtect,
    ObjectSize,
    ObjectInformation,
    Count
};

// What a page is made on.
struct PropertyPageArgs
{
    // The head of the list whose selected members the pages edit.
    COlvoObject* pList = nullptr;
    // The chart the Gantt pages edit, the element of the OLE page.
    COlvoObject* pTarget = nullptr;
    // The document's named styles.
    CStyleTable* pStyles = nullptr;
    // The record-description library of the record page.
    void* hLibrary = nullptr;
    // The embedded object of the OLE page's element.
    COlvoCntrItem* pOleItem = nullptr;
};

using PropertyPageFactory = COlvoObjectPropertyPage* (*)(const PropertyPageArgs& args);

// A page's source registers its factory once, at load; a second
// registration replaces the first.
void RegisterPropertyPage(PropertyPageKind kind, PropertyPageFactory factory);
// Null when no page of that kind is registered.
PropertyPageFactory FindPropertyPage(PropertyPageKind kind);

// Registers a factory at load: `static PropertyPageRegistration reg(kind, &Make);`
struct PropertyPageRegistration
{
    PropertyPageRegistration(PropertyPageKind kind, PropertyPageFactory factory)
    {
        RegisterPropertyPage(kind, factory);
    }
};

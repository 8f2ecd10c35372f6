// The field descriptions of the record-description library: one row per
// field of a record (name, type code, size, the table of its inside), kept
// in object arrays the library owns; GetDataTable's refill of the two count
// tables; and the reading and writing of one field's value by its type code,
// which the record page does over an element's memory.
//
// The row's member order and widths are shared with the library, which
// builds the rows; the page reads them and writes m_bModified directly.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <cstdint>

enum FieldType : int32_t
{
    FIELD_BYTE = 0,
    FIELD_SHORT = 1,
    FIELD_INT = 2,
    FIELD_UINT = 3,
    FIELD_WORD = 4,
    FIELD_LONG = 5,
    FIELD_DWORD = 6,
    FIELD_DOUBLE = 7,
    FIELD_BOOL = 8,
    FIELD_COLOR = 9,
    FIELD_STRING = 10,
    FIELD_POINT = 11,
    FIELD_RECT = 12,
    FIELD_RECORD = 13,
    FIELD_UNION = 14,
    FIELD_POINTER = 99,
};

struct FieldDescriptor
{
    FieldDescriptor(const char* pszName, int32_t nType, int32_t nSize, CObArray* pChildren)
        : m_strName(pszName), m_nType(nType), m_nSize(nSize), m_pChildren(pChildren)
    {
    }

    CString m_strName;
    int32_t m_nType;
    int32_t m_nSize;
    CObArray* m_pChildren;
    BYTE m_bModified = 0;
};

// The sizes of the records the root table describes.
constexpr int kStyleRecordSize = 308;
constexpr int kPageRecordSize = 3004;
constexpr int kObjectDataRecordSize = 2344;
constexpr int kDisplayRectSize = 16;

// The exported lookup: (style count, page count), the root table.
using GetDataTableFunction = CObArray*(int32_t nStyleCount, int32_t nPageCount);
constexpr char kGetDataTableName[] = "GetDataTable";

// Rows are kept in the object array under a cast.
inline FieldDescriptor* FieldAt(const CObArray& table, int nIndex)
{
    return reinterpret_cast<FieldDescriptor*>(table.GetAt(nIndex));
}
// Appends a new row (its flag cleared) at the table's end.
TIVANE_MODULE_API FieldDescriptor* AppendField(CObArray& table, const char* pszName, int32_t nType, int32_t nSize,
                                               CObArray* pChildren);
// Frees every row of the table (never the child tables), then empties it.
TIVANE_MODULE_API void FreeFieldTable(CObArray& table);
// The rows of an array: nCount rows named by the format with their index
// from 0 (none for a count of 0 or below), each of the type, size and child.
TIVANE_MODULE_API void AppendFieldArray(CObArray& table, const char* pszFormat, int nCount, int32_t nType,
                                        int32_t nSize, CObArray* pChildren);

// The tables GetDataTable refills and the tables their rows refer to.
struct DataTableSet
{
    CObArray* pRoot = nullptr;
    CObArray* pStyleArray = nullptr; // "Style[%d]" rows of StyleData
    CObArray* pStyleData = nullptr;
    CObArray* pPageArray = nullptr; // "Page[%d]" rows of Page
    CObArray* pPage = nullptr;
};
// Frees and refills the page and style arrays from the counts; answers the
// root table.
TIVANE_MODULE_API CObArray* RefillDataTables(const DataTableSet& tables, int32_t nStyleCount, int32_t nPageCount);

// ---- one field over memory

// The bytes a field's value takes, by its type: 0 for the codes that show
// no value, the address or "{...}".
int FieldValueWidth(int32_t nType);
// Whether the row's value may be edited (a row with an inside never).
bool IsFieldEditable(const FieldDescriptor& field);
// The value text of the field at p, of which nAvail bytes are readable:
// "NULL" for a null address, nothing when the field reaches past nAvail.
CString FormatFieldValue(const FieldDescriptor& field, const BYTE* p, size_t nAvail);
// Stores the text (blanks already trimmed) into the field at p by its type,
// within the field's size and nAvail; false when nothing was written (not
// editable, or the value does not fit). A string in double quotes loses
// them; any other string is taken whole; either is cut at a whole character
// to the field's size less its terminating NUL, the rest zero.
bool StoreFieldValue(const FieldDescriptor& field, BYTE* p, size_t nAvail, const CString& strText);

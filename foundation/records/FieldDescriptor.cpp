/*
 * Builds tables of field descriptors and converts single fields of a record between raw bytes and
 * text. The append and refill functions own the rows they put into a CObArray until FreeFieldTable
 * deletes them. FormatFieldValue turns the bytes at a field into text, and StoreFieldValue parses
 * edited text back into them. Both take the number of bytes available at the pointer, and both
 * rely on FieldValueWidth so that fixed-width values stay within it.
 */
#include "foundation/records/FieldDescriptor.h"

#include "foundation/text/JapaneseText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The array holds the row's address as a CObject*, so a row has to be read back as a
// FieldDescriptor, as FreeFieldTable does through FieldAt.
FieldDescriptor* AppendField(CObArray& table, const char* pszName, int32_t nType, int32_t nSize, CObArray* pChildren)
{
    auto* pRow = new FieldDescriptor(pszName, nType, nSize, pChildren);
    table.Add(reinterpret_cast<CObject*>(pRow));
    return pRow;
}

void FreeFieldTable(CObArray& table)
{
    for (int i = 0; i < table.GetSize(); ++i)
        delete FieldAt(table, i);
    table.SetSize(0);
}

// The format takes one int, the index. All rows of a call share the same pChildren table, and a
// count of zero or less adds nothing.
void AppendFieldArray(CObArray& table, const char* pszFormat, int nCount, int32_t nType, int32_t nSize,
                      CObArray* pChildren)
{
    for (int i = 0; i < nCount; ++i)
    {
        CString strName;
        strName.Format(pszFormat, i);
        AppendField(table, strName, nType, nSize, pChildren);
    }
}

// Rows from an earlier fill are deleted, so pointers to them must not be kept across this call. A
// page count of 3 gives Page[0] to Page[2]. Null arrays are skipped, and the root is returned as
// it was given.
CObArray* RefillDataTables(const DataTableSet& tables, int32_t nStyleCount, int32_t nPageCount)
{
    if (tables.pPageArray != nullptr)
    {
        FreeFieldTable(*tables.pPageArray);
        AppendFieldArray(*tables.pPageArray, "Page[%d]", nPageCount, FIELD_RECORD, kPageRecordSize, tables.pPage);
    }
    if (tables.pStyleArray != nullptr)
    {
        FreeFieldTable(*tables.pStyleArray);
        AppendFieldArray(*tables.pStyleArray, "Style[%d]", nStyleCount, FIELD_RECORD, kStyleRecordSize,
                         tables.pStyleData);
    }
    return tables.pRoot;
}

namespace
{

// Copying the bytes avoids an unaligned read, since a field may start at any address.
int32_t ReadInt32(const BYTE* p)
{
    int32_t n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

void WriteInt32(BYTE* p, int32_t n)
{
    std::memcpy(p, &n, sizeof n);
}

// atoi / atol as the page parses: the leading number, 0 for none, kept to
// its low 32 bits.
int32_t ParseDecimal(const CString& strText)
{
    // Going through 64 bits lets unsigned fields keep their upper half: 4294967295 becomes the
    // bits FFFFFFFF, which FormatFieldValue prints with %u as 4294967295 again.
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(strText, nullptr, 10)));
}

} // namespace

// Zero means no fixed width, as for strings and records; callers must handle those apart.
int FieldValueWidth(int32_t nType)
{
    switch (nType)
    {
    case FIELD_BYTE:
        return 1;
    case FIELD_SHORT:
        return 2;
    case FIELD_INT:
    case FIELD_UINT:
    case FIELD_LONG:
    case FIELD_DWORD:
    case FIELD_BOOL:
    case FIELD_COLOR:
        return 4;
    case FIELD_POINT:
        return 8;
    case FIELD_RECT:
        return 16;
    default:
        return 0;
    }
}

// Short, point and rectangle fields can be shown but not edited. A type added here needs its own
// case in StoreFieldValue unless it is a four-byte integer, because the default there writes four
// bytes.
bool IsFieldEditable(const FieldDescriptor& field)
{
    if (field.m_pChildren != nullptr)
        return false;
    switch (field.m_nType)
    {
    case FIELD_BYTE:
    case FIELD_INT:
    case FIELD_UINT:
    case FIELD_LONG:
    case FIELD_DWORD:
    case FIELD_BOOL:
    case FIELD_COLOR:
    case FIELD_STRING:
        return true;
    default:
        return false;
    }
}

CString FormatFieldValue(const FieldDescriptor& field, const BYTE* p, size_t nAvail)
{
    CString text;
    if (p == nullptr)
        return CString("NULL");
    // A value that would reach past the available bytes gives an empty text. Types of width 0 pass
    // this test and must keep their own bounds below.
    const int nWidth = FieldValueWidth(field.m_nType);
    if (nWidth > 0 && static_cast<size_t>(nWidth) > nAvail)
        return text;
    switch (field.m_nType)
    {
    case FIELD_BYTE:
        text.Format("%d", *p);
        break;
    case FIELD_SHORT: {
        int16_t n;
        std::memcpy(&n, p, sizeof n);
        text.Format("%d", n);
        break;
    }
    case FIELD_INT:
    case FIELD_LONG:
        text.Format("%d", ReadInt32(p));
        break;
    case FIELD_UINT:
    case FIELD_DWORD:
        text.Format("%u", static_cast<uint32_t>(ReadInt32(p)));
        break;
    case FIELD_BOOL:
        text = ReadInt32(p) != 0 ? "TRUE" : "FALSE";
        break;
    case FIELD_COLOR:
        text.Format("0x%06X", static_cast<uint32_t>(ReadInt32(p)));
        break;
    case FIELD_STRING: {
        // The text may fill the field without a terminating zero, so the search for one stops at
        // the field's size or the available bytes, whichever is smaller.
        const size_t nField = field.m_nSize > 0 ? std::min(static_cast<size_t>(field.m_nSize), nAvail) : 0;
        const char* s = reinterpret_cast<const char*>(p);
        text = "\"" + CString(s, static_cast<int>(strnlen(s, nField))) + "\"";
        break;
    }
    case FIELD_POINT:
        text.Format("x=%d, y=%d", ReadInt32(p), ReadInt32(p + 4));
        break;
    case FIELD_RECT:
        text.Format("left=%d, top=%d, right=%d, bottom=%d", ReadInt32(p), ReadInt32(p + 4), ReadInt32(p + 8),
                    ReadInt32(p + 12));
        break;
    // These types read no bytes; without children the text shows the address p itself.
    case FIELD_RECORD:
    case FIELD_UNION:
    case FIELD_POINTER:
        if (field.m_pChildren != nullptr)
            text = "{...}";
        else
            text.Format("0x%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
        break;
    default:
        break;
    }
    return text;
}

bool StoreFieldValue(const FieldDescriptor& field, BYTE* p, size_t nAvail, const CString& strText)
{
    if (p == nullptr || !IsFieldEditable(field) || field.m_nSize <= 0)
        return false;
    const size_t nSize = static_cast<size_t>(field.m_nSize);
    if (nSize > nAvail)
        return false;
    if (field.m_nType == FIELD_STRING)
    {
        CString strValue = strText;
        const int n = strValue.GetLength();
        // Takes off the quotes FormatFieldValue puts on: "Ab" with its quotes has length 4, and
        // Mid(1, 2) leaves Ab. The length test keeps a lone quote from counting as both.
        if (n >= 2 && strValue[0] == '"' && strValue[n - 1] == '"')
            strValue = strValue.Mid(1, n - 2);
        // Clearing the whole field first leaves nothing of a longer old text behind the new one.
        std::memset(p, 0, nSize);
        CopyStringTruncated(reinterpret_cast<char*>(p), strValue, static_cast<int>(nSize) - 1);
        return true;
    }
    const int nWidth = FieldValueWidth(field.m_nType);
    // A field declared narrower than its type's value is refused, since the write would run into
    // the bytes after it.
    if (nWidth <= 0 || static_cast<size_t>(nWidth) > nSize)
        return false;
    switch (field.m_nType)
    {
    // Only the low eight bits are kept, so 300 is stored as 44.
    case FIELD_BYTE:
        *p = static_cast<BYTE>(ParseDecimal(strText));
        break;
    // Only the exact text TRUE, as FormatFieldValue writes it, stores 1; any other text stores 0.
    case FIELD_BOOL:
        WriteInt32(p, strText == "TRUE" ? 1 : 0);
        break;
    // Accepts the 0x form that FormatFieldValue writes as well as decimal: 0x0000FF and 255 store
    // the same value.
    case FIELD_COLOR:
        if (strText.GetLength() >= 2 && strText[0] == '0' && (strText[1] == 'x' || strText[1] == 'X'))
            WriteInt32(p, static_cast<int32_t>(static_cast<uint32_t>(std::strtoull(strText.Mid(2), nullptr, 16))));
        else
            WriteInt32(p, ParseDecimal(strText));
        break;
    default:
        WriteInt32(p, ParseDecimal(strText));
        break;
    }
    return true;
}

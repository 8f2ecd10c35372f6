// A record-description library for the record page's test: the rows of the
// program's records the test edits, laid over them by the library's rules
// (a nested style record, a union over the text, opaque blocks between),
// exporting GetDataTable as the program's library does.
#include "foundation/draw/StyleData.h"
#include "foundation/records/FieldDescriptor.h"
#include "model/element/ObjectData.h"

#include <cstddef>

namespace
{

CObArray RootTable;
CObArray StyleArrayTable;
CObArray StyleDataTable;
CObArray PageArrayTable;
CObArray PageTable;
CObArray ObjectDataTable;
CObArray RectTable;
CObArray TextUnionTable;
CObArray ByteArray3Table;

// Gives the size of an opaque block that stands for all the members between two offsets, so the
// rows after it stay in place when those members change.
constexpr int Gap(size_t from, size_t to)
{
    return static_cast<int>(to - from);
}

struct Tables
{
    Tables()
    {
        // Four 4-byte integers make up the 16 bytes given for the Rect row below.
        for (const char* name : {"left", "top", "right", "bottom"})
            AppendField(RectTable, name, FIELD_INT, 4, nullptr);
        AppendFieldArray(ByteArray3Table, "[%d]", 3, FIELD_BYTE, 1, nullptr);

        AppendField(StyleDataTable, "Name", FIELD_STRING, 48, nullptr);
        AppendField(StyleDataTable, "UserDefine", FIELD_BOOL, 4, nullptr);
        // One block without a table of its own covers everything from Japan to the end of the
        // entry.
        AppendField(StyleDataTable, "Rest", FIELD_RECORD, Gap(offsetof(StyleData, Japan), sizeof(StyleEntry)), nullptr);

        // The text is seen whole and as its first three bytes.
        AppendField(TextUnionTable, "String", FIELD_STRING, ObjectData::TextSize, nullptr);
        AppendField(TextUnionTable, "Bytes", FIELD_RECORD, 3, &ByteArray3Table);

        // The rows follow the order of the members in ObjectData. A row left out, moved or given a
        // wrong size would shift every row after it.
        AppendField(ObjectDataTable, "ID", FIELD_UINT, 4, nullptr);
        AppendField(ObjectDataTable, "Type", FIELD_INT, 4, nullptr);
        AppendField(ObjectDataTable, "Status", FIELD_DWORD, 4, nullptr);
        AppendField(ObjectDataTable, "Protect", FIELD_DWORD, 4, nullptr);
        AppendField(ObjectDataTable, "Select", FIELD_BOOL, 4, nullptr);
        AppendField(ObjectDataTable, "Text", FIELD_UNION, ObjectData::TextSize, &TextUnionTable);
        AppendField(ObjectDataTable, "Category", FIELD_STRING, ObjectData::CategorySize, nullptr);
        AppendField(ObjectDataTable, "Rect", FIELD_RECT, 16, &RectTable);
        // This block stops just before TextColor, which gets a row of its own, and the next block
        // takes over from BackColor up to Level.
        AppendField(ObjectDataTable, "DiagramStyle", FIELD_RECORD,
                    Gap(offsetof(ObjectData, DiagramStyle), offsetof(ObjectData, DiagramStyle.TextColor)), nullptr);
        AppendField(ObjectDataTable, "TextColor", FIELD_COLOR, 4, nullptr);
        AppendField(ObjectDataTable, "Middle", FIELD_RECORD,
                    Gap(offsetof(ObjectData, DiagramStyle.BackColor), offsetof(ObjectData, Level)), nullptr);
        AppendField(ObjectDataTable, "Level", FIELD_SHORT, 2, nullptr);
        AppendField(ObjectDataTable, "GroupingLevel", FIELD_SHORT, 2, nullptr);
        AppendField(ObjectDataTable, "Between", FIELD_RECORD,
                    Gap(offsetof(ObjectData, Creater), offsetof(ObjectData, InherentDataSize)), nullptr);
        AppendField(ObjectDataTable, "InherentDataSize", FIELD_DWORD, 4, nullptr);
        AppendField(ObjectDataTable, "MemoBuffSize", FIELD_DWORD, 4, nullptr);
        AppendField(ObjectDataTable, "NotCompress", FIELD_BOOL, 4, nullptr);
        // A last row that claims more than the record holds.
        AppendField(ObjectDataTable, "Tail", FIELD_STRING,
                    Gap(offsetof(ObjectData, Animation), sizeof(ObjectData)) + 64, nullptr);

        // StyleArrayTable is still empty here. Its rows depend on the style count, which is known
        // only when GetDataTable is called.
        AppendField(RootTable, "StyleTable", FIELD_RECORD, kStyleRecordSize, &StyleArrayTable);
        AppendField(RootTable, "m_ObjectData", FIELD_RECORD, kObjectDataRecordSize, &ObjectDataTable);
        AppendField(RootTable, "m_rcDisplayPosition", FIELD_RECT, kDisplayRectSize, &RectTable);
    }
    ~Tables()
    {
        // Names all nine tables, so a table added above has to be added here too.
        for (CObArray* t : {&RootTable, &StyleArrayTable, &StyleDataTable, &PageArrayTable, &PageTable,
                            &ObjectDataTable, &RectTable, &TextUnionTable, &ByteArray3Table})
            FreeFieldTable(*t);
    }
};

// Must stay below the arrays. Objects in one source file are constructed in order of definition
// and destroyed in reverse, so the arrays exist before the constructor fills them and still exist
// when the destructor frees their rows.
Tables s_tables;

} // namespace

// C linkage keeps the exported name unmangled, so that it can be looked up as plain GetDataTable
// after the library is loaded.
extern "C" __attribute__((visibility("default"))) CObArray* GetDataTable(int32_t nStyleCount, int32_t nPageCount)
{
    // Only these five tables are passed on with the counts. The object, rectangle, text and byte
    // tables keep the rows the constructor gave them.
    return RefillDataTables({&RootTable, &StyleArrayTable, &StyleDataTable, &PageArrayTable, &PageTable}, nStyleCount,
                            nPageCount);
}

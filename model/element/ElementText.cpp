// Where an element's text lives and how it is read and written: a text
// frame keeps a long text in its inherent data block, a sum cell shows a
// computed text, a borrowing element shows its source's text, a Gantt
// chart's predecessor cell shows its row's links, and every other kind keeps
// at most 255 bytes in the record.
#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

using namespace ElementKind;

namespace
{

constexpr int TextLimit = ObjectData::TextSize - 1;
constexpr int StepNameSize = sizeof(OperationCardProperty::Name);
// Borrowing links come from documents; a damaged file could close a loop.
constexpr int MaxBorrowDepth = 1024;

// Lengths of bounded fields: a stored field need not hold its terminator.
size_t BoundedLength(const char* p, size_t nSize)
{
    const void* pEnd = std::memchr(p, 0, nSize);
    return pEnd ? static_cast<size_t>(static_cast<const char*>(pEnd) - p) : nSize;
}

// The field itself when it is terminated, else a terminated copy in buf.
const char* TerminatedField(const char* p, size_t nSize, std::string& buf)
{
    const size_t n = BoundedLength(p, nSize);
    if (n < nSize)
        return p;
    buf.assign(p, n);
    return buf.c_str();
}

// Drops single-byte control characters; a double-byte character stays whole
// even when its trail byte is below 0x20.
void CopyPrintable(const char* pszText, std::string& out)
{
    out.clear();
    for (const char* p = pszText; *p; ++p)
    {
        const BYTE b = static_cast<BYTE>(*p);
        if (IsDBCSLeadByte(b) && p[1] != '\0')
        {
            out += p[0];
            out += p[1];
            ++p;
        }
        else if (b >= 0x20)
            out += *p;
    }
}

bool IsPlainCellInput(DWORD dwInput)
{
    return dwInput == 0 || dwInput == 7 || dwInput == 8;
}

} // namespace

COlvoObject* COlvoObject::GetTextOwner()
{
    COlvoObject* p = this;
    for (int n = 0; p->m_pBorrowed && n < MaxBorrowDepth; ++n)
        p = p->m_pBorrowed;
    return p;
}

namespace
{

// The element's own text, without following a borrowing link.
const char* ReadOwnText(COlvoObject& e, bool bPrintable)
{
    if (bPrintable)
    {
        thread_local std::string printable;
        const std::string full = ReadOwnText(e, false);
        CopyPrintable(full.c_str(), printable);
        return printable.c_str();
    }
    ObjectData& data = e.m_ObjectData;
    thread_local std::string field;
    const char* pszText = TerminatedField(data.Text, sizeof(data.Text), field);
    if (e.IsTableCell())
    {
        const TextBoxProperty& tb = data.Property.TextBox;
        if (tb.HorzSum.Calc || tb.VertSum.Calc)
            return e.m_strText;
        if (IsPlainCellInput(e.GetAutoExpandRaw()))
            return pszText;
    }
    if (e.GetType() == TextBox && *pszText == '\0')
    {
        if (!e.m_pInherentData)
            return "";
        return TerminatedField(reinterpret_cast<const char*>(e.m_pInherentData), data.InherentDataSize, field);
    }
    return pszText;
}

// Stores the text in the element itself and refits it.
void WriteOwnText(COlvoObject& e, const char* pszText)
{
    ObjectData& data = e.m_ObjectData;
    char* pszField = data.Text;
    if (e.GetType() == TextBox)
    {
        if (e.IsTableCell() && !IsPlainCellInput(e.GetAutoExpandRaw()))
        {
            // Typed cells hold short texts only; a longer one is cut whole.
            if (pszText != pszField)
            {
                const std::string text(pszText);
                CopyStringTruncated(pszField, text.c_str(), TextLimit);
            }
            else
                pszField[TextLimit] = '\0';
        }
        else
        {
            if (e.m_pInherentData && pszText == reinterpret_cast<const char*>(e.m_pInherentData))
                return;
            // The text may live in the block or field about to be cleared.
            const std::string text = pszText == pszField
                                         ? std::string(pszField, BoundedLength(pszField, sizeof(data.Text)))
                                         : std::string(pszText);
            delete[] e.m_pInherentData;
            e.m_pInherentData = nullptr;
            data.InherentDataSize = 0;
            if (pszText != pszField)
                std::memset(pszField, 0, sizeof(data.Text));
            if (text.size() > static_cast<size_t>(TextLimit))
            {
                std::memset(pszField, 0, sizeof(data.Text));
                data.InherentDataSize = static_cast<DWORD>(text.size() + 1);
                e.m_pInherentData = new BYTE[text.size() + 1];
                std::memcpy(e.m_pInherentData, text.c_str(), text.size() + 1);
            }
            else
                std::memcpy(pszField, text.c_str(), text.size() + 1);
        }
    }
    else if (std::strncmp(pszText, pszField, sizeof(data.Text)) != 0 ||
             BoundedLength(pszField, sizeof(data.Text)) == sizeof(data.Text))
    {
        // Every text here is code page 932, whatever face the style names.
        const std::string text(pszText);
        CopyStringTruncated(pszField, text.c_str(), TextLimit);
        // A card that grows with its text grows again.
        if (e.GetType() == ElementKind::Card && e.GetCardExpand() != 0)
            e.SetCardExpand(e.GetCardExpand());
    }
    e.FitToContent();
}

} // namespace

const char* COlvoObject::GetText(bool bPrintable)
{
    COlvoObject* pOwner = GetTextOwner();
    thread_local CString predecessors;
    if (pOwner->GetGanttPredecessorText(predecessors))
        return predecessors;
    return ReadOwnText(*pOwner, bPrintable);
}

void COlvoObject::SetText(const char* pszText)
{
    if (!pszText)
        pszText = "";
    COlvoObject* pOwner = GetTextOwner();
    // A predecessor cell keeps links, not the text typed into it.
    if (!pOwner->SetGanttPredecessorText(pszText))
        WriteOwnText(*pOwner, pszText);
    if (pOwner != this)
        FitToContent();
    else
        PaintIntoEditSnapshot();
}

const char* COlvoObject::GetIdLabel()
{
    thread_local std::string label;
    char number[16];
    std::snprintf(number, sizeof number, "%04d: ", static_cast<int>(GetID()));
    label = number;
    label += GetText(false);
    return label.c_str();
}

const char* COlvoObject::FormatIdLabel(int nWidth, char chFill)
{
    thread_local char label[IdLabelSize];
    char number[16];
    const int nDigits = std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(GetID()));
    std::string head;
    // The colon and the blank always fit.
    const int nField = std::min(nWidth, IdLabelSize - 3);
    if (nField > nDigits)
        head.assign(static_cast<size_t>(nField - nDigits), chFill);
    head += number;
    head += ": ";
    const int nHead = static_cast<int>(head.size());
    std::memcpy(label, head.data(), head.size());
    CopyStringTruncated(label + nHead, GetText(false), IdLabelSize - 1 - nHead);
    return label;
}

const char* COlvoObject::GetStepName()
{
    thread_local char name[StepNameSize + 1];
    const char* pField = GetTextOwner()->m_ObjectData.Property.OperationCard.Name;
    std::memcpy(name, pField, StepNameSize);
    name[StepNameSize] = '\0';
    return name;
}

void COlvoObject::SetStepName(const char* pszName)
{
    const std::string name(pszName ? pszName : "");
    CopyStringTruncated(m_ObjectData.Property.OperationCard.Name, name.c_str(), StepNameSize - 1);
}

const char* COlvoObject::GetStepNameAndText(bool bPrintable)
{
    thread_local std::string joined;
    const std::string name = GetStepName();
    const char* pszText = GetText(bPrintable);
    if (name.empty())
        return pszText;
    joined = name + " " + pszText;
    return joined.c_str();
}

const char* COlvoObject::GetTableText()
{
    thread_local std::string table;
    table.clear();
    if (!IsTable(true))
        return table.c_str();
    const int nCols = m_ObjectData.Property.TableSheet.ColCount;
    const int nRows = m_ObjectData.Property.TableSheet.RowCount;
    if (nCols <= 0 || nRows <= 0)
        return table.c_str();
    const long long nCells = static_cast<long long>(m_tableCells.size());
    for (int r = 0; r < nRows && static_cast<long long>(r) * nCols < nCells; ++r)
    {
        if (r > 0)
            table += '\n';
        for (int c = 0; c < nCols; ++c)
        {
            if (c > 0)
                table += '\t';
            const long long i = static_cast<long long>(r) * nCols + c;
            if (i < nCells && m_tableCells[static_cast<size_t>(i)])
                table += m_tableCells[static_cast<size_t>(i)]->GetText(true);
        }
    }
    return table.c_str();
}

bool COlvoObject::HasText()
{
    return m_pInherentData != nullptr || *GetText(false) != '\0';
}

std::vector<int> COlvoObject::ParsePredecessorNumbers(const char* pszText)
{
    std::vector<int> numbers;
    if (!pszText)
        return numbers;
    const char* p = pszText;
    const char* pEnd = p + std::strlen(p);
    auto trim = [&] {
        while (p < pEnd && *p == ' ')
            ++p;
        while (pEnd > p && pEnd[-1] == ' ')
            --pEnd;
    };
    trim();
    while (p < pEnd)
    {
        // What atoi reads: blanks, a sign and digits; the value saturates
        // instead of overflowing.
        const char* q = p;
        while (q < pEnd && (*q == ' ' || (*q >= '\t' && *q <= '\r')))
            ++q;
        bool bNegative = false;
        if (q < pEnd && (*q == '+' || *q == '-'))
            bNegative = *q++ == '-';
        const char* pDigits = q;
        long long v = 0;
        while (q < pEnd && *q >= '0' && *q <= '9')
        {
            v = v * 10 + (*q++ - '0');
            if (v > INT_MAX)
                v = static_cast<long long>(INT_MAX) + 1;
        }
        if (bNegative)
            v = -v;
        numbers.push_back(static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
        // A separator reads as 0 and goes as one whole character.
        if (q == pDigits)
            q = p + (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p + 1 < pEnd ? 2 : 1);
        p = q;
        trim();
    }
    return numbers;
}

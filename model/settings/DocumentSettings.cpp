/*
 * Fills the settings record with its defaults and moves it to or from an archive as one block of
 * bytes, so the member layout is the stored format.
 */
#include "model/settings/DocumentSettings.h"

#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <cstring>

DocumentSettings::DocumentSettings()
{
    // Clearing the raw bytes also zeroes the reserved areas, which are written out with the rest.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    Size = RecordSize;
    CardCharMax = 20;
    CardLineMax = 4;
}

void DocumentSettings::Serialize(CArchive& ar, BOOL bPacked)
{
    if (ar.IsStoring())
    {
        if (bPacked)
            WriteZeroRunBlock(ar, this, RecordSize);
        else
            ar.Write(this, RecordSize);
        return;
    }
    // Read into a copy: a record that fails leaves this one as it was.
    DocumentSettings read;
    if (bPacked)
        ReadZeroRunBlock(ar, &read, RecordSize);
    else if (ar.Read(&read, RecordSize) != static_cast<UINT>(RecordSize))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (read.Size != RecordSize)
        AfxThrowUserException();
    *this = read;
}

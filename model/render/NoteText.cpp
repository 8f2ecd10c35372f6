/*
 * Composes a note's two columns in one pass over its items, padding the names with line feeds so
 * that both columns stay level.
 */
#include "model/render/NoteText.h"

#include <cstring>

int BuildDataInfoText(const char shown[NoteItemCount], const CString names[NoteItemCount],
                      const CString texts[NoteItemCount], CString& heading, CString& text)
{
    heading.Empty();
    text.Empty();
    int nLines = 0;
    bool bFirst = true;
    for (int i = 0; i < NoteItemCount; ++i)
    {
        if (!shown[i])
            continue;
        if (!bFirst)
        {
            heading += '\n';
            text += '\n';
        }
        bFirst = false;
        heading += names[i];
        heading += ':';
        text += texts[i];
        // A line feed byte is never part of a double-byte character.
        int nFeeds = 0;
        for (const char* p = texts[i].GetString(); (p = std::strchr(p, '\n')) != nullptr; ++p)
            ++nFeeds;
        // For "x\ny\nz" under the name A the heading becomes "A:\n\n"; the next item's separator
        // then puts its name on the fourth line, beside its text.
        for (int k = 0; k < nFeeds; ++k)
            heading += '\n';
        nLines += nFeeds + 1;
    }
    return nLines;
}

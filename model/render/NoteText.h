// The two text columns of a note: the names of its shown information items
// and their texts, composed so that each name stands on the line where its
// item's text begins.
#pragma once

#include "framework/core/String.h"

inline constexpr int NoteItemCount = 8;

// heading receives "name:" per shown item, text the items' texts, both
// joined with "\n"; after an item of several lines the heading gets one
// empty line per extra line. Answers the number of text lines (0 when no
// item is shown).
int BuildDataInfoText(const char shown[NoteItemCount], const CString names[NoteItemCount],
                      const CString texts[NoteItemCount], CString& heading, CString& text);

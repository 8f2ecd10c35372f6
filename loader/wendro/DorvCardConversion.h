// The second half of a document's LoadObject: the combination groups of the
// object elements, the card records into theme, card and note elements, the
// outline tree from the cards' child lists, and the line links rewritten
// into the element ID form. Parts files do not come here.
#pragma once

#include "loader/wendro/DorvRecords.h"

struct ObjectData;

// Chains the members of each group to the next member, the last to the
// group's head (the last head of a group value when several claim it).
void RebuildDorvCombinations(ObjectData** ppObjects, int nCount);

// Converts the card records into ppObjects[nFirst...] (and their data
// blocks), skipping empty, excluded and taken records and types other than
// theme, card and note; returns the number built. pLabelBlock is the label
// record's 144 bytes, or null.
int ConvertDorvCards(const DorvCardRecord* pCards, LONG nCardCount, const DorvDocumentBlock& document,
                     const char* pLabelBlock, ObjectData** ppObjects, void** ppBlocks, int nFirst);

// Links each card element (ppObjects[nFirst...nCount)) to the children its
// record lists, looked up by ID among all elements. A child already claimed
// by another parent, or one that would close a cycle, is passed over.
void BuildDorvOutline(const DorvCardRecord* pCards, LONG nCardCount, ObjectData** ppObjects, int nFirst, int nCount);

// Rewrites the link IDs of the lines: 0x8000 forms become 0x4000 forms, and
// 0x7FFF names the first card element (none: no link).
void ResolveDorvLinks(ObjectData** ppObjects, int nFirst, int nCount);

// The sample documents a new user opens first, built through the
// document's own API so that they are what the program itself would save.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/Types.h"

#include <vector>

class COlvoDoc;

struct SampleDocument
{
    const char* pszFileName;
    // Fills a document fresh from OnNewDocument.
    void (*pfnBuild)(COlvoDoc& doc);
};

const std::vector<SampleDocument>& GetSampleDocuments();

// The day the samples are made on, for every date they compute (today's
// date in a Gantt chart, the holidays of the current year).
COleDateTime GetSampleClock();

// A PNG of nWidth x nHeight pixels, the same bytes on every run.
std::vector<BYTE> MakeSamplePicture(int nWidth, int nHeight);

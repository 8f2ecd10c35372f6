// QR code (model 2) encoder: turns a byte string (code page 932 for Japanese
// text) into a module matrix. All storage lives inside the object so that it
// can sit on the stack; encoding allocates nothing.
#pragma once

#include "framework/core/Types.h"

class CQREncoder
{
public:
    enum
    {
        MaxSize = 177,            // modules per side of version 40
        MaxDataCodewords = 2956,  // version 40 at level L
        MaxTotalCodewords = 3706, // version 40
        MaxDataBits = 2956 * 8,
        MaxBlockDataCodewords = 124,
    };

    // Segment modes, as written in the 4-bit mode indicator.
    enum
    {
        ModeNumeric = 1,
        ModeAlphanumeric = 2,
        ModeByte = 4,
        ModeKanji = 8,
    };

    // Deliberately leaves every field unset: Encode sets all it later reads.
    CQREncoder() {}

    // level 0-3 (L, M, Q, H); version 0 = smallest that holds the data, else
    // 1-40 (or larger when autoExtend allows); mask -1 = choose, 0-7 forced;
    // length <= 0 = NUL-terminated. FALSE leaves the matrix as it was.
    BOOL Encode(int level, int version, BOOL autoExtend, int mask, const char* text, int length);

    // Valid after Encode returned TRUE.
    int GetLevel() const { return m_nLevel; }
    int GetVersion() const { return m_nVersion; }
    int GetMask() const { return m_nMask; }
    int GetSize() const { return m_nSize; }
    // 1 = dark, 0 = light; x counts columns from the left, y rows from the top.
    BYTE GetModule(int x, int y) const { return m_byModules[x][y]; }
    bool IsDark(int x, int y) const { return m_byModules[x][y] != 0; }
    // The penalty each pattern scored when Encode chose the mask (mask -1);
    // -1 when the mask was forced.
    int GetMaskScore(int pattern) const { return m_nMaskScores[pattern]; }

    // The data bit stream (terminator included) and its codewords with padding.
    int GetDataBitCount() const { return m_nDataBits; }
    const BYTE* GetDataCodewords() const { return m_byData; }
    int GetDataCodewordCount() const;
    // Interleaved data codewords followed by interleaved error-correction ones.
    int GetTotalCodewordCount() const { return m_nTotalCodewords; }
    const BYTE* GetCodewords() const { return m_byCodewords; }

private:
    int BuildStream(int group, const BYTE* text, int length);
    void AppendBits(unsigned value, int count);
    void AddErrorCorrection();
    void BuildMatrix();
    void PlaceFunctionPatterns();
    void SetFunctionModule(int x, int y, bool dark);
    void PlaceData();
    void ApplyMask(int pattern);
    int ChooseMask();
    void PlaceFormatInformation(int pattern);

    int m_nLevel;
    int m_nVersion;
    int m_nMask;
    int m_nSize;
    BYTE m_byModules[MaxSize][MaxSize];
    int m_nDataBits;
    BYTE m_byData[MaxDataCodewords];
    int m_nTotalCodewords;
    BYTE m_byCodewords[MaxTotalCodewords];
    BYTE m_byBlock[MaxBlockDataCodewords];
    int m_nMaskScores[8];
};

// The settings a QR code element keeps as 32-bit little-endian integers in its
// property block.
struct QrCodeSettings
{
    int level;         // 0 L, 1 M, 2 Q, 3 H
    int version;       // 0 = smallest that holds the data, else 1-40
    int flag;          // carried over by the property page; drawing ignores it
    int mask;          // 0 = choose, n = pattern n - 1
    int carrierFormat; // for the content text
    int entryType;     // for the content text
};

// Reads the settings at offsets 28 to 48 of a property block.
QrCodeSettings ReadQrCodeSettings(const BYTE* property);

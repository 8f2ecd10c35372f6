// A compound file made by hand from the format's documented layout, its
// tables first as many writers lay them out: the header, the allocation
// table (sector 0), the directory (sector 1), the mini allocation table
// (sector 2, for a short stream), then the one stream "Contents" (in the
// mini stream when shorter than 4096 bytes). libgsf, which writes its
// tables last, never makes such a file; cut short in the stream's bytes it
// keeps the stream listed but unreadable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string TablesFirstCompoundFile(const std::string& contents, size_t* pContentsAt = nullptr)
{
    constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
    constexpr size_t kSector = 512, kMiniSector = 64, kCutoff = 4096;
    auto put16 = [](std::string& s, size_t at, uint16_t v) {
        s[at] = static_cast<char>(v);
        s[at + 1] = static_cast<char>(v >> 8);
    };
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    const bool bMini = contents.size() < kCutoff;
    const size_t nMini = bMini ? (contents.size() + kMiniSector - 1) / kMiniSector : 0;
    const size_t nBytes = bMini ? nMini * kMiniSector : contents.size();
    const uint32_t nFirst = bMini ? 3 : 2; // the first sector of the stream's bytes
    const size_t nData = (nBytes + kSector - 1) / kSector;
    if (nFirst + nData > kSector / 4 || nMini > kSector / 4)
        return std::string(); // more than one table sector holds

    std::string header(kSector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(header, 24, 0x3E);   // minor version
    put16(header, 26, 3);      // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // byte order
    put16(header, 30, 9);      // sector shift
    put16(header, 32, 6);      // mini sector shift
    put32(header, 44, 1);      // allocation table sectors
    put32(header, 48, 1);      // first directory sector
    put32(header, 56, static_cast<uint32_t>(kCutoff));
    put32(header, 60, bMini ? 2 : kEnd); // first mini table sector
    put32(header, 64, bMini ? 1 : 0);
    put32(header, 68, kEnd); // no further table of tables
    put32(header, 76, 0);    // the allocation table is sector 0
    for (size_t i = 1; i < 109; ++i)
        put32(header, 76 + 4 * i, kFree);

    std::string fat(kSector, '\0');
    std::vector<uint32_t> next(kSector / 4, kFree);
    next[0] = kFatSector;
    next[1] = kEnd;
    if (bMini)
        next[2] = kEnd;
    for (size_t k = 0; k < nData; ++k)
        next[nFirst + k] = k + 1 < nData ? static_cast<uint32_t>(nFirst + k + 1) : kEnd;
    for (size_t i = 0; i < next.size(); ++i)
        put32(fat, 4 * i, next[i]);

    std::string directory(kSector, '\0');
    auto entry = [&](size_t index, const std::string& name, uint8_t type, uint32_t child, uint32_t start,
                     uint32_t size) {
        const size_t at = 128 * index;
        for (size_t i = 0; i < name.size(); ++i)
            directory[at + 2 * i] = name[i];
        put16(directory, at + 64, static_cast<uint16_t>(type != 0 ? 2 * (name.size() + 1) : 0));
        directory[at + 66] = static_cast<char>(type);
        directory[at + 67] = static_cast<char>(type != 0 ? 1 : 0); // black
        put32(directory, at + 68, kNone);
        put32(directory, at + 72, kNone);
        put32(directory, at + 76, child);
        put32(directory, at + 116, start);
        put32(directory, at + 120, size);
    };
    entry(0, "Root Entry", 5, 1, bMini ? nFirst : kEnd, static_cast<uint32_t>(bMini ? nBytes : 0));
    entry(1, "Contents", 2, kNone, bMini ? 0 : nFirst, static_cast<uint32_t>(contents.size()));
    entry(2, "", 0, kNone, 0, 0);
    entry(3, "", 0, kNone, 0, 0);

    std::string file = header + fat + directory;
    if (bMini)
    {
        std::string miniFat(kSector, '\xFF');
        for (size_t k = 0; k < nMini; ++k)
            put32(miniFat, 4 * k, k + 1 < nMini ? static_cast<uint32_t>(k + 1) : kEnd);
        file += miniFat;
    }
    if (pContentsAt != nullptr)
        *pContentsAt = file.size();
    file += contents;
    file.resize(file.size() + (nData * kSector - contents.size()), '\0');
    return file;
}

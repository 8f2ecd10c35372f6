// Test helper: bytes written little-endian, for records and files built by
// hand (metafile records and their parameters, headers).
#pragma once

#include "framework/core/Types.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// Collects bytes in a vector that grows at its end; the appending calls return the object itself,
// so they chain. Wider values are split into single bytes, lowest first, and an integer too large
// for its width keeps only its low bits.
struct LeBytes
{
    std::vector<BYTE> b;

    LeBytes& B(int v)
    {
        b.push_back(static_cast<BYTE>(v));
        return *this;
    }
    LeBytes& Bs(std::initializer_list<int> vs)
    {
        for (int v : vs)
            B(v);
        return *this;
    }
    // 16 bits.
    LeBytes& W(int v)
    {
        // Made unsigned before splitting, so negatives give their two's complement: -2 becomes FE
        // FF.
        const auto u = static_cast<std::uint16_t>(v);
        return B(u & 0xFF).B(u >> 8);
    }
    LeBytes& Ws(std::initializer_list<int> vs)
    {
        for (int v : vs)
            W(v);
        return *this;
    }
    // 32 bits.
    LeBytes& D(long v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            B(static_cast<int>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    LeBytes& Ds(std::initializer_list<long> vs)
    {
        for (long v : vs)
            D(v);
        return *this;
    }
    LeBytes& F(float v)
    {
        // Copies the float's bit pattern, not its value: 1.0f is 0x3F800000 and is stored as 00 00
        // 80 3F.
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return D(static_cast<long>(u));
    }
    LeBytes& Raw(const std::vector<BYTE>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    size_t Size() const { return b.size(); }
};

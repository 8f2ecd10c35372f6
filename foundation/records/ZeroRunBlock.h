// Zero-run block coding: squeezes the runs of zero bytes out of the mostly
// empty records that a packed document stores. The decoded length is not
// stored; writer and reader both know it.
//
// Stored form: DWORD N, then N coded bytes. A non-zero byte stands for itself;
// a zero byte is a marker followed by L, together L + 1 zero bytes (1..256).
#pragma once

#include "framework/core/Types.h"

#include <cstddef>

class CArchive;

// Codes nLength bytes of pData into the archive (N = 0 when nLength <= 0).
void WriteZeroRunBlock(CArchive& ar, const void* pData, int nLength);

// The coding of nLength bytes of pData into pOut, which has room for
// 2 * nLength bytes; answers N. Coding ahead, on another thread, and writing
// the result with WriteCodedZeroRunBlock gives the bytes WriteZeroRunBlock
// gives.
size_t CodeZeroRunBlock(const void* pData, int nLength, BYTE* pOut);
void WriteCodedZeroRunBlock(CArchive& ar, const BYTE* pCoded, size_t nCoded);

// Decodes one block into exactly nLength bytes at pData. Any inconsistency
// raises CFileException (generic, OS error -1); the destination's bytes are
// then unspecified, but nothing is ever written past nLength bytes.
void ReadZeroRunBlock(CArchive& ar, void* pData, int nLength);

// The same, for a block whose N the caller has already read.
void ReadZeroRunCoded(CArchive& ar, long long nCoded, void* pData, int nLength);

// JPEG pictures as packed DIBs, through the framework's JPEG codec.
#pragma once

#include "foundation/image/PackedDib.h"
#include "foundation/image/SampledDib.h"

#include <cstddef>

// A grey or colour JPEG held in memory as a 24-bit bottom-up packed DIB;
// empty when the bytes cannot be decoded whole.
CPackedDib DecodeJpegBytes(const void* data, size_t size);
// The same at most at the sampling's size, the decoder's image-sized buffers
// bounded by maxWorkBytes (*pWorkShort set when that is what failed); empty
// when the sampling is not a part of the picture or the bytes do not decode.
CPackedDib DecodeJpegSampled(const void* data, size_t size, const DibSampling& sampling, size_t maxWorkBytes,
                             bool* pWorkShort = nullptr);

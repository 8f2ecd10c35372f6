// JPEG pictures as packed DIBs, through the framework's JPEG codec.
#pragma once

#include "foundation/image/PackedDib.h"

#include <cstddef>

// A grey or colour JPEG held in memory as a 24-bit bottom-up packed DIB;
// empty when the bytes cannot be decoded whole.
CPackedDib DecodeJpegBytes(const void* data, size_t size);

// Fresh memory about to be written whole. Each page's first write otherwise
// traps into the kernel on its own, which on a virtual machine costs more
// than the clearing.
#pragma once

#include <cstddef>

// Makes the whole pages inside [p, p + n) present and writable in one call
// where the kernel can (Linux 5.14 on), asking for large pages where whole
// ones fit; elsewhere, or when it cannot, they fault in as they are written.
// Leaves the contents as they are.
void PrefaultForWrite(void* p, std::size_t n);

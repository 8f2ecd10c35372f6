// Included last by code whose values must come out as the toolkit computes
// them (mapping a path, flattening its curves), one rounding per operation:
// a fused multiply-add would move some.
#pragma once

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#pragma once

// Built with AddressSanitizer, a process takes several times the memory
// and time the plain build does (shadow memory, red zones, checks on every
// access). Bounds that are there to catch a blow-up by orders of magnitude
// are multiplied by this.
#if defined(__SANITIZE_ADDRESS__)
constexpr long sanitizerAllowance = 3;
#else
constexpr long sanitizerAllowance = 1;
#endif

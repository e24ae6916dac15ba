// Whether the build runs under AddressSanitizer, and marks for memory our own pools keep.
//
// GCC defines __SANITIZE_ADDRESS__ under -fsanitize=address; clang does not, and tells it
// through __has_feature(address_sanitizer) instead. Code that keys on the sanitizer asks
// HOS_ADDRESS_SANITIZER, which both give.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define HOS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HOS_ADDRESS_SANITIZER
#define HOS_ADDRESS_SANITIZER 0
#endif

#if HOS_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
// Memory a pool keeps for later is no object's: an access through a pointer kept from the freed
// object is reported as it would be for freed memory, until the pool hands the memory out again.
#define HOS_POISON_REGION(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HOS_UNPOISON_REGION(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define HOS_POISON_REGION(p, n) ((void)(p), (void)(n))
#define HOS_UNPOISON_REGION(p, n) ((void)(p), (void)(n))
#endif

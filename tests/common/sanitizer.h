// ZEDQ_TEST_ASAN is defined in AddressSanitizer builds: gcc says so with __SANITIZE_ADDRESS__,
// clang through __has_feature(address_sanitizer).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZEDQ_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEDQ_TEST_ASAN 1
#endif
#endif

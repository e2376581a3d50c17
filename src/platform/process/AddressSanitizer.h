#pragma once
// JY_ADDRESS_SANITIZER is defined in builds under the address sanitizer, which
// reserves far more address space than it uses: a limit on a child's address
// space does not hold there.
#if defined(__SANITIZE_ADDRESS__)
#define JY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JY_ADDRESS_SANITIZER 1
#endif
#endif

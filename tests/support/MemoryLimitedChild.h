#pragma once
// Work run in a child process whose address space may grow by only so much,
// for the readers that must turn a failed allocation into a message. The
// address sanitizer reserves more address space than such a limit leaves:
// under it JY_ADDRESS_SANITIZER is defined, and these tests skip.
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define JY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JY_ADDRESS_SANITIZER 1
#endif
#endif

// Forks; the child limits its address space to what it holds now plus `room`
// bytes and exits with what `work` answers, or 4 when an exception escapes
// it (that would have ended the program). Expects the child to end by
// exiting, with 0.
void ExpectCleanExitWithinRoom(size_t room, const std::function<int()>& work);

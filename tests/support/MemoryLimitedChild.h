#pragma once
// Work run in a child process whose address space may grow by only so much,
// for the readers that must turn a failed allocation into a message. The
// address sanitizer reserves more address space than such a limit leaves:
// under it JY_ADDRESS_SANITIZER is defined, and these tests skip.
#include "platform/process/AddressSanitizer.h"

#include <cstddef>
#include <functional>

// Forks; the child limits its address space to what it holds now plus `room`
// bytes and exits with what `work` answers, or 4 when an exception escapes
// it (that would have ended the program). Expects the child to end by
// exiting, with 0.
void ExpectCleanExitWithinRoom(size_t room, const std::function<int()>& work);

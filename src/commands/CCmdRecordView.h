#pragma once
// The two columns of a command-library record that a command is built from.
// The library's record set implements it; tests use a plain struct.
#include "platform/core/Types.h"

#include <string>

class CCmdRecordView {
public:
    virtual ~CCmdRecordView() = default;
    virtual Bytes Data() const = 0;            // [Data]: the device byte string
    virtual std::string CmdName() const = 0;   // [CmdName]
};

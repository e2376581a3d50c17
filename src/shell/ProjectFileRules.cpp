#include "shell/ProjectFileRules.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

std::string ProjectNameRuleMessage(const std::string& path, int irDatabase)
{
    auto endsWith = [&](const std::string& tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith("Default.jtp")) return {};
    // The first digit of the version in "House_401.jtp"; anything else counts as 0.
    int digit = 0;
    if (path.size() >= 7) {
        char c = path[path.size() - 7];
        if (c >= '0' && c <= '9') digit = c - '0';
    }
    if (irDatabase == 2 && digit < 4)
        return "You can not open a project file that has a ending\nless than 400.jtp when using the New IR Database";
    if (irDatabase == 1 && digit >= 4)
        return "You can not open a project file that has a ending\ngreater than 313.jtp when using the Old IR Database";
    return {};
}

bool ReadDocumentType(const std::string& path, std::string& type, std::string& error, bool* refused)
{
    type.clear();
    error.clear();
    if (refused) *refused = false;
    Bytes head;
    try {
        // The length (up to 7 bytes) and the longest type of ours; a FIFO or
        // a device is refused, never waited on.
        head = ReadFileHead(path, 7 + kMaxDocumentTypeLength);
    } catch (const CFileException& e) {
        // A missing file is the framework's own message with its reason; a
        // refusal says its reason. Neither has a format to be unexpected.
        const bool missing = e.m_cause == CFileException::fileNotFound;
        error = missing ? "Unable to open the file '" + path + "'.\n\nThe file does not exist." : std::string(e.what());
        if (refused)
            *refused = missing || e.m_cause == CFileException::badFormat || e.m_cause == CFileException::accessDenied;
        return false;
    }
    if (head.empty()) {   // a project whose save never wrote a byte: nothing to read a format from
        error = "Unable to open the file '" + path + "'.\n\nThe file is empty.";
        if (refused) *refused = true;
        return false;
    }
    size_t at = 0;
    auto readLE = [&](size_t bytes, uint32_t& v) {
        if (head.size() - at < bytes) return false;
        v = 0;
        for (size_t i = bytes; i-- > 0;) v = (v << 8) | head[at + i];
        at += bytes;
        return true;
    };
    const std::string cut = "An attempt was made to read beyond the end of the file '" + path + "'.";
    uint32_t len = 0;
    if (!readLE(1, len)) { error = cut; return false; }
    if (len == 0xFF) {
        if (!readLE(2, len)) { error = cut; return false; }
        if (len == 0xFFFF && !readLE(4, len)) { error = cut; return false; }
    }
    if (len > kMaxDocumentTypeLength) return true;   // not one of ours: no template matches
    if (head.size() - at < len) { error = cut; return false; }
    type.assign(reinterpret_cast<const char*>(head.data()) + at, len);
    return true;
}

std::string NormalizeDocumentType(const std::string& type)
{
    return type == "QRV Project" ? std::string("QRV-66 Project") : type;
}

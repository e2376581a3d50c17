#include "shell/ProjectFileRules.h"

#include <cstdint>
#include <fstream>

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

bool ReadDocumentType(const std::string& path, std::string& type, std::string& error)
{
    type.clear();
    error.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Unable to open the file '" + path + "'.";
        return false;
    }
    auto readLE = [&](int bytes, uint32_t& v) {
        unsigned char b[4] = {};
        if (!in.read(reinterpret_cast<char*>(b), bytes)) return false;
        v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[i];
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
    std::string s(len, '\0');
    if (len && !in.read(s.data(), len)) { error = cut; return false; }
    type = s;
    return true;
}

std::string NormalizeDocumentType(const std::string& type)
{
    return type == "QRV Project" ? std::string("QRV-66 Project") : type;
}

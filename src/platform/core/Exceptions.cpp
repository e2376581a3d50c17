/*
 * Builds an archive exception's message from its cause, adding the detail and the file name only
 * where they are given.
 */
#include "platform/core/Exceptions.h"

namespace {
std::string ArchiveText(CArchiveException::Cause cause, const std::string& file, const std::string& detail)
{
    std::string what;
    switch (cause) {
    case CArchiveException::endOfFile: what = "Unexpected end of file"; break;
    case CArchiveException::badIndex: what = "Invalid object reference"; break;
    case CArchiveException::badClass: what = "Unknown or unexpected class"; break;
    case CArchiveException::badSchema: what = "Unsupported class version"; break;
    case CArchiveException::readOnly:
    case CArchiveException::writeOnly: what = "Archive used in the wrong direction"; break;
    default: what = "Unexpected file format"; break;
    }
    // For badIndex, detail "7" and file "a.dat" the result is "Invalid object reference (7) while
    // reading a.dat."
    if (!detail.empty()) what += " (" + detail + ")";
    if (!file.empty()) what += " while reading " + file;
    return what + ".";
}
} // namespace

// The base class is initialised first, so ArchiveText reads fileName before the member's
// initialiser moves it away.
CArchiveException::CArchiveException(Cause cause, std::string fileName, const std::string& detail)
    : CException(ArchiveText(cause, fileName, detail)), m_cause(cause),
      m_strFileName(std::move(fileName)), m_detail(detail)
{
}

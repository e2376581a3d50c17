#pragma once
// Exceptions of the platform layer. Every one carries a text fit for a
// message box.
#include <stdexcept>
#include <string>

class CException : public std::runtime_error {
public:
    explicit CException(const std::string& what) : std::runtime_error(what) {}
};

// A file could not be opened, read, written or committed.
class CFileException : public CException {
public:
    enum Cause { generic = 1, fileNotFound, accessDenied, diskFull, endOfFile, badFormat };
    CFileException(Cause cause, std::string fileName, const std::string& what)
        : CException(what), m_cause(cause), m_strFileName(std::move(fileName)) {}
    Cause m_cause;
    std::string m_strFileName;
};

// The data of an archive is not what its reader expects.
class CArchiveException : public CException {
public:
    enum Cause { generic = 1, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    CArchiveException(Cause cause, std::string fileName, const std::string& detail = {});
    Cause m_cause;
    std::string m_strFileName;
    std::string m_detail;
};

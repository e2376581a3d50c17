#pragma once
// A temporary folder removed with its contents at the end of a test, and a
// profile pointed into it so that no test touches the user's settings.
#include <string>

class TempDir {
public:
    TempDir();
    // Made inside `base` instead of the temporary folder.
    explicit TempDir(const std::string& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class TempProfile {
public:
    TempProfile();
    ~TempProfile();
    TempDir dir;
};

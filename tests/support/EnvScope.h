#pragma once
// Sets (or, with nullopt, unsets) an environment variable for a scope and
// puts back what it was, so that no test leaves the next one a changed
// environment, not even when it ends early on a failed assertion.
#include <cstdlib>
#include <optional>
#include <string>

class EnvScope {
public:
    EnvScope(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        Set(value);
    }
    ~EnvScope() { Set(m_old); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

    void Set(const std::optional<std::string>& value) const
    {
        if (value) ::setenv(m_name.c_str(), value->c_str(), 1);
        else ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

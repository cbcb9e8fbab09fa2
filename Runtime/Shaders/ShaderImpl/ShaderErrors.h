#pragma once
// ShaderErrors: the ordered set of errors and warnings that reading one shader produces. Errors
// come before warnings, then by file, line, key and message; records equal in those are one.

#include <set>
#include <string>

class ShaderErrors
{
public:
    struct ShaderError
    {
        std::string message;
        std::string details;
        std::string file;
        int key = -1;
        int line = 0;
        bool isWarning = false;
        bool isProgramError = false;

        bool operator<(const ShaderError& o) const;
    };
    typedef std::set<ShaderError> ErrorSet;
    typedef ErrorSet::const_iterator const_iterator;

    // A duplicate is dropped.
    void AddShaderError(const std::string& message, int line, bool isWarning, bool isProgramError);
    bool HasErrors() const;
    // Keeps the records reported while handling compiled programs only.
    void ClearNonProgramErrors();
    void Clear() { m_Errors.clear(); }

    bool IsEmpty() const { return m_Errors.empty(); }
    size_t GetCount() const { return m_Errors.size(); }
    const_iterator begin() const { return m_Errors.begin(); }
    const_iterator end() const { return m_Errors.end(); }

private:
    ErrorSet m_Errors;
};

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

bool ShaderErrors::ShaderError::operator<(const ShaderError& o) const
{
    if (isWarning != o.isWarning)
        return !isWarning;
    if (int c = file.compare(o.file))
        return c < 0;
    if (line != o.line)
        return line < o.line;
    if (key != o.key)
        return key < o.key;
    return message.compare(o.message) < 0;
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool isWarning, bool isProgramError)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.isWarning = isWarning;
    error.isProgramError = isProgramError;
    m_Errors.insert(error);
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort first.
    return !m_Errors.empty() && !m_Errors.begin()->isWarning;
}

void ShaderErrors::ClearNonProgramErrors()
{
    for (ErrorSet::iterator it = m_Errors.begin(); it != m_Errors.end();)
    {
        if (it->isProgramError)
            ++it;
        else
            it = m_Errors.erase(it);
    }
}

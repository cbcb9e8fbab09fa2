#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>

ResourceImage::ResourceImage(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        ErrorString(Format("Resource image '%s' could not be opened.", path.c_str()));
        return;
    }
    if (fseeko(file, 0, SEEK_END) == 0)
    {
        const off_t length = ftello(file);
        if (length > 0 && fseeko(file, 0, SEEK_SET) == 0)
        {
            const size_t size = size_t(length);
            m_Data = static_cast<uint8_t*>(aligned_alloc(16, (size + 15) & ~size_t(15)));
            if (m_Data != nullptr && fread(m_Data, 1, size, file) == size)
                m_Size = size;
            else
            {
                free(m_Data);
                m_Data = nullptr;
                ErrorString(Format("Resource image '%s' could not be read.", path.c_str()));
            }
        }
    }
    fclose(file);
}

ResourceImage::~ResourceImage()
{
    free(m_Data);
}

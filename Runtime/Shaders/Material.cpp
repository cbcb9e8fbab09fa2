#include "Runtime/Shaders/Material.h"

namespace Korvo
{
KORVO_IMPLEMENT_CLASS(Material, false)

void Material::SetTexture(const std::string& name, Object* texture)
{
    if (texture == nullptr)
        m_Textures.erase(name);
    else
        m_Textures[name] = texture;
}

Object* Material::GetTexture(const std::string& name) const
{
    auto it = m_Textures.find(name);
    return it != m_Textures.end() ? static_cast<Object*>(it->second) : nullptr;
}
}

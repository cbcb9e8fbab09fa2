#include "game/text/parse/ObjectSpriteHost.h"

namespace Game::Text
{
Ref<InlineGraphicManager> ObjectSpriteHost::Manager(bool create)
{
    Ref<ReravUveruv::GameObject> owner = m_Owner.Lock();
    if (!owner)
        return nullptr;
    Ref<InlineGraphicManager> manager = owner->GetComponent<InlineGraphicManager>();
    if (!manager && create)
        manager = owner->AddComponent<InlineGraphicManager>();
    return manager;
}

int32_t ObjectSpriteHost::GetSpriteIndexByIndex(int32_t id)
{
    Ref<InlineGraphicManager> manager = Manager(true);
    return manager ? manager->GetSpriteIndexByIndex(id) : -1;
}

int32_t ObjectSpriteHost::GetSpriteIndexByHashCode(int32_t hashCode)
{
    Ref<InlineGraphicManager> manager = Manager(true);
    return manager ? manager->GetSpriteIndexByHashCode(hashCode) : -1;
}

void ObjectSpriteHost::AllocateSpriteVertices(int32_t spriteCount)
{
    if (Ref<InlineGraphicManager> manager = Manager(true))
        manager->AllocatedVertexBuffers(spriteCount);
}

void ObjectSpriteHost::ClearSpriteVertices()
{
    if (Ref<InlineGraphicManager> manager = Manager(false))
        manager->ClearUIVertex();
}
}

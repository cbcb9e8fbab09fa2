#include "game/text/world/Lumitext.h"

#include "game/core/protocol/TextLayoutProtocol.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/world/TextContainer.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/MeshFilter.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game::Text
{
using ScriptRuntime::ClassOf;
using ScriptRuntime::String;

namespace
{
// Made by the component for itself: neither shown nor saved.
constexpr ReravUveruv::HideFlags kOwnMeshHideFlags = ReravUveruv::HideFlags(61);
constexpr ReravUveruv::HideFlags kHideInInspector = ReravUveruv::HideFlags(2);
}

Ref<TextContainer> Lumitext::get_textContainer()
{
    if (!m_textContainer)
        m_textContainer = GetComponent<TextContainer>();
    return m_textContainer;
}

Ref<ReravUveruv::Transform> Lumitext::get_transform()
{
    if (!m_transform)
        m_transform = Component::get_transform();
    return m_transform;
}

void Lumitext::Awake()
{
    Ref<ReravUveruv::GameObject> go = get_gameObject();
    m_textContainer = GetComponent<TextContainer>();
    if (!m_textContainer)
        m_textContainer = go->AddComponent<TextContainer>();
    m_renderer = GetComponent<ReravUveruv::Renderer>();
    if (!m_renderer)
        m_renderer = go->AddComponent<ReravUveruv::MeshRenderer>();
    m_meshFilter = GetComponent<ReravUveruv::MeshFilter>();
    if (!m_meshFilter)
        m_meshFilter = go->AddComponent<ReravUveruv::MeshFilter>();
    // The container's own wake ran inside: this component may be gone.
    if (!ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(this)) || !m_meshFilter)
        return;
    m_transform = Component::get_transform();
    if (!m_mesh)
    {
        m_mesh = ReravUveruv::Mesh::New();
        m_mesh->set_hideFlags(kOwnMeshHideFlags);
        m_meshFilter->set_mesh(m_mesh);
    }
    m_meshFilter->set_hideFlags(kHideInInspector);
}

void Lumitext::OnEnable()
{
    if (m_meshFilter && m_mesh && !m_meshFilter->get_sharedMesh())
        m_meshFilter->set_mesh(m_mesh);
    m_eventsRegistered = true;
}

void Lumitext::OnDestroy()
{
    if (m_mesh)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(m_mesh.Get()));
    m_mesh = nullptr;
    m_eventsRegistered = false;
}

void Lumitext::set_lineLength(float)
{
    KitLogWarning(Protocol::Text::Log::kLineLengthObsolete, this);
}

void RegisterWorldTextClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<TextContainerAnchors>("Lumitext", "TextContainerAnchors");
    image.Class<TextContainer>("Lumitext", "TextContainer")
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>([]() -> ScriptingObject* {
            return ReravUveruv::AddComponentMenu::Create(String(Protocol::Text::kTextContainerMenu)).Get();
        })
        .Field("m_pivot", &TextContainer::m_pivot)
        .Field("m_anchorPosition", &TextContainer::m_anchorPosition)
        .Field("m_rect", &TextContainer::m_rect)
        .Field("m_margins", &TextContainer::m_margins)
        .Method<&TextContainer::Awake>("Awake")
        .Method<&TextContainer::OnEnable>("OnEnable")
        .Method<&TextContainer::OnDisable>("OnDisable")
        .Method<&TextContainer::OnValidate>("OnValidate");
    image.Class<Lumitext>("Lumitext", "Lumitext")
        .Attribute<ReravUveruv::RequireComponent>([]() -> ScriptingObject* {
            return ReravUveruv::RequireComponent::Create(
                       ClassOf<ReravUveruv::MeshFilter>(), ClassOf<TextContainer>(), ClassOf<ReravUveruv::MeshRenderer>())
                .Get();
        })
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>([]() -> ScriptingObject* {
            return ReravUveruv::AddComponentMenu::Create(String(Protocol::Text::kWorldTextMenu)).Get();
        })
        .Field("m_lineLength", &Lumitext::m_lineLength)
        .Field("m_anchor", &Lumitext::m_anchor)
        .Method<&Lumitext::Awake>("Awake")
        .Method<&Lumitext::OnEnable>("OnEnable")
        .Method<&Lumitext::OnDisable>("OnDisable")
        .Method<&Lumitext::OnDestroy>("OnDestroy");
}
} // namespace Game::Text

#include "game/platform/QualitySwitches.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Renderer.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
constexpr char kUnknownPlatformWarning[] = "PlatformComponentOption: no platform bit for platform ";
}

void MaterialShaderQualitySelector::Start()
{
    Apply();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const Ref<QualityManager> quality = QualityManager::get_instance();
    if (!quality || m_Listener)
        return;
    const ScriptRuntime::WeakRef<MaterialShaderQualitySelector> self(this);
    m_Listener = QualityManager::QualityEventHandler::From([self] {
        const Ref<MaterialShaderQualitySelector> selector = self.Lock();
        if (selector && ReravUveruv::Object::IsNativeObjectAlive(selector.Get()))
            selector->Apply();
    });
    quality->shaderQualityChanged += m_Listener;
}

void MaterialShaderQualitySelector::OnDestroy()
{
    if (m_Listener && QualityManager::get_exists())
        QualityManager::get_instance()->shaderQualityChanged -= m_Listener;
    m_Listener = nullptr;
}

void MaterialShaderQualitySelector::Apply()
{
    const Ref<QualityManager> quality = QualityManager::get_instance();
    const int32_t q = quality ? quality->get_shaderQuality() : 0;
    const Entry* chosen = nullptr;
    for (const Entry& entry : entries)
        if (entry.minimumQuality >= 0 && entry.minimumQuality <= q && (!chosen || entry.minimumQuality > chosen->minimumQuality))
            chosen = &entry;
    if (!chosen)
        return;
    const Ref<ReravUveruv::Shader> shader = chosen->shader;
    const Ref<ReravUveruv::Renderer> renderer = GetComponent<ReravUveruv::Renderer>();
    if (!renderer)
        return;
    const Ref<ReravUveruv::Material> material = useSharedMaterial ? renderer->get_sharedMaterial() : renderer->get_material();
    if (material && material->get_shader().Get() != shader.Get())
        material->set_shader(shader);
}

bool PlatformComponentOption::EnabledOn(int32_t platforms, int32_t platform)
{
    switch (platform)
    {
    case kPlatformIPhone: return (platforms & kPlatformBitIPhone) != 0;
    case kPlatformAndroid: return (platforms & kPlatformBitAndroid) != 0;
    case 9:
    case 10: return (platforms & kPlatformBitConsoles) != 0;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: return (platforms & kPlatformBitDesktop) != 0;
    default:
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(ScriptRuntime::String(kUnknownPlatformWarning + std::to_string(platform)).Get()));
        return (platforms & kPlatformBitIPhone) == 0;
    }
}

void PlatformComponentOption::Awake()
{
    const int32_t platform = ReravUveruv::Application::get_platform();
    const std::vector<PlatformChoice> listed = choices; // an enable may run code that edits the list
    for (const PlatformChoice& choice : listed)
        if (choice.component && ReravUveruv::Object::IsNativeObjectAlive(choice.component.Get()))
            choice.component->set_enabled(EnabledOn(choice.platforms, platform));
}

void RegisterQualitySwitchClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MaterialShaderQualitySelector>("", "MaterialShaderQualitySelector")
        .Field("useSharedMaterial", &MaterialShaderQualitySelector::useSharedMaterial)
        .Method<&MaterialShaderQualitySelector::Start>("Start")
        .Method<&MaterialShaderQualitySelector::OnDestroy>("OnDestroy");
    image.Class<PlatformComponentOption>("", "PlatformComponentOption").Method<&PlatformComponentOption::Awake>("Awake");
}
}

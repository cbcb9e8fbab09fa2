#include "Kits/LensFlare/LensFlare.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace LensFlare
{
namespace
{
using ReravUveruv::Camera;
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;

template <class T>
bool Live(const Ref<T>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}

std::vector<WeakRef<ProFlare>>& EnabledList()
{
    static std::vector<WeakRef<ProFlare>> list;
    static const bool s_Reset = (ScriptRuntime::RegisterResetHook("LensFlare.Enabled", [] { list.clear(); }), true);
    (void)s_Reset;
    return list;
}

constexpr float kCornerU[4] = {0, 0, 1, 1};
constexpr float kCornerV[4] = {0, 1, 1, 0};
constexpr float kCornerX[4] = {-1, -1, 1, 1};
constexpr float kCornerY[4] = {-1, 1, 1, -1};
}

void ProFlare::OnEnable()
{
    std::vector<WeakRef<ProFlare>>& list = EnabledList();
    for (const WeakRef<ProFlare>& entry : list)
        if (entry.Lock().Get() == this)
            return;
    list.emplace_back(Ref<ProFlare>(this));
}

void ProFlare::OnDisable()
{
    std::vector<WeakRef<ProFlare>>& list = EnabledList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const WeakRef<ProFlare>& entry) {
                                  const Ref<ProFlare> flare = entry.Lock();
                                  return !flare || flare.Get() == this;
                              }),
               list.end());
}

std::vector<Ref<ProFlare>> ProFlare::Enabled()
{
    std::vector<Ref<ProFlare>> flares;
    for (const WeakRef<ProFlare>& entry : EnabledList())
        if (const Ref<ProFlare> flare = entry.Lock(); Live(flare))
            flares.push_back(flare);
    return flares;
}

void ProFlareBatch::Awake()
{
    for (Ref<ReravUveruv::Transform> at = get_transform(); at && !flareCamera; at = at->get_parent())
        flareCamera = at->get_gameObject()->GetComponent<Camera>();
    mesh = ReravUveruv::Mesh::New();
    mesh->set_name(ScriptRuntime::String(kMeshName));
    mesh->set_hideFlags(ReravUveruv::HideFlags::DontSave);
    mesh->MarkDynamic();
    if (const Ref<ReravUveruv::Shader> shader = ReravUveruv::Shader::Find(ScriptRuntime::String(kShader)); Live(shader))
    {
        material = ReravUveruv::Material::New(shader);
        material->set_hideFlags(ReravUveruv::HideFlags::DontSave);
        if (Live(flareTexture))
            material->set_mainTexture(flareTexture);
    }
    // A player without the mesh components keeps the batch's data and draws nothing.
    const Ref<ReravUveruv::GameObject> object = get_gameObject();
    Ref<ReravUveruv::MeshFilter> filter = object->GetComponent<ReravUveruv::MeshFilter>();
    if (!Live(filter))
        filter = object->AddComponent<ReravUveruv::MeshFilter>();
    if (Live(filter))
        filter->set_sharedMesh(mesh);
    Ref<ReravUveruv::MeshRenderer> renderer = object->GetComponent<ReravUveruv::MeshRenderer>();
    if (!Live(renderer))
        renderer = object->AddComponent<ReravUveruv::MeshRenderer>();
    if (Live(renderer) && Live(material))
        renderer->set_sharedMaterial(material);
}

void ProFlareBatch::OnDestroy()
{
    if (Live(mesh))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(mesh.Get()));
    if (Live(material))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(material.Get()));
}

void ProFlareBatch::ForceRefresh()
{
    flares = ProFlare::Enabled();
    ++refreshCount;
    lastRefreshFlares.clear();
    for (const Ref<ProFlare>& flare : flares)
        lastRefreshFlares.push_back(flare->GetInstanceID());
    if (!Live(mesh))
        return;
    // Four corners and two triangles per flare; the corners move each frame.
    const size_t count = flares.size();
    auto positions = ScriptRuntime::NewArray<Vector3>(count * 4);
    auto uvs = ScriptRuntime::NewArray<Vector2>(count * 4);
    auto colors = ScriptRuntime::NewArray<Color>(count * 4);
    auto indices = ScriptRuntime::NewArray<int32_t>(count * 6);
    for (size_t i = 0; i < count; ++i)
    {
        for (size_t c = 0; c < 4; ++c)
        {
            (*uvs)[i * 4 + c] = Vector2(kCornerU[c], kCornerV[c]);
            (*colors)[i * 4 + c] = Color(0, 0, 0, 0);
        }
        const int32_t v = int32_t(i * 4);
        const int32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        for (size_t k = 0; k < 6; ++k)
            (*indices)[i * 6 + k] = quad[k];
    }
    mesh->Clear();
    mesh->set_vertices(positions);
    mesh->set_uv(uvs);
    mesh->set_colors(colors);
    mesh->set_triangles(indices);
}

void ProFlareBatch::LateUpdate()
{
    lastQuads.clear();
    const Ref<Camera> view = Live(gameCamera) ? gameCamera : Camera::get_main();
    if (!Live(mesh) || !Live(view) || !Live(flareCamera) || flares.empty())
        return;
    const size_t count = flares.size();
    auto positions = ScriptRuntime::NewArray<Vector3>(count * 4);
    auto colors = ScriptRuntime::NewArray<Color>(count * 4);
    const Ref<ReravUveruv::Transform> self = get_transform();
    const float depth = flareCamera->get_nearClipPlane() + 1.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const Ref<ProFlare>& flare = flares[i];
        // Unseen quads collapse onto one point and add nothing.
        Vector3 centre(0, 0, 0);
        Color color(0, 0, 0, 0);
        float half = 0;
        if (Live(flare) && flare->get_isActiveAndEnabled())
        {
            const Vector3 viewport = view->WorldToViewportPoint(flare->get_transform()->get_position());
            if (viewport.z > 0 && std::isfinite(viewport.x) && std::isfinite(viewport.y))
            {
                const float strength = std::clamp(flare->brightness, 0.0f, ProFlare::kFullBrightness) / ProFlare::kFullBrightness;
                color = Color(flare->tint.r * strength, flare->tint.g * strength, flare->tint.b * strength, flare->tint.a * strength);
                centre = self->InverseTransformPoint(flareCamera->ViewportToWorldPoint(Vector3(viewport.x, viewport.y, depth)));
                half = std::max(flare->size, 0.0f);
                lastQuads.push_back(Quad{flare->GetInstanceID(), flare->brightness, viewport});
            }
        }
        for (size_t c = 0; c < 4; ++c)
        {
            (*positions)[i * 4 + c] = Vector3(centre.x + kCornerX[c] * half, centre.y + kCornerY[c] * half, centre.z);
            (*colors)[i * 4 + c] = color;
        }
    }
    mesh->set_vertices(positions);
    mesh->set_colors(colors);
    mesh->RecalculateBounds();
}

void RegisterLensFlareClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ProFlare>("", "ProFlare")
        .Messages()
        .Field("brightness", &ProFlare::brightness)
        .Field("size", &ProFlare::size)
        .Field("tint", &ProFlare::tint);
    image.Class<ProFlareBatch>("", "ProFlareBatch")
        .Messages()
        .Field("gameCamera", &ProFlareBatch::gameCamera)
        .Field("flareTexture", &ProFlareBatch::flareTexture);
}
}

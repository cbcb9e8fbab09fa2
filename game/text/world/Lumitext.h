#pragma once
// The world-space rich text component: a mesh of distance-field glyphs laid out in the rect of the
// TextContainer on its object and drawn by the object's MeshRenderer. So far: its wake finds or adds
// the container, renderer and mesh filter and makes its hidden mesh; and it carries the settings that
// predate the container (a line length and an anchor), which the container reads once on wake.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/MeshFilter.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
using ScriptRuntime::Ref;
class TextContainer;

class Lumitext : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Lumitext, ReravUveruv::ViroZizuvadez)
public:
    // The stored line length that stands for one never set.
    static constexpr float kLineLengthNeverSet = 72.0f;

    Ref<TextContainer> get_textContainer();
    Ref<ReravUveruv::Renderer> get_renderer() const { return m_renderer; }
    Ref<ReravUveruv::Mesh> get_mesh() const { return m_mesh; }
    Ref<ReravUveruv::Transform> get_transform();

    // [SECTION] Engine messages
    void Awake();
    void OnEnable();
    void OnDisable() {}
    void OnDestroy();

    // [SECTION] Obsolete: the line length and anchor now come from the container.
    float get_lineLength() const { return m_lineLength; }
    void set_lineLength(float value);
    int32_t get_anchor() const { return m_anchor; }

    // [SECTION] Stored
    float m_lineLength = kLineLengthNeverSet;
    int32_t m_anchor = 0;

    // [SECTION] Working state
    Ref<ReravUveruv::MeshFilter> m_meshFilter;
    Ref<ReravUveruv::Mesh> m_mesh;
    Ref<ReravUveruv::Transform> m_transform;
    Ref<TextContainer> m_textContainer;
    Ref<ReravUveruv::Renderer> m_renderer;
    bool m_eventsRegistered = false;
};

// Lumitext and TextContainer.
void RegisterWorldTextClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game::Text

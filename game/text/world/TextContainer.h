#pragma once
// The rectangle a world-space text lays itself out in: a size in the object's local XY plane, a
// pivot (one of nine anchors or any point), and four inward margins. It keeps the local and world
// corners and the plane's (unnormalised) normal, and every edit raises its change flag and marks
// the transform changed, which sends the text component back to its layout.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include <array>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
using ScriptRuntime::Ref;
class Lumitext;

enum class TextContainerAnchors : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Middle = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
    Custom = 9,
};

class TextContainer : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TextContainer, ReravUveruv::ViroZizuvadez)
public:
    using Vector2 = ReravUveruv::Vector2;
    using Vector3 = ReravUveruv::Vector3;
    using Vector4 = ReravUveruv::Vector4;
    using Rect = ReravUveruv::Rect;

    TextContainer() = default;

    // [SECTION] Properties
    bool get_hasChanged() const { return m_hasChanged; }
    void set_hasChanged(bool value) { m_hasChanged = value; }
    Vector2 get_pivot() const { return m_pivot; }
    void set_pivot(Vector2 value);
    TextContainerAnchors get_anchorPosition() const { return m_anchorPosition; }
    void set_anchorPosition(TextContainerAnchors value);
    Rect get_rect() const { return m_rect; }
    void set_rect(Rect value);
    Vector2 get_size() const { return m_rect.size(); }
    void set_size(Vector2 value);
    float get_width() const { return m_rect.width(); }
    void set_width(float value);
    float get_height() const { return m_rect.height(); }
    void set_height(float value);
    bool get_isDefaultWidth() const { return m_isDefaultWidth; }
    bool get_isDefaultHeight() const { return m_isDefaultHeight; }
    bool get_isAutoFitting() const { return m_isAutoFitting; }
    void set_isAutoFitting(bool value) { m_isAutoFitting = value; }
    const std::array<Vector3, 4>& get_corners() const { return m_corners; }
    const std::array<Vector3, 4>& get_worldCorners() const { return m_worldCorners; }
    Vector3 get_normal() const { return m_normal; }
    Vector4 get_margins() const { return m_margins; }
    void set_margins(Vector4 value);

    // [SECTION] Methods
    static TextContainerAnchors GetAnchorPosition(Vector2 pivot);
    static Vector2 GetPivot(TextContainerAnchors anchor);
    // Width and height replaced, x and y kept; raises nothing.
    void SetRect(Vector2 size);
    const std::array<Vector3, 4>& GetWorldCorners();
    void UpdateCorners();
    void UpdateWorldCorners();

    // [SECTION] Engine messages
    void Awake();
    void OnEnable();
    void OnDisable() {}
    void OnValidate();

    // [SECTION] Stored
    Vector2 m_pivot;
    TextContainerAnchors m_anchorPosition = TextContainerAnchors::Middle;
    Rect m_rect;
    Vector4 m_margins;

    // [SECTION] Working state
    bool m_hasChanged = false;
    bool m_isDefaultWidth = false;
    bool m_isDefaultHeight = false;
    bool m_isAutoFitting = true;
    std::array<Vector3, 4> m_corners{};
    std::array<Vector3, 4> m_worldCorners{};
    Vector3 m_normal;
    Ref<ReravUveruv::Transform> m_transform;
    ScriptRuntime::WeakRef<Lumitext> m_lumitext;

private:
    // Sets the change flag, then OnContainerChanged.
    void Notify();
    void OnContainerChanged();
};
} // namespace Game::Text

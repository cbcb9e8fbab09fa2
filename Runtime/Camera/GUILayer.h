#pragma once
// The legacy GUI layer: screen-space GUI elements drawn over a camera whose game object has an
// enabled GUILayer, sorted by depth every draw, and the element under a screen point. Elements
// keep themselves in one set through a pending list applied when a draw begins, so the set never
// changes while it is walked. DrawGUITexture draws one textured rectangle in pixel coordinates,
// optionally as a nine-slice. Main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class Camera;
class Texture;
class ShaderPropertySheet;
namespace Korvo
{
class Material;
}

// What an element class provides. The element is a component: its depth is the z of its
// transform's local position and its layer its game object's.
class GUIElement
{
public:
    virtual ~GUIElement() = default;
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    virtual Korvo::Component& GetElementComponent() = 0;

    // Half-open: the left and bottom edges are inside, the right and top edges outside.
    bool HitTest(const Vector2f& position, const Rectf& cameraRect);
    float GetDepth();
    int GetLayer();

    // Registration in the layer's set (applied at the next draw or hit test).
    void AddToGUILayer();
    void RemoveFromGUILayer();
};

bool SortGUIByDepth(GUIElement* a, GUIElement* b);

// GUILayer (class 92): a camera whose game object has an enabled one draws the GUI elements.
class GUILayer : public Behaviour
{
    KORVO_DECLARE_OBJECT(GUILayer, Behaviour, 92)
    KORVO_DECLARE_SERIALIZE
public:
    GUILayer(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~GUILayer() override;

    void AddToManager() override {}
    void RemoveFromManager() override {}

    void RenderGUILayer();
    // The deepest element under the screen point, the first of equal depths; null when none.
    GUIElement* HitTest(const Vector2f& screenPosition);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // The element set by instance ID, with its pending (add, ID) changes.
    struct ElementSet
    {
        std::set<int> elements;
        std::vector<std::pair<bool, int>> pending;
        void Apply();
    };
    static ElementSet& GetElements();
    static void InitializeClass();
    static void CleanupClass();
};

void RegisterClass_GUILayer();

// Points the cameras' GUI-layer hook at the layer (graphics start-up).
void InstallGUILayer();
void UninstallGUILayer();

// [SECTION] GUI textures

// Draws the texture over the pixel rectangle (y down, the image upright) with the source
// rectangle in texture coordinates and borders in pixels; a null material uses the built-in GUI
// material. A null texture logs "DrawGUITexture: texture is null".
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Korvo::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Korvo::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Korvo::Material* material);
// "_MainTex" with the scale that samples only the texture's data on a padded surface.
void HandleGUITextureProps(ShaderPropertySheet* sheet, Texture* texture);
// The GUI material from "Internal-GUITexture.shader", made once; null while the shader is missing.
Korvo::Material* InitializeGUIShaders();
// Pixel snapping of a rectangle edge: 10.5 -> 11, -0.5 -> 0.
int SnapGUIEdge(float a);

struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(GUIVertex) == 24, "GUI vertices are 24 bytes");

// The snapped quad (4 vertices, 6 indices) or, with any border, the 4 x 4 grid of a nine-slice
// (16 vertices, 54 indices) of a texture of that data size; returns the vertex count.
int WriteGUITextureGeometry(const Rectf& screenRect, const Rectf& sourceRect, int leftBorder, int rightBorder,
                            int topBorder, int bottomBorder, int textureWidth, int textureHeight, ColorRGBA32 color,
                            GUIVertex* vertices, uint16_t* indices);

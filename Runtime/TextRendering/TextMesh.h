#pragma once
// TextMesh (class 102): a string shown as 3D geometry. The laid-out mesh comes from the text mesh
// cache; the component copies it into a mesh of its own, scaled by character size times the font's
// pixel scale (layout y downwards becomes local y upwards), placed by its anchor and pushed by the
// depth offset, and hands that mesh to the MeshRenderer of its game object.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <string>

class Mesh;

namespace TextRenderingPrivate
{
class Font;

class TextMesh : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(TextMesh, Korvo::Component, 102)
    KORVO_DECLARE_SERIALIZE
public:
    TextMesh(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TextMesh() override = default;

    static void InitializeClass();
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Each setter regenerates only when the value changes.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_Text; }
    void SetFontSize(int size);
    int GetFontSize() const { return m_FontSize; }
    void SetAlignment(short alignment);
    short GetAlignment() const { return m_Alignment; }
    void SetAnchor(short anchor);
    short GetAnchor() const { return m_Anchor; }
    void SetColor(ColorRGBA32 color);
    ColorRGBA32 GetColor() const { return m_Color; }

    void SetFont(Font* font);
    // The set font, else the built-in one.
    Font* GetFont() const;
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetOffsetZ(float offset) { m_OffsetZ = offset; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    void SetRichText(bool richText) { m_RichText = richText; }

    // The own mesh, made on first use.
    Mesh* GetMesh();
    // The matrix of the last ApplyToMesh: layout space to local space.
    const Matrix4x4f& GetLayoutToLocal() const { return m_LayoutToLocal; }
    // Gives an active game object's MeshRenderer the own mesh, and the font's material in an
    // empty slot 0.
    void SetupMeshRenderer();
    // Lays the text out again and rebuilds the own mesh.
    void ApplyToMesh();

private:
    std::string m_Text;
    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    bool m_RichText = true;
    PPtr<Font> m_Font;
    ColorRGBA32 m_Color;

    Mesh* m_Mesh = nullptr;
    Matrix4x4f m_LayoutToLocal;
};

void RegisterClass_TextMesh();
} // namespace TextRenderingPrivate

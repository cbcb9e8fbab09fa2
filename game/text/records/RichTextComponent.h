#pragma once
// What the kit's helpers on a text's object (the inline graphic manager) ask of the rich text
// components beside them: which kind it is, and a regeneration request. The canvas and the 3D
// component implement it beside their script base.

namespace Game::Text
{
class IRichTextComponent
{
public:
    virtual ~IRichTextComponent() = default;
    // True for the canvas component, false for the 3D one.
    virtual bool IsCanvasText() const = 0;
    virtual bool get_havePropertiesChanged() const = 0;
    virtual void set_havePropertiesChanged(bool value) = 0;
};
}

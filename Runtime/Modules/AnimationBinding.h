#pragma once
// The types through which components make non-field properties animatable: a curve's target as
// stored in a clip (GenericBinding), its resolved form (BoundCurve), and the handler a module
// registers for one class and custom binding type (IAnimationBinding) with the animation module.

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>

class Object;

namespace Korvo
{
namespace Animation
{
struct GenericBinding
{
    uint32_t path = 0;      // path hash of the target transform
    uint32_t attribute = 0; // attribute hash, or the handler's own code
    PPtr<Object> script;    // the script asset of a script target
    uint16_t classID = 0;
    uint8_t customType = 0; // 0 a field, 8 a muscle, 20 to 25 a registered handler
    uint8_t isPPtrCurve = 0;
};

class IAnimationBinding;

struct BoundCurve
{
    void* targetPtr = nullptr; // for a handler: a value of its own choosing
    int bindType = 0;          // 0 unbound
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};

// Bind results other than a referenced class ID.
enum : int
{
    kUnbound = -1,
    kBindResultInt = 100000,
    kBindResultBool = 100001,
    kBindResultFloat = 100002,
};

// Operations in slot order.
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundCurve& bind) const = 0;
    virtual void SetFloatValue(const BoundCurve& bind, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bind, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bind) const = 0;
    // Accepts the attribute string and writes the binding's attribute.
    virtual bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const = 0;
    // A bind result: kUnbound, kBindResultBool or kBindResultFloat, or a referenced class ID.
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outCurve) const = 0;
    virtual std::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const { return std::string(); }
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve&) const { return std::string(); }

protected:
    ~IAnimationBinding() = default;
};
} // namespace Animation
} // namespace Korvo

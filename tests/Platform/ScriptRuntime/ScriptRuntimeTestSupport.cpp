#include "ScriptRuntimeTestSupport.h"

namespace RuntimeTests
{
Ref<Player> Player::s_Leader;

namespace
{
void RegisterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Interface<IDamageable>("Game", "IDamageable");
    image.Class<TooltipAttribute>("Game", "TooltipAttribute");
    image.ValueType<Point>("Game", "Point").Field("x", &Point::x).Field("y", &Point::y);
    image.Enum<Team>("Game", "Team");
    image.Class<Creature>("Game", "Creature")
        .Implements<IDamageable>()
        .Attribute<TooltipAttribute>()
        .Serializable()
        .Messages()
        .Field("health", &Creature::health)
        .Field("speed", &Creature::speed)
        .Field("name", &Creature::name)
        .FieldAttribute<TooltipAttribute>()
        .Field("target", &Creature::target, kFieldAttributePrivate)
        .Constructor<&Creature::Init>()
        .Method<&Creature::Hit>("Hit")
        .Method<&Creature::GetHealth>("get_health")
        .Property("Health", "get_health")
        .VirtualMethod<&Creature::Armor>("Armor")
        .Method<&Creature::Twice>("Twice")
        .Method<&Creature::Fail>("Fail")
        .OpenGenericMethod("GetComponent", 0);
    image.Class<Player>("Game", "Player")
        .Messages()
        .Field("position", &Player::position)
        .Field("team", &Player::team)
        .Field("jumps", &Player::jumps)
        .StaticField("s_Leader", &Player::s_Leader)
        .Method<static_cast<void (Player::*)(int32_t)>(&Player::Jump)>("Jump")
        .Method<static_cast<void (Player::*)()>(&Player::Jump)>("Jump")
        .VirtualMethod<&Player::Armor>("Armor")
        .OpenGenericMethod("Hit", 1);
    image.Class<Trap>("Game", "Trap").Constructor<&Trap::Init>();
    image.Class<AllFields>("Game", "AllFields")
        .Field("b", &AllFields::b)
        .Field("c", &AllFields::c)
        .Field("i1", &AllFields::i1)
        .Field("u1", &AllFields::u1)
        .Field("i2", &AllFields::i2)
        .Field("u2", &AllFields::u2)
        .Field("i4", &AllFields::i4)
        .Field("u4", &AllFields::u4)
        .Field("i8", &AllFields::i8)
        .Field("u8", &AllFields::u8)
        .Field("r4", &AllFields::r4)
        .Field("r8", &AllFields::r8)
        .Field("s", &AllFields::s)
        .Field("point", &AllFields::point)
        .Field("team", &AllFields::team)
        .Field("creature", &AllFields::creature)
        .Field("list", &AllFields::list)
        .Field("numbers", &AllFields::numbers);
}
} // namespace

void RegisterTestImage()
{
    if (!ScriptRuntime::FindImage("Game.dll"))
        ScriptRuntime::RegisterImage("Game.dll", &RegisterClasses);
}
}

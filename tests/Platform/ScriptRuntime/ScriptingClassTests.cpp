// Classes, reflection and the method search over registered C++ classes.

#include "ScriptRuntimeTestSupport.h"

using namespace RuntimeTests;
using namespace ScriptingMethodFiltering;

TEST_F(ScriptRuntimeTest, MethodSearchFollowsTheBaseChainAndTheFilters)
{
    ScriptingClass* creature = Class("Game.Creature");
    ScriptingClass* player = Class("Game.Player");
    ASSERT_TRUE(creature && player);

    // Update is declared by Creature only (privately); Messages() found it there.
    ScriptingMethod update = scripting_class_get_method_from_name(player, "Update", -1);
    ASSERT_FALSE(update.IsNull());
    EXPECT_EQ(creature, scripting_method_get_class(update));
    EXPECT_EQ(ScriptingMethod::Null, scripting_class_get_method_from_name_filter(player, "Update", -1, kFilterDeclaredOnly));
    // Player declares Start itself; it does not inherit a second Update registration.
    EXPECT_EQ(player, scripting_method_get_class(scripting_class_get_method_from_name(player, "Start", 0)));

    // The first overload takes a parameter; NoArguments skips it for the later one.
    ScriptingMethod first = scripting_class_get_method_from_name(player, "Jump", -1);
    EXPECT_EQ(1, scripting_method_get_argument_count(first));
    ScriptingMethod noArgs = scripting_class_get_method_from_name_filter(player, "Jump", -1, kFilterNoArguments);
    EXPECT_EQ(0, scripting_method_get_argument_count(noArgs));
    EXPECT_EQ(0, scripting_method_get_argument_count(scripting_class_get_method_from_name(player, "Jump", 0)));

    // Player declares only an open generic Hit: the search goes on into Creature.
    ScriptingMethod hit = scripting_class_get_method_from_name(player, "Hit", -1);
    EXPECT_EQ(creature, scripting_method_get_class(hit));
    EXPECT_EQ(ScriptingMethod::Null, scripting_class_get_method_from_name_filter(player, "Hit", -1, kFilterDeclaredOnly));
    EXPECT_EQ(ScriptingMethod::Null, scripting_class_get_method_from_name(creature, "GetComponent", -1));

    EXPECT_FALSE(scripting_class_get_method_from_name_filter(creature, "Twice", 1, kFilterStaticOnly).IsNull());
    EXPECT_TRUE(scripting_class_get_method_from_name_filter(creature, "Twice", 1, kFilterInstanceOnly).IsNull());
    EXPECT_TRUE(scripting_class_get_method_from_name_filter(creature, "Hit", 1, kFilterStaticOnly).IsNull());
    EXPECT_TRUE(scripting_class_get_method_from_name(creature, "hit", -1).IsNull());
    EXPECT_TRUE(scripting_class_get_method_from_name(creature, "Hit", 2).IsNull());
}

TEST_F(ScriptRuntimeTest, ClassQueriesAndHierarchy)
{
    ScriptingClass* creature = Class("Game.Creature");
    ScriptingClass* player = Class("Game.Player");
    ScriptingClass* damageable = Class("Game.IDamageable");
    ScriptingClass* object = ScriptRuntime::ClassOf<ScriptingObject>();

    EXPECT_TRUE(scripting_class_is_subclass_of(player, damageable));
    EXPECT_FALSE(scripting_class_has_parent(player, damageable));
    EXPECT_TRUE(scripting_class_has_parent(player, object));
    EXPECT_FALSE(scripting_class_has_parent(creature, player));
    EXPECT_TRUE(scripting_class_is_interface(damageable));
    EXPECT_EQ(nullptr, scripting_class_get_parent(object));
    EXPECT_EQ(creature, scripting_class_get_parent(player));

    EXPECT_STREQ("Player", scripting_class_get_name(player));
    EXPECT_STREQ("Game", scripting_class_get_namespace(player));
    EXPECT_STREQ("Game", scripting_class_get_assemblyname(player));
    EXPECT_EQ(player, scripting_class_from_name(ScriptRuntime::FindImage("Game.dll"), "Game", "Player"));
    EXPECT_EQ(nullptr, scripting_class_from_name(ScriptRuntime::FindImage("Game.dll"), "Game", "player"));
    EXPECT_EQ(player, scripting_class_from_fullname("ignored.dll", "Game", "Player"));
    EXPECT_EQ(scripting_get_corlib(), scripting_class_get_image(object));
    EXPECT_EQ(player, ScriptRuntime::FindClassByName("Game.Player, Game"));
    EXPECT_EQ(nullptr, ScriptRuntime::FindClassByName("Game.Player, Other"));
    EXPECT_EQ("Game.Player, Game", ScriptRuntime::AssemblyQualifiedName(player));

    EXPECT_TRUE(scripting_class_get_flags(creature) & kTypeAttributeSerializable);
    EXPECT_EQ(int(sizeof(Player)), scripting_class_instance_size(player));
    EXPECT_TRUE(scripting_class_is_valuetype(Class("Game.Point")));
    EXPECT_TRUE(scripting_class_is_enum(Class("Game.Team")));
    EXPECT_EQ(kScriptingTypeU1, scripting_type_get_type(scripting_class_enum_basetype(Class("Game.Team"))));

    // The image lists its types in registration order.
    const auto& types = ScriptRuntime::FindImage("Game.dll")->classes;
    ASSERT_GE(types.size(), 6u);
    EXPECT_EQ("IDamageable", types[0]->name);
    EXPECT_EQ("Creature", types[4]->name);
    EXPECT_EQ("Player", types[5]->name);

    // Attributes: declared on Creature, inherited by Player only on request.
    ScriptingClass* tooltip = Class("Game.TooltipAttribute");
    EXPECT_TRUE(scripting_class_has_attribute(creature, tooltip));
    EXPECT_FALSE(scripting_class_has_attribute(player, tooltip));
    EXPECT_EQ(1u, ScriptRuntime::ClassAttributes(player, true).size());
    EXPECT_TRUE(scripting_field_has_attribute(nullptr, scripting_class_get_field_from_name(creature, "name"), tooltip));
    // Public members, the class's own first: Player's public fields, then Creature's ("target" is private).
    std::vector<std::string> fieldNames;
    for (const ScriptingField* field : ScriptRuntime::PublicFields(player))
        fieldNames.push_back(field->name);
    EXPECT_EQ((std::vector<std::string>{"position", "team", "jumps", "s_Leader", "health", "speed", "name"}), fieldNames);
    const auto methods = ScriptRuntime::PublicMethods(player);
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ("Start", methods.front()->name);
    EXPECT_EQ(0, std::count_if(methods.begin(), methods.end(), [](auto* m) { return m->name == ".ctor"; }));
    ASSERT_EQ(1u, ScriptRuntime::Properties(player).size());
    EXPECT_EQ("get_health", ScriptRuntime::Properties(player)[0]->getter->name);
}

TEST_F(ScriptRuntimeTest, FieldTypesOffsetsAndFlags)
{
    ScriptingClass* all = Class("Game.AllFields");
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(all, fields);
    const int kCodes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                          0x0B, 0x0C, 0x0D, 0x0E, 0x11, 0x11, 0x12, 0x15, 0x1D};
    ASSERT_EQ(std::size(kCodes), fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(kCodes[i], scripting_type_get_type(scripting_field_get_type(fields[i]))) << fields[i]->name;

    Ref<AllFields> object = New<AllFields>();
    EXPECT_EQ(int(reinterpret_cast<char*>(&object->point) - reinterpret_cast<char*>(object.Get())),
              scripting_field_get_offset(scripting_class_get_field_from_name(all, "point")));
    EXPECT_EQ(Class("Game.Point"), scripting_type_get_class_or_element_class(fields[13]->type));
    EXPECT_EQ(ScriptRuntime::ClassOf<int32_t>(), scripting_type_get_class_or_element_class(fields[17]->type));
    ScriptingClass* list = scripting_type_get_class_or_element_class(fields[16]->type);
    EXPECT_TRUE(scripting_class_is_inflated(list));
    EXPECT_TRUE(scripting_class_is_generic(list->genericDefinition));
    EXPECT_STREQ("List`1", scripting_class_get_name(list));
    char* name = scripting_type_get_name(fields[16]->type);
    EXPECT_STREQ("System.Collections.Generic.List`1[System.Int32]", name);
    scripting_free(name);

    // A value type's offsets include the header, so "offset less header" is the raw field.
    ScriptingField* y = scripting_class_get_field_from_name(Class("Game.Point"), "y");
    EXPECT_EQ(int(kObjectHeaderSize + offsetof(Point, y)), scripting_field_get_offset(y));

    ScriptingClass* creature = Class("Game.Creature");
    EXPECT_EQ(uint32_t(kFieldAttributePublic), scripting_field_get_flags(scripting_class_get_field_from_name(creature, "health")));
    EXPECT_EQ(uint32_t(kFieldAttributePrivate), scripting_field_get_flags(scripting_class_get_field_from_name(creature, "target")));
    EXPECT_EQ(nullptr, scripting_class_get_field_from_name(Class("Game.Player"), "health")); // declared by the base
    EXPECT_TRUE(scripting_field_get_flags(scripting_class_get_field_from_name(Class("Game.Player"), "s_Leader")) &
                kFieldAttributeStatic);
}

TEST_F(ScriptRuntimeTest, MethodsDescribeThemselvesAndInvoke)
{
    ScriptingClass* creature = Class("Game.Creature");
    ScriptingMethod hit = scripting_class_get_method_from_name(creature, "Hit", 1);
    EXPECT_STREQ("Hit", scripting_method_get_name(hit));
    EXPECT_TRUE(scripting_method_is_instance(hit));
    EXPECT_EQ(kScriptingTypeI4, scripting_type_get_type(scripting_method_get_nth_argumenttype(hit, 0)));
    EXPECT_EQ(kScriptingTypeVoid, scripting_type_get_type(scripting_method_get_returntype(hit)));

    Ref<Creature> c = New<Creature>();
    EXPECT_EQ(100, c->health); // the script-level constructor ran
    int32_t damage = 30;
    void* args[] = {&damage};
    ScriptingException* exception = nullptr;
    EXPECT_EQ(nullptr, scripting_method_invoke(hit, c.Get(), args, 1, &exception));
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(70, c->health);

    // With convert, a boxed argument for a value parameter passes its raw value.
    const int32_t five = 5;
    void* boxedArgs[] = {scripting_value_box(ScriptRuntime::ClassOf<int32_t>(), &five)};
    scripting_invoke_method_raw(hit, c.Get(), boxedArgs, 1, &exception, true);
    EXPECT_EQ(65, c->health);
    c->health = 70;

    ScriptingObject* health = scripting_method_invoke(scripting_class_get_method_from_name(creature, "get_health", 0),
                                                      c.Get(), nullptr, 0, &exception);
    ASSERT_NE(nullptr, health);
    EXPECT_EQ(70, *static_cast<int32_t*>(scripting_object_unbox(health)));

    int32_t seven = 7;
    void* staticArgs[] = {&seven};
    ScriptingObject* twice = scripting_method_invoke(scripting_class_get_method_from_name(creature, "Twice", 1),
                                                     nullptr, staticArgs, 1, &exception);
    EXPECT_EQ(14, *static_cast<int32_t*>(scripting_object_unbox(twice)));

    // A std::exception from native code arrives as System.Exception; a wrong count or a null target
    // as their script exceptions; nothing escapes.
    struct Case
    {
        const char* method;
        ScriptingObject* target;
        int count;
        const char* exceptionClass;
    } kCases[] = {
        {"Fail", c.Get(), 0, "System.Exception"},
        {"Hit", c.Get(), 0, "System.TargetParameterCountException"},
        {"Hit", nullptr, 1, "System.NullReferenceException"},
    };
    for (const Case& k : kCases)
    {
        exception = nullptr;
        EXPECT_EQ(nullptr, scripting_method_invoke(scripting_class_get_method_from_name(creature, k.method, -1),
                                                   k.target, args, k.count, &exception));
        ASSERT_NE(nullptr, exception) << k.method;
        EXPECT_EQ(k.exceptionClass, ScriptRuntime::FullName(scripting_object_get_class(exception))) << k.method;
    }
    exception = nullptr;
    scripting_method_invoke(scripting_class_get_method_from_name(creature, "Fail", 0), c.Get(), nullptr, 0, &exception);
    EXPECT_EQ("native failure", static_cast<ScriptingException*>(exception)->message.ToUTF8());

    // The override a virtual call would run, and the record a member pointer was made from.
    Ref<Player> p = New<Player>();
    ScriptingMethod armor = scripting_class_get_method_from_name(creature, "Armor", 0);
    ScriptingMethod override = scripting_object_get_virtual_method(p.Get(), armor);
    EXPECT_EQ(Class("Game.Player"), scripting_method_get_class(override));
    EXPECT_EQ(armor.method, ScriptRuntime::MethodRecordOf<&Creature::Armor>());
    EXPECT_EQ(5, *static_cast<int32_t*>(scripting_object_unbox(scripting_method_invoke(armor, p.Get(), nullptr, 0, &exception))));
}

TEST_F(ScriptRuntimeTest, AnUnregisteredCppClassIsRefusedByName)
{
    try
    {
        New<Unregistered>();
        ADD_FAILURE() << "made an object of an unregistered class";
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        EXPECT_EQ("System.TypeLoadException", e.GetTypeName());
        EXPECT_NE(std::string::npos, std::string(e.what()).find("RuntimeTests::Unregistered")) << e.what();
    }
}

TEST_F(ScriptRuntimeTest, TypeObjectsRoundTrip)
{
    ScriptingClass* player = Class("Game.Player");
    ScriptingObject* type = scripting_class_get_object(player);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(type, scripting_class_get_object(player));
    EXPECT_EQ(player, scripting_class_from_systemtypeinstance(type));
    EXPECT_EQ(nullptr, scripting_class_get_object(nullptr));
    EXPECT_EQ(nullptr, scripting_class_from_systemtypeinstance(nullptr));
    EXPECT_EQ(player, scripting_class_from_type(scripting_class_get_type(player)));
}

// The internal-call table and its per-call-site cells.

#include "ScriptRuntimeTestSupport.h"

using namespace RuntimeTests;

namespace
{
int Seven() { return 7; }
int Eight() { return 8; }
}

TEST_F(ScriptRuntimeTest, ANameRegisteredWithoutItsParametersResolvesWhenAskedWithThem)
{
    scripting_add_internal_call("ReravUveruv.Object::get_name", reinterpret_cast<const void*>(&Seven));
    EXPECT_EQ(reinterpret_cast<const void*>(&Seven), scripting_resolve_internal_call("ReravUveruv.Object::get_name()"));
    EXPECT_EQ(reinterpret_cast<const void*>(&Seven), scripting_resolve_internal_call("ReravUveruv.Object::get_name"));
    EXPECT_EQ(nullptr, scripting_resolve_internal_call("ReravUveruv.Object::get_nam()"));
    // An exact registration wins over the bare name.
    scripting_add_internal_call("ReravUveruv.Object::get_name(System.Int32)", reinterpret_cast<const void*>(&Eight));
    EXPECT_EQ(reinterpret_cast<const void*>(&Eight),
              scripting_resolve_internal_call("ReravUveruv.Object::get_name(System.Int32)"));
    EXPECT_EQ(2, scripting_internal_call_count());
}

TEST_F(ScriptRuntimeTest, ACellThrowsWhenCalledUnresolvedAndResolvesOnceRegistered)
{
    static ScriptRuntime::InternalCallCell cell("Game.Test::Later(System.Int32)"); // making it resolves nothing
    try
    {
        ScriptRuntime::GetInternalCall(cell);
        ADD_FAILURE() << "resolved an unregistered call";
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        EXPECT_EQ("System.MissingMethodException", e.GetTypeName());
        EXPECT_EQ("Game.Test::Later(System.Int32)", e.GetException()->message.ToUTF8());
    }
    EXPECT_EQ(nullptr, cell.cached.load());

    scripting_add_internal_call("Game.Test::Later", reinterpret_cast<const void*>(&Seven));
    EXPECT_EQ(reinterpret_cast<const void*>(&Seven), ScriptRuntime::GetInternalCall(cell));
    // Cached: a later registration under the name does not change the site.
    scripting_add_internal_call("Game.Test::Later", reinterpret_cast<const void*>(&Eight));
    EXPECT_EQ(reinterpret_cast<const void*>(&Seven), ScriptRuntime::GetInternalCall(cell));

    // A reset empties the cell again.
    ScriptRuntime::ResetForTests();
    EXPECT_EQ(nullptr, cell.cached.load());
    EXPECT_THROW(ScriptRuntime::GetInternalCall(cell), ScriptRuntime::ThrownScriptException);
}

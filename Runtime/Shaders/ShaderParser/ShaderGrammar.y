%{
// The shader language grammar: the file's skeleton (header, properties, categories, subshaders,
// the three kinds of pass, tags, channel bindings, fallback, dependencies, custom editor), the
// render-state commands, the fog, material and stencil blocks (each works on its own pushed copy
// of the state and copies back only its fields), program and sub-program blocks, fixed-function
// texture stages and the value forms. Actions fill the parser records under
// g_ParserCurrentShader; render state lives on the parser state stack, whose top every command
// changes. String tokens come from g_ParserAllocator and are freed once copied; values left on
// the stack by a failed parse are released by the destructors below.

#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"

#include <cctype>
#include <cstring>
#include <string>

using namespace Vistrel;

namespace
{
std::string TakeString(char* text)
{
    std::string s(text ? text : "");
    FreeParserString(text);
    return s;
}

std::string UpperCased(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

ParserShaderState& TopState() { return *TopParserState(); }

int InternPropertyName(char* text)
{
    FastPropertyName name;
    name.Init(text);
    FreeParserString(text);
    return name.index;
}

// Consumes the name, description and attribute values of a property rule.
struct PropertyHeader
{
    std::string name;
    std::string description;
    std::vector<std::string>* attributes;

    PropertyHeader(char* n, char* d, std::vector<std::string>* a)
        : name(TakeString(n)), description(TakeString(d)), attributes(a)
    {
    }
    ~PropertyHeader() { delete attributes; }
};

// The value of a literal or bracketed single-value form.
FloatVal* NewLiteral(float value) { return new FloatVal(value, -1); }
FloatVal* NewPropertyValue(char* text) { return new FloatVal(0.0f, InternPropertyName(text)); }

// Copies a value record into its destination and deletes it.
FloatVal TakeValue(FloatVal* v)
{
    const FloatVal copy = *v;
    delete v;
    return copy;
}

VectorVal TakeColor(ParserColorValue* c)
{
    const VectorVal copy = c->value;
    delete c;
    return copy;
}

ParserColorValue* NewColor(FloatVal* r, FloatVal* g, FloatVal* b, FloatVal* a)
{
    ParserColorValue* c = new ParserColorValue();
    c->value.val[0] = TakeValue(r);
    c->value.val[1] = TakeValue(g);
    c->value.val[2] = TakeValue(b);
    c->value.val[3] = a ? TakeValue(a) : FloatVal(1.0f, -1);
    return c;
}

void AddMessage(const std::string& message, bool isWarning)
{
    g_ParserCurrentErrors->AddShaderError(message, yylineno, isWarning, false);
}

void WarnRemovedCombiner(const char* form)
{
    AddMessage(std::string("Support for SetTexture combiner ") + form + " has been removed", true);
}

uint32_t CombinerWord(int first, int operation, int second, int scale)
{
    return uint32_t(second & 0xFF) | (uint32_t(operation & 0xFF) << 8) | (uint32_t(first & 0xFF) << 16) |
           (uint32_t(scale & 0xFF) << 24);
}

// Slot of a program type text: "vp" 1, "fp" 2, "gp" 3, "hp" 4, "dp" 5; 0 for anything else.
int ProgramSlot(const std::string& type)
{
    static const char* const kTypes[kParserProgramSlotCount] = {"", "vp", "fp", "gp", "hp", "dp"};
    for (int slot = 1; slot < kParserProgramSlotCount; ++slot)
        if (type == kTypes[slot])
            return slot;
    return 0;
}

void StoreProgram(char* typeText, ParserProgram* program)
{
    const std::string type = TakeString(typeText);
    const int slot = ProgramSlot(type);
    if (slot == 0)
    {
        AddMessage("Shader program had errors", false);
        delete program;
        return;
    }
    if (g_CurrentPrograms[slot])
    {
        AddMessage("Shader program of type '" + type + "' already exists", false);
        delete g_CurrentPrograms[slot];
    }
    g_CurrentPrograms[slot] = program;
}

// The sub-program statements with a parameter name: nothing but freeing when it is ignored.
void AddVector(ParserSubProgram* p, int type, float index, char* name, int dim)
{
    const std::string n = TakeString(name);
    if (p)
        p->AddVectorParam(type, TruncateParserNumber(index), dim, n);
}

void AddMatrix(ParserSubProgram* p, int type, float index, char* name, int rows)
{
    const std::string n = TakeString(name);
    if (p)
        p->AddMatrixParam(type, TruncateParserNumber(index), n, rows);
}

void AddTexture(ParserSubProgram* p, int index, char* name, int dim, int samplerIndex)
{
    const std::string n = TakeString(name);
    if (p)
        p->AddTextureParam(index, n.c_str(), dim, samplerIndex);
}

// A tag word the registry could not take (no registry) has no id; storing it as -1 would make
// every such tag equal every other, so the pair is left out.
void AddParsedTag(ParserTagMap& tags, int name, int value)
{
    if (name >= 0 && value >= 0)
        tags[name] = value;
}

void DeletePassList(std::vector<ParserBasePass*>* passes)
{
    if (!passes)
        return;
    for (ParserBasePass* pass : *passes)
        delete pass;
    delete passes;
}
} // namespace
%}

%code requires {
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include <map>
#include <string>
#include <vector>
}

%union {
    char* str;
    float num;
    int val;
    Vistrel::ParserProperties* properties;
    std::vector<std::string>* strings;
    std::vector<Vistrel::ParserBasePass*>* passes;
    Vistrel::ParserBasePass* pass;
    Vistrel::ParserGrabPass* grabPass;
    Vistrel::ParserSubShader* subShader;
    Vistrel::ParserTagMap* tags;
    Vistrel::ParserBindChannels* bindings;
    Vistrel::ParserShaderState* state;
    Vistrel::ParserTextureProperty* textureProperty;
    Vistrel::ParserSetTexture* textureStage;
    std::vector<Vistrel::ParserSetTexture>* textureStages;
    Vector4f* vector;
    Vistrel::FloatVal* floatVal;
    Vistrel::ParserColorValue* color;
    Vistrel::ParserProgram* program;
    Vistrel::ParserSubProgram* subProgram;
    uint32_t combiner;
}

%token TOK_PROPERTIES "Properties" TOK_RANGE "Range" TOK_BIND "Bind" TOK_BINDCHANNELS "BindChannels"
%token TOK_TAGS "Tags" TOK_LOD "LOD" TOK_SHADER "Shader" TOK_SUBSHADER "SubShader"
%token TOK_CATEGORY "Category" TOK_FALLBACK "Fallback" TOK_DEPENDENCY "Dependency"
%token TOK_CUSTOMEDITOR "CustomEditor" TOK_ON "On" TOK_OFF "Off" TOK_SEPARATESPECULAR "SeparateSpecular"
%token TOK_OFFSET "Offset" TOK_NAME "Name" TOK_ZWRITE "ZWrite" TOK_ZTEST "ZTest" TOK_ALPHATEST "AlphaTest"
%token TOK_FOG "Fog" TOK_STENCIL "Stencil" TOK_ALPHATOMASK "AlphaToMask" TOK_CULL "Cull"
%token TOK_MATERIAL "Material" TOK_AMBIENT "Ambient" TOK_DIFFUSE "Diffuse" TOK_SPECULAR "Specular"
%token TOK_EMISSION "Emission" TOK_SHININESS "Shininess" TOK_BLEND "Blend" TOK_BLENDOP "BlendOp"
%token TOK_COLORMATERIAL "ColorMaterial" TOK_LIGHTING "Lighting" TOK_PASS "Pass" TOK_GRABPASS "GrabPass"
%token TOK_USEPASS "UsePass" TOK_COLOR "Color" TOK_PROGRAM "Program" TOK_SUBPROGRAM "SubProgram"
%token TOK_GPUPROGRAMID "GpuProgramID" TOK_SETTEXTURE "SetTexture"
%token TOK_FLOAT "Float" TOK_VECTOR "Vector" TOK_MATRIX "Matrix" TOK_MATRIXHALF "MatrixHalf"
%token TOK_KEYWORDS "Keywords" TOK_CONSTBUFFER "ConstBuffer" TOK_BINDCB "BindCB" TOK_SETBUFFER "SetBuffer"
%token TOK_GPUPROGRAMINDEX "GpuProgramIndex" TOK_VECTORINT "VectorInt" TOK_SCALARINT "ScalarInt"
%token TOK_VECTORBOOL "VectorBool" TOK_SCALARBOOL "ScalarBool" TOK_VECTORHALF "VectorHalf"
%token TOK_SCALARHALF "ScalarHalf" TOK_VECTORSHORT "VectorShort" TOK_SCALARSHORT "ScalarShort"
%token TOK_MODE "Mode" TOK_DENSITY "Density"
%token TOK_REF "Ref" TOK_READMASK "ReadMask" TOK_WRITEMASK "WriteMask" TOK_COMP "Comp"
%token TOK_COMPFRONT "CompFront" TOK_COMPBACK "CompBack" TOK_STENCIL_PASS "stencil Pass" TOK_FAIL "Fail"
%token TOK_ZFAIL "ZFail" TOK_PASSFRONT "PassFront" TOK_FAILFRONT "FailFront" TOK_ZFAILFRONT "ZFailFront"
%token TOK_PASSBACK "PassBack" TOK_FAILBACK "FailBack" TOK_ZFAILBACK "ZFailBack"
%token TOK_CONSTANTCOLOR "ConstantColor" TOK_COMBINE "Combine" TOK_ONE "One" TOK_QUAD "Quad"
%token TOK_DOUBLE "Double" TOK_LERP "Lerp" TOK_DOT3 "Dot3" TOK_DOT3RGBA "Dot3RGBA"
%token TOK_LIGHTMAPMODE "LightmapMode" TOK_TEXGEN "TexGen"
%token TOK_INVALID_BYTE "zero byte"

%expect 0

%token <str> IDENTIFIER STRING BRACKETED_NAME
%token <num> NUMBER
%token <val> TOK_COLORMASK "ColorMask"
%token <val> CULL_FACE BLEND_FACTOR BLEND_OP COMPARE_FUNC STENCIL_OP FOG_MODE CHANNEL COLOR_MASK
%token <val> COMBINER_SOURCE TEXTURE_DIMENSION COLOR_MATERIAL_MODE TEXGEN_MODE

%type <properties> properties_block property_list
%type <strings> property_attributes
%type <passes> pass_list
%type <pass> pass
%type <grabPass> grab_pass_body
%type <subShader> subshader
%type <tags> tag_list
%type <bindings> bind_list
%type <state> state_commands
%type <textureProperty> texture_property_options
%type <textureStage> texture_stage texture_stage_commands
%type <textureStages> texture_stages
%type <vector> vector_literal
%type <state> fog_commands material_commands stencil_commands
%type <floatVal> float_value blend_factor_value blend_op_value color_mask_value compare_value stencil_op_value
%type <floatVal> cull_value switch_value
%type <val> bool_value combiner_source combiner_operation combiner_scale
%type <color> color_value
%type <combiner> combiner
%type <program> program_body
%type <subProgram> subprogram_items
%type <strings> keyword_list

%destructor { FreeParserString($$); } <str>
%destructor { delete $$; } <properties> <strings> <pass> <grabPass> <subShader> <tags> <bindings>
%destructor { delete $$; } <textureProperty> <textureStage> <textureStages> <vector>
%destructor { DeletePassList($$); } <passes>
%destructor { delete $$; } <floatVal> <color> <program> <subProgram>

%%

shader_file
    : TOK_SHADER STRING shader_name_action '{' properties_block shader_properties_action shader_body '}'
        {
            // The name and the properties were taken by the mid-rule actions.
            (void)$2;
            (void)$5;
        }
    ;

shader_name_action
    : %empty
        {
            g_LastParsedShaderName = $<str>0;
            g_ParserCurrentShader->name = $<str>0;
            FreeParserString($<str>0);
            $<str>0 = nullptr;
        }
    ;

shader_properties_action
    : %empty
        {
            if ($<properties>0)
            {
                g_ParserCurrentShader->properties.properties = std::move($<properties>0->properties);
                delete $<properties>0;
                $<properties>0 = nullptr;
            }
        }
    ;

shader_body
    : %empty
    | shader_body category
    | shader_body subshader
        {
            if ($2)
                g_ParserCurrentShader->subShaders.push_back($2);
        }
    | shader_body fallback_or_dependency
    | shader_body custom_editor
    ;

category_begin
    : %empty { PushShaderState(); }
    ;

category
    : TOK_CATEGORY '{' category_begin state_commands shader_body '}' { PopShaderState(); }
    ;

subshader_begin
    : %empty { PushShaderState(); }
    ;

subshader
    : TOK_SUBSHADER '{' subshader_begin pass_list '}'
        {
            ParserSubShader* sub = new ParserSubShader();
            sub->tags = TopState().tags;
            sub->lod = TopState().lod;
            sub->passes = std::move(*$4);
            delete $4;
            PopShaderState();
            $$ = sub;
        }
    ;

fallback_or_dependency
    : TOK_FALLBACK STRING { g_ParserCurrentShader->fallbackName = TakeString($2); }
    | TOK_FALLBACK STRING ',' NUMBER { g_ParserCurrentShader->fallbackName = TakeString($2); }
    | TOK_FALLBACK TOK_OFF { g_ParserCurrentShader->fallbackOff = true; }
    | TOK_DEPENDENCY STRING '=' STRING
        {
            std::string key = TakeString($2);
            g_ParserCurrentShader->dependencies.emplace_back(std::move(key), TakeString($4));
        }
    ;

custom_editor
    : TOK_CUSTOMEDITOR STRING { g_ParserCurrentShader->customEditor = TakeString($2); }
    ;

pass_list
    : state_commands pass
        {
            $$ = new std::vector<ParserBasePass*>();
            $$->push_back($2);
        }
    | pass_list state_commands pass
        {
            $$ = $1;
            $$->push_back($3);
        }
    ;

pass_begin
    : %empty
        {
            PushShaderState();
            ClearCurrentPrograms();
        }
    ;

pass
    : TOK_PASS '{' pass_begin state_commands texture_stages '}'
        {
            ParserPass* pass = new ParserPass(TopState());
            for (int i = 0; i < kParserProgramSlotCount; ++i)
            {
                pass->programs[i] = g_CurrentPrograms[i];
                g_CurrentPrograms[i] = nullptr;
            }
            pass->textureStages = std::move(*$5);
            delete $5;
            PopShaderState();
            $$ = pass;
        }
    | TOK_GRABPASS '{' grab_pass_body '}' { $$ = $3; }
    | TOK_USEPASS STRING { $$ = new ParserUsePass(TakeString($2)); }
    ;

grab_pass_body
    : %empty { $$ = new ParserGrabPass(); }
    | grab_pass_body TOK_TAGS '{' tag_list '}'
        {
            $$ = $1;
            $$->AddTags(*$4);
            delete $4;
        }
    | grab_pass_body TOK_NAME STRING
        {
            $$ = $1;
            $$->name = UpperCased(TakeString($3));
        }
    | grab_pass_body STRING
        {
            $$ = $1;
            $$->textureName = TakeString($2);
        }
    ;

properties_block
    : %empty { $$ = nullptr; }
    | TOK_PROPERTIES '{' property_list '}' { $$ = $3; }
    ;

property_list
    : %empty { $$ = new ParserProperties(); }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TOK_COLOR ')' '=' vector_literal
        {
            PropertyHeader h($3, $5, $2);
            $1->AddColorProperty(h.name, h.description, *h.attributes, *$10);
            delete $10;
            $$ = $1;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TOK_FLOAT ')' '=' vector_literal
        {
            PropertyHeader h($3, $5, $2);
            $1->AddVectorProperty(h.name, h.description, *h.attributes, *$10);
            delete $10;
            $$ = $1;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TOK_VECTOR ')' '=' vector_literal
        {
            PropertyHeader h($3, $5, $2);
            $1->AddVectorProperty(h.name, h.description, *h.attributes, *$10);
            delete $10;
            $$ = $1;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TOK_FLOAT ')' '=' NUMBER
        {
            PropertyHeader h($3, $5, $2);
            $1->AddFloatProperty(h.name, h.description, *h.attributes, $10);
            $$ = $1;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TOK_RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            PropertyHeader h($3, $5, $2);
            $1->AddRangeProperty(h.name, h.description, *h.attributes, $15, $9, $11);
            $$ = $1;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING
        {
            PropertyHeader h($3, $5, $2);
            ParserTextureProperty texture;
            texture.defaultTextureName = TakeString($10);
            texture.dimension = $7;
            $1->AddTextureProperty(h.name, h.description, *h.attributes, texture);
            $$ = $1;
        }
    | property_list property_attributes IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_property_options '}'
        {
            PropertyHeader h($3, $5, $2);
            $12->defaultTextureName = TakeString($10);
            $12->dimension = $7;
            $1->AddTextureProperty(h.name, h.description, *h.attributes, *$12);
            delete $12;
            $$ = $1;
        }
    ;

property_attributes
    : %empty { $$ = new std::vector<std::string>(); }
    | property_attributes BRACKETED_NAME
        {
            $$ = $1;
            $$->push_back(TakeString($2));
        }
    ;

texture_property_options
    : %empty { $$ = new ParserTextureProperty(); }
    | texture_property_options TEXTURE_DIMENSION
        {
            $$ = $1;
            $$->dimension = $2;
        }
    | texture_property_options TOK_TEXGEN TEXGEN_MODE
        {
            $$ = $1;
            g_ParserCurrentErrors->AddShaderError("Fixed function TexGen used; it doesn't do anything now", yylineno,
                                                  true, false);
        }
    | texture_property_options TOK_MATRIX BRACKETED_NAME
        {
            $$ = $1;
            const std::string text = TakeString($3);
            g_ParserCurrentErrors->AddShaderError(
                "Fixed function texture matrix '" + text + "' used; they don't do anything now", yylineno, true, false);
        }
    | texture_property_options TOK_LIGHTMAPMODE { $$ = $1; }
    ;

bind_list
    : TOK_BIND STRING ',' CHANNEL
        {
            $$ = new ParserBindChannels();
            $$->Bind(GetShaderChannelFromName(TakeString($2)), VertexComponent($4), true, g_ParserCurrentErrors);
        }
    | bind_list TOK_BIND STRING ',' CHANNEL
        {
            $$ = $1;
            $$->Bind(GetShaderChannelFromName(TakeString($3)), VertexComponent($5), true, g_ParserCurrentErrors);
        }
    ;

tag_list
    : %empty { $$ = new ParserTagMap(); }
    | tag_list IDENTIFIER '=' IDENTIFIER
        {
            const int value = shadertag::GetShaderTagID(TakeString($4));
            const int name = shadertag::GetShaderTagID(TakeString($2));
            $$ = $1;
            AddParsedTag(*$$, name, value);
        }
    | tag_list STRING '=' STRING
        {
            const int value = shadertag::GetShaderTagID(TakeString($4));
            const int name = shadertag::GetShaderTagID(TakeString($2));
            $$ = $1;
            AddParsedTag(*$$, name, value);
        }
    ;

state_commands
    : %empty { $$ = TopParserState(); }
    | state_commands TOK_LOD NUMBER
        {
            $$ = $1;
            $$->lod = TruncateParserNumber($3);
        }
    | state_commands TOK_NAME STRING
        {
            $$ = $1;
            $$->name = UpperCased(TakeString($3));
        }
    | state_commands TOK_TAGS '{' tag_list '}'
        {
            $$ = $1;
            $$->AddTags(*$4);
            delete $4;
        }
    | state_commands TOK_BINDCHANNELS '{' bind_list '}'
        {
            $$ = $1;
            $$->channels.MergeWith(*$4);
            delete $4;
        }
    | state_commands TOK_MATERIAL '{' material_commands '}'
        {
            $$ = $1;
            $$->diffuse = $4->diffuse;
            $$->ambient = $4->ambient;
            $$->specular = $4->specular;
            $$->emission = $4->emission;
            $$->shininess = $4->shininess;
            PopShaderState();
        }
    | state_commands TOK_FOG '{' fog_commands '}'
        {
            $$ = $1;
            $$->fogColor = $4->fogColor;
            $$->fogMode = $4->fogMode;
            $$->fogDensity = $4->fogDensity;
            $$->fogStart = $4->fogStart;
            $$->fogEnd = $4->fogEnd;
            PopShaderState();
        }
    | state_commands TOK_COLOR color_value
        {
            $$ = $1;
            $$->color = TakeColor($3);
        }
    | state_commands TOK_LIGHTING bool_value
        {
            $$ = $1;
            $$->lighting = $3 != 0;
        }
    | state_commands TOK_ALPHATOMASK switch_value
        {
            $$ = $1;
            $$->alphaToMask = TakeValue($3);
        }
    | state_commands TOK_ZTEST compare_value
        {
            $$ = $1;
            $$->zTest = TakeValue($3);
        }
    | state_commands TOK_ZTEST TOK_ON
        {
            $$ = $1;
            $$->zTest = FloatVal(4.0f, -1);
        }
    | state_commands TOK_ZTEST TOK_OFF
        {
            $$ = $1;
            $$->zTest = FloatVal(0.0f, -1);
        }
    | state_commands TOK_ZWRITE switch_value
        {
            $$ = $1;
            $$->zWrite = TakeValue($3);
        }
    | state_commands TOK_COLORMATERIAL COLOR_MATERIAL_MODE
        {
            $$ = $1;
            $$->colorMaterial = $3;
        }
    | state_commands TOK_COLORMASK color_mask_value
        {
            (void)$2;
            $$ = $1;
            $$->colorMask = TakeValue($3);
        }
    | state_commands TOK_ALPHATEST compare_value float_value
        {
            $$ = $1;
            $$->alphaTestFunc = TruncateParserNumber(TakeValue($3).value);
            $$->alphaTestRef = TakeValue($4);
        }
    | state_commands TOK_ALPHATEST TOK_ON float_value
        {
            $$ = $1;
            $$->alphaTestFunc = 4;
            $$->alphaTestRef = TakeValue($4);
        }
    | state_commands TOK_ALPHATEST TOK_OFF
        {
            $$ = $1;
            $$->alphaTestFunc = 0;
        }
    | state_commands TOK_CULL cull_value
        {
            $$ = $1;
            $$->cull = TakeValue($3);
        }
    | state_commands TOK_CULL TOK_OFF
        {
            $$ = $1;
            $$->cull = FloatVal(0.0f, -1);
        }
    | state_commands TOK_BLEND blend_factor_value blend_factor_value ',' blend_factor_value blend_factor_value
        {
            $$ = $1;
            $$->srcBlend = TakeValue($3);
            $$->dstBlend = TakeValue($4);
            $$->srcBlendAlpha = TakeValue($6);
            $$->dstBlendAlpha = TakeValue($7);
        }
    | state_commands TOK_BLEND blend_factor_value blend_factor_value
        {
            $$ = $1;
            $$->srcBlend = $$->srcBlendAlpha = TakeValue($3);
            $$->dstBlend = $$->dstBlendAlpha = TakeValue($4);
        }
    | state_commands TOK_BLEND TOK_OFF
        {
            $$ = $1;
            $$->srcBlend = $$->srcBlendAlpha = FloatVal(1.0f, -1);
            $$->dstBlend = $$->dstBlendAlpha = FloatVal(0.0f, -1);
        }
    | state_commands TOK_BLENDOP blend_op_value ',' blend_op_value
        {
            $$ = $1;
            $$->blendOp = TakeValue($3);
            $$->blendOpAlpha = TakeValue($5);
        }
    | state_commands TOK_BLENDOP blend_op_value
        {
            $$ = $1;
            $$->blendOp = $$->blendOpAlpha = TakeValue($3);
        }
    | state_commands TOK_STENCIL '{' stencil_commands '}'
        {
            $$ = $1;
            $$->stencilRef = $4->stencilRef;
            $$->stencilReadMask = $4->stencilReadMask;
            $$->stencilWriteMask = $4->stencilWriteMask;
            $$->stencilOp = $4->stencilOp;
            $$->stencilOpFront = $4->stencilOpFront;
            $$->stencilOpBack = $4->stencilOpBack;
            PopShaderState();
        }
    | state_commands TOK_SEPARATESPECULAR bool_value
        {
            $$ = $1;
            $$->separateSpecular = $3 != 0;
        }
    | state_commands TOK_OFFSET float_value ',' float_value
        {
            $$ = $1;
            $$->offsetFactor = TakeValue($3);
            $$->offsetUnits = TakeValue($5);
        }
    | state_commands TOK_GPUPROGRAMID NUMBER
        {
            $$ = $1;
            $$->gpuProgramID = TruncateParserNumber($3);
        }
    | state_commands TOK_PROGRAM STRING '{' program_body '}'
        {
            $$ = $1;
            StoreProgram($3, $5);
        }
    ;

fog_commands
    : %empty
        {
            PushShaderState();
            $$ = TopParserState();
        }
    | fog_commands TOK_COLOR color_value
        {
            $$ = $1;
            $$->fogColor = TakeColor($3);
        }
    | fog_commands TOK_MODE FOG_MODE
        {
            $$ = $1;
            $$->fogMode = $3;
        }
    | fog_commands TOK_DENSITY float_value
        {
            $$ = $1;
            $$->fogDensity = TakeValue($3);
        }
    | fog_commands TOK_RANGE float_value ',' float_value
        {
            $$ = $1;
            $$->fogStart = TakeValue($3);
            $$->fogEnd = TakeValue($5);
        }
    ;

material_commands
    : %empty
        {
            PushShaderState();
            $$ = TopParserState();
        }
    | material_commands TOK_AMBIENT color_value
        {
            $$ = $1;
            $$->ambient = TakeColor($3);
        }
    | material_commands TOK_DIFFUSE color_value
        {
            $$ = $1;
            $$->diffuse = TakeColor($3);
        }
    | material_commands TOK_SPECULAR color_value
        {
            $$ = $1;
            $$->specular = TakeColor($3);
        }
    | material_commands TOK_EMISSION color_value
        {
            $$ = $1;
            $$->emission = TakeColor($3);
        }
    | material_commands TOK_SHININESS float_value
        {
            $$ = $1;
            $$->shininess = TakeValue($3);
        }
    ;

stencil_commands
    : %empty
        {
            PushShaderState();
            $$ = TopParserState();
        }
    | stencil_commands TOK_REF float_value { $$ = $1; $$->stencilRef = TakeValue($3); }
    | stencil_commands TOK_READMASK float_value { $$ = $1; $$->stencilReadMask = TakeValue($3); }
    | stencil_commands TOK_WRITEMASK float_value { $$ = $1; $$->stencilWriteMask = TakeValue($3); }
    | stencil_commands TOK_COMP compare_value { $$ = $1; $$->stencilOp.comp = TakeValue($3); }
    | stencil_commands TOK_STENCIL_PASS stencil_op_value { $$ = $1; $$->stencilOp.pass = TakeValue($3); }
    | stencil_commands TOK_FAIL stencil_op_value { $$ = $1; $$->stencilOp.fail = TakeValue($3); }
    | stencil_commands TOK_ZFAIL stencil_op_value { $$ = $1; $$->stencilOp.zFail = TakeValue($3); }
    | stencil_commands TOK_COMPFRONT compare_value { $$ = $1; $$->stencilOpFront.comp = TakeValue($3); }
    | stencil_commands TOK_PASSFRONT stencil_op_value { $$ = $1; $$->stencilOpFront.pass = TakeValue($3); }
    | stencil_commands TOK_FAILFRONT stencil_op_value { $$ = $1; $$->stencilOpFront.fail = TakeValue($3); }
    | stencil_commands TOK_ZFAILFRONT stencil_op_value { $$ = $1; $$->stencilOpFront.zFail = TakeValue($3); }
    | stencil_commands TOK_COMPBACK compare_value { $$ = $1; $$->stencilOpBack.comp = TakeValue($3); }
    | stencil_commands TOK_PASSBACK stencil_op_value { $$ = $1; $$->stencilOpBack.pass = TakeValue($3); }
    | stencil_commands TOK_FAILBACK stencil_op_value { $$ = $1; $$->stencilOpBack.fail = TakeValue($3); }
    | stencil_commands TOK_ZFAILBACK stencil_op_value { $$ = $1; $$->stencilOpBack.zFail = TakeValue($3); }
    ;

texture_stages
    : %empty { $$ = new std::vector<ParserSetTexture>(); }
    | texture_stages texture_stage
        {
            $$ = $1;
            $$->push_back(*$2);
            delete $2;
        }
    ;

texture_stage
    : TOK_SETTEXTURE BRACKETED_NAME
        {
            $$ = new ParserSetTexture();
            $$->textureName = InternPropertyName($2);
        }
    | TOK_SETTEXTURE BRACKETED_NAME '{' texture_stage_commands '}'
        {
            $$ = $4;
            $$->textureName = InternPropertyName($2);
        }
    ;

texture_stage_commands
    : %empty { $$ = new ParserSetTexture(); }
    | texture_stage_commands TOK_CONSTANTCOLOR color_value
        {
            $$ = $1;
            $$->constantColor = TakeColor($3);
            $$->hasConstantColor = true;
        }
    | texture_stage_commands TOK_COMBINE combiner
        {
            $$ = $1;
            $$->colorCombiner = $$->alphaCombiner = $3;
        }
    | texture_stage_commands TOK_COMBINE combiner ',' combiner
        {
            $$ = $1;
            $$->colorCombiner = $3;
            // Both sources of the alpha combiner read their alpha forms.
            $$->alphaCombiner = $5 | 0x00040004u;
        }
    | texture_stage_commands TOK_MATRIX BRACKETED_NAME
        {
            $$ = $1;
            const std::string text = TakeString($3);
            if (text == "korvo_LightmapMatrix")
                $$->useLightmapMatrix = true;
            else
                AddMessage("Fixed function texture matrix '" + text + "' used; they don't do anything now", true);
        }
    ;

program_body
    : %empty { $$ = new ParserProgram(); }
    | program_body TOK_SUBPROGRAM STRING '{' subprogram_begin subprogram_items '}'
        {
            $$ = $1;
            if ($6)
                $$->subPrograms.push_back($6);
            FreeParserString($3);
            g_ParserIgnoreCurrentSubProgram = false;
        }
    | program_body TOK_SUBPROGRAM '{' subprogram_items '}'
        {
            $$ = $1;
            g_ParserIgnoreCurrentSubProgram = false;
            if ($4)
                $$->subPrograms.push_back($4);
        }
    ;

subprogram_begin
    : %empty
        {
            g_ParserIgnoreCurrentSubProgram =
                g_ComputeIgnoreCurrentSubProgram &&
                g_ComputeIgnoreCurrentSubProgram(g_ParserCurrentRendererType, $<str>-1);
        }
    ;

subprogram_items
    : %empty { $$ = g_ParserIgnoreCurrentSubProgram ? nullptr : new ParserSubProgram(); }
    | subprogram_items STRING
        {
            $$ = $1;
            if ($$)
                $$->programData.assign($2, $2 + std::strlen($2));
            FreeParserString($2);
        }
    | subprogram_items TOK_GPUPROGRAMINDEX NUMBER
        {
            $$ = $1;
            if ($$)
                $$->gpuProgramIndex = uint32_t(TruncateParserNumber($3));
        }
    | subprogram_items TOK_BIND STRING CHANNEL
        {
            $$ = $1;
            const std::string name = TakeString($3);
            if ($$)
                $$->channels.Bind(GetShaderChannelFromName(name), VertexComponent($4), false, g_ParserCurrentErrors);
        }
    | subprogram_items TOK_FLOAT NUMBER BRACKETED_NAME { $$ = $1; AddVector($$, 0, $3, $4, 1); }
    | subprogram_items TOK_VECTOR NUMBER BRACKETED_NAME { $$ = $1; AddVector($$, 0, $3, $4, 4); }
    | subprogram_items TOK_VECTOR NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddVector($$, 0, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_SCALARINT NUMBER BRACKETED_NAME { $$ = $1; AddVector($$, 1, $3, $4, 1); }
    | subprogram_items TOK_VECTORINT NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddVector($$, 1, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_SCALARBOOL NUMBER BRACKETED_NAME { $$ = $1; AddVector($$, 2, $3, $4, 1); }
    | subprogram_items TOK_VECTORBOOL NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddVector($$, 2, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_SCALARHALF NUMBER BRACKETED_NAME { $$ = $1; AddVector($$, 3, $3, $4, 1); }
    | subprogram_items TOK_VECTORHALF NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddVector($$, 3, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_SCALARSHORT NUMBER BRACKETED_NAME { $$ = $1; AddVector($$, 4, $3, $4, 1); }
    | subprogram_items TOK_VECTORSHORT NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddVector($$, 4, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_MATRIX NUMBER BRACKETED_NAME { $$ = $1; AddMatrix($$, 0, $3, $4, 4); }
    | subprogram_items TOK_MATRIX NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddMatrix($$, 0, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_MATRIXHALF NUMBER BRACKETED_NAME { $$ = $1; AddMatrix($$, 3, $3, $4, 4); }
    | subprogram_items TOK_MATRIXHALF NUMBER BRACKETED_NAME NUMBER
        {
            $$ = $1;
            AddMatrix($$, 3, $3, $4, TruncateParserNumber($5));
        }
    | subprogram_items TOK_SETTEXTURE NUMBER BRACKETED_NAME TEXTURE_DIMENSION NUMBER
        {
            $$ = $1;
            AddTexture($$, TruncateParserNumber($3), $4, $5, TruncateParserNumber($6));
        }
    | subprogram_items TOK_SETTEXTURE NUMBER BRACKETED_NAME TEXTURE_DIMENSION
        {
            $$ = $1;
            const int index = TruncateParserNumber($3);
            AddTexture($$, index, $4, $5, index);
        }
    | subprogram_items TOK_SETTEXTURE BRACKETED_NAME TEXTURE_DIMENSION
        {
            $$ = $1;
            const int index = $$ ? int($$->textureParams.size()) : 0;
            AddTexture($$, index, $3, $4, index);
        }
    | subprogram_items TOK_KEYWORDS '{' keyword_list '}'
        {
            $$ = $1;
            if ($$)
                $$->SetKeywords(*$4);
            delete $4;
        }
    | subprogram_items TOK_CONSTBUFFER STRING NUMBER
        {
            $$ = $1;
            const std::string name = TakeString($3);
            if ($$)
                $$->SetConstBuffer(name.c_str(), TruncateParserNumber($4));
        }
    | subprogram_items TOK_BINDCB STRING NUMBER
        {
            $$ = $1;
            const std::string name = TakeString($3);
            if ($$)
                $$->BindCB(name.c_str(), TruncateParserNumber($4));
        }
    | subprogram_items TOK_SETBUFFER NUMBER BRACKETED_NAME
        {
            $$ = $1;
            const std::string name = TakeString($4);
            if ($$)
                $$->AddBufferParam(TruncateParserNumber($3), name.c_str());
        }
    ;

keyword_list
    : %empty { $$ = new std::vector<std::string>(); }
    | keyword_list STRING
        {
            $$ = $1;
            $$->push_back(TakeString($2));
        }
    ;

combiner
    : combiner_source combiner_operation combiner_source combiner_scale { $$ = CombinerWord($1, $2, $3, $4); }
    | combiner_source combiner_scale { $$ = CombinerWord($1, 0, 0, $2); }
    | combiner_source '*' combiner_source combiner_scale { $$ = CombinerWord($1, 1, $3, $4); }
    | combiner_source '*' combiner_source '+' combiner_source combiner_scale
        {
            $$ = CombinerWord($1, 0xA0 | $3, $5, $6);
        }
    | combiner_source '*' combiner_source '+' '-' combiner_source combiner_scale
        {
            WarnRemovedCombiner("*+-");
            $$ = CombinerWord($1, 0xA0 | $3, $6, $7);
        }
    | combiner_source '*' combiner_source '-' combiner_source combiner_scale
        {
            WarnRemovedCombiner("*-");
            $$ = CombinerWord($1, 0xA0 | $3, $5, $6);
        }
    ;

combiner_source
    : TOK_ONE '-' COMBINER_SOURCE { $$ = $3 | 8; }
    | COMBINER_SOURCE { $$ = $1; }
    ;

combiner_scale
    : %empty { $$ = 1; }
    | TOK_DOUBLE { $$ = 2; }
    | TOK_QUAD { $$ = 4; }
    ;

combiner_operation
    : '+' { $$ = 2; }
    | '+' '-'
        {
            WarnRemovedCombiner("+-");
            $$ = 2;
        }
    | '-' { $$ = 4; }
    | TOK_DOT3
        {
            WarnRemovedCombiner("dot3");
            $$ = 2;
        }
    | TOK_DOT3RGBA
        {
            WarnRemovedCombiner("dot3rgba");
            $$ = 2;
        }
    | TOK_LERP '(' COMBINER_SOURCE ')' { $$ = 0x80 | $3; }
    ;

float_value
    : NUMBER { $$ = NewLiteral($1); }
    | BRACKETED_NAME { $$ = NewPropertyValue($1); }
    ;

blend_factor_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | BLEND_FACTOR { $$ = NewLiteral(float($1)); }
    ;

blend_op_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | BLEND_OP { $$ = NewLiteral(float($1)); }
    ;

color_mask_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | COLOR_MASK { $$ = NewLiteral(float($1)); }
    | TOK_OFF { $$ = NewLiteral(0.0f); }
    ;

compare_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | COMPARE_FUNC { $$ = NewLiteral(float($1)); }
    ;

stencil_op_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | STENCIL_OP { $$ = NewLiteral(float($1)); }
    ;

cull_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | CULL_FACE { $$ = NewLiteral(float($1)); }
    ;

switch_value
    : BRACKETED_NAME { $$ = NewPropertyValue($1); }
    | TOK_ON { $$ = NewLiteral(1.0f); }
    | TOK_OFF { $$ = NewLiteral(0.0f); }
    ;

bool_value
    : TOK_ON { $$ = 1; }
    | TOK_OFF { $$ = 0; }
    ;

color_value
    : '(' float_value ',' float_value ',' float_value ',' float_value ')' { $$ = NewColor($2, $4, $6, $8); }
    | '(' float_value ',' float_value ',' float_value ')' { $$ = NewColor($2, $4, $6, nullptr); }
    | BRACKETED_NAME
        {
            $$ = new ParserColorValue();
            $$->text = $1;
            $$->value.propertyName = InternPropertyName($1);
        }
    ;

vector_literal
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new Vector4f($2, $4, $6, $8); }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new Vector4f($2, $4, $6, 1.0f); }
    ;

%%

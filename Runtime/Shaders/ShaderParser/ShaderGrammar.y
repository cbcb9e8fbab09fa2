%{
// The shader language grammar: the file's skeleton (header, properties, categories, subshaders,
// the three kinds of pass, tags, channel bindings, fallback, dependencies, custom editor) and the
// state commands, texture stages and value forms it builds on. Actions fill the parser records
// under g_ParserCurrentShader; render state lives on the parser state stack, whose top every
// command changes. String tokens come from g_ParserAllocator and are freed once copied; values
// left on the stack by a failed parse are released by the destructors below.

#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"

#include <cctype>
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

%destructor { FreeParserString($$); } <str>
%destructor { delete $$; } <properties> <strings> <pass> <grabPass> <subShader> <tags> <bindings>
%destructor { delete $$; } <textureProperty> <textureStage> <textureStages> <vector>
%destructor { DeletePassList($$); } <passes>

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
            (*$$)[name] = value;
        }
    | tag_list STRING '=' STRING
        {
            const int value = shadertag::GetShaderTagID(TakeString($4));
            const int name = shadertag::GetShaderTagID(TakeString($2));
            $$ = $1;
            (*$$)[name] = value;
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
    ;

vector_literal
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new Vector4f($2, $4, $6, $8); }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new Vector4f($2, $4, $6, 1.0f); }
    ;

%%

// Collects a directional light's shadow into screen space: each pixel's camera-space position is
// its ray to the far plane (the quad's normal) times its linear depth from "_CameraDepthTexture",
// taken to the world and into the light's native shadow map at "_World2Shadow"; the result is the
// shadow term, mix("_LightShadowData".x, 1, lit). The soft subshader averages four taps one texel
// apart. On OpenGL ES 3 one GLSL text holds both stages and sits in the fragment program; the
// vertex program names the channels.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties { _ShadowMapTexture ("", 2D) = "white" {} }
SubShader {
  Pass {
    Cull Off ZTest Always ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
out highp vec3 v_ray;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; v_ray = _glesNormal; }
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_ray;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(v_ray * depth, 1.0);
  highp vec4 coord = _World2Shadow * world;
  lowp float lit = texture(_ShadowMapTexture, coord.xyz / coord.w);
  _glesFragData = vec4(mix(_LightShadowData.x, 1.0, lit));
}
#endif
"
      }
    }
  }
}
SubShader {
  Tags { "ShadowmapFilter" = "PCF_5x5" }
  Pass {
    Cull Off ZTest Always ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
out highp vec3 v_ray;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; v_ray = _glesNormal; }
#endif
#ifdef FRAGMENT
in highp vec2 v_uv;
in highp vec3 v_ray;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(v_ray * depth, 1.0);
  highp vec3 coord = (_World2Shadow * world).xyz;
  highp vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
  lowp float lit = 0.25 * (texture(_ShadowMapTexture, coord + vec3(-texel.x, -texel.y, 0.0)) +
                           texture(_ShadowMapTexture, coord + vec3(texel.x, -texel.y, 0.0)) +
                           texture(_ShadowMapTexture, coord + vec3(-texel.x, texel.y, 0.0)) +
                           texture(_ShadowMapTexture, coord + vec3(texel.x, texel.y, 0.0)));
  _glesFragData = vec4(mix(_LightShadowData.x, 1.0, lit));
}
#endif
"
      }
    }
  }
}
Fallback Off
}

// The bundled scene's sky: a gradient from _GroundColor below the horizon through _HorizonColor to
// _SkyColor overhead, with a soft disc of _SunColor toward the sun ("_WorldSpaceLightPos0", which
// the skybox step publishes), drawn on the skybox sphere (its texture coordinate is the direction).
// On OpenGL ES one GLSL text holds both stages and sits in the fragment program; the vertex
// program names the channels.
Shader "Skybox/Gradient" {
Properties {
  _SkyColor ("Sky", Color) = (0.22, 0.42, 0.78, 1)
  _HorizonColor ("Horizon", Color) = (0.78, 0.86, 0.95, 1)
  _GroundColor ("Ground", Color) = (0.32, 0.3, 0.28, 1)
  _SunColor ("Sun", Color) = (1, 0.95, 0.8, 1)
}
SubShader {
  Tags { "Queue" = "Background" "RenderType" = "Background" "PreviewType" = "Skybox" }
  Pass {
    Cull Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec3 v_dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _SkyColor;
uniform lowp vec4 _HorizonColor;
uniform lowp vec4 _GroundColor;
uniform lowp vec4 _SunColor;
uniform highp vec4 _WorldSpaceLightPos0;
varying highp vec3 v_dir;
void main() {
  highp vec3 d = normalize(v_dir);
  lowp vec3 c = d.y >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, sqrt(d.y)) : mix(_HorizonColor.rgb, _GroundColor.rgb, min(1.0, -d.y * 6.0));
  highp float sun = smoothstep(0.9975, 0.9995, dot(d, normalize(_WorldSpaceLightPos0.xyz)));
  gl_FragData[0] = vec4(mix(c, _SunColor.rgb, sun), 1.0);
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec3 v_dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _SkyColor;
uniform lowp vec4 _HorizonColor;
uniform lowp vec4 _GroundColor;
uniform lowp vec4 _SunColor;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec3 v_dir;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec3 d = normalize(v_dir);
  lowp vec3 c = d.y >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, sqrt(d.y)) : mix(_HorizonColor.rgb, _GroundColor.rgb, min(1.0, -d.y * 6.0));
  highp float sun = smoothstep(0.9975, 0.9995, dot(d, normalize(_WorldSpaceLightPos0.xyz)));
  _glesFragData = vec4(mix(c, _SunColor.rgb, sun), 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}

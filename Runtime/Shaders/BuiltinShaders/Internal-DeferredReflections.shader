// Deferred reflections. Pass 0 draws one reflection probe (or the default reflection) into the
// reflections target: the cube "korvo_SpecCube0" read along the view ray reflected about the
// G-buffer normal (box-projected when the probe position's w is 1), at a mip level by the
// smoothness, decoded with "korvo_SpecCube0_HDR" and scaled by the specular colour of G-buffer
// target 1. Its alpha is the probe's weight: 1 inside the box, falling to 0 across the blend
// distance (the w of "korvo_SpecCube1_ProbePosition") outside it. Pass 1 adds the reflections target
// into the emission target: the colour with "_SrcBlend" 1 (HDR, additive), otherwise exp2(-colour)
// (LDR, multiplied in). The loop sets the blend factors, stencil, cull and depth states.
Shader "Hidden/Internal-DeferredReflections" {
Properties {
  _SrcBlend ("", Float) = 1
  _DstBlend ("", Float) = 0
}
SubShader {
  Pass {
    ZWrite Off Blend [_SrcBlend] [_DstBlend]
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
out highp vec4 xlv_CLIP;
out highp vec3 xlv_RAY;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
  highp vec3 viewRay = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  xlv_RAY = mix(viewRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
in highp vec3 xlv_RAY;
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp samplerCube korvo_SpecCube0;
uniform highp vec4 korvo_SpecCube0_HDR;
uniform highp vec4 korvo_SpecCube0_BoxMin;
uniform highp vec4 korvo_SpecCube0_BoxMax;
uniform highp vec4 korvo_SpecCube0_ProbePosition;
uniform highp vec4 korvo_SpecCube1_ProbePosition;
uniform highp vec4 _ZBufferParams;
uniform highp vec3 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp float depth = texture(_CameraDepthTexture, uv).r;
  highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
  highp vec3 wpos = (_CameraToWorld * vec4(xlv_RAY * (eye / xlv_RAY.z), 1.0)).xyz;
  lowp vec4 spec = texture(_CameraGBufferTexture1, uv);
  highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
  highp vec3 r = reflect(normalize(wpos - _WorldSpaceCameraPos), n);
  // The default reflection has an unbounded box: full weight, no projection.
  bool bounded = korvo_SpecCube0_BoxMax.x < 1.0e30;
  if (bounded && korvo_SpecCube0_ProbePosition.w > 0.0) {
    highp vec3 far = mix(korvo_SpecCube0_BoxMin.xyz, korvo_SpecCube0_BoxMax.xyz, step(vec3(0.0), r));
    highp vec3 t = (far - wpos) / r;
    highp float hit = min(min(t.x, t.y), t.z);
    r = wpos + r * max(hit, 0.0) - korvo_SpecCube0_ProbePosition.xyz;
  }
  highp float weight = 1.0;
  if (bounded) {
    highp vec3 outside = max(max(korvo_SpecCube0_BoxMin.xyz - wpos, wpos - korvo_SpecCube0_BoxMax.xyz), vec3(0.0));
    weight = clamp(1.0 - length(outside) / korvo_SpecCube1_ProbePosition.w, 0.0, 1.0);
  }
  highp vec4 c = textureLod(korvo_SpecCube0, r, (1.0 - spec.a) * 6.0);
  highp vec3 reflection = c.rgb * (korvo_SpecCube0_HDR.x * pow(c.a, korvo_SpecCube0_HDR.y));
  _glesFragData = vec4(reflection * spec.rgb, weight);
}
#endif
"
      }
    }
  }
  Pass {
    ZTest Always Cull Off ZWrite Off Blend [_SrcBlend] [_DstBlend]
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
out highp vec4 xlv_CLIP;
uniform highp mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_CLIP = gl_Position;
}
#endif
#ifdef FRAGMENT
in highp vec4 xlv_CLIP;
uniform highp sampler2D _CameraReflectionsTexture;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 _glesFragData;
void main() {
  highp vec2 uv = (xlv_CLIP.xy / xlv_CLIP.w) * 0.5 + 0.5;
  highp vec3 c = texture(_CameraReflectionsTexture, uv).rgb;
  _glesFragData = _SrcBlend == 1.0 ? vec4(c, 1.0) : vec4(exp2(-c), 1.0);
}
#endif
"
      }
    }
  }
}
Fallback Off
}

#pragma once
// The texts of the camera image effects: the shader, property and keyword names the effects set
// and the content build writes, the inspector menu paths, the helper objects' names and the log
// lines of the effect frame.

#include <cstdint>

namespace Game::Protocol::Presentation
{
// [SECTION] The effect frame's log lines (each followed or framed by the component's text form)
inline constexpr char kMissingShaderPrefix[] = "No shader set on image effect ";
inline constexpr char kUnsupportedShaderPrefix[] = "Shader ";
inline constexpr char kUnsupportedShaderMiddle[] = " of image effect ";
inline constexpr char kUnsupportedShaderSuffix[] = " does not run on this device";
inline constexpr char kAutoDisablePrefix[] = "Image effect ";
inline constexpr char kAutoDisableSuffix[] = " switched off: this device cannot run it";
inline constexpr char kBaseCheckPrefix[] = "Image effect ";
inline constexpr char kBaseCheckSuffix[] = " checks nothing of its own";
inline constexpr char kCheckShaderPrefix[] = "Shader check: ";
inline constexpr char kCheckShaderMiddle[] = " on image effect ";
inline constexpr char kCheckShaderSuffix[] = "";
inline constexpr char kHelperRenderImage[] = "The effect helper draws nothing of its own";
inline constexpr char kObsoleteBlit[] = "Use Graphics.Blit(source,dest) instead";
inline constexpr char kObsoleteBlitWithMaterial[] = "Use Graphics.Blit(source, destination, material) instead";

// [SECTION] The frame's material properties
// RenderDistortion: the rotation, (centre x, centre y, radius x, radius y) and the angle in radians.
inline constexpr char kRotationMatrix[] = "_RotationMatrix";
inline constexpr char kCenterRadius[] = "_CenterRadius";
inline constexpr char kAngle[] = "_Angle";
// The drawing helpers' source image.
inline constexpr char kMainTexture[] = "_MainTex";
}

// [SECTION] Alpha-sorted fog
namespace Game::Protocol::Presentation::Fog
{
inline constexpr char kMenuPath[] = "Image Effects/Fog/AlphaSortedGlobalFog";
inline constexpr char kShader[] = "Hidden/Game/AlphaSortedFog";
inline constexpr char kCameraObject[] = "FogMaskCamera";
// Rows top-left, top-right, bottom-left, bottom-right of the far plane's corners from the camera.
inline constexpr char kFrustumCorners[] = "_FrustumCorners";
inline constexpr char kCameraPosition[] = "_CameraPosition";
// (1 / fog distance, frustum scale - fog distance, 0, 0).
inline constexpr char kDistance[] = "_FogDistance";
inline constexpr char kStrength[] = "_FogStrength";
inline constexpr char kMask[] = "_FogMask";
}

// [SECTION] Lens dirt
namespace Game::Protocol::Presentation::LensDirt
{
inline constexpr char kMenuPath[] = "Image Effects/Lens Dirtiness";
inline constexpr char kShader[] = "Hidden/Game/LensDirt";
inline constexpr char kKeyword[] = "DIRT_TEXTURE_ON";
inline constexpr char kMissingShader[] = "Lens dirt: no shader named Hidden/Game/LensDirt";
inline constexpr char kGain[] = "_Gain";
// Shared with the off-screen particles' depth threshold.
inline constexpr char kThreshold[] = "_Threshold";
inline constexpr char kBrightScale[] = "_BrightScale";
inline constexpr char kOffset[] = "_Offset";
// Shared with the optimized bloom's bloom texture.
inline constexpr char kBloom[] = "_Bloom";
inline constexpr char kStrength[] = "_Strength";
inline constexpr char kTint[] = "_Tint";
inline constexpr char kDirt[] = "_DirtTexture";
}

// [SECTION] Temporal antialiasing
namespace Game::Protocol::Presentation::TemporalAA
{
inline constexpr char kShader[] = "Hidden/Game/TemporalAA";
// Previous view-projection times the inverse of the current one.
inline constexpr char kReprojection[] = "_Reprojection";
// (1 / source width, 1 / source height, 0, 0).
inline constexpr char kTexelSize[] = "_SourceTexel";
// (history weight, 0, 1 / motion falloff in pixels, 1 / neighbourhood widening).
inline constexpr char kParameters[] = "_BlendParams";
inline constexpr char kHistory[] = "_HistoryTex";
}

// [SECTION] Sun shafts
namespace Game::Protocol::Presentation::SunShafts
{
inline constexpr char kMenuPath[] = "Image Effects/Rendering/Sun Shafts";
inline constexpr char kShader[] = "Hidden/Game/SunShafts";
inline constexpr char kSimpleClearShader[] = "Hidden/Game/SimpleClear";
inline constexpr char kBlurRadius[] = "_BlurRadius4";
// (viewport x, viewport y, viewport z, max radius).
inline constexpr char kSunPosition[] = "_SunPosition";
inline constexpr char kSunThreshold[] = "_SunThreshold";
inline constexpr char kSunColor[] = "_SunColor";
inline constexpr char kColorBuffer[] = "_ColorBuffer";
inline constexpr char kSkybox[] = "_Skybox";
}

// [SECTION] Blurs
namespace Game::Protocol::Presentation::Blur
{
inline constexpr char kMenuPath[] = "Image Effects/Blur/Blur";
inline constexpr char kShader[] = "Hidden/Game/ConeTapBlur";
}

namespace Game::Protocol::Presentation::BlurOptimized
{
inline constexpr char kMenuPath[] = "Image Effects/Blur/Blur (Optimized)";
inline constexpr char kShader[] = "Hidden/Game/SeparableBlur";
// (step, -step, 0, 0) in source texels.
inline constexpr char kParameter[] = "_Parameter";
}

// [SECTION] Bloom
namespace Game::Protocol::Presentation::Bloom
{
inline constexpr char kMenuPath[] = "Image Effects/Bloom and Glow/Bloom";
inline constexpr char kFlaresMenuPath[] = "Image Effects/Bloom and Glow/BloomAndFlares (3.5, Deprecated)";
inline constexpr char kOptimizedMenuPath[] = "Image Effects/Bloom and Glow/Bloom (Optimized)";
// Shaders: the composite and its helper passes, the bright passes, the blurs and the flares.
inline constexpr char kScreenBlendShader[] = "Hidden/Game/BloomScreenBlend";
inline constexpr char kBrightPassShader[] = "Hidden/Game/BloomBrightPass";
inline constexpr char kBlurAndFlaresShader[] = "Hidden/Game/BloomBlurAndFlares";
inline constexpr char kLensFlareShader[] = "Hidden/Game/BloomLensFlare";
inline constexpr char kVignetteShader[] = "Hidden/Game/BloomVignette";
inline constexpr char kSeparableBlurShader[] = "Hidden/Game/BloomSeparableBlur";
inline constexpr char kAdditiveShader[] = "Hidden/Game/BloomAdditive";
inline constexpr char kFlaresBrightPassShader[] = "Hidden/Game/BloomAndFlaresBrightPass";
inline constexpr char kOptimizedShader[] = "Hidden/Game/BloomOptimized";
// Properties.
inline constexpr char kColorBuffer[] = "_ColorBuffer";
inline constexpr char kIntensity[] = "_Intensity";
inline constexpr char kThreshold[] = "_Threshold";
inline constexpr char kMaskValue[] = "_MaskValue";
inline constexpr char kOffsets[] = "_Offsets";
inline constexpr char kTint[] = "_TintColor";
inline constexpr char kSaturation[] = "_Saturation";
inline constexpr char kStretchWidth[] = "_StretchWidth";
inline constexpr char kFlareColorA[] = "_FlareColorA";
inline constexpr char kFlareColorB[] = "_FlareColorB";
inline constexpr char kFlareColorC[] = "_FlareColorC";
inline constexpr char kFlareColorD[] = "_FlareColorD";
inline constexpr char kParameter[] = "_Parameter";
// The optimized bloom's blurred image, under the lens dirt's name for its own.
inline constexpr char kBloomTexture[] = "_Bloom";
}

// [SECTION] Low-resolution layers
namespace Game::Protocol::Presentation::OffScreenParticles
{
inline constexpr char kDownsampleShader[] = "Hidden/Game/OffScreenDepthDownsample";
inline constexpr char kCompositeShader[] = "Hidden/Game/OffScreenParticleComposite";
inline constexpr char kCameraObject[] = "OffScreenParticleCamera";
inline constexpr char kMissingDownsampleShader[] = "Off-screen particles: no depth downsample shader set";
inline constexpr char kMissingCompositeShader[] = "Off-screen particles: no composite shader set";
// The downsampled depth, published for the particles' own shaders.
inline constexpr char kLowDepth[] = "_LowResDepthTex";
// The downsample's texel vector: (1 / width, 1 / width, 0, 0).
inline constexpr char kTexel[] = "_PixelSize";
// The composite's (1 / low width, 1 / low height, 0, 0) and (low width, low height, 0, 0).
inline constexpr char kLowTexel[] = "_LowResPixelSize";
inline constexpr char kLowSize[] = "_LowResTextureSize";
// The composite's depth scale, fixed at 32.
inline constexpr char kDepthScale[] = "_DepthMult";
inline constexpr float kDepthScaleValue = 32.0f;
// Shared with the lens dirt's bright-pass threshold.
inline constexpr char kThreshold[] = "_Threshold";
inline constexpr char kParticles[] = "_ParticleRT";
inline constexpr char kHighQualityKeyword[] = "HIGH_QUALITY_UPSAMPLE";
}

namespace Game::Protocol::Presentation::Distortion
{
inline constexpr char kShader[] = "Hidden/Game/Distortion";
inline constexpr char kCameraObject[] = "DistortionCamera";
inline constexpr char kMissingShader[] = "Distortion: no shader set";
inline constexpr char kMap[] = "_DistortionTex";
inline constexpr char kScale[] = "_DistortionScale";
}

namespace Game::Protocol::Presentation::MultiResolution
{
inline constexpr char kShader[] = "Hidden/Game/MultiResolutionComposite";
}

// [SECTION] The frozen world frame and the rendering modes
namespace Game::Protocol::Presentation::FrozenFrame
{
inline constexpr char kShader[] = "Hidden/Game/FrozenFrame";
// The log lines of the rendering stack: the mode, and for a pop the mode on top.
inline constexpr char kRepeatedPush[] = "Rendering mode {0} is already on top";
inline constexpr char kPopNotOnTop[] = "Cannot pop rendering mode {0}: mode {1} is on top";
inline constexpr char kPopBase[] = "Cannot pop rendering mode {0}: it is the base mode";
}

// [SECTION] The space camera
namespace Game::Protocol::Presentation::MainCamera
{
// The child object that carries the frozen-frame camera; Start replaces any left in the scene.
inline constexpr char kPauseChild[] = "PauseCamera";
// The name the letterbox coroutine runs under.
inline constexpr char kLetterboxCoroutine[] = "LetterboxCameraWithDelay";
}

// [SECTION] Layered camera shots
namespace Game::Protocol::Presentation::LayeredShots
{
inline constexpr char kNoCamera[] = "LayeredCamMgr: no camera to drive";
// Followed by the shot's object name.
inline constexpr char kNegativeLayer[] = "LayeredCamShot on a negative layer is never mixed: ";
// The inspector's tooltips.
inline constexpr char kLayerTip[] = "The layer this camera shot is on";
inline constexpr char kWeightTip[] = "Current weight of the shot (how much it is blended into the final camera)";
inline constexpr char kVelocityTip[] = "Rate of motion through noise, which in effect scales it. Make sure each number is unique";
}

// [SECTION] Antialiasing and the lens effects
namespace Game::Protocol::Presentation::Antialiasing
{
inline constexpr char kMenuPath[] = "Image Effects/Other/Antialiasing";
// The shaders of modes 0 to 6.
inline constexpr char kMode0Shader[] = "Hidden/Game/AntialiasingSupersample";
inline constexpr char kMode1Shader[] = "Hidden/Game/AntialiasingEdgeDirected";
inline constexpr char kMode2Shader[] = "Hidden/Game/AntialiasingEdgeSpan";
inline constexpr char kMode3Shader[] = "Hidden/Game/AntialiasingEdgeFast";
inline constexpr char kMode4Shader[] = "Hidden/Game/AntialiasingEdgeThreshold";
inline constexpr char kMode5Shader[] = "Hidden/Game/AntialiasingNormalFilter";
inline constexpr char kMode6Shader[] = "Hidden/Game/AntialiasingDirectionalLuma";
// Mode 1: the least contrast blended, the contrast share and the sharpness.
inline constexpr char kEdgeThresholdMin[] = "_EdgeThresholdMin";
inline constexpr char kEdgeThreshold[] = "_EdgeThreshold";
inline constexpr char kEdgeSharpness[] = "_EdgeSharpness";
}

namespace Game::Protocol::Presentation::Fisheye
{
inline constexpr char kMenuPath[] = "Image Effects/Displacement/Fisheye";
inline constexpr char kShader[] = "Hidden/Game/Fisheye";
// (strength x · aspect · k, strength y · k, the same again).
inline constexpr char kIntensity[] = "_Intensity";
}

namespace Game::Protocol::Presentation::ScreenOverlay
{
inline constexpr char kMenuPath[] = "Image Effects/Other/Screen Overlay";
inline constexpr char kShader[] = "Hidden/Game/ScreenOverlay";
inline constexpr char kUvTransform[] = "_UV_Transform";
inline constexpr char kOverlay[] = "_Overlay";
}

namespace Game::Protocol::Presentation::Vignette
{
inline constexpr char kMenuPath[] = "Image Effects/Camera/Vignette and Chromatic Aberration";
inline constexpr char kVignetteShader[] = "Hidden/Game/Vignette";
inline constexpr char kChromaticShader[] = "Hidden/Game/ChromaticAberration";
// The vignette's darkening, edge blur and blurred image.
inline constexpr char kIntensity[] = "_Intensity";
inline constexpr char kBlur[] = "_Blur";
inline constexpr char kVignetteTexture[] = "_VignetteTex";
// The aberration's two amounts, (-distance, distance, 0, 0) and 1 / luminance.
inline constexpr char kChromaticAberration[] = "_ChromaticAberration";
inline constexpr char kAxialAberration[] = "_AxialAberration";
inline constexpr char kBlurDistance[] = "_BlurDistance";
inline constexpr char kLuminance[] = "_Luminance";
}

namespace Game::Protocol::Presentation::Fader
{
// The fader's object and its error lines.
inline constexpr char kObjectName[] = "[SceneFader]";
inline constexpr char kMissingCanvas[] = "SceneFader: no canvas to draw the colour on";
inline constexpr char kMissingParts[] = "SceneFader: the fade needs its canvas, canvas group and image";
inline constexpr int32_t kSortingOrder = 100;
}

namespace Game::Protocol::Presentation::Mixer
{
// The game mixer's exposed voice-over volume, and its value when muted (decibels).
inline constexpr char kVoiceOverVolume[] = "VoiceOverVolume";
inline constexpr float kMutedDecibels = -80.0f;
}

// [SECTION] The sun, its flare and the scan effect
namespace Game::Protocol::Presentation::Sun
{
inline constexpr char kMenuPath[] = "Tolvari/SunLight";
// The globals the sun publishes: (x, y, z, 0) vectors and colours.
inline constexpr char kGlobalPosition[] = "_GlobalSunPosition";
inline constexpr char kGlobalDirection[] = "_GlobalSunDirection";
inline constexpr char kGlobalColor[] = "_GlobalSunColor";
inline constexpr char kGlobalPlanetAmbient[] = "_GlobalPlanetAmbient";
}

namespace Game::Protocol::Presentation::Scan
{
// The scan material's values: the start time (seconds of game time), the duration, whether a scan
// runs (0 or 1) and the value the timer tween drives (1 at rest).
inline constexpr char kStartTime[] = "_ScanStartTime";
inline constexpr char kDuration[] = "_ScanDuration";
inline constexpr char kActive[] = "_ScanActive";
inline constexpr char kScan[] = "_Scan";
// The particle burst that accompanies a scan, under the application's resources.
inline constexpr char kParticlePrefab[] = "Effects/ScanParticles";
}

namespace Game::Protocol::Presentation::RenderQueue
{
inline constexpr char kValueTooltip[] = "The Render Queue number; higher is later, 3000+ is transparent objects";
inline constexpr char kSharedTooltip[] =
    "Should we apply this to the shared materal, or force creation of a unique material instance per part?";
}

// [SECTION] The disc mini-game
namespace Game::Protocol::Presentation::DiscGame
{
inline constexpr char kBundle[] = "the_game";
inline constexpr char kLevel[] = "TheGame";
// The launcher's registered class name, by which the game and its callers find it.
inline constexpr char kLauncherName[] = "TheGameLauncherPanel";
inline constexpr char kLevelFormat[] = "LEVEL {0}";
inline constexpr char kCameraGranted[] = "camera_authorized";
inline constexpr char kCameraRefused[] = "camera_denied";
inline constexpr char kEventName[] = "the_game_started";
inline constexpr char kEventCategory[] = "minigame";
inline constexpr char kSwallowTrigger[] = "Swallow";
inline constexpr char kMissingBundle[] = "The disc game's scene did not load from its bundle";
inline constexpr char kNegativeLevel[] = "The captain's disc game level is negative";
inline constexpr char kBoardFull[] = "No free cell for a disc game target";
inline constexpr char kNoDiscCell[] = "The disc game's board has no rows or cells for discs";
}

// [SECTION] The animation director's inspector texts
namespace Game::Protocol::Presentation::Director
{
inline constexpr char kAnim[] = "Animation Component to feed clips to...";
inline constexpr char kClipGroupHeader[] = "ClipBoardAssets";
inline constexpr char kClipGroup[] = "Premade collections of clips...";
inline constexpr char kOverridesHeader[] = "Override Clips";
inline constexpr char kOverrides[] = "These clips will replace any ClipBoard Clips with the same name.";
inline constexpr char kActorsHeader[] = "Animation Actors";
inline constexpr char kActors[] = "Animations that you want to queue from this parent Animation";
inline constexpr char kFindSpaceShip[] = "Get the SpaceShip instance as an actor on awake";
inline constexpr char kBackgroundHeader[] = "Background Actions";
inline constexpr char kBackground[] = "These animations will play after a designated delay once setup is complete";
}

// [SECTION] The animation material painter's inspector texts
namespace Game::Protocol::Presentation::Painter
{
inline constexpr char kLists[] = "Specific properties to update";
inline constexpr char kPropertyBlockName[] = "Name of the PropertyBlock";
inline constexpr char kColorBlockName[] = "Name of the ColorBlock";
inline constexpr char kMaterial[] = "Material you want to animate";
inline constexpr char kProperty[] = "Material's Shader Property string";
inline constexpr char kColor[] = "Color";
}

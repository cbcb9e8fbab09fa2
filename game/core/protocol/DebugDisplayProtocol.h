#pragma once
// The fixed texts of the on-screen debug displays.

#include <cstdint>

namespace Game::Protocol::DebugDisplays
{
// The hierarchy browser and the field inspector.
namespace Hierarchy
{
inline constexpr char kRefresh[] = "Refresh";
inline constexpr char kTitle[] = "Inspector";
inline constexpr char kLayerPrefix[] = "Layer: ";
inline constexpr char kExpand[] = "+";
inline constexpr char kCollapse[] = "-";
inline constexpr char kNullValue[] = "null";
// The game object the console's inspector command makes for the browser.
inline constexpr char kObjectName[] = "HierarchyDebugger";
// printf format of a float field's text.
inline constexpr char kFloatFormat[] = "%.3f";
inline constexpr float kIndent = 20.0f;
inline constexpr float kTitleSpace = 30.0f;
inline constexpr float kComponentSpace = 1.0f;
}

// The performance options window.
namespace Performance
{
inline constexpr char kDeviceInfo[] = "Device info";
inline constexpr char kMode[] = "Auto mode: ";
inline constexpr char kFrameRate[] = "FPS: ";
inline constexpr char kCollections[] = "Frames between GC: ";
inline constexpr char kScale[] = "Screen scale: ";
inline constexpr char kSize[] = "Resolution: ";
inline constexpr char kSizeSeparator[] = " x ";
inline constexpr char kDensity[] = "DPI: ";
inline constexpr char kDensitySecond[] = " screen: ";
inline constexpr char kLevel[] = "Level";
inline constexpr char kShader[] = "Shader: ";
inline constexpr char kOffScreen[] = "Off-screen: ";
inline constexpr char kVignette[] = "Vignette";
inline constexpr char kChromatic[] = "Chromatic aberration";
inline constexpr char kLensDirt[] = "Lens dirt";
inline constexpr char kLensDirtQuality[] = "Lens dirt high quality";
inline constexpr char kParticles[] = "Off-screen particles";
inline constexpr char kFog[] = "Fog";
inline constexpr char kFlotsam[] = "Flotsam";
inline constexpr char kOn[] = ": on";
inline constexpr char kOff[] = ": off";
inline constexpr char kQualityHigh[] = ": high";
inline constexpr char kQualityLow[] = ": low";
inline constexpr char kVariant[] = "Variant: ";
inline constexpr char kActiveVariant[] = "Active variant: ";
inline constexpr char kUp[] = "+";
inline constexpr char kDown[] = "-";
inline constexpr float kStepperWidth = 20.0f;
inline constexpr float kScaleStep = 0.1f;
}

// The frame-rate window.
namespace FrameRate
{
inline constexpr char kTitle[] = "FPS";
inline constexpr char kSuffix[] = " FPS";
inline constexpr char kDetails[] = "Details";
inline constexpr char kFormat[] = "F";
inline constexpr char kResolution[] = "Resolution: ";
inline constexpr char kSeparator[] = " x ";
inline constexpr char kScale[] = "Scale: ";
inline constexpr char kShader[] = "Shader: ";
inline constexpr char kTexture[] = "Texture: ";
inline constexpr char kMultisampling[] = "MSAA: ";
inline constexpr char kFirst[] = "+";
inline constexpr char kSecond[] = "-";
inline constexpr char kMenuPath[] = "Utilities/HUDFPS";
inline constexpr float kScaleStep = 0.02f;
inline constexpr float kExpandedHeight = 120.0f;
inline constexpr float kCollapsedHeight = 50.0f;
}

// The free-fly camera, the capture tools and the simulated input.
namespace Capture
{
inline constexpr char kYawAxis[] = "Mouse X";
inline constexpr char kPitchAxis[] = "Mouse Y";
inline constexpr char kForwardAxis[] = "Vertical";
inline constexpr char kSidewaysAxis[] = "Horizontal";
inline constexpr int32_t kLeftShift = 304;
inline constexpr int32_t kRightShift = 303;
inline constexpr int32_t kLeftControl = 306;
inline constexpr int32_t kRightControl = 305;
inline constexpr int32_t kClimbKey = 113;  // q
inline constexpr int32_t kDescendKey = 101; // e
inline constexpr int32_t kCursorKey = 279;  // end
// The movie capture's file names: prefix, filler by counter width, counter.
inline constexpr char kMoviePrefix[] = "Screenshot";
inline constexpr char kFillerOne[] = "000";
inline constexpr char kFillerTwo[] = "00";
inline constexpr char kFillerThree[] = "0";
inline constexpr char kOutputFolder[] = "MovieOutput";
// Composite format: the folder, then the frame number.
inline constexpr char kOutputNameFormat[] = "{0}/shot{1:D4}.png";
inline constexpr int32_t kOutputFrameRate = 30;
inline constexpr char kMouseLibrary[] = "user32.dll";
inline constexpr char kMouseUnsupported[] = "The desktop mouse-event call of user32.dll is not available on this system";
inline constexpr uint32_t kLeftDown = 2;
inline constexpr uint32_t kLeftUp = 4;
}
}

// The shader profiler.
namespace Game::Protocol::DebugDisplays::ShaderProfile
{
inline constexpr char kBaseShader[] = "Unlit/Texture";
inline constexpr char kName[] = "Shader";
inline constexpr char kCycles[] = "Cycles: ";
inline constexpr char kIterations[] = "Draws: ";
inline constexpr char kAverage[] = "Average";
inline constexpr char kLast[] = "Last";
inline constexpr char kMinimum[] = "Min";
inline constexpr char kMaximum[] = "Max";
inline constexpr char kPasses[] = "Passes";
inline constexpr int32_t kIterationCount = 50;
inline constexpr size_t kSamplesKept = 10;
inline constexpr float kMinimumStart = 100000000.0f;
inline constexpr float kTableWidth = 1030;
inline constexpr float kNameButtonWidth = 300;
inline constexpr float kCounterWidth = 90;
inline constexpr float kColumnWidth = 100;
inline constexpr float kRowNameWidth = 500;
}

// The tutorial-queue overlay, the error dot and the serializer self-test.
namespace Game::Protocol::DebugDisplays::Overlays
{
inline constexpr char kOverlayBundle[] = "debug_overlays";
inline constexpr char kOverlayAsset[] = "TutorialQueueDisplay";
inline constexpr char kOverlayMissing[] = "The tutorial queue overlay could not be loaded";
inline constexpr char kErrorDotSwitchKey[] = "error_dot";
inline constexpr char kErrorDotOff[] = "off";
inline constexpr char kErrorDotPath[] = "Debug/ErrorDot";
}

namespace Game::Protocol::DebugDisplays::SerializerTest
{
inline constexpr char kListKey[] = "data";
inline constexpr char kTextKey[] = "text";
inline constexpr char kIntKey[] = "integer";
inline constexpr char kFloatKey[] = "real";
inline constexpr char kSecondTextKey[] = "label";
inline constexpr char kRectKey[] = "rect";
inline constexpr char kVector2Key[] = "v2";
inline constexpr char kVector3Key[] = "v3";
inline constexpr char kVector4Key[] = "v4";
inline constexpr char kGradientKey[] = "gradient";
inline constexpr char kCurveKey[] = "curve";
inline constexpr char kIntArrayKey[] = "numbers";
inline constexpr char kTextListKey[] = "words";
inline constexpr char kFirstText[] = "first text";
inline constexpr char kSecondText[] = "second text";
inline constexpr char kListTexts[3][8] = {"alpha", "beta", "gamma"};
// Applied in turn with the merge mode: three entries with 99 in the third, then 22 and 22.
inline constexpr char kFirstUpdate[] = R"({"data":[{"integer":1},{"integer":2},{"integer":99,"real":5}]})";
inline constexpr char kSecondUpdate[] = R"({"data":[{"integer":1},{"integer":2},{"integer":22,"real":22}]})";
inline constexpr char kFieldSeparator[] = ": ";
inline constexpr char kLineEnd[] = "\n";
inline constexpr char kRoundTripPassed[] = "Serializer round trip passed";
inline constexpr char kFirstMismatch[] = "Serializer round trip differs. Written:\n";
inline constexpr char kSecondMismatch[] = "Read back:\n";
inline constexpr char kCountMismatch[] = "Serializer update: wrong entry count ";
inline constexpr char kValueMismatch[] = "Serializer update: the third entry's integer is not 99";
inline constexpr char kFirstUpdatePassed[] = "Serializer first update passed";
inline constexpr char kSecondUpdatePassed[] = "Serializer second update passed";
inline constexpr char kValueSeparator[] = " / ";
inline constexpr char kSecondUpdateFailed[] = " Serializer second update failed";
}

// The admin commands that drive the client itself.
namespace Game::Protocol::Diagnostics
{
inline constexpr char kCameraSeparator[] = " mask: ";
inline constexpr char kBackground[] = "Sent to the background";
inline constexpr char kForeground[] = "Back in the foreground";
inline constexpr char kCacheCleared[] = "Download cache cleared";
inline constexpr char kTimescaleVariableKeyword[] = "var";
inline constexpr char kTimescaleVariableStarted[] = "Variable time scale started";
inline constexpr char kTimescaleNotANumber[] = "Not a number";
inline constexpr char kTimescaleSet[] = "Time scale set to ";
// Followed by the captain's highest level in the hidden disc game.
inline constexpr char kTheGameStarted[] = "Starting the disc game; highest level ";
// The method the variable time scale runs under, stopped and started by name.
inline constexpr char kVariableTimescaleMethod[] = "VariableTimescale";
inline constexpr float kVariableTimescaleMax = 20.0f;
inline constexpr char kBundlesNotAvailable[] = "Asset bundle listing is not available in this build";
inline constexpr char kThrottleSet[] = "Texture downloads limited to ";
inline constexpr char kGuiDestroyed[] = "UI destroyed";
// The space camera's lines: label, value, line end.
inline constexpr char kCameraEnabled[] = "enabled: ";
inline constexpr char kCameraClearFlags[] = "clear flags: ";
inline constexpr char kCameraCullingMask[] = "culling mask: ";
inline constexpr char kCameraFieldOfView[] = "field of view: ";
inline constexpr char kCameraSortMode[] = "opaque sort mode: ";
inline constexpr char kMovieCaptureObject[] = "MovieCapture";
inline constexpr char kMovieCaptureToggled[] = "Movie capture toggled";
inline constexpr int32_t kMovieSizeMax = 4;
inline constexpr char kHammerDefaultBundle[] = "hammer_test";
// Composite format: the bundle, then the asset.
inline constexpr char kHammerStarted[] = "Hammering {1} from bundle {0}";
// The method the asset hammer runs under.
inline constexpr char kAssetHammerMethod[] = "RunAssetHammer";
inline constexpr char kPerformanceToggled[] = "Performance window toggled";
inline constexpr char kNoPerformanceManager[] = "No performance manager";
inline constexpr char kRestartNowKeyword[] = "now";
inline constexpr char kRestartMessage[] = "Restart the game?";
inline constexpr char kRestartConfirm[] = "Restart";
// The cancel button of the command set's confirmation popups.
inline constexpr char kPopupCancel[] = "Cancel";
inline constexpr char kSuperSkipped[] = "Skipped the tutorial step, the dispute and the mission";
}

// The admin commands that list what the player owns and inspect the client.
namespace Game::Protocol::Listing
{
// Composite format: the id, then the name.
inline constexpr char kOwnedLine[] = "{0}: {1}";
inline constexpr char kShareKeyword[] = "share";
inline constexpr char kUnshareKeyword[] = "unshare";
inline constexpr char kShareRequested[] = "Crew share requested";
inline constexpr char kUnshareRequested[] = "Crew unshare requested";
inline constexpr char kCrewNotFound[] = "No crew member with id ";
inline constexpr char kCrewIdLabel[] = "Crew ";
inline constexpr char kCrewNameLabel[] = " (";
inline constexpr char kCrewSkillsLabel[] = ") skills:\n";
inline constexpr char kSkillPrefix[] = "  ";
inline constexpr char kSkillSeparator[] = ": ";
inline constexpr char kNumberSeparator[] = " / ";
// Composite formats: name, width, height, format; then the count.
inline constexpr char kTextureLine[] = "{0} {1}x{2} {3}\n";
inline constexpr char kTextureTotal[] = "{0} textures";
inline constexpr char kInspectUsage[] = "Give a player id. ";
inline constexpr char kInspectRequested[] = "Player profile requested";
inline constexpr char kInspectLogPrefix[] = "Player profile: ";
inline constexpr char kInspectFailedPrefix[] = "Player profile request failed: ";
inline constexpr char kInspectProfileKey[] = "player";
inline constexpr char kTutorialOnWord[] = "on";
inline constexpr char kTutorialSkipLine[] = "Skipping the tutorial step";
inline constexpr char kTutorialSkipEventKey[] = "event";
inline constexpr char kTutorialSkipEventValue[] = "skip";
inline constexpr char kTutorialSkipSourceKey[] = "source";
inline constexpr char kTutorialSkipSourceValue[] = "console";
}

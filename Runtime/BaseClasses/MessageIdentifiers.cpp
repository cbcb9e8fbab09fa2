#include "Runtime/BaseClasses/MessageIdentifiers.h"

// name, parameter code, parameter type name, options
MessageIdentifier kEnterTrigger("OnTriggerEnter", 56, nullptr, 1);
MessageIdentifier kExitTrigger("OnTriggerExit", 56, nullptr, 1);
MessageIdentifier kStayTrigger("OnTriggerStay", 56, nullptr, 1);
MessageIdentifier kEnterContact("OnCollisionEnter", 100004, nullptr, 1);
MessageIdentifier kExitContact("OnCollisionExit", 100004, nullptr, 1);
MessageIdentifier kStayContact("OnCollisionStay", 100004, nullptr, 1);
MessageIdentifier kCollisionEnter2D("OnCollisionEnter2D", 100007, nullptr, 1);
MessageIdentifier kCollisionExit2D("OnCollisionExit2D", 100007, nullptr, 1);
MessageIdentifier kCollisionStay2D("OnCollisionStay2D", 100007, nullptr, 1);
MessageIdentifier kTriggerEnter2D("OnTriggerEnter2D", 53, nullptr, 1);
MessageIdentifier kTriggerExit2D("OnTriggerExit2D", 53, nullptr, 1);
MessageIdentifier kTriggerStay2D("OnTriggerStay2D", 53, nullptr, 1);
MessageIdentifier kJointBreak2D("OnJointBreak2D", 230, nullptr, 1);
MessageIdentifier kJointBreak("OnJointBreak", 100002, nullptr, 1);
MessageIdentifier kTransformChanged("OnTransformChanged", 100000, nullptr, 0);
MessageIdentifier kBeforeTransformParentChanged("OnBeforeTransformParentChanged", 0, nullptr, 1);
MessageIdentifier kTransformParentChanged("OnTransformParentChanged", 0, nullptr, 1);
MessageIdentifier kTransformChildrenChanged("OnTransformChildrenChanged", 0, nullptr, 1);
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", 1, nullptr, 1);
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity", 0, nullptr, 0);
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", 43, nullptr, 0);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", 0, nullptr, 0);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", 0, nullptr, 0);
MessageIdentifier kLayerChanged("OnLayersChanged", 0, nullptr, 0);
MessageIdentifier kDestroyedComponentNotification("OnDestroyedComponent", 0, nullptr, 2);
MessageIdentifier kDidAddComponent("OnDidAddComponent", 2, nullptr, 0);
MessageIdentifier kDidRemoveComponent("OnDidRemoveComponent", 2, nullptr, 0);
MessageIdentifier kBecameVisible("OnBecameVisible", 0, nullptr, 1);
MessageIdentifier kBecameInvisible("OnBecameInvisible", 0, nullptr, 1);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", 0, nullptr, 5);
MessageIdentifier kPreCull("OnPreCull", 0, nullptr, 5);
MessageIdentifier kPostRender("OnPostRender", 0, nullptr, 5);
MessageIdentifier kPreRender("OnPreRender", 0, nullptr, 5);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", 100003, nullptr, 1);
MessageIdentifier kAnimatorMove("OnAnimatorMove", 0, nullptr, 5);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 100006, nullptr, 0);
MessageIdentifier kAnimatorIK("OnAnimatorIK", 100000, nullptr, 5);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, nullptr, 0);
MessageIdentifier kServerInitialized("OnServerInitialized", 100000, "NetworkPlayer", 1);
MessageIdentifier kPlayerConnected("OnPlayerConnected", 100000, "NetworkPlayer", 1);
MessageIdentifier kConnectedToServer("OnConnectedToServer", 0, nullptr, 1);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", 100000, "NetworkPlayer", 1);
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", 100000, "NetworkDisconnection", 1);
MessageIdentifier kConnectionAttemptFailed("OnFailedToConnect", 100000, "NetworkConnectionError", 1);
MessageIdentifier kMasterServerConnectionAttemptFailed("OnFailedToConnectToMasterServer", 100000, "NetworkConnectionError", 1);
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 100000, "NetworkDisconnection", 1);
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", 100000, "MasterServerEvent", 1);
MessageIdentifier kSceneWasLoaded("OnLevelWasLoaded", 100000, nullptr, 1);
MessageIdentifier kPlayerPause("OnApplicationPause", 100001, nullptr, 1);
MessageIdentifier kPlayerFocus("OnApplicationFocus", 100001, nullptr, 1);
MessageIdentifier kPlayerQuit("OnApplicationQuit", 0, nullptr, 1);
MessageIdentifier kTerrainChanged("OnTerrainChanged", 100000, "TerrainChangedFlags", 1);
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", 0, nullptr, 0);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", 0, nullptr, 0);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", 0, nullptr, 0);
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", 100005, nullptr, 4);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", 0, nullptr, 0);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", 0, nullptr, 1);
MessageIdentifier kDidModifyAudioMixer("OnDidModifyAudioMixer", 0, nullptr, 0);
MessageIdentifier kChangeAudioMixerFloat("OnChangeAudioMixerFloat", 100008, nullptr, 0);
MessageIdentifier kChangeAudioMixerMute("OnChangeAudioMixerMute", 100009, nullptr, 0);
MessageIdentifier kChangeAudioMixerSolo("OnChangeAudioMixerSolo", 100009, nullptr, 0);
MessageIdentifier kChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects", 100009, nullptr, 0);
MessageIdentifier kChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect", 100009, nullptr, 0);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", 0, nullptr, 1);
MessageIdentifier kMovieEvent("OnMovieEvent", 100000, nullptr, 1);
MessageIdentifier kCanvasGroupChanged("OnCanvasGroupChanged", 0, nullptr, 1);
MessageIdentifier kCanvasHierarchyChanged("OnCanvasHierarchyChanged", 0, nullptr, 1);
MessageIdentifier kDidDeleteBillboard("OnDidDeleteBillboard", 226, nullptr, 0);
MessageIdentifier kDidModifyBillboardBounds("OnDidModifyBillboardBounds", 226, nullptr, 0);
MessageIdentifier kUpdateCollider2D("OnUpdateCollider2D", 100010, nullptr, 0);

MessageIdentifier* const kAllMessageIdentifiers[kMessageIdentifierCount] = {
    &kEnterTrigger,
    &kExitTrigger,
    &kStayTrigger,
    &kEnterContact,
    &kExitContact,
    &kStayContact,
    &kCollisionEnter2D,
    &kCollisionExit2D,
    &kCollisionStay2D,
    &kTriggerEnter2D,
    &kTriggerExit2D,
    &kTriggerStay2D,
    &kJointBreak2D,
    &kJointBreak,
    &kTransformChanged,
    &kBeforeTransformParentChanged,
    &kTransformParentChanged,
    &kTransformChildrenChanged,
    &kParticleCollisionEvent,
    &kDidModifyValidity,
    &kDidDeleteMesh,
    &kDidModifyBounds,
    &kDidModifyMesh,
    &kLayerChanged,
    &kDestroyedComponentNotification,
    &kDidAddComponent,
    &kDidRemoveComponent,
    &kBecameVisible,
    &kBecameInvisible,
    &kOnWillRenderObject,
    &kPreCull,
    &kPostRender,
    &kPreRender,
    &kControllerColliderHit,
    &kAnimatorMove,
    &kAnimatorMoveBuiltin,
    &kAnimatorIK,
    &kForceRecreateCollider,
    &kServerInitialized,
    &kPlayerConnected,
    &kConnectedToServer,
    &kPlayerDisconnected,
    &kDisconnectedFromServer,
    &kConnectionAttemptFailed,
    &kMasterServerConnectionAttemptFailed,
    &kDisconnectedFromMasterServer,
    &kMasterServerEvent,
    &kSceneWasLoaded,
    &kPlayerPause,
    &kPlayerFocus,
    &kPlayerQuit,
    &kTerrainChanged,
    &kDidModifyAnimatorController,
    &kDidModifyMotion,
    &kDidDeleteMotion,
    &kDidVelocityChange,
    &kDidModifyAvatar,
    &kOnRectTransformRemoved,
    &kDidModifyAudioMixer,
    &kChangeAudioMixerFloat,
    &kChangeAudioMixerMute,
    &kChangeAudioMixerSolo,
    &kChangeAudioMixerBypassGroupEffects,
    &kChangeAudioMixerBypassSingleEffect,
    &kOnRectTransformDimensionsChange,
    &kMovieEvent,
    &kCanvasGroupChanged,
    &kCanvasHierarchyChanged,
    &kDidDeleteBillboard,
    &kDidModifyBillboardBounds,
    &kUpdateCollider2D,
};

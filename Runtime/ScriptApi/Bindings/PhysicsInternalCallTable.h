#pragma once
// The rows of the 3D physics fronts (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)

// Physics, Rigidbody, Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and RaycastHit.
#define KORVO_ICALLS_PHYSICS(X)                                                                                       \
    X(ReravUveruv_Physics_INTERNAL_CALL_Internal_Raycast, "ReravUveruv.Physics", "INTERNAL_CALL_Internal_Raycast",    \
      "(ReravUveruv.Vector3&,ReravUveruv.Vector3&,ReravUveruv.RaycastHit&,System.Single,System.Int32,"                 \
      "ReravUveruv.QueryTriggerInteraction)",                                                                         \
      Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast)                                                                  \
    X(ReravUveruv_Physics_INTERNAL_CALL_RaycastAll, "ReravUveruv.Physics", "INTERNAL_CALL_RaycastAll",                \
      "(ReravUveruv.Vector3&,ReravUveruv.Vector3&,System.Single,System.Int32,ReravUveruv.QueryTriggerInteraction)",   \
      Physics_CUSTOM_INTERNAL_CALL_RaycastAll)                                                                        \
    X(ReravUveruv_Rigidbody_INTERNAL_set_velocity, "ReravUveruv.Rigidbody", "INTERNAL_set_velocity",                  \
      "(ReravUveruv.Vector3&)", Rigidbody_CUSTOM_INTERNAL_set_velocity)                                               \
    X(ReravUveruv_Rigidbody_INTERNAL_CALL_AddTorque, "ReravUveruv.Rigidbody", "INTERNAL_CALL_AddTorque",              \
      "(ReravUveruv.Rigidbody,ReravUveruv.Vector3&,ReravUveruv.ForceMode)", Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque)  \
    X(ReravUveruv_Rigidbody_INTERNAL_CALL_AddExplosionForce, "ReravUveruv.Rigidbody",                                 \
      "INTERNAL_CALL_AddExplosionForce",                                                                              \
      "(ReravUveruv.Rigidbody,System.Single,ReravUveruv.Vector3&,System.Single,System.Single,ReravUveruv.ForceMode)", \
      Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce)                                                               \
    X(ReravUveruv_Rigidbody_INTERNAL_CALL_Sleep, "ReravUveruv.Rigidbody", "INTERNAL_CALL_Sleep",                      \
      "(ReravUveruv.Rigidbody)", Rigidbody_CUSTOM_INTERNAL_CALL_Sleep)                                                \
    X(ReravUveruv_Rigidbody_INTERNAL_CALL_WakeUp, "ReravUveruv.Rigidbody", "INTERNAL_CALL_WakeUp",                    \
      "(ReravUveruv.Rigidbody)", Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp)                                               \
    X(ReravUveruv_Collider_set_enabled, "ReravUveruv.Collider", "set_enabled", "(System.Boolean)",                    \
      Collider_Set_Custom_PropEnabled)                                                                                \
    X(ReravUveruv_Collider_get_attachedRigidbody, "ReravUveruv.Collider", "get_attachedRigidbody", "()",              \
      Collider_Get_Custom_PropAttachedRigidbody)                                                                      \
    X(ReravUveruv_Collider_get_isTrigger, "ReravUveruv.Collider", "get_isTrigger", "()", Collider_Get_Custom_PropIsTrigger) \
    X(ReravUveruv_BoxCollider_INTERNAL_get_center, "ReravUveruv.BoxCollider", "INTERNAL_get_center",                  \
      "(ReravUveruv.Vector3&)", BoxCollider_CUSTOM_INTERNAL_get_center)                                               \
    X(ReravUveruv_BoxCollider_INTERNAL_set_center, "ReravUveruv.BoxCollider", "INTERNAL_set_center",                  \
      "(ReravUveruv.Vector3&)", BoxCollider_CUSTOM_INTERNAL_set_center)                                               \
    X(ReravUveruv_BoxCollider_INTERNAL_get_size, "ReravUveruv.BoxCollider", "INTERNAL_get_size",                      \
      "(ReravUveruv.Vector3&)", BoxCollider_CUSTOM_INTERNAL_get_size)                                                 \
    X(ReravUveruv_BoxCollider_INTERNAL_set_size, "ReravUveruv.BoxCollider", "INTERNAL_set_size",                      \
      "(ReravUveruv.Vector3&)", BoxCollider_CUSTOM_INTERNAL_set_size)                                                 \
    X(ReravUveruv_SphereCollider_INTERNAL_get_center, "ReravUveruv.SphereCollider", "INTERNAL_get_center",            \
      "(ReravUveruv.Vector3&)", SphereCollider_CUSTOM_INTERNAL_get_center)                                            \
    X(ReravUveruv_SphereCollider_INTERNAL_set_center, "ReravUveruv.SphereCollider", "INTERNAL_set_center",            \
      "(ReravUveruv.Vector3&)", SphereCollider_CUSTOM_INTERNAL_set_center)                                            \
    X(ReravUveruv_SphereCollider_get_radius, "ReravUveruv.SphereCollider", "get_radius", "()",                        \
      SphereCollider_Get_Custom_PropRadius)                                                                           \
    X(ReravUveruv_SphereCollider_set_radius, "ReravUveruv.SphereCollider", "set_radius", "(System.Single)",           \
      SphereCollider_Set_Custom_PropRadius)                                                                           \
    X(ReravUveruv_CapsuleCollider_INTERNAL_get_center, "ReravUveruv.CapsuleCollider", "INTERNAL_get_center",          \
      "(ReravUveruv.Vector3&)", CapsuleCollider_CUSTOM_INTERNAL_get_center)                                           \
    X(ReravUveruv_MeshCollider_get_sharedMesh, "ReravUveruv.MeshCollider", "get_sharedMesh", "()",                    \
      MeshCollider_Get_Custom_PropSharedMesh)                                                                         \
    X(ReravUveruv_RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord, "ReravUveruv.RaycastHit",                        \
      "INTERNAL_CALL_CalculateRaycastTexCoord",                                                                       \
      "(ReravUveruv.Vector2&,ReravUveruv.Collider,ReravUveruv.Vector2&,ReravUveruv.Vector3&,System.Int32,System.Int32)", \
      RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord)

#pragma once
// The rows of the 2D physics fronts (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)

// Physics2D and Collider2D.
#define KORVO_ICALLS_PHYSICS_2D(X)                                                                                    \
    X(ReravUveruv_Physics2D_INTERNAL_CALL_Internal_Raycast, "ReravUveruv.Physics2D",                                  \
      "INTERNAL_CALL_Internal_Raycast",                                                                               \
      "(ReravUveruv.Vector2&,ReravUveruv.Vector2&,System.Single,System.Int32,System.Single,System.Single,"            \
      "ReravUveruv.RaycastHit2D&)",                                                                                   \
      Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast)                                                                \
    X(ReravUveruv_Physics2D_INTERNAL_CALL_GetRayIntersectionAll, "ReravUveruv.Physics2D",                             \
      "INTERNAL_CALL_GetRayIntersectionAll", "(ReravUveruv.Ray&,System.Single,System.Int32)",                         \
      Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll)                                                           \
    X(ReravUveruv_Collider2D_get_attachedRigidbody, "ReravUveruv.Collider2D", "get_attachedRigidbody", "()",          \
      Collider2D_Get_Custom_PropAttachedRigidbody)

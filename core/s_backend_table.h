// The one table of the procedures every back end defines in its own
// namespace (core:: for the core's, sis:: for the SiS device's): the
// context's exports, the binding's buffer and procedure steps, and the
// viewport, scissor and flush procedures of the procedure table. Each
// device's header declares its set from the rows (DECLARE_BACKEND_PROCEDURES
// inside its namespace), and its source checks its definitions against them
// (CHECK_BACKEND_PROCEDURES), so a procedure is added here and nowhere else.
//
// Each row: X(name, result type, (parameters)).
#pragma once

#include <type_traits>

// clang-format off
#define BACKEND_PROCEDURES(X) \
  X(DestroyContext, GLbool8, (GlContext *gc)) \
  X(LoseCurrent, GLbool8, (GlContext *gc)) \
  X(MakeCurrent, GLbool8, (GlContext *gc)) \
  X(ShareContext, GLbool8, (GlContext *gc, GlContext *other)) \
  X(NotifyDestroyBuffers, void, (GlContext *gc)) \
  X(NotifyChangeBufferSize, GLbool8, (GlContext *gc, int32_t x, int32_t y, uint32_t width, uint32_t height)) \
  X(InitBuffers, void, (GlContext *gc)) \
  X(InitFnPtrs, void, (GlContext *gc)) \
  X(ApplyViewport, GLbool8, (GlContext *gc)) \
  X(ApplyScissor, GLbool8, (GlContext *gc)) \
  X(CheckViewport, void, (GlContext *gc)) \
  X(Flush, void, (GlContext *gc)) \
  X(Finish, void, (GlContext *gc)) \
  X(WaitIdle, void, (GlContext *gc))
// clang-format on

#define BACKEND_PROCEDURE_DECLARATION(Name, Ret, params) Ret Name params;
#define DECLARE_BACKEND_PROCEDURES() BACKEND_PROCEDURES(BACKEND_PROCEDURE_DECLARATION)

// Inside the device's namespace, in one of its sources: each row's procedure
// has the row's type, and the device defines it. A definition whose
// parameters differ from its row's is an overload beside the declared
// procedure: in this source its address cannot be taken, and in another the
// table of addresses below leaves the declared procedure undefined when the
// device's library is linked.
#define BACKEND_PROCEDURE_CHECK(Name, Ret, params) \
  static_assert(std::is_same_v<decltype(&Name), Ret(*) params>, #Name " is defined as its row declares it");
#define BACKEND_PROCEDURE_ADDRESS(Name, Ret, params) reinterpret_cast<const void *>(&Name),
#define CHECK_BACKEND_PROCEDURES()             \
  BACKEND_PROCEDURES(BACKEND_PROCEDURE_CHECK) \
  [[gnu::used]] const void *const kBackendProcedures[] = {BACKEND_PROCEDURES(BACKEND_PROCEDURE_ADDRESS)};

// The window hook each attached thread has, by thread, and the hooks the
// platform would not take off the chain when their thread was detached.
// Such a hook still calls into the driver (whose code the loader then keeps):
// its thread adopts it again at its next attachment instead of installing a
// second one, and until then it passes every message on as its own.
#pragma once

#include "platform/gdi.h"

namespace wgl {
// `hook` was installed for `thread`.
void RememberHook(DWORD thread, HHOOK hook);
// `hook` was taken off the chain.
void ForgetHook(HHOOK hook);
// `hook` stays on the chain although its thread was detached.
void HookLeftOnChain(HHOOK hook);
// The hook left on the chain for `thread`, now in use again; none when
// there is none.
HHOOK AdoptLeftHook(DWORD thread);
// The hook left on the chain for `thread`; none when there is none.
HHOOK LeftHookOf(DWORD thread);
}  // namespace wgl

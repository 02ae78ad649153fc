// The screen surface's lock: one for the process, ordering every front
// buffer's taking and letting go of the screen's one primary surface with
// the surface's making again, so that it is made again once and no window
// reaches it after its last holder let it go. It is taken inside a
// drawable's lock and its buffers' locks, never the other way round; under
// it only DirectDraw is called and messages are written
// (core/s_scoped_lock.h).
#pragma once

void __wglLockScreenSurface(void);
void __wglUnlockScreenSurface(void);

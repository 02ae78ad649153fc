// At exit (from a callback, or when the main loop ends the run) every window
// is destroyed and its context released before the loader says goodbye to
// the driver, so a program ends the same way however it ends.
#pragma once

void GlutInstallTeardown();

// A GLUT header that reaches past the desktop into the platform's test
// controls: the check must refuse this tree.
#pragma once
#include "platform/control.h"

// The pixel format the SiS device's window tests draw with: double-buffered
// 16-bit RGBA with a 16-bit depth buffer, chosen, described and set.
#pragma once

#include "platform/vlxdesktop.h"

// False when no such format could be chosen, described or set on hdc
// (GetLastError tells which call refused); *got is what was set.
inline bool SetDepthFormat16(HDC hdc, PIXELFORMATDESCRIPTOR *got) {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 16;
  wanted.cDepthBits = 16;
  wanted.iLayerType = PFD_MAIN_PLANE;
  *got = PIXELFORMATDESCRIPTOR{};
  const int format = ChoosePixelFormat(hdc, &wanted);
  return format != 0 && DescribePixelFormat(hdc, format, sizeof *got, got) &&
         SetPixelFormat(hdc, format, got);
}

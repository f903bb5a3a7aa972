#pragma once

// What the camera-module viewer's image view and histogram share: the highlight request and
// the 17 level colours (levels 0 to 15 from dark blue to red, then the histogram header's pink).
#include "win/messages.h"
#include "win/types.h"

// wParam the level (0 to 15), lParam 1 to highlight its pixels, 0 to stop.
constexpr UINT WM_CCM_HIGHLIGHT_LEVEL = WM_APP + 501;

inline constexpr COLORREF kCcmLevelColours[17] = {
    0x400000, 0x7F0000, 0xBF0000, 0xFF0000, 0xFF3300, 0xFF6600, 0xFF9900, 0xFFCC00, 0xFFFF00,
    0x00FF00, 0x00FFFF, 0x00CCFF, 0x0099FF, 0x0066FF, 0x0033FF, 0x0000FF, 0xCC99FF,
};

// The common base of the viewer's child panels; it carries nothing.
class CcmViewCommon {};

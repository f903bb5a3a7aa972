#pragma once

// A control's own point-size copy of the font it shows, shared by the custom controls that let
// their user choose a text size.
#include "win/cwnd.h"
#include "win/gdi_classes.h"

// Sizes of 0 or less are ignored and larger ones capped at maxPoints; nothing happens when the
// control has no font. The control's current font is copied at the new size into `own` (which
// replaces what `own` held) and set on the control with redraw.
void SetControlPointSize(CWnd& control, CFont& own, int points, int maxPoints);

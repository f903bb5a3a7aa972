#pragma once

// Where the small tool windows opened through the hub (the factory-settings window, the
// calibration panel) appear: where the last one of their kind was when it closed, or, the first
// time in a run, 300 pixels from the left and a quarter of the desktop's height less 300 down.
#include "app/window_not_placed.h"
#include "win/cwnd.h"

// Moves the window to its place without resizing it and shows it.
void PlaceToolWindow(CWnd& window, const POINT& remembered);
// Keeps the window's top-left corner for the next window of its kind.
void RememberToolWindowPlace(const CWnd& window, POINT& remembered);

#pragma once

// The marker a window's remembered top-left corner holds until a window of its kind has closed in
// this run: the next window then opens at its default place. One value for every window, so that
// a remembered corner is never mistaken for a real one.
constexpr int kWindowNotPlaced = -1234;

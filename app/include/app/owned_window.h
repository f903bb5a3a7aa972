#pragma once

// A window object a window owns (its panels): deleted through the layer, which waits while a
// handler of the window is still running in a nested loop.
#include <memory>

#include "win/cwnd.h"

struct WindowObjectDeleter {
  void operator()(CWnd* window) const { plat::deleteWindowObject(window); }
};

template <class T>
using OwnedWindow = std::unique_ptr<T, WindowObjectDeleter>;

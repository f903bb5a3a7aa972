#pragma once

// How the hub makes the window of each of its slots. app/ never names the window classes of
// tools/ and tuning/: the program fills this table at start-up (programs/hub_windows.cpp), and a
// slot nobody filled gets a placeholder window of the slot's template (hub_placeholder.h).
//
// To put a window class into its slot, add one line to the program's table:
//   SetHubWindowFactory(HUB_SLOT_WAVE_VIEW, MakeHubWindowFactory<CSensorWaveViewDlg>());
// The class needs a constructor (device, parent) or, for the first windows (slots 0 and 12),
// (parent), and a Create(parent) or, for the sensor-adjust window, Create(parent, autoOpen).
#include <concepts>
#include <functional>

#include "win/cwnd.h"

class CTouchDevBase;

struct HubWindowFactory {
  // Builds the object, not yet its window. The device is null for the first windows.
  std::function<CWnd*(CTouchDevBase* device, CWnd* hub)> construct;
  // Makes its window; parent is null or the hub, autoOpen the sensor-adjust window's flag.
  std::function<BOOL(CWnd& window, CWnd* parent, BOOL autoOpen)> create;
};

template <class T>
HubWindowFactory MakeHubWindowFactory() {
  HubWindowFactory factory;
  factory.construct = [](CTouchDevBase* device, CWnd* hub) -> CWnd* {
    if constexpr (std::constructible_from<T, CTouchDevBase*, CWnd*>) {
      return new T(device, hub);
    } else {
      return new T(hub);
    }
  };
  factory.create = [](CWnd& window, CWnd* parent, BOOL autoOpen) -> BOOL {
    auto& typed = static_cast<T&>(window);
    if constexpr (requires { typed.Create(parent, autoOpen); }) {
      return typed.Create(parent, autoOpen);
    } else {
      return typed.Create(parent);
    }
  };
  return factory;
}

// Replaces the factory of a slot (0 to 15).
void SetHubWindowFactory(int slot, HubWindowFactory factory);
// The slot's factory: what was set, else the slot's placeholder.
const HubWindowFactory& GetHubWindowFactory(int slot);
// Every slot back to its placeholder.
void ResetHubWindowFactories();

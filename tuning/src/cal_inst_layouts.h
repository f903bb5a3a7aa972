#pragma once

// The instruction panel's layout per state: its colours, its size and where each control goes.
#include <optional>
#include <vector>

#include "tuning/cal_inst_child_dlg.h"
#include "win/types.h"

struct CalInstItem {
  int id;
  int x, y, w, h;
  UINT textId;  // 0: the control keeps its text
  bool show;    // false: placed only; shown later by the readout, countdown or detail text
};

struct CalInstLayout {
  COLORREF background;
  std::optional<COLORREF> accent;  // none: the accent stays as it was
  SIZE size;
  std::vector<CalInstItem> items;
};

// The layout of every state that shows the panel (none for kPanelHidden and unknown numbers).
std::optional<CalInstLayout> CalInstLayoutFor(CCalInstChildDlg::PanelState state);

#include "app/control_font.h"

#include <algorithm>

void SetControlPointSize(CWnd& control, CFont& own, int points, int maxPoints) {
  if (points <= 0) return;
  points = std::min(points, maxPoints);
  CFont* current = control.GetFont();
  if (!current) return;
  LOGFONTW description{};
  current->GetLogFont(&description);
  description.lfHeight = points * 10;  // tenths of a point, as the point-font call reads it
  // The control may be showing `own` now: the copy is set before the old font is let go.
  CFont sized;
  if (!sized.CreatePointFontIndirect(&description)) return;
  control.SetFont(&sized, TRUE);
  own.DeleteObject();
  own.Attach(sized.Detach());
}

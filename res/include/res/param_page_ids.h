#pragma once

// The controls every parameter page template shares (CParamPage): the camera title and the
// "Update Configuration File" box. Each page's own controls are in its <page>_ids.h.
namespace res::param_page {
enum : int {
  kTitle = 1007,
  kConfigBox = 1024,
};
}  // namespace res::param_page

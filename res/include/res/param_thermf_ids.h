#pragma once

// The therm parameter page (CParamThermfChildDlg).
namespace res::param_thermf {
enum : int {
  kTemplate = 145,
  kText = 1209,
  kReadWork = 1210,
};
}  // namespace res::param_thermf

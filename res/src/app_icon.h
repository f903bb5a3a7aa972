#pragma once

namespace res {

// The application icon (128) of both programs.
void InstallAppIcon();

}  // namespace res

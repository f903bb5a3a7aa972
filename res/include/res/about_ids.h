#pragma once

// The monitor window's About box (CAboutDlg).
namespace res::about {
enum : int {
  kTemplate = 100,
  kVersionText = 1189,
  kCommentText = 1190,
};
}  // namespace res::about

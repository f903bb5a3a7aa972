#pragma once

// The small message dialog (CMessageDialogKw1); its button is IDOK.
namespace res::message_dialog_kw1 {
enum : int {
  kTemplate = 200,
  kText = 1248,
};
}  // namespace res::message_dialog_kw1

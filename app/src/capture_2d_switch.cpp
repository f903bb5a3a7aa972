/*
 * Switching on selects 2-D window capture; switching off asks the main window to close the 2-D
 * image and adjust-debug-2 windows, then selects line capture.
 */
#include "app/capture_2d_switch.h"

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"

void SwitchCapture2D(CTouchDevBase& device, int on) {
  if (on) {
    device.SetCaptureMode(kCapture2DWindow, 1);
    return;
  }
  CMsgThrower::PostToMain(WM_HUB_CLOSE_2D_IMAGE, 0, 0);
  CMsgThrower::PostToMain(WM_HUB_CLOSE_ADJUST_DEBUG2, 0, 0);
  device.SetCaptureMode(kCaptureLines, 1);
}

// The device's frame pipe, its 10 ms poll with the link check, and the switch to WinUSB streaming.
#include "device/frame_format.h"
#include "device/touch_dev_base.h"
#include "variant/build_variant.h"
#include "win/sound.h"
#include "win/time.h"

// Called by SetWinUsbMode whenever a reopen it needs does not succeed.
void CTouchDevBase::RefusalBeep() {
  Beep(kRefusalBeepHz, kRefusalBeepMs);
}

// ---- WinUSB pipe and frames ----

OpenResult CTouchDevBase::OpenWinUsb(const GUID* guid) {
  // An existing pipe counts as connected and is kept, so SetWinUsbMode resets m_pipe itself when
  // it needs a freshly opened one.
  if (m_pipe) return kOpenConnected;
  auto pipe = std::make_unique<CWinUsbPipe>(*guid);
  // With a HID link, the pipe must belong to the same device (vendor, product, version and
  // serial); without one, the first WinUSB interface found is taken.
  const int opened =
      m_link ? pipe->OpenMatching(m_link->GetAttributes(), m_link->GetSerial()) : pipe->OpenFirst();
  if (opened != CWinUsbPipe::kOpened) return kOpenNoWinUsb;
  // m_pipe is set only after a successful open, so a failed open leaves the device without a pipe.
  m_pipe = std::move(pipe);
  return kOpenConnected;
}

bool CTouchDevBase::ReadBulk(BYTE* buffer, DWORD& length) {
  // Without a pipe the read fails and length keeps the capacity it came in with.
  return m_pipe && m_pipe->Read(buffer, length);
}

void CTouchDevBase::SplitWavePacket2(const BYTE* frame, BYTE* line0, BYTE* line1) const {
  frame::SplitTwoCameraFrame(*m_pSpec, m_capabilities.lineLayout, frame, line0, line1);
}

void CTouchDevBase::SplitWavePacket4(const BYTE* frame, DWORD received,
                                     BYTE* const lines[kMaxCameras]) const {
  frame::SplitFourCameraFrame(*m_pSpec, frame, received, lines);
}

void CTouchDevBase::SplitFrame(const BYTE* frame, DWORD received, BYTE* const lines[kMaxCameras]) const {
  // The sequential layout spreads up to four camera lines over the frame and needs the received
  // length; any other layout fills only lines[0] and lines[1].
  if (m_capabilities.lineLayout == frame::LineLayout::kSequential) {
    SplitWavePacket4(frame, received, lines);
  } else {
    SplitWavePacket2(frame, lines[0], lines[1]);
  }
}

// ---- Poll ----

void CTouchDevBase::OnPollTimer() {
  // Once the device is lost, the poll neither checks the link nor reads frames.
  if (IsLost()) return;
  // The link is checked at most once per kLinkCheckMs. A success resets the failure count; each
  // failure drops the links, and kLinkFailuresLost failures in a row throw the lost event and end
  // this poll.
  if (m_linkCheckClock.HasElapsed(kLinkCheckMs)) {
    if (CheckLink()) {
      m_linkFailures = 0;
    } else {
      DeleteLinks();
      if (++m_linkFailures >= kLinkFailuresLost) {
        ThrowDeviceEvent(EBC_DEV_LOST);
        return;
      }
    }
  }
  // Frames are read only in the capture modes from kCaptureLevelMonitor to kCapture2DWindow, and
  // only once a frame buffer exists.
  if (m_captureMode < kCaptureLevelMonitor || m_captureMode > kCapture2DWindow || !m_frameBuffer) return;
  // On entry received is the most the read may return; on success it becomes the byte count
  // actually read.
  DWORD received = m_pFrameSizes->receive;
  // A failed or timed-out read, or a frame with nothing beyond its header, is dropped without
  // further action.
  if (!ReadBulk(m_frameBuffer.get(), received) || received <= frame::kHeaderSize) return;
  switch (frame::FrameType(m_frameBuffer.get())) {
    case frame::kTypeCameraLines:
      HandleLineFrame(received);
      break;
    case frame::kTypeReferenceLines:
      HandleReferenceFrame(received);
      break;
    case frame::kTypeTiming:
      frame::CheckTimingFrame(m_frameBuffer.get(), received);
      break;
    default:
      break;
  }
}

void CTouchDevBase::HandleLineFrame(DWORD received) {
  // Frames of any size other than a line frame or a status frame are ignored.
  if (received != m_pFrameSizes->lineFrame && received != m_pFrameSizes->statusFrame) return;
  const BYTE* frame = m_frameBuffer.get();
  BYTE* live[kMaxCameras] = {m_waveBuffer[0].get(), m_waveBuffer[1].get(), m_waveBuffer[2].get(),
                             m_waveBuffer[3].get()};
  SplitFrame(frame, received, live);
  // Clamped so that the loops below never index past the four live buffers.
  const int cameras = GetCameraCount() < kMaxCameras ? GetCameraCount() : kMaxCameras;

  // Row number 0 for both cameras 0 and 1 marks a frame of 1D lines. These lines are calculated
  // and then broadcast per camera; any other frame is taken as 2D rows.
  if (frame::RowNumber(frame, 0) == 0 && frame::RowNumber(frame, 1) == 0) {
    // Builds without the PC-calculation switch always calculate; other builds calculate only while
    // m_pcCalcEnabled is set.
    if (!kHasPcCalcEnable || m_pcCalcEnabled) {
      BYTE* reference[kMaxCameras] = {m_refBuffer[0].get(), m_refBuffer[1].get(), m_refBuffer[2].get(),
                                      m_refBuffer[3].get()};
      ProcessCalcFrame(*m_pSpec, live, reference, m_calcParams, m_calibration, m_cameraGeom, m_cameraSide,
                       m_calcWork, m_lastOutput, m_calcResult);
    }
    for (int c = 0; c < cameras; ++c) {
      BroadcastEvent record;
      record.device = this;
      record.camera = c;
      record.line = 0;
      record.status[0] = frame[frame::kStatusByte + c];
      // Each camera has four status bytes after kStatusBytes; camera 2, for example, reads
      // kStatusBytes + 8 to kStatusBytes + 11.
      for (int i = 0; i < 4; ++i) record.status[1 + i] = frame[frame::kStatusBytes + 4 * c + i];
      record.data = live[c];
      Throw(EBC_DEV_GOT_2D1D_LINES, &record);
    }
    return;
  }

  // A frame of 2D rows: not calculated; it may carry the light-line status of one camera.
  int camera = 0;
  LightLineStatus status{};
  // Only status-sized frames are searched, and ReadLightLineStatus decides which camera the status
  // belongs to.
  if (received == m_pFrameSizes->statusFrame && frame::ReadLightLineStatus(*m_pSpec, frame, camera, status)) {
    m_lightLineStatus[camera] = status;
  }
  for (int c = 0; c < cameras; ++c) {
    const BYTE row = frame::RowNumber(frame, c);
    // Row 0 means this camera sent no 2D row in this frame.
    if (row == 0) continue;
    BroadcastEvent record;
    record.device = this;
    record.camera = c;
    record.line = row;
    record.data = live[c];
    Throw(EBC_DEV_GOT_SINGLE_LINE, &record);
  }
}

void CTouchDevBase::HandleReferenceFrame(DWORD received) {
  // A reference frame is accepted only at exactly the line-frame size; it overwrites the reference
  // buffers before the event is thrown.
  if (received != m_pFrameSizes->lineFrame) return;
  BYTE* reference[kMaxCameras] = {m_refBuffer[0].get(), m_refBuffer[1].get(), m_refBuffer[2].get(),
                                  m_refBuffer[3].get()};
  SplitFrame(m_frameBuffer.get(), received, reference);
  ThrowDeviceEvent(EBC_DEV_GOT_REF_LINES);
}

// ---- Link check and streaming switch ----

bool CTouchDevBase::CheckLink() {
  // While a mode switch is in progress, the link is reported as alive so that the poll does not
  // drop links that are being reopened.
  if (m_busy) return true;
  // Recent successful traffic within kLinkAliveMs makes the ping unnecessary.
  if (m_link && m_link->GetMsSinceLastSuccess() <= kLinkAliveMs) return true;
  const DeviceCommand ping;
  return SendCommand(ping.data());
}

bool CTouchDevBase::RequestLevelMonitor() {
  DeviceCommand command;
  command.Init(DeviceCommand::kLevelTrackingMonitor, 0);
  return SendCommand(command.data());
}

OpenResult CTouchDevBase::SetWinUsbMode(int on) {
  const BYTE wanted = on ? 1 : 0;
  BYTE answer[kPacketSize];
  // If the sensor already reports the wanted mode in answer[2], no switch command is sent. Off
  // then needs nothing more; on reopens the pipe from scratch.
  if (QueryParam(answer, kStreamModeCode, 0, kCameraCommon, 0) && answer[2] == wanted) {
    if (!on) return kOpenConnected;
    m_pipe.reset();
    if (OpenWinUsb(m_pWinUsbGuid) != kOpenConnected) {
      RefusalBeep();
      return kOpenNoWinUsb;
    }
    return kOpenConnected;
  }

  // Keeps CheckLink reporting the link as alive until the reopen below has finished.
  m_busy = 1;
  DeviceCommand command;
  command.InitAddressed(kStreamModeCode, 0, kCameraCommon, 0);
  command.bytes[2] = wanted;
  // The send result is ignored; the reopen attempts below decide the outcome.
  SendCommand(command.data());
  DeleteLinks();
  // The sensor drops off the bus and comes back with the other interfaces.
  Sleep(kReenumerationMs);

  // HID is reopened first, with retries; WinUSB is opened only when switching on and only after
  // HID has come back.
  OpenResult result = kOpenNoHid;
  for (int attempt = 0; attempt < kHidReopenAttempts; ++attempt) {
    if (OpenHid() == kOpenConnected) {
      result = kOpenConnected;
      break;
    }
    Sleep(kReopenPauseMs);
  }
  if (result != kOpenConnected) {
    RefusalBeep();
  } else if (on) {
    result = kOpenNoWinUsb;
    for (int attempt = 0; attempt < kWinUsbReopenAttempts; ++attempt) {
      if (OpenWinUsb(m_pWinUsbGuid) == kOpenConnected) {
        result = kOpenConnected;
        break;
      }
      Sleep(kReopenPauseMs);
    }
    if (result != kOpenConnected) RefusalBeep();
  }
  // Cleared on every path that set it, whether the reopen succeeded or not.
  m_busy = 0;
  return result;
}

/*
 * Finds the GDI+ image encoder for a MIME type, and brings a window to the foreground by briefly
 * joining its thread's input to the foreground thread's.
 */
#include "device/desktop_helpers.h"

#include <memory>
#include <new>
#include <string_view>

#include "win/window.h"

int GetEncoderClsid(LPCWSTR mimeType, CLSID& clsid) {
  UINT count = 0;
  UINT size = 0;
  GdipGetImageEncodersSize(&count, &size);
  if (size == 0 || !mimeType) return -1;
  // The GDI+ buffer holds the codec array and the strings it points into, so it is size bytes
  // rather than count entries.
  std::unique_ptr<BYTE[]> storage(new (std::nothrow) BYTE[size]);
  if (!storage) return -1;
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.get());
  if (GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType && std::u16string_view(encoders[i].MimeType) == mimeType) {
      clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ForceForeground(HWND window) {
  if (!IsWindow(window)) return;
  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const DWORD ownThread = GetWindowThreadProcessId(window, nullptr);
  // Joining input lets SetForegroundWindow act on behalf of the foreground thread; the detach
  // undoes it.
  AttachThreadInput(ownThread, foregroundThread, TRUE);
  SetForegroundWindow(window);
  AttachThreadInput(ownThread, foregroundThread, FALSE);
}

// XDisplay's pictures: what the screen shows, read back from the server, and saved for a person.

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <thread>

#include "x_display_state.h"

namespace test_support {
namespace {

// One colour channel of a pixel, scaled to 8 bits whatever the visual's mask.
int channel(unsigned long pixel, unsigned long mask) {
  // A channel the visual lacks reads as 0. For a red mask of 0xF800, the shift is 11 and top is
  // 31, so a value of 31 maps to 255 and 16 maps to 131.
  if (mask == 0) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const unsigned long top = mask >> std::countr_zero(mask);
  return static_cast<int>(value * 255 / top);
}

QImage captureRect(const XDisplayState& state, int x, int y, int width, int height) {
  // Clips the request to the screen: a window partly off screen yields only its visible part, and
  // one wholly off screen yields a null image.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, state.options.width),
            bottom = std::min(y + height, state.options.height);
  if (right <= left || bottom <= top) return {};
  XImage* image = XGetImage(state.display, state.root, left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  // A failed request returns null, and the ignoreError handler keeps the failure from ending the
  // test.
  if (!image) return {};
  // Format_RGB32 has no alpha, so pictures compare by colour alone.
  QImage result(right - left, bottom - top, QImage::Format_RGB32);
  for (int row = 0; row < result.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(row));
    for (int column = 0; column < result.width(); ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      line[column] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                          channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return result;
}

}  // namespace

QImage XDisplay::capture() const {
  return captureRect(*state_, 0, 0, state_->options.width, state_->options.height);
}

QImage XDisplay::capture(const XWindowInfo& window) const {
  return captureRect(*state_, window.x, window.y, window.width, window.height);
}

std::optional<QImage> XDisplay::waitForCapture(const XWindowInfo& window,
                                               const std::function<bool(const QImage&)>& match,
                                               std::chrono::milliseconds timeout) const {
  // Captures every 50 ms until match accepts a picture and returns that same picture; it captures
  // at least once, even with a zero timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    QImage picture = capture(window);
    if (match(picture)) return picture;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void XDisplay::savePng(const QImage& image, const std::string& fileName) const {
  const std::filesystem::path folder = TEST_ARTIFACT_FOLDER;
  std::error_code error;
  // A failure to create the folder is ignored here; it shows up as the failed save below, which
  // throws.
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path file = folder / fileName;
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("XDisplay: cannot write " + file.string());
}

}  // namespace test_support

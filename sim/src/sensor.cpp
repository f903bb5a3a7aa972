/*
 * Simulates a USB touch sensor that a host reaches through HID feature reports and a WinUSB
 * interface with one bulk pipe. All state sits behind mutex_ and follows the platform clock:
 * catchUp applies timed events that have fallen due, and nextEvent tells the clock's wake source
 * when the next one comes. Public queries first call sync, which catches up and calls the presence
 * listener when either interface appeared or vanished. Feature reports go to handlePacket,
 * readPipe waits on the clock until takeFrame yields a frame, and every exchange is logged in
 * traffic_.
 */
#include "sim/sensor.h"

#include <algorithm>

#include "plat/clock.h"

namespace sim {
namespace {

std::u16string defaultProduct(int model) {
  // The model number becomes one character counted from '0', so only models 0 to 9 give a digit.
  return u"Touch Sensor M" + std::u16string(1, static_cast<char16_t>(u'0' + model));
}

// Writes v little-endian, low byte first, as USB descriptors need.
void put16(std::vector<std::uint8_t>& d, std::size_t at, std::uint16_t v) {
  d[at] = static_cast<std::uint8_t>(v & 0xFF);
  d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A USB string descriptor: total length, descriptor type 3, then the UTF-16 code units
// little-endian.
std::vector<std::uint8_t> stringDescriptor(const std::u16string& text) {
  std::vector<std::uint8_t> d(2 + 2 * text.size());
  d[0] = static_cast<std::uint8_t>(d.size());
  d[1] = 3;
  for (std::size_t i = 0; i < text.size(); ++i) put16(d, 2 + 2 * i, text[i]);
  return d;
}

}  // namespace

Sensor::Sensor(SensorConfig config) : Sensor(config, FlashPages(config.model, config.flashFile)) {}

// Members are initialised in declaration order, and later initialisers read model_ and config_, so
// this works only if the members are declared in this list's order; config is read only through
// config_ once moved.
Sensor::Sensor(SensorConfig config, FlashPages flash)
    : model_(modelInfo(config.model)),
      config_(std::move(config)),
      powerOn_(powerOnSettings(model_)),
      working_(powerOn_),
      flash_(std::move(flash)),
      noise_(config_.seed) {
  if (config_.product.empty()) config_.product = defaultProduct(model_.id);
  // Power-on loads whatever the flash keeps.
  for (int page = 0; page < 4; ++page)
    if (flash_.holds(page)) flash_.load(page, working_, powerOn_);
  // The clock calls this to apply events that fell due and learn when to wake it next, so timed
  // events happen even when nobody polls.
  wakeSource_ = plat::clock().addWakeSource([this]() -> std::optional<plat::Clock::Micros> {
    const auto now = plat::clock().now();
    std::lock_guard lock(mutex_);
    catchUp(now);  // an interface that came back is announced by the next look at the sensor
    return nextEvent(now);
  });
  // The first frame is due at once.
  nextFrameDue_ = plat::clock().now();
}

// Removes the callback that captures this, so the clock never calls into a destroyed sensor.
Sensor::~Sensor() {
  plat::clock().removeWakeSource(wakeSource_);
}

FlashPages Sensor::flashPages() const {
  std::lock_guard lock(mutex_);
  return flash_;
}

// sync runs before the lock is taken because notifyPresence takes mutex_ itself and calls the
// listener outside it.
SensorSettings Sensor::settings() const {
  sync();
  std::lock_guard lock(mutex_);
  return working_;
}

int Sensor::captureMode() const {
  std::lock_guard lock(mutex_);
  return captureMode_;
}

int Sensor::streamMode() const {
  sync();
  std::lock_guard lock(mutex_);
  return streamMode_;
}

bool Sensor::reenumerating() const {
  sync();
  std::lock_guard lock(mutex_);
  return reenumerationEnd_.has_value();
}

void Sensor::requestReferenceFrame() {
  std::lock_guard lock(mutex_);
  referenceRequested_ = true;
}

void Sensor::setPresenceListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  presenceListener_ = std::move(listener);
  // The current presence becomes the baseline, so the listener hears only later changes.
  lastPresence_ = {hidPresentLocked(), winUsbPresentLocked()};
}

// Each pending time is cleared once reached, so its effect is applied only once.
void Sensor::catchUp(Micros now) {
  if (faults_.unplugAtUs && now >= *faults_.unplugAtUs) {
    faults_.unplugAtUs.reset();
    // An unplug stays in force from then on.
    faults_.unplugged = true;
  }
  if (reenumerationEnd_ && now >= *reenumerationEnd_) {
    reenumerationEnd_.reset();
    streamMode_ = pendingStreamMode_;
    // Frame timing restarts from the moment the new mode takes effect.
    nextFrameDue_ = now;
  }
  if (flashDone_ && now >= *flashDone_) {
    flashDone_.reset();
    // A stuck-flash fault leaves the busy flag set after the write time ends.
    flashBusy_ = faults_.flashStuck;
  }
  if (initDone_ && now >= *initDone_) {
    initDone_.reset();
    finishLightLineInit();
  }
}

// Only times after now count; anything already due is expected to have been applied by catchUp
// first.
std::optional<Sensor::Micros> Sensor::nextEvent(Micros now) const {
  std::optional<Micros> next;
  const auto consider = [&](std::optional<Micros> t) {
    if (t && *t > now && (!next || *t < *next)) next = t;
  };
  consider(reenumerationEnd_);
  consider(flashDone_);
  consider(initDone_);
  consider(faults_.unplugAtUs);
  if (framesFlowing()) {
    // interval is in milliseconds, raised to at least 1 so the period is never zero.
    const Micros period = plat::millis(std::max<std::uint16_t>(working_.interval, 1));
    Micros due = nextFrameDue_;
    // Missed periods are skipped, e.g. due 100 ms, now 250 ms, period 40 ms: 150/40 is 3, plus 1
    // gives 4 periods, so the next frame is at 260 ms.
    if (due <= now) due += ((now - due) / period + 1) * period;
    consider(due);
  }
  return next;
}

// Frames come only over WinUSB, in capture modes 2 to 4, when no frame fault is set.
bool Sensor::framesFlowing() const {
  return winUsbPresentLocked() && captureMode_ >= 2 && captureMode_ <= 4 && !faults_.noFrames &&
         !faults_.pipeError;
}

bool Sensor::hidPresentLocked() const {
  // HID disappears while absent, unplugged or re-enumerating; a fault also hides it in stream mode
  // 1.
  if (faults_.absent || faults_.unplugged || reenumerationEnd_) return false;
  return !(faults_.hidMissingAfterReenumeration && streamMode_ == 1);
}

bool Sensor::winUsbPresentLocked() const {
  // The WinUSB interface exists only in stream mode 1.
  if (faults_.absent || faults_.unplugged || reenumerationEnd_ || streamMode_ != 1) return false;
  return !faults_.winUsbMissingAfterReenumeration;
}

void Sensor::sync() const {
  // The sensor's state follows the clock: every look at it first brings it up to now and
  // announces an interface that came or went. A Sensor is never itself const; only the device
  // interface's read-only functions see it so.
  const_cast<Sensor*>(this)->notifyPresence();
}

// The listener is copied under the lock and called after it is released, so it may call back into
// the sensor.
void Sensor::notifyPresence() {
  std::function<void()> listener;
  {
    std::lock_guard lock(mutex_);
    catchUp(plat::clock().now());
    const std::pair<bool, bool> presence{hidPresentLocked(), winUsbPresentLocked()};
    if (presence == lastPresence_) return;
    lastPresence_ = presence;
    listener = presenceListener_;
  }
  if (listener) listener();
}

plat::UsbDeviceIdentity Sensor::identity() const {
  plat::UsbDeviceIdentity id;
  id.vendorId = model_.vendorId;
  // A configured product id overrides the model's.
  id.productId = config_.productId.value_or(model_.productId);
  id.release = config_.release;
  id.manufacturer = config_.manufacturer;
  id.product = config_.product;
  id.serial = config_.serial;
  return id;
}

bool Sensor::hidPresent() const {
  sync();
  std::lock_guard lock(mutex_);
  return hidPresentLocked();
}

bool Sensor::winUsbPresent() const {
  sync();
  std::lock_guard lock(mutex_);
  return winUsbPresentLocked();
}

bool Sensor::setFeature(std::span<const std::uint8_t> report) {
  sync();
  bool ok = false;
  {
    std::lock_guard lock(mutex_);
    const Micros now = plat::clock().now();
    catchUp(now);
    TrafficRecord record{TrafficKind::SetFeature, now};
    // Byte 0 is the report id; up to eight following bytes are logged even when the report is
    // rejected.
    for (std::size_t i = 0; i < 8 && i + 1 < report.size(); ++i) record.packet[i] = report[i + 1];
    // A valid report has report id 0 and at least the id plus an 8-byte packet.
    ok = hidPresentLocked() && report.size() >= 9 && report[0] == 0;
    record.ok = ok;
    traffic_.add(record);
    if (ok) handlePacket(record.packet, now);
  }
  // A packet may start re-enumeration or other changes, so presence is checked again and
  // announced.
  notifyPresence();
  return ok;
}

bool Sensor::getFeature(std::span<std::uint8_t> report) {
  sync();
  std::lock_guard lock(mutex_);
  const Micros now = plat::clock().now();
  catchUp(now);
  TrafficRecord record{TrafficKind::GetFeature, now};
  const bool ok = hidPresentLocked() && report.size() >= 9 && report[0] == 0 && !answerSilent_;
  if (ok) {
    // Returns the answer to the last query; when none is stored, the host reads eight zero bytes.
    record.packet = answer_.value_or(Packet{});
    std::copy(record.packet.begin(), record.packet.end(), report.begin() + 1);
  }
  record.ok = ok;
  traffic_.add(record);
  return ok;
}

std::optional<std::vector<std::uint8_t>> Sensor::descriptor(std::uint8_t type, std::uint8_t index,
                                                            std::uint16_t /*languageId*/) const {
  sync();
  std::lock_guard lock(mutex_);
  TrafficRecord record{TrafficKind::Descriptor, plat::clock().now()};
  record.packet[0] = type;
  record.packet[1] = index;
  std::optional<std::vector<std::uint8_t>> out;
  // Descriptors are served only through the WinUSB interface; anything else yields nothing.
  if (winUsbPresentLocked()) {
    if (type == 1 && index == 0) {
      // An 18-byte device descriptor: USB 2.0, 64-byte control packets, strings 1 and 2 for
      // manufacturer and product, 3 for the serial or 0 without one, and one configuration.
      std::vector<std::uint8_t> d(18, 0);
      d[0] = 18;
      d[1] = 1;
      put16(d, 2, 0x0200);
      d[7] = 64;
      const auto id = identity();
      put16(d, 8, id.vendorId);
      put16(d, 10, id.productId);
      // The identity-mismatch fault reports a release one higher than identity().
      put16(d, 12, static_cast<std::uint16_t>(id.release + (faults_.identityMismatch ? 1 : 0)));
      d[14] = 1;
      d[15] = 2;
      d[16] = config_.serial.empty() ? 0 : 3;
      d[17] = 1;
      out = d;
    } else if (type == 3) {
      std::optional<std::vector<std::uint8_t>> s;
      // String 0 is the language list, with the single id 0x0409.
      if (index == 0) s = std::vector<std::uint8_t>{4, 3, 0x09, 0x04};
      if (index == 1) s = stringDescriptor(config_.manufacturer);
      if (index == 2) s = stringDescriptor(config_.product);
      if (index == 3 && !config_.serial.empty())
        s = stringDescriptor(faults_.serialMismatch ? config_.serial + u"X" : config_.serial);
      // The malformed fault makes the length byte one short of the real size.
      if (s && faults_.malformedStringDescriptor) (*s)[0] = static_cast<std::uint8_t>((*s)[0] - 1);
      out = s;
    }
  }
  record.ok = out.has_value();
  record.length = out ? static_cast<std::uint32_t>(out->size()) : 0;
  traffic_.add(record);
  return out;
}

std::optional<plat::UsbPipeInfo> Sensor::pipe(std::uint8_t alternateSetting, std::uint8_t index) const {
  sync();
  std::lock_guard lock(mutex_);
  // Only pipe 0 of alternate setting 0 exists; its address 0x81 is endpoint 1 IN, and a fault
  // gives the OUT address 0x01.
  if (!winUsbPresentLocked() || alternateSetting != 0 || index != 0) return std::nullopt;
  return plat::UsbPipeInfo{2, static_cast<std::uint8_t>(faults_.pipeNotBulkIn ? 0x01 : 0x81), 512, 0};
}

plat::UsbReadStatus Sensor::readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                                     std::uint32_t timeoutMs, std::uint32_t& transferred) {
  transferred = 0;
  auto& clock = plat::clock();
  const Micros start = clock.now();
  // A timeout of 0 means wait until something happens.
  const bool forever = timeoutMs == 0;
  const Micros deadline = start + plat::millis(timeoutMs);
  const auto log = [this](Micros now, bool ok, std::uint32_t length, std::uint16_t type) {
    TrafficRecord record{TrafficKind::ReadPipe, now};
    record.ok = ok;
    record.length = length;
    record.frameType = type;
    traffic_.add(record);
  };
  for (;;) {
    sync();
    std::optional<Micros> wait;
    {
      std::lock_guard lock(mutex_);
      const Micros now = clock.now();
      catchUp(now);
      // Reads fail at once when the device is gone, the pipe faulted, or the endpoint is not 0x81.
      if (faults_.unplugged || faults_.pipeError || endpoint != 0x81 || !winUsbPresentLocked()) {
        log(now, false, 0, 0);
        return plat::UsbReadStatus::Error;
      }
      if (auto frame = takeFrame(now)) {
        // A frame larger than the buffer is an overflow on a real bus: nothing partial arrives.
        if (frame->size() > buffer.size()) {
          log(now, false, 0, 0);
          return plat::UsbReadStatus::Error;
        }
        std::copy(frame->begin(), frame->end(), buffer.begin());
        transferred = static_cast<std::uint32_t>(frame->size());
        const std::uint16_t type =
            frame->size() >= 32 ? static_cast<std::uint16_t>((*frame)[30] | ((*frame)[31] << 8)) : 0;
        log(now, true, transferred, type);
        return plat::UsbReadStatus::Ok;
      }
      if (!forever && now >= deadline) {
        log(now, false, 0, 0);
        return plat::UsbReadStatus::Timeout;
      }
      wait = nextEvent(now);
      if (!wait && forever && clock.mode() == plat::ClockMode::Virtual) {
        // Nothing will ever arrive and nothing else can move the virtual clock while we wait.
        log(now, false, 0, 0);
        return plat::UsbReadStatus::Timeout;
      }
    }
    const Micros before = clock.now();
    // Sleeps until the deadline when one is set, otherwise until the next event or in 10 ms steps.
    const Micros until = !forever ? deadline : (wait ? *wait : before + plat::millis(10));
    clock.idleUntil(until);
    // A window timer that fell due while its own handler waits here holds the virtual clock
    // (it cannot fire before the read returns); a blocking read lets time pass all the same.
    if (clock.now() == before && until > before)
      clock.advance(std::min<Micros>(plat::millis(1), until - before));
  }
}

void Sensor::flushPipe(std::uint8_t /*endpoint*/) {
  sync();
  std::lock_guard lock(mutex_);
  const Micros now = plat::clock().now();
  catchUp(now);
  // Every queued frame is dropped, whichever endpoint is named.
  queued_.clear();
  traffic_.add({TrafficKind::FlushPipe, now, true});
}

}  // namespace sim

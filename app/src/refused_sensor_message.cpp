#include "app/refused_sensor_message.h"

#include "plat/device_bus_sensors.h"

CString RefusedSensorMessage() {
  const auto refused = plat::refusedSensor();
  if (!refused) return CString();
  const plat::RefusalLines lines = plat::refusalLines(*refused);
  return CString((lines.refused + u"\r\n" + lines.fix).c_str());
}

#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/sensor_wave_view_dlg.h"
#include "app/sensor_wave_view_q.h"
#include "programs/program_start.h"

// One line per slot whose window class exists; a slot without a line gets the placeholder
// window of its template. When a window class is ready, include its header and add:
//   SetHubWindowFactory(HUB_SLOT_<slot>, MakeHubWindowFactory<CClassName>());
void InstallHubWindows() {
  SetHubWindowFactory(HUB_SLOT_WAVE_VIEW, MakeHubWindowFactory<CSensorWaveViewDlg>());
  SetHubWindowFactory(HUB_SLOT_WAVE_VIEW_Q, MakeHubWindowFactory<CSensorWaveViewQ>());
}

/*
 * Stands in for hub windows by giving each slot a dialog template id, a class name and a close
 * request. When a placeholder is created and its carried template is missing, an English template
 * is registered first. That template has the class name as its caption and a label saying the
 * class is not built yet. Closing posts the slot's close request to the main window.
 * HubPlaceholderFactory wraps construction and creation of a slot's placeholder as a factory.
 */
#include "app/hub_placeholder.h"

#include <array>
#include <string>

#include "app/hub_messages.h"
#include "device/events.h"
#include "plat/dialog_template.h"
#include "res/all_line_view_ids.h"
#include "res/ccm_view_conn_ids.h"
#include "res/dbg_adjust2_ids.h"
#include "res/dbg_adjust_ids.h"
#include "res/dbg_calc_ids.h"
#include "res/factory_settings_ids.h"
#include "res/img_view_2d_ids.h"
#include "res/lumetra_ids.h"
#include "res/param_main_ids.h"
#include "res/quad_demo_view_ids.h"
#include "res/sensor_wave_view_ids.h"
#include "res/sensor_wave_view_q_ids.h"
#include "res/setting_panel_ids.h"
#include "res/touch_mon_ids.h"
#include "res/tuning_wiz_ids.h"
#include "res/xy_plot_ids.h"
#include "win/window.h"

namespace {

struct SlotWindow {
  int templateId;
  const char16_t* className;
  bool carried;  // whether the programs' resources have the template at all
};

// Indexed by slot, so the entries must stay in slot order, matching kRequests in
// HubSlotCloseRequest.
constexpr std::array<SlotWindow, HUB_SLOT_COUNT> kSlotWindows{{
    {res::lumetra::kTemplate, u"CLumetraDlg", true},
    {res::img_view_2d::kTemplate, u"C2DImgViewDlg", true},
    {res::sensor_wave_view::kTemplate, u"CSensorWaveViewDlg", true},
    {res::param_main::kTemplate, u"CParamMainDlg", true},
    {res::touch_mon::kTemplate, u"CTouchMonDlg", true},
    {res::dbg_adjust::kTemplate, u"CDbgAdjustDlg", false},
    {res::setting_panel::kTemplate, u"CSettingPanelDlg", true},
    {res::factory_settings::kTemplate, u"CFactorySettingsDlg", true},
    {res::dbg_calc::kTemplate, u"CDbgCalcDlg", true},
    {res::xy_plot::kTemplate, u"CXYPlotDlg", true},
    {res::dbg_adjust2::kTemplate, u"CDbgAdjust2Dlg", false},
    {res::all_line_view::kTemplate, u"CAllLineViewDlg", true},
    {res::tuning_wiz::kTemplate, u"CTuningWizDlg", true},
    {res::ccm_view_conn::kTemplate, u"CcmViewConnDlg", true},
    {res::sensor_wave_view_q::kTemplate, u"CSensorWaveViewQ", true},
    {res::quad_demo_view::kTemplate, u"CQuadDemoViewDlg", true},
}};

void ensurePlaceholderTemplate(const SlotWindow& window) {
  // Nothing is registered for a slot that is not carried, or for one whose template already
  // exists.
  if (!window.carried || plat::findDialogTemplate(window.templateId)) return;
  plat::DialogTemplate t;
  t.id = window.templateId;
  t.caption = window.className;
  t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.size = {160, 30};
  plat::DialogControl label;
  label.text = std::u16string(window.className) + u" is not built yet";
  label.style = WS_VISIBLE;
  label.rect = {8, 10, 152, 20};
  t.controls.push_back(label);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(t));
}

}  // namespace

CHubPlaceholderDlg::CHubPlaceholderDlg(int slot, CTouchDevBase* device, CWnd* hub)
    : CDialog(static_cast<UINT>(HubSlotTemplateId(slot)), hub), m_slot(slot), m_pDevice(device) {}

BOOL CHubPlaceholderDlg::Create(CWnd* parent, BOOL autoOpen) {
  m_pCreateParent = parent;
  m_autoOpen = autoOpen;
  const SlotWindow& window = kSlotWindows[static_cast<size_t>(m_slot)];
  ensurePlaceholderTemplate(window);
  // The dialog is built from the slot's template id, which may have just been registered.
  return CDialog::Create(static_cast<UINT>(window.templateId), parent);
}

void CHubPlaceholderDlg::OnCancel() {
  const HubCloseRequest request = HubSlotCloseRequest(m_slot);
  CMsgThrower::PostToMain(request.message, request.wParam, 0);
}

int HubSlotTemplateId(int slot) {
  return kSlotWindows[static_cast<size_t>(slot)].templateId;
}

HubCloseRequest HubSlotCloseRequest(int slot) {
  // Slots without a message of their own share WM_HUB_CLOSE_KIND and name their kind in wParam;
  // slot 0 asks to close everything.
  constexpr std::array<HubCloseRequest, HUB_SLOT_COUNT> kRequests{{
      {WM_HUB_CLOSE_ALL, 0},
      {WM_HUB_CLOSE_2D_IMAGE, 0},
      {WM_HUB_CLOSE_WAVE_VIEW, 0},
      {WM_HUB_CLOSE_PARAMETERS, 0},
      {WM_HUB_CLOSE_SENSOR_ADJUST, 0},
      {WM_HUB_CLOSE_ADJUST_DEBUG, 0},
      {WM_HUB_CLOSE_KIND, HUB_KIND_CALIBRATION_PANEL},
      {WM_HUB_CLOSE_KIND, HUB_KIND_FACTORY_SETTINGS},
      {WM_HUB_CLOSE_CALC_DEBUG, 0},
      {WM_HUB_CLOSE_XY_PLOT, 0},
      {WM_HUB_CLOSE_ADJUST_DEBUG2, 0},
      {WM_HUB_CLOSE_KIND, HUB_KIND_ALL_LINE_VIEW},
      {WM_HUB_CLOSE_KIND, HUB_KIND_TUNING_WIZARD},
      {WM_HUB_CLOSE_KIND, HUB_KIND_CCM_VIEWER},
      {WM_HUB_CLOSE_KIND, HUB_KIND_WAVE_VIEW_Q},
      {WM_HUB_CLOSE_KIND, HUB_KIND_QUAD_DEMO},
  }};
  return kRequests[static_cast<size_t>(slot)];
}

HubWindowFactory HubPlaceholderFactory(int slot) {
  HubWindowFactory factory;
  // The slot is captured by value, so each factory builds the placeholder for its own slot.
  factory.construct = [slot](CTouchDevBase* device, CWnd* hub) -> CWnd* {
    return new CHubPlaceholderDlg(slot, device, hub);
  };
  factory.create = [](CWnd& window, CWnd* parent, BOOL autoOpen) {
    // The cast holds only for a window made by this factory's construct.
    return static_cast<CHubPlaceholderDlg&>(window).Create(parent, autoOpen);
  };
  return factory;
}

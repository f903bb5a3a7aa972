/*
 * Builds the instruction panel's layout for each panel state as data: background and optional
 * accent colour, panel size, and for each control its rectangle, string resource and whether it
 * shows at once. Sampling and release share one builder, with release editing its copy. The apply
 * question comes with keys or with buttons, and the exit question and both error states are
 * written out inline. Hidden and unknown states give no layout, which makes SetState hide the
 * panel.
 */
#include "cal_inst_layouts.h"

#include <algorithm>

#include "res/cal_inst_ids.h"

using namespace res::cal_inst;

namespace {

constexpr COLORREF kSamplingBack = RGB(224, 230, 255);
constexpr COLORREF kSamplingAccent = RGB(112, 0, 194);
constexpr COLORREF kErrorBack = RGB(255, 214, 255);
constexpr COLORREF kErrorAccent = RGB(255, 100, 150);

// Basic and precise sampling differ only in the title's string. The indicator, readout and
// countdown are placed hidden for ShowReadout and ShowCountdown.
CalInstLayout Sampling(bool precise) {
  return {kSamplingBack,
          kSamplingAccent,
          {340, 206},
          {{kTitle, 5, 5, 330, 23, precise ? 161u : 160u, true},
           {kFirstLine, 9, 34, 326, 22, 162, true},
           {kSecondLine, 9, 59, 326, 22, 163, true},
           {kIndicator, 9, 84, 11, 22, 0, false},
           {kCoordLabel, 24, 84, 140, 30, 165, true},
           {kReadout, 168, 84, 167, 30, 0, false},
           {kCountdown, 9, 117, 326, 22, 0, false},
           {kSeparator, 5, 139, 330, 5, 0, true},
           {kKeyLine1, 9, 154, 326, 22, 170, true},
           {kKeyLine2, 9, 179, 326, 22, 171, true}}};
}

// Accepted, waiting for release: the sampling layout with its first line grown and two hidden.
CalInstLayout Release(bool precise) {
  // Release keeps the sampling layout, including its hidden readout and countdown, but grows the
  // first line to 66 pixels with string 182 and drops the second line and the coordinate label.
  CalInstLayout layout = Sampling(precise);
  auto& items = layout.items;
  for (CalInstItem& item : items)
    if (item.id == kFirstLine) {
      item.h = 66;
      item.textId = 182;
    }
  // erase_if removes the matching items in place and keeps the rest in order.
  std::erase_if(items,
                [](const CalInstItem& item) { return item.id == kSecondLine || item.id == kCoordLabel; });
  return layout;
}

CalInstLayout ApplyQuestion(bool buttons) {
  CalInstLayout layout{kSamplingBack,
                       kSamplingAccent,
                       {350, buttons ? 234 : 151},
                       {{kTitle, 5, 5, 340, 23, 168, true}, {kFirstLine, 9, 34, 336, 22, 169, true}}};
  if (buttons) {
    // The three buttons replace the separator and key lines of the keys variant.
    layout.items.insert(layout.items.end(), {{kApplyButton, 60, 69, 230, 36, 183, true},
                                             {kRetryButton, 60, 131, 230, 36, 184, true},
                                             {kCancelButton, 60, 180, 230, 36, 185, true}});
  } else {
    layout.items.insert(layout.items.end(), {{kSeparator, 5, 59, 340, 5, 0, true},
                                             {kKeyLine1, 9, 74, 336, 22, 174, true},
                                             {kKeyLine2, 9, 99, 336, 22, 175, true},
                                             {kKeyLine3, 9, 124, 336, 22, 170, true}});
  }
  return layout;
}

}  // namespace

std::optional<CalInstLayout> CalInstLayoutFor(CCalInstChildDlg::PanelState state) {
  using Panel = CCalInstChildDlg;
  switch (state) {
    case Panel::kPanelSamplingBasic:
    case Panel::kPanelSamplingPrecise:
      return Sampling(state == Panel::kPanelSamplingPrecise);
    case Panel::kPanelReleaseBasic:
    case Panel::kPanelReleasePrecise:
      return Release(state == Panel::kPanelReleasePrecise);
    case Panel::kPanelExitQuestion:
      // This layout has no accent, so the accent brush stays as the previous state left it, and it
      // has no title.
      return CalInstLayout{RGB(255, 235, 255),
                           std::nullopt,
                           {280, 97},
                           {{kFirstLine, 5, 5, 270, 22, 167, true},
                            {kSeparator, 5, 30, 270, 5, 0, true},
                            {kKeyLine1, 9, 45, 266, 22, 172, true},
                            {kKeyLine2, 9, 70, 266, 22, 173, true}}};
    case Panel::kPanelApplyKeys:
    case Panel::kPanelApplyButtons:
      return ApplyQuestion(state == Panel::kPanelApplyButtons);
    case Panel::kPanelPointError:
      // The 66-pixel detail box stays hidden until SetDetailText fills it.
      return CalInstLayout{kErrorBack,
                           kErrorAccent,
                           {370, 220},
                           {{kTitle, 5, 5, 360, 23, 176, true},
                            {kFirstLine, 9, 34, 356, 22, 177, true},
                            {kSecondLine, 9, 59, 356, 22, 178, true},
                            {kDetail, 9, 84, 356, 66, 0, false},
                            {kSeparator, 5, 153, 360, 5, 0, true},
                            {kKeyLine1, 9, 168, 356, 22, 175, true},
                            {kKeyLine2, 9, 193, 356, 22, 170, true}}};
    case Panel::kPanelCalcError:
      return CalInstLayout{kErrorBack,
                           kErrorAccent,
                           {320, 170},
                           {{kTitle, 5, 5, 310, 23, 179, true},
                            {kDetail, 5, 34, 310, 66, 0, false},
                            {kSeparator, 5, 103, 310, 5, 0, true},
                            {kKeyLine1, 5, 118, 310, 22, 175, true},
                            {kKeyLine2, 5, 143, 310, 22, 170, true}}};
    case Panel::kPanelHidden:
    default:
      // Both hidden and any number that is not a state give no layout.
      return std::nullopt;
  }
}

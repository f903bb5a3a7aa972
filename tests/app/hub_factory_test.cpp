/*
 * Checks that MakeHubWindowFactory turns window classes with different constructor and Create
 * signatures into a uniform construct/create pair. Construct receives a device and the hub. Create
 * receives the window, a parent and a flag, and the factory passes each class only what its
 * signatures take. A second test checks the per-slot factory table: a factory set for a slot is
 * used until ResetHubWindowFactories restores the placeholder dialog for that slot.
 */
#include "app/hub_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/hub_messages.h"
#include "app/hub_placeholder.h"
#include "hub_support.h"
#include "res/xy_plot_ids.h"

namespace {

// The constructor and Create shapes the hub's window classes come in.
struct FirstWindow : CWnd {
  // Its constructor takes only a parent, so the factory must drop the device it is given.
  explicit FirstWindow(CWnd* parent) : parent(parent) {}
  BOOL Create(CWnd* p) {
    created = p;
    return TRUE;
  }
  CWnd* parent;
  // Starts non-null, so finding nullptr afterwards proves that Create ran and received the null
  // parent.
  CWnd* created = reinterpret_cast<CWnd*>(1);
};

struct AdjustWindow : CWnd {
  AdjustWindow(CTouchDevBase* device, CWnd* parent) : device(device), parent(parent) {}
  // Create takes an extra flag and returns FALSE, so the test can see the factory forward both the
  // flag and the result.
  BOOL Create(CWnd* p, BOOL flag) {
    created = p;
    autoOpen = flag;
    return FALSE;
  }
  CTouchDevBase* device;
  CWnd* parent;
  CWnd* created = nullptr;
  // Starts at -1, so reading TRUE proves the flag was passed through.
  BOOL autoOpen = -1;
};

TEST(HubWindowFactory, AdaptsEachConstructorAndCreateShape) {
  CWnd hub;
  const HubWindowFactory first = MakeHubWindowFactory<FirstWindow>();
  std::unique_ptr<CWnd> made(first.construct(nullptr, &hub));
  auto* firstWindow = dynamic_cast<FirstWindow*>(made.get());
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_EQ(firstWindow->parent, &hub);
  // The TRUE flag is not used here because this Create takes only a parent; the factory still
  // returns Create's TRUE.
  EXPECT_TRUE(first.create(*made, nullptr, TRUE));
  EXPECT_EQ(firstWindow->created, nullptr);

  const HubWindowFactory adjust = MakeHubWindowFactory<AdjustWindow>();
  made.reset(adjust.construct(hub_test::fakeDevice(), &hub));
  auto* adjustWindow = dynamic_cast<AdjustWindow*>(made.get());
  ASSERT_NE(adjustWindow, nullptr);
  EXPECT_EQ(adjustWindow->device, hub_test::fakeDevice());
  EXPECT_EQ(adjustWindow->parent, &hub);
  EXPECT_FALSE(adjust.create(*made, &hub, TRUE));
  EXPECT_EQ(adjustWindow->created, &hub);
  EXPECT_EQ(adjustWindow->autoOpen, TRUE);
}

TEST(HubWindowFactory, ASlotKeepsWhatWasSetUntilReset) {
  SetHubWindowFactory(HUB_SLOT_XY_PLOT, MakeHubWindowFactory<AdjustWindow>());
  std::unique_ptr<CWnd> made(GetHubWindowFactory(HUB_SLOT_XY_PLOT).construct(nullptr, nullptr));
  EXPECT_NE(dynamic_cast<AdjustWindow*>(made.get()), nullptr);
  // Slots outside the table are ignored.
  SetHubWindowFactory(HUB_SLOT_COUNT, MakeHubWindowFactory<AdjustWindow>());
  SetHubWindowFactory(-1, MakeHubWindowFactory<AdjustWindow>());
  // After the reset, the slot constructs the default placeholder, which knows its slot and uses
  // the slot's dialog template.
  ResetHubWindowFactories();
  made.reset(GetHubWindowFactory(HUB_SLOT_XY_PLOT).construct(nullptr, nullptr));
  auto* placeholder = dynamic_cast<CHubPlaceholderDlg*>(made.get());
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Slot(), HUB_SLOT_XY_PLOT);
  EXPECT_EQ(HubSlotTemplateId(HUB_SLOT_XY_PLOT), res::xy_plot::kTemplate);
}

}  // namespace

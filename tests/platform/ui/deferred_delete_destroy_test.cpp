// A window object deleted while its handler waits in a nested loop, whose destructor destroys its
// window itself (as the programs' dialogs do): the window's last messages reach the object while
// it is being deleted, and it is deleted once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/session.h"
#include "win/cwnd.h"
#include "win/dialog.h"
#include "win/message_box.h"

namespace {

class SelfDestroyingWaiter : public CWnd {
 public:
  explicit SelfDestroyingWaiter(std::vector<std::string>& log) : log_(log) {}
  ~SelfDestroyingWaiter() override {
    log_.push_back("destructor");
    DestroyWindow();
  }
  void OnTimer(UINT_PTR) override {
    KillTimer(1);
    AfxMessageBox(u"Wait");
    log_.push_back("handler ends");
  }
  void OnDestroy() override {
    log_.push_back("WM_DESTROY");
    CWnd::OnDestroy();
  }

 private:
  std::vector<std::string>& log_;
};

TEST(DeferredDelete, ObjectWhoseDestructorDestroysItsWindowIsDeletedOnce) {
  testkit::Session session;
  std::vector<std::string> log;
  auto* waiter = new SelfDestroyingWaiter(log);
  ASSERT_TRUE(
      waiter->CreateEx(0, u"Waiter", u"waiter", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0));
  const HWND hwnd = waiter->m_hWnd;
  waiter->SetTimer(1, 10, nullptr);
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest&) -> std::optional<int> {
    plat::deleteWindowObject(waiter);
    return IDOK;
  });
  session.advance(20);
  EXPECT_EQ(log, (std::vector<std::string>{"handler ends", "destructor", "WM_DESTROY"}));
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace

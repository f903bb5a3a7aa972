/*
 * Tests application startup. Constructing App makes it the current application, and profile
 * settings round-trip through an ini file in the session sandbox. runApplication then calls
 * InitInstance, which runs a modal dialog as the main window while the presenter is running, and
 * finally returns the value of ExitInstance. A callback scheduled with session.later closes the
 * dialog from inside the modal loop.
 */
#include <gtest/gtest.h>

#include "dialog_items.h"
#include "plat/presenter.h"
#include "testkit/session.h"
#include "win/dialog.h"
#include "win/win_app.h"

namespace {

constexpr int kHubTemplate = 9301;

class App : public CWinApp {
 public:
  App() : CWinApp(u"Halvex") {}
  // InitInstance returns FALSE after the dialog ends, and runApplication yields 3 from
  // ExitInstance, which the test checks.
  BOOL InitInstance() override {
    INITCOMMONCONTROLSEX init{8, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    CDialog hub(kHubTemplate);
    // hub is a local, so m_pMainWnd is cleared before hub goes out of scope.
    m_pMainWnd = &hub;
    presented = plat::presenterRunning();
    result = hub.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
  int ExitInstance() override { return 3; }
  INT_PTR result = 0;
  bool presented = false;
};

TEST(Application, RunsInitInstanceWithItsModalMainWindowUnderThePresenter) {
  testkit::Session session;
  plat::DialogTemplate hub;
  hub.id = kHubTemplate;
  hub.style = WS_POPUP;
  plat::registerDialogTemplate(plat::ResourceLanguage::English, hub);
  App app;
  EXPECT_EQ(AfxGetApp(), &app);
  const std::u16string profile = (session.sandbox() / "Halvex.ini").u16string();
  app.SetProfileName(profile.c_str());
  EXPECT_TRUE(app.WriteProfileInt(u"ADJUST", u"Level", 42));
  EXPECT_EQ(app.GetProfileInt(u"ADJUST", u"Level", 0), 42u);
  session.later([&] {
    EXPECT_EQ(AfxGetMainWnd()->GetSafeHwnd(), session.findDialog(kHubTemplate));
    static_cast<CDialog*>(AfxGetMainWnd())->EndDialog(IDCANCEL);
  });
  EXPECT_EQ(plat::runApplication(), 3);
  EXPECT_TRUE(app.presented);
  EXPECT_FALSE(plat::presenterRunning());
  EXPECT_EQ(app.result, IDCANCEL);
  EXPECT_EQ(std::u16string(app.m_pszAppName), u"Halvex");
}

}  // namespace

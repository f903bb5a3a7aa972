/*
 * Tests how CLumetraApp starts in both builds: InitInstance runs a hidden hub until it ends, then
 * returns false. Each test points named objects at the session sandbox and installs the build's
 * resources. Some tests also write a settings file first. Each then calls observeAndEnd, which
 * queues a look from inside the hub's loop and ends the run by posting the hub's close messages.
 * The checks cover each build's first window, the settings path, a missing or FIFO settings file,
 * and refusal while another process holds the single-instance name.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/hub_factory.h"
#include "app/lumetra_app.h"
#include "app/main_dlg.h"
#include "device/events.h"
#include "device/settings_file.h"
#include "plat/named_objects.h"
#include "plat/paths.h"
#include "res/resources.h"
#include "support/odd_files.h"
#include "testkit/session.h"
#include "variant/build_variant.h"
#include "win/errors.h"
#include "win/handle.h"
#include "win/message_box.h"
#include "win/sync.h"

namespace {

const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
const std::u16string settingsName = wizard ? u"Tovanel.ini" : u"Halvex.ini";

// Another process that holds the single-instance name for as long as this object lives.
class OtherInstance {
 public:
  // The forked child creates the named mutex as owner, writes one byte to the pipe, then pauses
  // forever. The parent blocks on that byte, so the name is already held when the constructor
  // returns. If pipe fails, pid_ stays -1 and nothing is forked.
  OtherInstance() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      CreateMutexW(nullptr, TRUE, u"Lumetra Application");
      const char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
  }
  // Kills the child with SIGKILL and reaps it, so no process is left holding the name for later
  // tests.
  ~OtherInstance() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OtherInstance(const OtherInstance&) = delete;
  OtherInstance& operator=(const OtherInstance&) = delete;

 private:
  // Stays -1 when no child was made; the destructor then does nothing.
  pid_t pid_ = -1;
};

class StartUp : public ::testing::Test {
 protected:
  // Named objects live in the sandbox, so the mutex name does not carry over between tests;
  // TearDown puts the default folder back.
  void SetUp() override {
    plat::setNamedObjectFolder(session.sandbox());
    res::InstallResources(wizard ? res::Program::Tovanel : res::Program::Halvex);
  }
  void TearDown() override { plat::setNamedObjectFolder({}); }

  // Only a [MANAGE] section header is written; the tests need the file to exist, not any
  // particular entries.
  void writeSettingsFile() {
    std::ofstream(session.sandbox() / std::filesystem::path(settingsName)) << "[MANAGE]\n";
  }

  testkit::Session session;
  CLumetraApp app;
};

// The defaults show a look that never happened: ran stays false and eventsDelivered stays -1 when
// the hub never came up.
struct Observed {
  bool ran = false;
  bool hubHidden = false;
  bool monitorOpen = false;
  bool wizardOpen = false;
  bool postReachesHub = false;
  int eventsDelivered = -1;
};

class Listener : public CMsgThrower {};

// Looks at the running program from inside the hub's loop, then ends it as the hub's enders do.
Observed observeAndEnd(testkit::Session& session, CLumetraApp& app) {
  Observed seen;
  // Runs later, inside the hub's loop. If m_pMainWnd is not a CMainDlg, it returns without setting
  // ran.
  session.later([&] {
    auto* hub = dynamic_cast<CMainDlg*>(app.m_pMainWnd);
    if (!hub) return;
    seen.ran = true;
    seen.hubHidden = !hub->IsWindowVisible();
    seen.monitorOpen = hub->GetSlot(HUB_SLOT_MONITOR) != nullptr;
    seen.wizardOpen = hub->GetSlot(HUB_SLOT_TUNING_WIZARD) != nullptr;
    // While this listener is subscribed, a separate thrower broadcasts EBC_PARAMS_UPDATED. The
    // returned count is how many receivers got it, and the test expects 1.
    Listener listener;
    listener.Subscribe();
    BroadcastEvent record;
    seen.eventsDelivered = Listener().Throw(EBC_PARAMS_UPDATED, &record);
    listener.Unsubscribe();
    // The wizard build posts a close for the tuning-wizard kind only. The monitor build posts kind
    // 0 and then close-all; the || skips the second post in the wizard build.
    seen.postReachesHub =
        CMsgThrower::PostToMain(WM_HUB_CLOSE_KIND, wizard ? HUB_KIND_TUNING_WIZARD : 0, 0) &&
        (wizard || CMsgThrower::PostToMain(WM_HUB_CLOSE_ALL, 0, 0));
  });
  // InitInstance returns false once the hub loop has ended, so seen is complete by then.
  EXPECT_FALSE(app.InitInstance());
  return seen;
}

TEST_F(StartUp, RunsTheHiddenHubWithTheProgramsFirstWindowUntilItsEnd) {
  writeSettingsFile();
  const Observed seen = observeAndEnd(session, app);
  ASSERT_TRUE(seen.ran);
  EXPECT_TRUE(session.messageBoxes().empty());
  EXPECT_TRUE(seen.hubHidden);
  EXPECT_EQ(seen.wizardOpen, wizard);
  EXPECT_EQ(seen.monitorOpen, !wizard);
  EXPECT_EQ(seen.eventsDelivered, 1);
  EXPECT_TRUE(seen.postReachesHub);
  // Nothing of the run stays registered once it is over.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  BroadcastEvent record;
  EXPECT_EQ(Listener().Throw(EBC_PARAMS_UPDATED, &record), 0);
  EXPECT_FALSE(CMsgThrower::PostToMain(WM_HUB_END, 0, 0));
  // The program ended by the hub's way: the name is free for the next start.
  const HANDLE next = CreateMutexW(nullptr, TRUE, u"Lumetra Application");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(next);
}

TEST_F(StartUp, TheSettingsPathIsTheProgramFoldersFileAndTheProfileFile) {
  writeSettingsFile();
  observeAndEnd(session, app);
  // All four accessors must give the sandbox file in Windows path form.
  const std::u16string expected = plat::windowsPath(session.sandbox() / std::filesystem::path(settingsName));
  EXPECT_EQ(std::u16string(app.m_szSettingsPath), expected);
  EXPECT_EQ(std::u16string(GetAppSettingsPath()), expected);
  ASSERT_NE(app.m_pszProfileName, nullptr);
  EXPECT_EQ(std::u16string(app.m_pszProfileName), expected);
  EXPECT_EQ(std::u16string(GetSettingsFilePath()), expected);
  // Parameter files name the program's version from its own version resource.
  EXPECT_EQ(std::u16string(GetProgramFileVersion()), u"1.0.0.0");
  // The profile functions reach that very file.
  EXPECT_TRUE(app.WriteProfileString(u"MANAGE", u"Probe", u"7"));
  std::ifstream file(session.sandbox() / std::filesystem::path(settingsName));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Probe=7"), std::string::npos);
}

// With no settings file, the wizard build shows one OK box and never makes the hub; the monitor
// build opens its monitor window.
TEST_F(StartUp, AMissingSettingsFileEndsOnlyTheTuningWizardBuild) {
  const Observed seen = observeAndEnd(session, app);
  EXPECT_EQ(seen.ran, !wizard);
  if (wizard) {
    ASSERT_EQ(session.messageBoxes().size(), 1u);
    EXPECT_EQ(session.messageBoxes()[0].text, u"Setting file Tovanel.ini is missing.");
    EXPECT_EQ(session.messageBoxes()[0].buttons, MB_OK);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
  } else {
    EXPECT_TRUE(session.messageBoxes().empty());
    EXPECT_TRUE(seen.monitorOpen);
  }
}

// A settings file that is a FIFO is no settings file: the start does not wait on it, and the
// tuning wizard refuses it as it does a missing one.
TEST_F(StartUp, ASettingsFileThatIsAFifoIsNotWaitedOn) {
  const auto fifo = session.sandbox() / std::filesystem::path(settingsName);
  test_support::makeFifo(fifo);
  Observed seen;
  {
    // The watch's scope ends before the checks; the file must still be a FIFO afterwards.
    const test_support::FifoWatch watch(fifo);
    seen = observeAndEnd(session, app);
  }
  EXPECT_EQ(seen.ran, !wizard);
  if (wizard) {
    ASSERT_EQ(session.messageBoxes().size(), 1u);
    EXPECT_EQ(session.messageBoxes()[0].text, u"Setting file Tovanel.ini is missing.");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(StartUp, EitherProgramRefusesToStartWhileAnotherInstanceRuns) {
  writeSettingsFile();
  // The other process holds the name for the whole test, so start-up shows one box and never makes
  // the hub.
  const OtherInstance other;
  const Observed seen = observeAndEnd(session, app);
  EXPECT_FALSE(seen.ran);
  ASSERT_EQ(session.messageBoxes().size(), 1u);
  EXPECT_EQ(session.messageBoxes()[0].text, u"The application already runs.");
  EXPECT_EQ(session.messageBoxes()[0].buttons, MB_OK);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace

// Both programs' command line: the camera-module viewer's option starts the program with the
// viewer's connect window in place of its first window; --help and unknown arguments end it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/hub_first_window.h"
#include "app/lumetra_app.h"
#include "app/main_dlg.h"
#include "plat/device_bus.h"
#include "plat/named_objects.h"
#include "programs/program_options.h"
#include "programs/program_start.h"
#include "res/resources.h"
#include "testkit/session.h"
#include "tools/ccm_view_conn_dlg.h"
#include "variant/build_variant.h"

namespace {

const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
const res::Program program = wizard ? res::Program::Tovanel : res::Program::Halvex;
const std::string programName = wizard ? "Tovanel" : "Halvex";

// Puts a program name first as argv[0], so the cases list only real arguments. The vector is taken
// by value, so the caller's list is left unchanged.
ProgramOptions Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "program");
  return ParseProgramOptions(static_cast<int>(arguments.size()), arguments.data());
}

// Both options are recognised in any order. Only the first unknown argument is kept: "--viewer" is
// recorded and the following "x" is ignored.
TEST(ProgramOptions, TheViewerOptionHelpAndTheFirstUnknownArgument) {
  struct Case {
    std::vector<const char*> arguments;
    bool viewer, help;
    std::string unknown;
  } cases[] = {
      {{}, false, false, ""},
      {{"--camera-module-viewer"}, true, false, ""},
      {{"--help"}, false, true, ""},
      {{"-h", "--camera-module-viewer"}, true, true, ""},
      {{"--viewer", "x"}, false, false, "--viewer"},
  };
  for (const Case& c : cases) {
    const ProgramOptions options = Parse(c.arguments);
    EXPECT_EQ(options.cameraModuleViewer, c.viewer);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.unknown, c.unknown);
  }
}

// RunProgram returns 0 after printing usage for --help, and 2 after writing an error to stderr for
// an unknown option.
TEST(ProgramOptions, HelpListsTheOptionsAndEndsTheProgramAsAnUnknownArgumentDoes) {
  const char* help[] = {"program", "--help"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram(program, 2, help), 0);
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(shown.starts_with("Usage: " + programName + " [--camera-module-viewer] [--help]\n"));
  EXPECT_NE(shown.find("  --camera-module-viewer  start with the camera-module viewer's connect window"),
            std::string::npos);
  const char* unknown[] = {"program", "--monitor"};
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(program, 2, unknown), 2);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(said.starts_with(programName + ": unknown option '--monitor'\n")) << said;
}

class ViewerStart : public ::testing::Test {
 protected:
  // Writes a settings file named after the program, because the wizard build ends its start when
  // the file is missing.
  void SetUp() override {
    plat::setNamedObjectFolder(session.sandbox());
    plat::deviceBus().useVirtual();
    res::InstallResources(program);
    InstallHubWindows();
    std::ofstream(session.sandbox() / (programName + ".ini")) << "[MANAGE]\n";
  }
  // Resets the first-window slot and window factories so later tests start with the build's
  // default first window.
  void TearDown() override {
    ResetHubFirstWindowSlot();
    ResetHubWindowFactories();
    plat::setNamedObjectFolder({});
  }
  testkit::Session session;
  CLumetraApp app;
};

TEST_F(ViewerStart, TheConnectWindowTakesTheFirstWindowsPlaceAndClosingItEndsTheProgram) {
  // Makes the viewer's connect window the first window in place of the monitor or the wizard.
  SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
  bool ran = false;
  session.later([&] {
    auto* hub = dynamic_cast<CMainDlg*>(app.m_pMainWnd);
    ASSERT_NE(hub, nullptr);
    ran = true;
    EXPECT_NE(dynamic_cast<CcmViewConnDlg*>(hub->GetSlot(HUB_SLOT_CCM_VIEWER)), nullptr);
    EXPECT_EQ(hub->GetSlot(HUB_SLOT_MONITOR), nullptr);
    EXPECT_EQ(hub->GetSlot(HUB_SLOT_TUNING_WIZARD), nullptr);
    // The connect window's close box.
    hub->GetSlot(HUB_SLOT_CCM_VIEWER)->PostMessage(WM_CLOSE);
  });
  // Returning from InitInstance after the WM_CLOSE shows that closing the connect window ended the
  // hub.
  EXPECT_FALSE(app.InitInstance());  // returns once the hub ended
  EXPECT_TRUE(ran);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace

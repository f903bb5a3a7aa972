// The camera-module viewer on the modules a simulated sensor's bench offers a person trying it by
// hand (SENSOR_SIM_BENCH): the clean module passes the defect check, the defective one fails it
// and the dim one is too dark to judge, on the four-camera and on a two-camera sensor.
#include <stdlib.h>

#include "ccm_viewer_fixture.h"
#include "programs/sim_bench_module.h"

namespace {

using e2e::CcmViewerRoad;
namespace test = res::all_line_view;

class CcmBenchModule : public CcmViewerRoad {};

TEST_F(CcmBenchModule, EachModuleEndsTheDefectCheckItsOwnWay) {
  struct Case {
    int model;
    BenchModule module;
    std::u16string start;
  };
  const Case cases[] = {
      {8, BenchModule::Clean, u"OK : Vertical line check."},
      {8, BenchModule::Defective, u"FAILED : Vertical line check found 2 defect line(s)"},
      {8, BenchModule::Dim, u"ALERT : To evaluate level gaps,"},
      {4, BenchModule::Defective, u"FAILED : Vertical line check found 2 defect line(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << ", module " << static_cast<int>(c.module));
    restart();
    writeSettings("");
    PutOnBench(attach(c.model), c.module);
    startTesting();
    ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect));
    const std::u16string text = testMessage();
    EXPECT_TRUE(text.starts_with(c.start)) << std::string(text.begin(), text.end());
  }
}

TEST(BenchModuleSetting, NamesTheModulesAndFallsBackToTheCleanOneWithAWord) {
  EXPECT_EQ(ParseBenchModule("clean"), BenchModule::Clean);
  EXPECT_EQ(ParseBenchModule("defective"), BenchModule::Defective);
  EXPECT_EQ(ParseBenchModule("dim"), BenchModule::Dim);
  EXPECT_EQ(ParseBenchModule("Dim"), std::nullopt);
  std::string problem;
  ::unsetenv("SENSOR_SIM_BENCH");
  EXPECT_EQ(BenchModuleFromEnvironment(problem), BenchModule::Clean);
  EXPECT_TRUE(problem.empty());
  ::setenv("SENSOR_SIM_BENCH", "dim", 1);
  EXPECT_EQ(BenchModuleFromEnvironment(problem), BenchModule::Dim);
  ::setenv("SENSOR_SIM_BENCH", "broken", 1);
  EXPECT_EQ(BenchModuleFromEnvironment(problem), BenchModule::Clean);
  EXPECT_NE(problem.find("'broken'"), std::string::npos);
  ::unsetenv("SENSOR_SIM_BENCH");
}

}  // namespace

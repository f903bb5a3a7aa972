/*
 * Checks the global application accessors. With no CLumetraApp there is no app, the settings path
 * is empty and AppLog can still be called. With an app built on the root program folder,
 * InitInstance returns false after the hub ends, and the settings path gets a single backslash.
 */
#include "app/lumetra_app.h"

#include <gtest/gtest.h>

#include <string>

#include "app/hub_messages.h"
#include "plat/named_objects.h"
#include "plat/program_folder.h"
#include "res/resources.h"
#include "testkit/session.h"

namespace {

TEST(LumetraApp, WithoutAnApplicationObjectThereIsNoPathAndNoLog) {
  EXPECT_EQ(GetLumetraApp(), nullptr);
  EXPECT_EQ(std::u16string(GetAppSettingsPath()), u"");
  AppLog(u"nobody listens");
}

TEST(LumetraApp, AProgramFolderAtTheRootGivesOneSeparator) {
  testkit::Session session;
  plat::setNamedObjectFolder(session.sandbox());
  res::InstallResources(res::Program::Halvex);
  plat::setProgramFolder("/");
  CLumetraApp app;
  EXPECT_EQ(GetLumetraApp(), &app);
  EXPECT_EQ(app.m_pLogWnd, nullptr);
  session.later([&] { app.m_pMainWnd->PostMessage(WM_HUB_END); });
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(std::u16string(GetAppSettingsPath()), u"\\Halvex.ini");
  AppLog(u"no monitor window registered");
  // Clears the sandbox folder so that later tests do not inherit it.
  plat::setNamedObjectFolder({});
}

}  // namespace

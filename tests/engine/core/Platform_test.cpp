/*
 * Checks the flags derived from a platform name, and that SIGTERM and SIGINT turn into a quit
 * request the program can poll.
 */
#include "engine/core/Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include "engine/core/QuitSignals.h"

namespace {

using engine::PlatformFlags;

TEST(PlatformFlags, FromName) {
  struct Row {
    const char* name;
    bool mobile, android, ios;
  };
  for (const Row& row : {Row{"linux", false, false, false}, Row{"android", true, true, false},
                         Row{"ios", true, false, true}}) {
    PlatformFlags flags = PlatformFlags::FromName(row.name);
    EXPECT_EQ(flags.isMobilePlatform, row.mobile) << row.name;
    EXPECT_EQ(flags.isAndroid, row.android) << row.name;
    EXPECT_EQ(flags.isIOS, row.ios) << row.name;
    EXPECT_FALSE(flags.isEditor);
    EXPECT_FALSE(flags.isDevelopmentBuild);
  }
}

TEST(PlatformFlags, UnknownNameThrowsNamingIt) {
  // "Android" is in the list because names are matched with their case: only the lower-case form
  // is known.
  for (const char* name : {"windows", "Android", ""}) {
    try {
      PlatformFlags::FromName(name);
      // Reached only if FromName returned instead of throwing.
      ADD_FAILURE() << name;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + std::string(name) + "\""), std::string::npos) << e.what();
    }
  }
}

TEST(QuitSignals, TermAndIntRequestAQuit) {
  // Must come before the raise: the default action of both signals would end the test process.
  engine::InstallQuitSignalHandlers();
  engine::ResetQuitRequest();
  for (int sig : {SIGTERM, SIGINT}) {
    EXPECT_FALSE(engine::QuitRequested());
    // raise returns only after the handler has run in this thread, so the request can be checked
    // at once without waiting.
    std::raise(sig);
    EXPECT_TRUE(engine::QuitRequested());
    engine::ResetQuitRequest();
  }
}

}  // namespace

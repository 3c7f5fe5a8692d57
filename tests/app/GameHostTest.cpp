/*
 * Checks the host's command line from both ends: what parsing makes of the flags, and what a host
 * built from the result does with them. Parsing puts a problem into the error text of its result,
 * so a host can still be built from a bad command line and answers with exit status 2 once it is
 * run. The test hands its own streams to the run and searches them for the printed lines.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "tests/support/TempDocuments.h"

namespace {

TEST(HostOptions, ParsesFlagsAndRejectsBadValues) {
    const auto options = host::HostOptions::parse(
        {"--headless", "--frames", "3", "--seed", "7", "--documents", "/d", "--clock-start", "1798000000"});
    EXPECT_TRUE(options.error.empty());
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 3u);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.documentsFolder, "/d");
    EXPECT_EQ(options.clockStart, 1798000000);
    EXPECT_FALSE(host::HostOptions::parse({}).clockStart.has_value());

    // The seed 4294967296 is one more than 32 bits can hold, and 1x starts as a number but does
    // not end as one.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--frames"},
                                                                 {"--frames", "-1"},
                                                                 {"--seed", "4294967296"},
                                                                 {"--seed", "1x"},
                                                                 {"--clock-start", "-5"},
                                                                 {"--clock-start", "253402300800"},
                                                                 {"--bogus"}}) {
        EXPECT_FALSE(host::HostOptions::parse(bad).error.empty()) << bad[0];
    }
}

TEST(GameHost, PrintsVersionAndDocumentsAndRunsAFrame) {
    testing_support::TempDocuments documents;
    // Neither level of this folder exists yet, so the run has to create both.
    const std::string folder = documents.path() + "/nested/docs";
    host::GameHost gameHost(host::HostOptions::parse({"--documents", folder, "--frames", "2"}));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(gameHost.run(out, err), 0) << err.str();
    EXPECT_NE(out.str().find("glimmerhall 0."), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("documents: " + folder + "\n"), std::string::npos) << out.str();
    EXPECT_TRUE(documents.exists("nested/docs"));
}

TEST(GameHost, BadCommandLineExitsWithUsage) {
    host::GameHost gameHost(host::HostOptions::parse({"--frames"}));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(gameHost.run(out, err), 2);
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
}

}  // namespace

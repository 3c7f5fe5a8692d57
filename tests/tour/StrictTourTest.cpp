// The scripted headless tour of the game, run as `make play` runs it: the real host program in
// strict-asset mode against the real local server on the built data folder, with a fresh documents
// folder, so every asset the visited screens ask for, downloaded archives among them, must be found.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/HostScript.h"
#include "engine/textures/Image.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

// The host program with the arguments, the server's address and optionally another package.
HostRun runHost(const std::vector<std::string>& arguments, const std::string& serverUrl,
                const std::string& package = std::string()) {
    const std::string outputFile = testing_support::makeUniqueTempFolder("tour-output") + "/output.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen(outputFile.c_str(), "w", stdout);
        dup2(fileno(stdout), STDERR_FILENO);
        setenv("GLH_SERVER_URL", serverUrl.c_str(), 1);
        if (!package.empty()) {
            setenv("GLH_PACKAGE", package.c_str(), 1);
        }
        // A window would run in real time and stay open.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> argv{const_cast<char*>(GLH_HOST_EXE)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    HostRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    fs::remove_all(fs::path(outputFile).parent_path());
    return run;
}

std::vector<std::string> tourArguments(const std::string& documents, const std::string& shots) {
    return {"--headless", "--strict-assets", "--seed", "1", "--script", GLH_TOUR_SCRIPT, "--documents", documents,
            "--screenshots", shots, "--screenshot-every", "100000"};
}

engine::Image readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    image.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return image;
}

// The package with one entry left out, written by python3's zipfile (the entries keep their order).
std::string packageWithout(const std::string& entry, const std::string& folder) {
    const std::string out = folder + "/package.zip";
    const std::string command = std::string("python3 -c \"import sys, zipfile\n"
                                            "src = zipfile.ZipFile(sys.argv[1])\n"
                                            "dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
                                            "[dst.writestr(i, src.read(i)) for i in src.infolist() if i.filename != sys.argv[3]]\n"
                                            "dst.close()\" '") +
                                GLH_GAME_PACKAGE + "' '" + out + "' '" + entry + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

class StrictTour : public ::testing::Test {
protected:
    void SetUp() override {
        shots_ = testing_support::makeUniqueTempFolder("tour-shots");
        ASSERT_TRUE(server_.running());
    }
    void TearDown() override {
        // Kept where asked, so a developer can open them.
        if (const char* keep = std::getenv("GLH_TOUR_SHOTS")) {
            fs::create_directories(keep);
            fs::copy(shots_, keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        }
        fs::remove_all(shots_);
    }

    testing_support::LocalGameServer server_;
    testing_support::TempDocuments documents_;
    std::string shots_;
};

TEST_F(StrictTour, RunsCleanAndEachNamedScreenshotShowsANewScreen) {
    const HostRun run = runHost(tourArguments(documents_.path(), shots_), server_.baseUrl());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("missing assets"), std::string::npos) << run.output;

    host::HostScript script;
    std::string error;
    ASSERT_TRUE(script.load(GLH_TOUR_SCRIPT, error)) << error;
    std::vector<std::string> names;
    for (const host::ScriptEvent& event : script.events()) {
        if (event.kind == host::ScriptEvent::Kind::Screenshot) {
            names.push_back(event.name);
        }
    }
    ASSERT_GE(names.size(), 2u) << "the tour names a screenshot of each screen it reaches";
    engine::Image previous;
    std::string previousName;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const engine::Image shot = readPng(shots_ + "/" + name + ".png");
        ASSERT_FALSE(shot.empty()) << "no screenshot " << name;
        if (!previous.empty()) {
            EXPECT_NE(shot.pixels(), previous.pixels()) << name << " shows what " << previousName << " showed";
        }
        previous = shot;
        previousName = name;
    }
}

TEST_F(StrictTour, AMissingSoundFailsTheRunAndIsNamed) {
    const std::string folder = testing_support::makeUniqueTempFolder("tour-package");
    const std::string package = packageWithout("assets/settings_button.wav", folder);
    const HostRun run = runHost(tourArguments(documents_.path(), shots_), server_.baseUrl(), package);
    fs::remove_all(folder);
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("missing assets"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("x audio: cannot read settings_button.wav"), std::string::npos) << run.output;
}

}  // namespace

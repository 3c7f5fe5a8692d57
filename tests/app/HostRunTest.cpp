// The host's new options, its script reader, and headless runs that replay a script and write
// screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "app/host/HostScript.h"
#include "app/host/TestScene.h"
#include "engine/app/Application.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/textures/Image.h"
#include "tests/support/TempDocuments.h"

namespace {

// Parsing touches no files, so the paths here need not exist.
TEST(HostOptions, SizeScreenshotsAndScript) {
    const auto options = host::HostOptions::parse(
        {"--size", "320x200", "--screenshots", "/s", "--screenshot-every", "5", "--script", "/x.txt"});
    EXPECT_TRUE(options.error.empty()) << options.error;
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 200);
    EXPECT_EQ(options.screenshotEvery, 5u);
    EXPECT_EQ(options.screenshotsFolder, "/s");
    EXPECT_EQ(options.scriptFile, "/x.txt");
    // A screenshots folder alone sets the interval to 60 frames; with neither option it stays 0,
    // as the defaults below show.
    EXPECT_EQ(host::HostOptions::parse({"--screenshots", "/s"}).screenshotEvery, 60u);
    const auto measuring =
        host::HostOptions::parse({"--social", "login", "--screen-log", "/l.txt", "--until-screen",
                                  "FBLoginScreen", "--startup-report", "/r.json"});
    EXPECT_TRUE(measuring.error.empty()) << measuring.error;
    EXPECT_EQ(measuring.social, host::HostOptions::Social::Login);
    EXPECT_EQ(measuring.screenLogFile, "/l.txt");
    EXPECT_EQ(measuring.untilScreen, "FBLoginScreen");
    EXPECT_EQ(measuring.startupReportFile, "/r.json");
    EXPECT_EQ(host::HostOptions::parse({"--social", "token"}).social, host::HostOptions::Social::Token);
    const auto defaults = host::HostOptions::parse({});
    EXPECT_EQ(defaults.social, host::HostOptions::Social::Kept);
    EXPECT_EQ(defaults.width, 960);
    EXPECT_EQ(defaults.height, 640);
    EXPECT_EQ(defaults.screenshotEvery, 0u);
    EXPECT_FALSE(defaults.strictAssets);
    EXPECT_TRUE(host::HostOptions::parse({"--strict-assets"}).strictAssets);
    EXPECT_EQ(host::HostOptions::parse({"--draw-every", "4"}).drawEvery, 4u);
    // Zero stands for an option that was not given. A typed 0 is refused below, so the two cases
    // cannot be confused.
    EXPECT_EQ(defaults.drawEvery, 0u);

    // Some of these are well formed but make no sense: 0x10 reads as a width of 0 and a height of
    // 10, and an interval of 3 has no folder to write to.
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"--size", "320"},
                                               {"--size", "0x10"},
                                               {"--size", "10x"},
                                               {"--size", "99999x10"},
                                               {"--size", "-5x10"},
                                               {"--screenshot-every", "0", "--screenshots", "/s"},
                                               {"--screenshot-every", "3"},
                                               {"--draw-every", "0"},
                                               {"--social", "facebook"},
                                               {"--until-screen"},
                                               {"--script"}}) {
        // A list may hold the flag alone, so the message looks at the size before it reads a
        // second entry.
        EXPECT_FALSE(host::HostOptions::parse(bad).error.empty())
            << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
    }
}

// One script object and one error string serve every parse in this test, so each parse has to
// replace what the last one left behind.
TEST(HostScript, ReadsEventsInFrameOrderAndRejectsBadLines) {
    host::HostScript script;
    std::string error;
    ASSERT_TRUE(
        script.parse("# a comment\n"
                     "\n"
                     "5 up 1 10 20\n"
                     "3 down 1 10.5 20 2 30 40\n"
                     "5 back\n"
                     "  9 quit\n"
                     "3 background\n"
                     "7 offline\n"
                     "8 online\n"
                     "8 clock +3601\n"
                     "8 screenshot lobby-2_a\n"
                     "8 cheat jackpot\n"
                     "8 seed 4294967295\n"
                     "9 text  an \"é\" 🍀 # kept\r\n"
                     "9 key backspace\n",
                     error))
        << error;
    const auto& events = script.events();
    // Fifteen lines give 13 events: the comment and the blank line give none, and the line with
    // two touches gives one event, not two.
    ASSERT_EQ(events.size(), 13u);
    EXPECT_EQ(events[0].frame, 3u);
    EXPECT_EQ(events[0].kind, host::ScriptEvent::Kind::Touch);
    EXPECT_EQ(events[0].phase, engine::TouchPhase::Began);
    // The ids and the locations run in parallel: id 1 belongs to the first location and id 2 to
    // the second.
    EXPECT_EQ(events[0].ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(events[0].locations[0], (engine::Point{10.5f, 20}));
    EXPECT_EQ(events[1].kind, host::ScriptEvent::Kind::Background);  // file order kept within frame 3
    EXPECT_EQ(events[2].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(events[3].kind, host::ScriptEvent::Kind::Back);
    EXPECT_EQ(events[4].kind, host::ScriptEvent::Kind::Offline);
    EXPECT_EQ(events[5].kind, host::ScriptEvent::Kind::Online);
    EXPECT_EQ(events[6].kind, host::ScriptEvent::Kind::Clock);
    EXPECT_EQ(events[6].clockSeconds, 3601);
    EXPECT_EQ(events[7].kind, host::ScriptEvent::Kind::Screenshot);
    EXPECT_EQ(events[7].name, "lobby-2_a");
    EXPECT_EQ(events[8].kind, host::ScriptEvent::Kind::Cheat);
    EXPECT_EQ(events[8].name, "jackpot");
    EXPECT_EQ(events[9].kind, host::ScriptEvent::Kind::Seed);
    // This is the largest seed that fits in 32 bits; the next number up is among the bad lines
    // below.
    EXPECT_EQ(events[9].seed, 4294967295u);
    EXPECT_EQ(events[10].kind, host::ScriptEvent::Kind::Quit);
    // The rest of the line after one space, spaces, quotes and a '#' kept, the CR dropped.
    EXPECT_EQ(events[11].kind, host::ScriptEvent::Kind::Text);
    EXPECT_EQ(events[11].name, " an \"é\" 🍀 # kept");
    EXPECT_EQ(events[12].kind, host::ScriptEvent::Kind::Backspace);

    // "+N" counts from the line before it, whether that line was absolute or relative, and an
    // absolute line after it starts the count again; the events are still sorted by frame.
    ASSERT_TRUE(
        script.parse("+4 down 0 1 1\n"
                     "+0 up 0 1 1\n"
                     "# a comment does not move the count\n"
                     "+6 screenshot a\n"
                     "20 back\n"
                     "+15 quit\n"
                     "12 online\n"
                     "+1 offline\n",
                     error))
        << error;
    std::vector<std::uint64_t> frames;
    for (const auto& event : script.events()) frames.push_back(event.frame);
    // Traced line by line the frames are 4, 4+0=4, 4+6=10, 20, 20+15=35, 12 and 12+1=13, which
    // sorting turns into this list. The screenshot at 10 therefore has index 2 and the online
    // event at 12 has index 3.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{4, 4, 10, 12, 13, 20, 35}));
    EXPECT_EQ(script.events()[2].name, "a");
    EXPECT_EQ(script.events()[3].kind, host::ScriptEvent::Kind::Online);

    const struct {
        const char* text;
        // A part of the expected message is enough, as the loop searches for it inside the whole
        // error text.
        const char* message;
    } bad[] = {
        {"0 back\n", "line 1: a line starts with a frame number from 1"},
        {"back\n", "line 1: a line starts with a frame number"},
        {"5x back\n", "line 1: a line starts with a frame number from 1, or +N"},
        {"-3 back\n", "line 1: a line starts with a frame number"},
        {"+0 back\n", "line 1: +N from the start reaches frame 1 at least"},
        {"3 back\n+ back\n", "line 2: +N takes N whole frames after the previous line"},
        {"3 back\n+-2 back\n", "line 2: +N takes N whole frames"},
        {"3 back\n+1.5 back\n", "line 2: +N takes N whole frames"},
        {"3 back\n+99999999999999999999 back\n", "line 2: +N takes N whole frames"},
        {"3 back\n+2\n", "line 2: a command follows the frame"},
        {"1 back\n2\n", "line 2: a command follows the frame"},
        {"1 jump\n", "line 1: unknown command jump"},
        {"1 down\n", "line 1: down needs at least one touch ID X Y"},
        {"1 down 1 10\n", "line 1: a touch is ID X Y"},
        {"1 move 1 10 20 x\n", "line 1: a touch is ID X Y"},
        {"1 back now\n", "line 1: back takes no arguments"},
        {"1 clock\n", "line 1: clock takes +S"},
        {"1 clock 60\n", "line 1: clock takes +S"},
        {"1 clock +-5\n", "line 1: clock takes +S"},
        {"1 clock +1.5\n", "line 1: clock takes +S"},
        {"1 clock +99999999999999999999\n", "line 1: clock takes +S"},
        {"1 clock +5 6\n", "line 1: clock takes +S and nothing more"},
        {"1 screenshot\n", "line 1: screenshot takes a NAME"},
        {"1 screenshot ../up\n", "line 1: screenshot takes a NAME"},
        {"1 screenshot a b\n", "line 1: screenshot takes one NAME"},
        {"1 text\n", "line 1: text takes the TEXT to type"},
        {"1 text \n", "line 1: text takes the TEXT to type"},
        {"1 key\n", "line 1: key takes backspace"},
        {"1 key return\n", "line 1: key takes backspace"},
        {"1 key backspace twice\n", "line 1: key takes backspace and nothing more"},
        {"1 cheat\n", "line 1: cheat takes a NAME"},
        {"1 seed\n", "line 1: seed takes S"},
        {"1 seed -1\n", "line 1: seed takes S"},
        {"1 seed 4294967296\n", "line 1: seed takes S"},
        {"1 seed 7 8\n", "line 1: seed takes S and nothing more"},
        {"1 down 0 1 1 1 1 1 2 1 1 3 1 1 4 1 1 5 1 1 6 1 1 7 1 1 8 1 1 9 1 1 10 1 1\n", "at most 10 touches"},
    };
    // The first bad script follows a good one with seven events, and some bad scripts have a good
    // first line. In both cases the list must end up empty, so that a caller cannot play old
    // events or half a script.
    for (const auto& c : bad) {
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        EXPECT_TRUE(script.events().empty());
    }
    // A file that cannot be opened is reported through the return value, just like a bad line.
    EXPECT_FALSE(script.load("/no/such/script.txt", error));
}

// One call that the layer received. The frame is the director's raw count, which the test converts
// to the script's numbering; for touches, ids and locations match index by index, and for the back
// key both stay empty.
struct Heard {
    std::uint64_t frame;
    std::string what;
    std::vector<int> ids;
    std::vector<engine::Point> locations;
};

// Writes down the calls it gets and counts its draws. Both results go into variables of the test
// through references, so they can still be read after the scene is gone, and those variables must
// outlive the layer.
class ListeningLayer : public engine::Layer {
public:
    explicit ListeningLayer(std::vector<Heard>& heard, int& draws) : heard_(heard), draws_(draws) {
        // The layer asks for touches and keys itself, so the scene factory only has to add it to a
        // scene.
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    void draw() override { ++draws_; }
    void onTouchesBegan(const engine::TouchSet& t) override { record("began", t); }
    void onTouchesMoved(const engine::TouchSet& t) override { record("moved", t); }
    void onTouchesEnded(const engine::TouchSet& t) override { record("ended", t); }
    void onTouchesCancelled(const engine::TouchSet& t) override { record("cancelled", t); }
    void onBackKey() override { heard_.push_back({frameNow(), "back", {}, {}}); }

private:
    // The frame about to be drawn, counted from the host's first frame.
    static std::uint64_t frameNow() { return engine::Director::instance().frameCount(); }
    // The id and the position are copied out of each touch during the call, so the record does not
    // depend on the touch objects afterwards.
    void record(const char* what, const engine::TouchSet& touches) {
        Heard h{frameNow(), what, {}, {}};
        for (engine::Touch* touch : touches) {
            h.ids.push_back(touch->id());
            h.locations.push_back(touch->location());
        }
        heard_.push_back(h);
    }
    std::vector<Heard>& heard_;
    int& draws_;
};

// Returns the full path because the host opens the script by path, while the write takes a name
// inside the temporary folder.
std::string writeText(const testing_support::TempDocuments& folder, const std::string& name,
                      const std::string& text) {
    folder.write(name, text);
    return folder.file(name);
}

TEST(GameHostRun, AScriptsTouchesAndKeysReachTheLayerAtTheirFrames) {
    testing_support::TempDocuments documents;
    const std::string script = writeText(documents, "script.txt",
                                         "2 down 4 100 50\n"
                                         "3 move 4 110 60\n"
                                         "3 down 9 400 300\n"
                                         "4 up 4 110 60 9 401 299\n"
                                         "5 back\n"
                                         "6 background\n"
                                         "9 foreground\n"
                                         "12 quit\n");
    std::vector<Heard> heard;
    int draws = 0;
    // The limit of 100 frames is only a backstop: the script's quit ends the run much earlier.
    host::GameHost gameHost(host::HostOptions::parse({"--headless", "--size", "480x320", "--frames", "100",
                                                      "--script", script, "--documents", documents.path()}));
    // The host calls the factory during the run, so the variables captured by reference have to be
    // alive until then.
    gameHost.setSceneFactory([&] {
        engine::Scene* scene = engine::Scene::create();
        auto* layer = new ListeningLayer(heard, draws);
        scene->addChild(layer);
        // The scene holds its own reference after addChild; this gives up the one from new, so the
        // layer goes when the scene does.
        layer->release();
        return scene;
    });
    // The director is shared by the whole process and its count is not assumed to start at zero,
    // so frames are measured from here.
    const std::uint64_t start = engine::Director::instance().frameCount();
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(gameHost.run(out, err), 0) << err.str();
    // The quit takes effect before frame 12 is run, which leaves 11 counted frames.
    EXPECT_NE(out.str().find("frames: 11\n"), std::string::npos) << out.str();
    // Frames 6, 7 and 8 ran in the background: the director drew nothing.
    EXPECT_EQ(draws, 8);

    // Five script lines concern the layer: two downs, a move, an up and the back key. The
    // background, foreground and quit lines add no entry.
    ASSERT_EQ(heard.size(), 5u);
    // The count is read before the current frame is added to it, so the first frame is heard with
    // the value of start. With a start of 40, an event heard at 41 belongs to frame 41 - 40 + 1 =
    // 2.
    const auto at = [&](std::size_t i) { return heard[i].frame - start + 1; };
    EXPECT_EQ(heard[0].what, "began");
    EXPECT_EQ(at(0), 2u);
    EXPECT_EQ(heard[0].ids, (std::vector<int>{4}));
    // The location has the script's own numbers, with no flip of y.
    EXPECT_EQ(heard[0].locations[0], (engine::Point{100, 50}));
    EXPECT_EQ(heard[1].what, "moved");
    EXPECT_EQ(heard[1].locations[0], (engine::Point{110, 60}));
    EXPECT_EQ(heard[2].what, "began");
    EXPECT_EQ(heard[2].ids, (std::vector<int>{9}));
    EXPECT_EQ(at(2), 3u);
    EXPECT_EQ(heard[3].what, "ended");
    // The up line names both touches, and they arrive in one call, in the order of the line.
    EXPECT_EQ(heard[3].ids, (std::vector<int>{4, 9}));
    EXPECT_EQ(heard[3].locations[1], (engine::Point{401, 299}));
    EXPECT_EQ(at(3), 4u);
    EXPECT_EQ(heard[4].what, "back");
    EXPECT_EQ(at(4), 5u);
}

TEST(GameHostRun, HeadlessScreenshotsShowTheTestScene) {
    testing_support::TempDocuments documents;
    const std::string shots = documents.file("shots");
    // A touch at (30, 20) from the top left leaves the scene's marker there.
    const std::string script = writeText(documents, "touch.txt", "5 down 0 30 20\n6 up 0 30 20\n");
    // Frame 25 is no multiple of 10 but is the last one, and the last frame gets a screenshot too.
    // That makes three: 10, 20 and 25.
    host::GameHost gameHost(host::HostOptions::parse({"--headless", "--size", "240x160", "--frames", "25",
                                                      "--screenshot-every", "10", "--screenshots", shots,
                                                      "--script", script, "--documents", documents.path()}));
    gameHost.setSceneFactory([] { return host::TestLayer::createScene(); });
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(gameHost.run(out, err), 0) << err.str();
    EXPECT_NE(out.str().find("screenshots: 3 in " + shots), std::string::npos) << out.str();
    for (const char* name : {"frame_000010.png", "frame_000020.png", "frame_000025.png"}) {
        EXPECT_TRUE(documents.exists(std::string("shots/") + name)) << name;
    }
    const std::string bytes = documents.read("shots/frame_000025.png");
    engine::Image image;
    // This has to be an ASSERT, because the checks after it read pixels that a failed decode would
    // not provide.
    ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(image.width(), 240);
    EXPECT_EQ(image.height(), 160);
    // Not a blank frame: the scene put many colours on it, and every pixel is opaque.
    std::vector<std::uint32_t> colours;
    bool opaque = true;
    // A pixel takes four bytes: red, green, blue and alpha.
    for (std::size_t i = 0; i < image.pixels().size(); i += 4) {
        const auto* p = &image.pixels()[i];
        opaque = opaque && p[3] == 255;
        // Keeps the top four bits of each channel, so slight differences in shade do not count as
        // new colours. The marker's (255, 0, 153), for example, becomes 0xF09.
        const std::uint32_t c = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
        // A plain search is quick enough, as there can be no more than 4096 different keys.
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
            colours.push_back(c);
        }
    }
    EXPECT_TRUE(opaque);
    EXPECT_GT(colours.size(), 20u);
    // Rows are stored from the top, so the touch position is used unchanged: (20 * 240 + 30) * 4 =
    // byte 19320.
    const std::uint8_t* marker = &image.pixels()[static_cast<std::size_t>((20 * 240 + 30) * 4)];
    EXPECT_EQ(marker[0], 255);
    EXPECT_EQ(marker[1], 0);
    // Blue may be off by one from rounding, while red and green must match exactly.
    EXPECT_NEAR(marker[2], 153, 1);
}

// No scene factory is set here: the application object starts the scene from its launch hook, and
// the host finds that object without being handed it.
TEST(GameHostRun, TheGamesApplicationObjectStartsAndHearsTheBackgroundHooks) {
    // Constructing one is enough to make it the shared application, and its destruction clears
    // that again; the checks on sharedApplication below hold it to both.
    struct GameApplication : engine::Application {
        std::vector<std::string> calls;
        bool applicationDidFinishLaunching() override {
            calls.push_back("launched");
            engine::Director::instance().runWithScene(engine::Scene::create());
            return true;
        }
        void applicationDidEnterBackground() override {
            // The count is part of the text, so a hook called in the wrong frame shows up in the
            // comparison.
            calls.push_back("background at " + std::to_string(engine::Director::instance().frameCount()));
        }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    };
    testing_support::TempDocuments documents;
    const std::string script = writeText(documents, "script.txt", "3 background\n4 foreground\n");
    const std::uint64_t start = engine::Director::instance().frameCount();
    std::ostringstream out;
    std::ostringstream err;
    {
        // The block ends the application's life before the check for null after it. Inside, the
        // host is declared second and so is destroyed first, while the application still exists.
        GameApplication application;
        EXPECT_EQ(engine::Application::sharedApplication(), &application);
        host::GameHost gameHost(host::HostOptions::parse(
            {"--headless", "--frames", "5", "--script", script, "--documents", documents.path()}));
        ASSERT_EQ(gameHost.run(out, err), 0) << err.str();
        // When the background event of frame 3 comes, two frames are complete, hence start + 2.
        EXPECT_EQ(application.calls,
                  (std::vector<std::string>{"launched", "background at " + std::to_string(start + 2),
                                            "foreground"}));
    }
    EXPECT_EQ(engine::Application::sharedApplication(), nullptr);

    // Declared after the block, so it is the shared application when the next host runs. Its hook
    // returns false without starting a scene.
    struct FailingApplication : GameApplication {
        bool applicationDidFinishLaunching() override { return false; }
    } failing;
    host::GameHost gameHost(
        host::HostOptions::parse({"--headless", "--frames", "5", "--documents", documents.path()}));
    // The streams still hold the text of the first run, so the message is searched for, not
    // compared as a whole.
    EXPECT_EQ(gameHost.run(out, err), 1);
    EXPECT_NE(err.str().find("the application did not start"), std::string::npos);
}

// The two failures have different exit statuses: 2 for a script that does not parse, as for a bad
// command line, and 1 for a folder that cannot be made.
TEST(GameHostRun, ABadScriptOrScreenshotFolderStopsBeforeAnyFrame) {
    testing_support::TempDocuments documents;
    const std::string script = writeText(documents, "bad.txt", "1 down 1\n");
    std::ostringstream out;
    std::ostringstream err;
    // No frame limit is given, since the run has to stop before its first frame.
    host::GameHost badScript(host::HostOptions::parse({"--headless", "--script", script}));
    EXPECT_EQ(badScript.run(out, err), 2);
    EXPECT_NE(err.str().find("line 1: a touch is ID X Y"), std::string::npos) << err.str();

    // An ordinary file stands where the parent folder would have to be, so creating the folder
    // fails whatever rights the user has.
    documents.write("file", "x");
    host::GameHost badFolder(
        host::HostOptions::parse({"--headless", "--screenshots", documents.file("file/sub")}));
    EXPECT_EQ(badFolder.run(out, err), 1);
    EXPECT_NE(err.str().find("cannot create the screenshots folder"), std::string::npos) << err.str();
}

// A screenshot asked for that cannot be written (here its name is taken by a folder, which stops
// even a root user) fails the run after its frames, saying so.
TEST(GameHostRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
    testing_support::TempDocuments documents;
    // The folder takes the name of frame 3's picture. The run has 3 frames and the default
    // interval is 60, so the last frame's screenshot is the one that is tried, and the message
    // counts 1.
    std::filesystem::create_directories(documents.file("shots/frame_000003.png"));
    std::ostringstream out;
    std::ostringstream err;
    host::GameHost gameHost(
        host::HostOptions::parse({"--headless", "--frames", "3", "--documents", documents.path(),
                                  "--screenshots", documents.file("shots")}));
    EXPECT_EQ(gameHost.run(out, err), 1);
    EXPECT_NE(err.str().find("glimmerhall: 1 screenshots could not be written in " + documents.file("shots")),
              std::string::npos)
        << err.str();
}

// A signed-in session against a server needs the rewards club's key: without one it stops at start
// and says which setting is missing, instead of showing a lost connection for ever.
TEST(GameHostRun, ASignedInSessionWithoutTheClubKeyStopsAtStart) {
    testing_support::TempDocuments documents;
    // The deployment settings are shared by the whole process, so they are saved here and put back
    // at the end. The checks in the loop are EXPECTs for that reason: a failed ASSERT would leave
    // the test before the settings were restored.
    const lumora::DeploymentSettings saved = lumora::ServerAddresses::deployment();
    struct Case {
        const char* social;
        std::string keyFile;
        const char* said;  // "" when the run goes on
    };
    documents.write("club.key", "0123456789abcdef0123456789abcdef");
    // The first two cases stop, one with no key file named and one with a file that does not
    // exist. The last two go on: a token session with a readable key, and a session with no
    // sign-in, which needs no key.
    const Case cases[] = {
        {"token", "", "--social token needs the rewards club's key file in GLH_CLUB_KEY_FILE (unset)"},
        {"login", documents.file("missing.key"), "cannot be read"},
        {"token", documents.file("club.key"), ""},
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.social) + " " + c.keyFile);
        // Every case starts from the saved settings, so nothing carries over from the case before.
        lumora::DeploymentSettings deployment = saved;
        // The base points at this machine, so the cases that go on have no outside server to
        // reach.
        deployment.gameServerBase = "http://127.0.0.1:9/";
        deployment.clubKeyFile = c.keyFile;
        lumora::ServerAddresses::setDeployment(deployment);
        std::ostringstream out;
        std::ostringstream err;
        host::GameHost gameHost(host::HostOptions::parse(
            {"--headless", "--frames", "1", "--documents", documents.path(), "--social", c.social}));
        const int status = gameHost.run(out, err);
        // An empty text means that the run is expected to finish normally.
        if (*c.said != '\0') {
            EXPECT_EQ(status, 2);
            EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        } else {
            EXPECT_EQ(status, 0) << err.str();
        }
    }
    lumora::ServerAddresses::setDeployment(saved);
}

// A seeded headless run replays exactly only if work on other threads lands in the same frame
// every time: the frame after the one that handed it over, however long it took. The layer
// hands a slow job over on its third draw and notes on each draw whether the result is in.
TEST(GameHostRun, ASeededHeadlessFrameWaitsForTheWorkUnderWayAndStartsAtTheClockAsked) {
    class HandingOverLayer : public engine::Layer {
    public:
        explicit HandingOverLayer(std::vector<std::string>& seen) : seen_(seen) {}
        ~HandingOverLayer() override {
            // Destroying a std::thread that is still joinable ends the program, and the worker
            // also writes to a member of this layer, so it must be finished before the members go.
            if (worker_.joinable())
                worker_.join();
        }
        void draw() override {
            ++draws_;
            // The clock is noted at the first draw, which shows that it has not moved on from the
            // requested start before that frame.
            if (draws_ == 1) {
                seen_.push_back("clock " + std::to_string(engine::Clock::nowSeconds()));
            }
            if (draws_ == 3) {
                // The ticket is created in the capture, on the drawing thread, before the worker
                // starts. If the worker created it, the host could look for pending work too
                // early, find none and go on. The lambda is mutable because done() is called on
                // its own copy of the ticket.
                worker_ = std::thread([this, ticket = engine::BackgroundWork::Ticket()]() mutable {
                    // Long compared with a frame, so a host that did not wait would very likely
                    // reach draws 4 and 5 before the result was in.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    // The result is stored before the ticket is done. The other way round, the
                    // next frame could start and still read false.
                    arrived_.store(true);
                    ticket.done();
                });
            }
            seen_.push_back(std::to_string(draws_) + (arrived_.load() ? " in" : " out"));
        }

    private:
        std::vector<std::string>& seen_;
        int draws_ = 0;
        // Atomic because the worker writes it while the drawing thread may be reading it.
        std::atomic<bool> arrived_{false};
        std::thread worker_;
    };
    testing_support::TempDocuments documents;
    std::vector<std::string> seen;
    host::GameHost gameHost(
        host::HostOptions::parse({"--headless", "--size", "240x160", "--frames", "5", "--seed", "3",
                                  "--clock-start", "1798000000", "--documents", documents.path()}));
    gameHost.setSceneFactory([&] {
        engine::Scene* scene = engine::Scene::create();
        auto* layer = new HandingOverLayer(seen);
        scene->addChild(layer);
        layer->release();
        return scene;
    });
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(gameHost.run(out, err), 0) << err.str();
    // Draw 3 still says out because the job it has just started is asleep; the host then waits,
    // and draw 4 finds the result.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"clock 1798000000", "1 out", "2 out", "3 out", "4 in", "5 in"}));
    // The ticket has been given back; one left pending would be counted as work under way in later
    // runs in this process.
    EXPECT_EQ(engine::BackgroundWork::pending(), 0);
}

}  // namespace

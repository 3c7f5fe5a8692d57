#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What the command line asks of the game host.
struct HostOptions {
    bool headless = false;
    bool showHelp = false;
    bool showVersion = false;
    // Frames to run before exiting; 0 runs until the game quits.
    std::uint64_t frames = 0;
    // Seeds every random stream; a seeded headless run also lets each frame wait for the work
    // under way on other threads (server calls, downloads), so that it replays exactly.
    std::optional<std::uint32_t> seed;
    // Headless: the fixed clock starts at this time (seconds since 1970) instead of the wall
    // clock's, so that two runs see the same device time.
    std::optional<std::int64_t> clockStart;
    std::string documentsFolder;  // empty: the default folder
    // Window or surface size in pixels.
    int width = 960;
    int height = 640;
    // Writes a screenshot every K frames (and after the last frame) into screenshotsFolder. With a
    // folder and no K, every 60 frames.
    std::uint64_t screenshotEvery = 0;
    std::string screenshotsFolder;
    // Headless: only every K-th frame is drawn, and each frame a screenshot is taken of (and the
    // last of --frames); the others step the game as drawn ones do. 0 or 1: every frame.
    std::uint64_t drawEvery = 0;
    std::string scriptFile;  // touches and keys to replay, see HostScript
    // A machine folder of the documents folder to show instead of the test screen, and its balance.
    std::string machine;
    std::int64_t coins = 10000;
    // The machine type whose class opens the machine; -1: the type the name stands for.
    int machineType = -1;
    // The configuration sheets a game machine plays with (a file or a folder); empty: none.
    std::string sheets;
    // One line per change of the top screen ("FRAME ClassName"); empty: none.
    std::string screenLogFile;
    // Ends the run after the first frame drawn with a screen of this class on top; empty: never.
    std::string untilScreen;
    // Where the start-up's timings go as JSON (launch, loading steps, transitions, hand-overs).
    std::string startupReportFile;
    // The local social network's session at launch: kept as the documents folder has it (a login
    // of an earlier run stays), none (a guest: the token removed), token (a login token cached from
    // an earlier session), login (an open session).
    enum class Social { Kept, None, Token, Login };
    Social social = Social::Kept;
    // Counts the missing-asset signs and, at exit, lists them and ends with exit code 3 when any.
    bool strictAssets = false;
    // Writes each drawn frame's labels and pictures with what looks wrong in their layout (JSON
    // lines); empty: no audit, and drawing reports to nobody.
    std::string layoutAuditFile;
    // With the audit: a flagged frame ends the run with exit code 4, each flag listed at exit.
    bool strictLayout = false;
    // Where the audit reads which frames carry painted lettering and the layouts' object names:
    // every "pack-manifest.json" below these folders. Empty: the pack beside the program and the
    // build's served pack.
    std::vector<std::string> layoutManifestFolders;
    std::string error;  // set when the line cannot be understood

    static HostOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

}  // namespace host

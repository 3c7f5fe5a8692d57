// Downloads on loopback from the local server: a 64 MiB archive through RemoteDownloader into the
// documents folder against the curl command on the same file (goal: at least 0.8 of curl's MB/s),
// the resumed second half against curl's ranged fetch of it (the same goal), the MD5 digest of the
// archive (goal: at least 300 MB/s), a 1 KB picture with its thread, handle and rename (goal: at
// most 5 ms), fifty 1 KB icons through the download queue (goal: at most 5 ms plus one frame per
// file), and the unpacking of a 20 MB machine archive on the GL thread as a download job does
// it inside one frame (that frame's time, reported).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/MD5.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/Comparisons.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "server/core/GameServer.h"
#include "studio/services/downloads/DownloadManager.h"
#include "studio/services/downloads/RemoteDownloader.h"

namespace {

namespace fs = std::filesystem;

// Downloads are sized in binary units, while the unpacked machine is 20 decimal megabytes.
constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kArchiveBytes = 64 * kMiB;
constexpr std::size_t kHalf = kArchiveBytes / 2;
constexpr std::size_t kUnpackBytes = 20 * 1000 * 1000;
constexpr int kQueueIcons = 50;

// The same seed gives the same bytes on every run, and random data leaves a compressor nothing to
// gain. Only whole groups of 8 bytes are filled, so a size that is no multiple of 8 would end in
// up to 7 zero bytes; the sizes used here, 64 MiB, 1024 and 1000000, all divide evenly.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937_64 stream(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t value = stream();
        std::memcpy(&bytes[i], &value, 8);
    }
    return bytes;
}

// Missing parent folders are made and an old file is replaced. The stream is a temporary, so it is
// flushed and closed before the function returns and the file can be read at once.
void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The scratch folder: the server's data and state, the documents folder and the archives.
struct Setup {
    std::string folder;
    std::string archive;  // the served 64 MiB file
    std::string documents;
    std::unique_ptr<server::GameServer> gameServer;
    std::string baseUrl;

    // The order matters: the configuration and the served files are written before the server
    // starts, and the base URL can be built only afterwards, from the port that start() returns.
    Setup() {
        folder = (fs::temp_directory_path() / "glh-bench-downloads-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and afterwards the string holds the real folder name.
        if (!mkdtemp(folder.data())) {
            std::abort();
        }
        writeFile(folder + "/data/gameConfig.json", "{\"config\":{}}");
        writeFile(folder + "/data/machineConfig.json", "{\"machines\":[]}");
        // What lies under data/files is requested without that prefix: this file is baseUrl +
        // "big.zip".
        archive = folder + "/data/files/big.zip";
        writeFile(archive, randomBytes(kArchiveBytes, 1));
        writeFile(folder + "/data/files/small.png", randomBytes(1024, 2));
        for (int i = 0; i < kQueueIcons; ++i) {
            // Each icon gets its own seed, 100 to 149, so the fifty files differ from each other
            // and from the archive and the small picture.
            writeFile(folder + "/data/files/icons/icon" + std::to_string(i) + ".png",
                      randomBytes(1024, 100 + i));
        }
        documents = folder + "/documents";
        fs::create_directories(documents);
        // Unpacking makes its folders through the app's Java part.
        engine::DocumentsFolder::setPath(documents);
        desktop::installDesktopJavaPart();
        fs::create_directories(folder + "/state");
        server::ServerOptions options;
        options.stateDir = folder + "/state";
        options.dataDir = folder + "/data";
        gameServer = std::make_unique<server::GameServer>(options);
        baseUrl = "http://127.0.0.1:" + std::to_string(gameServer->start()) + "/";
    }
    // The server is stopped before the folder with its data and state is deleted under it.
    ~Setup() {
        gameServer->stop();
        fs::remove_all(folder);
    }
};

// The first call builds the fixture and the second static registers its deletion exactly once. The
// exit handler calls this function again, but by then both statics are initialised, so it just
// gets the existing pointer. Benchmarks call this before their timed loop to keep the building of
// the files out of the measurement.
Setup& setup() {
    static Setup* instance = new Setup();
    static const bool cleanUp = [] {
        std::atexit([] { delete &setup(); });
        return true;
    }();
    (void)cleanUp;
    return *instance;
}

// Turns the downloader's callbacks into a blocking wait. The result is latched in done_ and
// completed_ under the mutex, so a callback that arrives before wait() is not lost. An object
// serves one download, since done_ is never reset.
class Waiter : public kestrane::RemoteDownloaderResponse {
public:
    void DownloadCompleted(const std::string&) override { finish(true); }
    void DownloadFailed(const std::string&) override { finish(false); }
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers both a spurious wake-up and a download that finished before the
        // wait began.
        changed_.wait(lock, [&] { return done_; });
        return completed_;
    }

private:
    // Notifying while the lock is held matters because the waiter lives on the stack of
    // download(): the waiting thread cannot return and destroy the condition variable until this
    // call has left it.
    void finish(bool completed) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        completed_ = completed;
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool completed_ = false;
};

// Blocks until one of the two callbacks has come, and returns true only for completion. The waiter
// is declared first and the downloader is released after the wait, so the callback target is alive
// for the whole transfer.
bool download(const std::string& url, const std::string& path, bool resume) {
    Waiter waiter;
    auto* downloader = new kestrane::RemoteDownloader(&waiter);
    downloader->setResumeDownload(resume);
    downloader->StartDownload(url, path, false);
    const bool completed = waiter.wait();
    downloader->release();
    return completed;
}

// Each iteration fetches the full archive to the same path with resuming turned off, so nothing is
// carried over from the previous one.
void BM_RemoteDownloader64MiB(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = s.documents + "/big.zip";
    for (auto _ : state) {
        if (!download(s.baseUrl + "big.zip", path, false)) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArchiveBytes));
}
// Wall time is needed because this thread sleeps in wait() during the transfer and its CPU time
// would say little. It also adds the "/real_time" suffix to the benchmark's name, which the
// comparisons in main rely on.
BENCHMARK(BM_RemoteDownloader64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// An empty range fetches the whole file. Starting the shell and the curl process is part of each
// measured iteration, and the output file is overwritten each time.
void curl(benchmark::State& state, const std::string& range) {
    Setup& s = setup();
    const std::string command =
        "curl -s " + range + " -o '" + s.documents + "/curl.zip' '" + s.baseUrl + "big.zip'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
}

void BM_CurlCommand64MiB(benchmark::State& state) {
    curl(state, "");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArchiveBytes));
}
BENCHMARK(BM_CurlCommand64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoteDownloaderResumedHalf(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = s.documents + "/resumed.zip";
    std::string firstHalf;
    {
        // The prefix is cut from the very file the server sends, so the resumed result continues
        // the same bytes. It is read once, outside the loop.
        std::ifstream in(s.archive, std::ios::binary);
        firstHalf.resize(kHalf);
        in.read(&firstHalf[0], static_cast<std::streamsize>(kHalf));
    }
    for (auto _ : state) {
        // Restoring the starting state is not timed: the finished file goes, and a part file with
        // the first 33554432 bytes is put where the downloader looks for one. Removing a file that
        // does not exist yet, as in the first iteration, is no error.
        state.PauseTiming();
        fs::remove(path);
        writeFile(kestrane::RemoteDownloader::partPathFor(path), firstHalf);
        state.ResumeTiming();
        if (!download(s.baseUrl + "big.zip", path, true)) {
            state.SkipWithError("the resumed download failed");
            return;
        }
    }
    // Only the second half counts as processed, since the first was already on disk.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kHalf));
}
BENCHMARK(BM_RemoteDownloaderResumedHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlCommandSecondHalf(benchmark::State& state) {
    // The range is "-r 33554432-", open at the end, so curl fetches from the middle to the last
    // byte, the same 32 MiB as the resumed download.
    curl(state, "-r " + std::to_string(kHalf) + "-");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kHalf));
}
BENCHMARK(BM_CurlCommandSecondHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MD5Digest64MiB(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // Without this the unused digest could let the compiler drop the work.
        benchmark::DoNotOptimize(lumora::MD5::digestFile(s.archive));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArchiveBytes));
}
BENCHMARK(BM_MD5Digest64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// With so little data the time is nearly all fixed cost, because every iteration creates, runs and
// releases a downloader of its own.
void BM_RemoteDownloader1KB(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = s.documents + "/small.png";
    for (auto _ : state) {
        if (!download(s.baseUrl + "small.png", path, false)) {
            state.SkipWithError("the download failed");
            return;
        }
    }
}
BENCHMARK(BM_RemoteDownloader1KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The lobby's icons after a start: fifty 1 KB pictures through the download queue, frames pumped
// as fast as they go (goal: at most 5 ms plus one frame per file).
void BM_DownloadQueueFiftyIcons(benchmark::State& state) {
    Setup& s = setup();
    kestrane::DownloadManager* queue = kestrane::DownloadManager::GetInstance();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    for (auto _ : state) {
        state.PauseTiming();
        // Earlier icons are removed outside the timing, so every iteration starts without them and
        // the existence test below cannot be met by a file from the iteration before.
        fs::remove_all(s.documents + "/Assets/icons");
        state.ResumeTiming();
        for (int i = 0; i < kQueueIcons; ++i) {
            const std::string name = "icons/icon" + std::to_string(i) + ".png";
            queue->AddFilesToDownload(s.baseUrl + name, s.documents + "/Assets/" + name);
        }
        queue->InitDownLoad();
        // This loop stands in for the game's frames. An idle queue alone does not end it, as
        // notifications already fired must still be delivered; the pool is drained on each turn so
        // that temporary objects do not pile up.
        while (queue->isRunning() || centre->pendingCount() > 0) {
            centre->ProcessFiredNotifications();
            engine::AutoreleasePool::instance().drain();
        }
        if (!fs::exists(s.documents + "/Assets/icons/icon" + std::to_string(kQueueIcons - 1) + ".png")) {
            state.SkipWithError("an icon did not arrive");
            return;
        }
    }
    // Shown as the time per file.
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kQueueIcons),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Real time also feeds the per_file counter, which is an inverted rate: an iteration of 100 ms for
// 50 icons shows as 2 ms.
BENCHMARK(BM_DownloadQueueFiftyIcons)->Unit(benchmark::kMillisecond)->UseRealTime();

// Machine-like contents: pictures that do not deflate, descriptions that do.
const std::string& unpackArchive() {
    // The archive is built on the first call and reused afterwards. The benchmark fetches the path
    // before its loop, so the building is not timed.
    static const std::string path = [] {
        const std::string archive = setup().folder + "/machine.zip";
        zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
        std::mt19937 random(3);
        std::size_t written = 0;
        // Every group of four holds three pictures of 1000000 bytes and one description of just
        // over 500000. Five groups give about 17.5 MB and three more pictures pass the limit, so
        // the archive ends up with 23 entries and about 20.5 MB.
        for (int i = 0; written < kUnpackBytes; ++i) {
            const bool picture = i % 4 != 3;
            std::string contents = picture ? randomBytes(1000 * 1000, 10 + i) : std::string();
            // Records are added whole, so a description may run a few bytes past 500000.
            while (!picture && contents.size() < 500 * 1000) {
                contents += "{\"frame\":" + std::to_string(random() % 1000) +
                            ",\"x\":" + std::to_string(random() % 960) + "},";
            }
            const std::string name = "Machine/" + std::to_string(i) + (picture ? ".png" : ".json");
            zip_fileinfo info{};
            // Method 0 stores the pictures as they are, so unpacking them is mostly copying and
            // checksumming, while the descriptions have to be inflated.
            zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  picture ? 0 : Z_DEFLATED, picture ? 0 : Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size()));
            zipCloseFileInZip(zip);
            written += contents.size();
        }
        // Closing writes the central directory, without which the archive could not be opened, so
        // the path is returned only after it.
        zipClose(zip, nullptr);
        return archive;
    }();
    return path;
}

void BM_UnpackMachineArchive20MB(benchmark::State& state) {
    const std::string& archive = unpackArchive();
    // All iterations unpack to this one folder, so from the second on the files of the previous
    // pass are already there.
    const std::string target = setup().documents + "/Machine";
    for (auto _ : state) {
        if (!lumora::LMRFileSaverAdapter::ExtractFilesIn(archive, target)) {
            state.SkipWithError("the archive did not unpack");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kUnpackBytes));
}
BENCHMARK(BM_UnpackMachineArchive20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The pairs are matched by full benchmark names, so renaming a benchmark or dropping its
// UseRealTime means changing the strings here too. If curl takes 100 ms, the limit for the
// downloader is 125 ms.
int main(int argc, char** argv) {
    // Each goal as a time ratio: at least 0.8 of curl's rate is at most 1.25 times its time.
    return bench_support::runWithComparisons(
        argc, argv,
        {{"BM_RemoteDownloader64MiB/real_time", "BM_CurlCommand64MiB/real_time", 1.25},
         {"BM_RemoteDownloaderResumedHalf/real_time", "BM_CurlCommandSecondHalf/real_time", 1.25}});
}

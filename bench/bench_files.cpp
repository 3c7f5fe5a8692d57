// Files on the game's start-up and download paths: unpacking machine archives (against the unzip
// tool on the same archive), saving the stored settings, and existence tests in the app package.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kArchiveBytes = 50u * 1024 * 1024;
constexpr std::size_t kArchiveFileBytes = 4u * 1024 * 1024;

// One scratch folder (the documents folder too) for the whole run, removed at exit.
const std::string& scratch() {
    // The first call also sets up state for the whole process: the documents path, the Java part
    // and the autorelease pool of the calling thread. Benchmarks therefore call this before they
    // use the engine's file or settings classes.
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "glh-bench-files-XXXXXX").string();
        // The X characters are replaced in place, so from here on the pattern is the real folder
        // name.
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        engine::DocumentsFolder::setPath(pattern);
        desktop::installDesktopJavaPart();
        engine::AutoreleasePool::instance().bindToCurrentThread();
        std::atexit([] { fs::remove_all(scratch()); });
        return pattern;
    }();
    return folder;
}

// Writes a new archive with the entries in the given order, each deflated and passed in a single
// call from memory. The directory at the end is written by the final close, so the file is usable
// only once this returns.
void writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, contents] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// A machine-sized archive of text-like data that deflates about as well as game assets do.
const std::string& bigArchive() {
    static const std::string path = [] {
        // The fixed seed makes the archive the same on every run, so timings can be compared.
        std::mt19937 random(5);
        std::vector<std::string> words;
        // The vocabulary is 2000 words of 3 to 12 letters from a to p, each with a space. Drawing
        // from it again and again gives deflate repeated strings to find, which purely random
        // bytes would not.
        for (int i = 0; i < 2000; ++i) {
            std::string word(3 + random() % 10, 'a');
            for (char& c : word) {
                c = static_cast<char>('a' + random() % 16);
            }
            words.push_back(word + " ");
        }
        std::vector<std::pair<std::string, std::string>> entries;
        // The counter goes 0, 4, 8 and so on to 48 MiB, which makes 13 parts, named part0 to
        // part12.
        for (std::size_t written = 0; written < kArchiveBytes; written += kArchiveFileBytes) {
            std::string contents;
            contents.reserve(kArchiveFileBytes + 16);
            // A word with its space has at most 13 bytes, so the text passes the target by 12 at
            // most. The 16 spare bytes reserved above cover that without a reallocation, and the
            // resize then cuts the part to exactly 4 MiB.
            while (contents.size() < kArchiveFileBytes) {
                contents += words[random() % words.size()];
            }
            contents.resize(kArchiveFileBytes);
            entries.emplace_back("machine/part" + std::to_string(entries.size()) + ".bin",
                                 std::move(contents));
        }
        const std::string archive = scratch() + "/machine.zip";
        writeArchive(archive, entries);
        return archive;
    }();
    return path;
}

void BM_ExtractFilesIn50MB(benchmark::State& state) {
    const std::string& archive = bigArchive();
    // The target is the same in each iteration, so later passes write over the files of the first.
    const std::string target = scratch() + "/ours";
    for (auto _ : state) {
        if (!lumora::LMRFileSaverAdapter::ExtractFilesIn(archive, target)) {
            state.SkipWithError("extraction failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArchiveBytes));
}
BENCHMARK(BM_ExtractFilesIn50MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipTool50MB(benchmark::State& state) {
    const std::string& archive = bigArchive();
    const std::string target = scratch() + "/theirs";
    for (auto _ : state) {
        // Each iteration starts a new process, so the tool's start-up is part of its time.
        const pid_t child = fork();
        if (child == 0) {
            // The o in -qqo overwrites without asking; from the second iteration the files exist,
            // and a prompt would stall the run. The two q's silence the listing.
            execlp("unzip", "unzip", "-qqo", archive.c_str(), "-d", target.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only if unzip could not be started. _exit skips the exit handlers, which in
            // this forked copy would delete the scratch folder the parent is still using. The
            // parent sees 127 as a failure.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kArchiveBytes));
}
BENCHMARK(BM_UnzipTool50MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SynchronizeOneMegabyteStore(benchmark::State& state) {
    // Called for its effect alone: the documents folder has to be set before the store is first
    // fetched.
    scratch();
    lumora::LMRUserDefaults* store = lumora::LMRUserDefaults::standardUserDefaults();
    const std::string text(90, 'v');
    std::size_t bytes = 0;
    // Each entry counts its key, its text and 6 bytes of overhead, so key0 is 4 + 90 + 6 = 100
    // bytes. It takes a little over ten thousand keys to reach 1 MiB.
    for (int i = 0; bytes < 1024 * 1024; ++i) {
        const std::string key = "key" + std::to_string(i);
        store->setString(text, key);
        bytes += key.size() + text.size() + 6;
    }
    // Leftovers from filling the store are freed here, outside the measured loop.
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        store->synchronize();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SynchronizeOneMegabyteStore)->Unit(benchmark::kMillisecond);

void BM_FileExistAtPath10000In5000EntryPackage(benchmark::State& state) {
    const std::string package = scratch() + "/package.zip";
    std::vector<std::pair<std::string, std::string>> entries;
    // The entries are spread over 50 folders, and one byte of content is enough because only their
    // names are looked up.
    for (int i = 0; i < 5000; ++i) {
        entries.emplace_back(
            "assets/Machines/M" + std::to_string(i % 50) + "/frame" + std::to_string(i) + ".png", "x");
    }
    writeArchive(package, entries);
    // The package is written in full before its path is handed over. The lookups below leave out
    // the "assets/" prefix that the entries carry.
    engine::FileUtils::setPackagePath(package);
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
        // Half present, half in the wrong letter case.
        const int n = (i * 7919) % 5000;
        names.push_back((i % 2 ? "Machines/M" : "machines/m") + std::to_string(n % 50) + "/frame" +
                        std::to_string(n) + ".png");
    }
    for (auto _ : state) {
        int found = 0;
        for (const std::string& name : names) {
            found += lumora::LMRFileSaverAdapter::FileExistAtPath(name);
        }
        // Exactly the 5000 odd names must be found. A lookup that ignored letter case would find
        // all 10000 and fail here.
        if (found != 5000) {
            state.SkipWithError("wrong lookups");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_FileExistAtPath10000In5000EntryPackage)->Unit(benchmark::kMillisecond);

// For comparison: opening the package and searching its central directory on every test, which is
// what the name index saves. 1,000 tests per iteration.
void BM_PackageSearchWithoutIndex1000(benchmark::State& state) {
    // This is the package written by the previous benchmark, which has to run first in the same
    // process.
    const std::string package = scratch() + "/package.zip";
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 1000; ++i) {
            // The names follow the same scattered, half-present pattern, but with "assets/" in
            // front, since the archive is searched directly.
            const int n = (i * 7919) % 5000;
            const std::string name = (i % 2 ? "assets/Machines/M" : "assets/machines/m") +
                                     std::to_string(n % 50) + "/frame" + std::to_string(n) + ".png";
            unzFile zip = unzOpen64(package.c_str());
            // The 1 asks for a case-sensitive comparison, so the 500 names in the wrong case are
            // compared with all 5000 entries before the search gives up.
            found += unzLocateFile(zip, name.c_str(), 1) == UNZ_OK;
            unzClose(zip);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_PackageSearchWithoutIndex1000)->Unit(benchmark::kMillisecond);

}  // namespace

// The zip command: an archive of a folder's files (names relative to the folder, sorted, fixed
// times, no extra fields), its MD5 printed and written beside it as FILE.zip.md5.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tools/assetgen/CommandGuard.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;

// The files of the folder by name relative to it; the manifest and hidden files stay out.
std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The generic form has forward slashes on every platform, as names in a zip do.
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        const std::string leaf = entry.path().filename().string();
        // The leaf is compared, not the whole name, so a manifest in a subfolder stays out too.
        if (entry.is_regular_file() && leaf != Manifest::kFileName && leaf.front() != '.' &&
            name.find("/.") == std::string::npos) {
            names.push_back(name);
        }
    }
    // The iterator's order is unspecified; sorting keeps it from changing the archive's bytes and
    // so its MD5.
    std::sort(names.begin(), names.end());
    return names;
}

// Stops at the first file that fails and may leave an incomplete archive at `path`, which the
// caller removes.
bool writeZip(const std::string& path, const std::string& folder, const std::vector<std::string>& names,
              std::string& error) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    bool ok = true;
    for (const std::string& name : names) {
        std::string bytes;
        if (!readWholeFile(joinPath(folder, name), bytes)) {
            error = "cannot read " + joinPath(folder, name);
            ok = false;
            break;
        }
        // Zeroed fields matter here: tm_mon counts from 0, so it already means January, and the
        // time is midnight.
        zip_fileinfo info{};
        // 1 January 1980, the first time a zip can hold.
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = 1980;
        // minizip takes the date from tmz_date only while this is 0.
        info.dosDate = 0;
        // The null arguments leave out extra fields and the comment. Level 6 is part of what fixes
        // the output: another level may change the bytes and so the MD5. The closing 0 leaves
        // zip64 off for the entry.
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                  0) != ZIP_OK ||
            zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            error = "cannot write " + name + " into " + path;
            ok = false;
            break;
        }
    }
    // zipClose() stands first in the test so that it runs after a failure too, as it also releases
    // the handle. `ok` then keeps a failed close from replacing the first error.
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        error = "cannot write " + path;
        ok = false;
    }
    return ok;
}

}  // namespace

int runZip(const CommandLine& line) {
    return guardCommand([&](std::string& error) {
        if (!fs::is_directory(line.input)) {
            error = "no folder " + line.input;
            return false;
        }
        std::vector<std::string> names = filesOf(line.input);
        // Names given with --only must match the list exactly, in the form relative to the folder.
        // As they are checked against filesOf(), a file it leaves out, such as the manifest,
        // cannot be asked for either.
        if (!line.only.empty()) {
            // Two archives from one folder: a machine's skin files and its symbol file.
            for (const std::string& name : line.only) {
                if (std::find(names.begin(), names.end(), name) == names.end()) {
                    error = "no file " + name + " in " + line.input;
                    return false;
                }
            }
            names = line.only;
            // Sorted again, so the order of the --only options does not change the archive.
            std::sort(names.begin(), names.end());
        }
        const fs::path out(line.out);
        // "a.zip" has no parent path and gives "."; "build/a.zip" gives "build".
        const std::string outDir = out.has_parent_path() ? out.parent_path().string() : ".";
        if (!makeFolders(outDir, error)) {
            return false;
        }
        // Written beside the target and renamed once complete, so a failed write leaves an earlier
        // archive of that name untouched.
        const std::string temporary = line.out + ".partial";
        if (!writeZip(temporary, line.input, names, error)) {
            std::remove(temporary.c_str());
            return false;
        }
        if (std::rename(temporary.c_str(), line.out.c_str()) != 0) {
            error = "cannot write " + line.out;
            return false;
        }
        std::string bytes;
        readWholeFile(line.out, bytes);
        const std::string md5 = md5Hex(bytes);
        if (!writeFileAtomically(line.out + ".md5", md5, error)) {
            return false;
        }

        // The manifest comes after the archive and its .md5 are in place, so a run that fails
        // earlier records nothing about them.
        Manifest manifest(outDir);
        if (!manifest.ok()) {
            error = manifest.error();
            return false;
        }
        const std::string zipName = out.filename().string();
        Json::Value record(Json::objectValue);
        record["md5"] = md5;
        Json::Value entries(Json::arrayValue);
        for (const std::string& name : names) {
            entries.append(name);
        }
        record["entries"] = entries;
        // Keyed by the archive's file name without its folder, so a new run replaces the record of
        // the same name.
        manifest.section("archives")[zipName] = record;
        // The chain stops at the first failure, so the manifest is saved only when both files were
        // added.
        return manifest.addFile(zipName, fs::path(line.input).filename().string(), error) &&
               manifest.addFile(zipName + ".md5", fs::path(line.input).filename().string(), error) &&
               manifest.save(error);
    });
}

}  // namespace assetgen

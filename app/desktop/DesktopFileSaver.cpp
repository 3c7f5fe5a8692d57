/*
 * Carries out the Java file-saver class's methods as plain functions over the engine's documents
 * folder. Each handler registered at the end unpacks its text arguments and hands them to one
 * function in the unnamed namespace. Functions that write a named document first go through
 * writableDocument, which turns the name into a path and makes its parent folders; an empty path
 * means stop. Whole files and downloads are written through AtomicFile, while appending and moving
 * work on the file directly. The Java caller learns of a failure only from the move out of the
 * download folder, which answers true or false.
 */
#include "app/desktop/DesktopFileSaver.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/desktop/DesktopJavaPart.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace desktop {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;
namespace fs = std::filesystem;

constexpr const char kClass[] = "com/lumora/lmrjavalib/LMRFileSaver";
constexpr const char kTag[] = "LMRFileSaver";
constexpr long kConnectTimeoutSeconds = 15;
// There is no limit on the whole download, only on silence: a large file may take minutes as long
// as bytes keep coming.
constexpr long kStallSeconds = 30;

// For "a/b/c.txt" this makes "a/b". The error code decides, because create_directories also
// returns false when the folder is already there.
bool makeParentFolders(const std::string& path) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    return !error;
}

// The documents path of a checked name, with the folders that will hold it; empty when refused.
std::string writableDocument(const std::string& name, const char* caller) {
    std::string path = engine::DocumentsFolder::resolve(name, caller);
    if (!path.empty() && !makeParentFolders(path)) {
        engine::log(engine::LogPriority::Error, kTag, "%s: cannot make the folder for %s", caller,
                    name.c_str());
        // The same empty result as for a refused name, so callers have one thing to test.
        return std::string();
    }
    return path;
}

// Replaces the whole document. An empty path is passed over without a second log line here.
void saveFileContent(const std::string& name, const std::string& text) {
    const std::string path = writableDocument(name, "SaveFileContentToDocuments");
    if (!path.empty() && !engine::AtomicFile::writeWhole(path, text)) {
        engine::log(engine::LogPriority::Error, kTag, "SaveFileContentToDocuments: cannot write %s",
                    name.c_str());
    }
}

// Adds to the end of the document and creates it when it is missing. Unlike a whole-file write,
// this goes straight to the file, so a failure part way can leave some of the text behind.
void appendFileContent(const std::string& name, const std::string& text) {
    const std::string path = writableDocument(name, "AppendFileContentToDocuments");
    if (path.empty()) {
        return;
    }
    // Append, binary, and closed on exec so that a child process does not inherit the file.
    std::FILE* file = std::fopen(path.c_str(), "abe");
    // Empty text counts as written: fwrite returns 0, which equals the size.
    const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The order matters. A null file never reaches fclose, and an open one is closed even after a
    // short write. fclose flushes the buffer, so its failure is a failed write too.
    if (!file || std::fclose(file) != 0 || !written) {
        engine::log(engine::LogPriority::Error, kTag, "AppendFileContentToDocuments: cannot append to %s",
                    name.c_str());
    }
}

void createFolder(const std::string& path) {
    // The path is absolute; a ".." in it could come from a folder name a server gave.
    bool refused = path.empty() || path[0] != '/';
    // Compared part by part, so "/data/../x" is refused while a folder named "a..b" passes.
    for (const fs::path& part : fs::path(path)) {
        refused = refused || part == "..";
    }
    if (refused) {
        engine::log(engine::LogPriority::Error, kTag, "CreateFolderInPath: refused the path \"%s\"",
                    path.c_str());
        return;
    }
    std::error_code error;
    fs::create_directories(path, error);
    // An error counts only when no folder stands there afterwards.
    if (error && !fs::is_directory(path)) {
        engine::log(engine::LogPriority::Error, kTag, "CreateFolderInPath: cannot make %s", path.c_str());
    }
}

// Both names are checked before anything is read, and the asset is read before the target's
// folders are made, so a missing asset leaves no empty folders behind.
void copyFromAssets(const std::string& assetName, const std::string& documentName) {
    if (!engine::DocumentsFolder::isSafeRelativeName(assetName)) {
        engine::log(engine::LogPriority::Error, kTag, "CopyFromAssets: refused the name \"%s\"",
                    assetName.c_str());
        return;
    }
    if (!engine::DocumentsFolder::isSafeRelativeName(documentName)) {
        engine::log(engine::LogPriority::Error, kTag, "CopyFromAssets: refused the name \"%s\"",
                    documentName.c_str());
        return;
    }
    const auto contents = engine::FileUtils::readFile(engine::FileUtils::fullPathForFilename(assetName));
    if (!contents) {
        engine::log(engine::LogPriority::Error, kTag, "CopyFromAssets: no asset %s", assetName.c_str());
        return;
    }
    const std::string target = writableDocument(documentName, "CopyFromAssets");
    if (target.empty()) {
        return;
    }
    if (!engine::AtomicFile::writeWhole(target, *contents)) {
        engine::log(engine::LogPriority::Error, kTag, "CopyFromAssets: cannot write %s",
                    documentName.c_str());
    }
}

// For "icons/a.png" the file goes from "Download/icons/a.png" to "Assets/icons/a.png". The name is
// checked before the prefixes are added, so it is judged by itself. A download that is not there
// gives false without a log line here.
bool moveFromDownloads(const std::string& name) {
    if (!engine::DocumentsFolder::isSafeRelativeName(name)) {
        engine::log(engine::LogPriority::Error, kTag,
                    "SaveFileToDocumentsFromDownloads: refused the name \"%s\"", name.c_str());
        return false;
    }
    const std::string from =
        engine::DocumentsFolder::resolve("Download/" + name, "SaveFileToDocumentsFromDownloads");
    const std::string to = writableDocument("Assets/" + name, "SaveFileToDocumentsFromDownloads");
    std::error_code error;
    if (from.empty() || to.empty() || !fs::is_regular_file(from, error)) {
        return false;
    }
    // The file leaves the download folder, and one already at the target is replaced.
    fs::rename(from, to, error);
    return !error;
}

// Removes a single file or a folder with everything in it. A path that does not exist is no error,
// so removing twice is quiet.
void removeDocument(const std::string& name) {
    const std::string path = engine::DocumentsFolder::resolve(name, "RemoveFileInDocuments");
    if (path.empty()) {
        return;
    }
    std::error_code error;
    fs::remove_all(path, error);
    if (error) {
        engine::log(engine::LogPriority::Error, kTag, "RemoveFileInDocuments: cannot remove %s",
                    name.c_str());
    }
}

// curl stops the transfer with a write error when the returned count differs from the one it
// passed in, so returning 0 ends the download at the first failed write.
std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* target) {
    auto* file = static_cast<engine::AtomicFile*>(target);
    return file->write(data, size * count) ? size * count : 0;
}

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void saveFromUrl(const std::string& url, const std::string& name) {
    const std::string path = writableDocument(name, "SaveFileContentFromURL");
    if (path.empty()) {
        return;
    }
    ensureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (!curl) {
        return;
    }
    // The file appears only when the whole transfer succeeded; a failed fetch leaves no file.
    engine::AtomicFile file(path);
    // Starts empty so that the log line below can tell whether curl gave a detail; otherwise it
    // prints the general text for the code.
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // curl keeps separate lists for the first address and for redirects, so both are set. A
    // "file:" address then fails instead of copying something from the local disk.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A status of 400 or above becomes a failure; without this the server's error page would be
    // saved as the document.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Works with the next option: less than one byte a second for kStallSeconds ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    // When the file could not be opened no request is sent, and the failure branch below handles
    // it like a failed write.
    const CURLcode code = file.isOpen() ? curl_easy_perform(curl) : CURLE_WRITE_ERROR;
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        engine::log(engine::LogPriority::Error, kTag, "SaveFileContentFromURL: %s failed: %s", url.c_str(),
                    *error ? error : curl_easy_strerror(code));
        file.discard();
        return;
    }
    if (!file.commit()) {
        engine::log(engine::LogPriority::Error, kTag, "SaveFileContentFromURL: cannot write %s",
                    name.c_str());
    }
}

// An empty name gives the folder itself with a closing slash, ready for a name to be appended. A
// folder that cannot be made is only logged; the path is still returned.
std::string documentsPath(const std::string& name) {
    if (!engine::DocumentsFolder::ensureExists()) {
        engine::log(engine::LogPriority::Error, kTag, "getFilePathInDocuments: cannot make %s",
                    engine::DocumentsFolder::path().c_str());
    }
    if (name.empty()) {
        return engine::DocumentsFolder::path() + "/";
    }
    return engine::DocumentsFolder::resolve(name, "getFilePathInDocuments");
}

// A file that cannot be read and an empty one look the same to the caller: both give empty text.
std::string fileContents(const std::string& path) {
    const auto contents = engine::FileUtils::readFile(engine::FileUtils::fullPathForFilename(path));
    return contents ? *contents : std::string();
}

}  // namespace

// The signatures are JNI descriptors: the types in brackets are the parameters, and V, Z or a
// class after them is the result. Handlers index their arguments without counting them, so each
// signature must list as many texts as its handler reads.
void registerFileSaver(DesktopJavaPart& javaPart) {
    const std::string oneText = "(Ljava/lang/String;)V";
    const std::string twoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
    const auto done = [] { return JavaValue(); };

    javaPart.registerMethod(kClass, "getFilePathInDocuments", "(Ljava/lang/String;)Ljava/lang/String;",
                            [](const Arguments& a) { return JavaValue::text(documentsPath(a[0].asText())); });
    javaPart.registerMethod(kClass, "SaveFileContentToDocuments", twoTexts, [done](const Arguments& a) {
        saveFileContent(a[0].asText(), a[1].asText());
        return done();
    });
    javaPart.registerMethod(kClass, "AppendFileContentToDocuments", twoTexts, [done](const Arguments& a) {
        appendFileContent(a[0].asText(), a[1].asText());
        return done();
    });
    javaPart.registerMethod(kClass, "CreateFolderInPath", oneText, [done](const Arguments& a) {
        createFolder(a[0].asText());
        return done();
    });
    javaPart.registerMethod(kClass, "CopyFromAssets", oneText, [done](const Arguments& a) {
        copyFromAssets(a[0].asText(), a[0].asText());
        return done();
    });
    // Shares its name with the method above and differs by signature. The second text is a folder:
    // "a.json" with "data" is written to "data/a.json", and with an empty folder to "a.json".
    javaPart.registerMethod(kClass, "CopyFromAssets", twoTexts, [done](const Arguments& a) {
        const std::string& folder = a[1].asText();
        copyFromAssets(a[0].asText(), folder.empty() ? a[0].asText() : folder + "/" + a[0].asText());
        return done();
    });
    javaPart.registerMethod(
        kClass, "SaveFileToDocumentsFromDownloads", "(Ljava/lang/String;)Z",
        [](const Arguments& a) { return JavaValue::boolean(moveFromDownloads(a[0].asText())); });
    javaPart.registerMethod(kClass, "RemoveFileInDocuments", oneText, [done](const Arguments& a) {
        removeDocument(a[0].asText());
        return done();
    });
    javaPart.registerMethod(kClass, "SaveFileContentFromURL", twoTexts, [done](const Arguments& a) {
        saveFromUrl(a[0].asText(), a[1].asText());
        return done();
    });
    javaPart.registerMethod(kClass, "getUserAgent", "()Ljava/lang/String;", [](const Arguments&) {
        // The version macro must be a string literal, since it is joined to its neighbours at
        // compile time.
        return JavaValue::text("Glimmerhall/" GLH_DESKTOP_VERSION " (Linux; desktop)");
    });
    javaPart.registerMethod(kClass, "getFileContents", "(Ljava/lang/String;)Ljava/lang/String;",
                            [](const Arguments& a) { return JavaValue::text(fileContents(a[0].asText())); });
    // Nothing calls these two; they exist so that a lookup finds them, as in the app.
    javaPart.registerMethod(kClass, "ExtractFiles", twoTexts, [done](const Arguments&) { return done(); });
    javaPart.registerMethod(kClass, "testFunction", "()V", [done](const Arguments&) {
        engine::log(engine::LogPriority::Debug, kTag, "testFunction");
        return done();
    });
}

}  // namespace desktop

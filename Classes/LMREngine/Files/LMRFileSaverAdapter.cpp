/*
 * Gives the framework its file access: reads go through the engine or stat, while writes, copies
 * and removals are handed to static methods of one Java class. The extern "C" functions make those
 * Java calls and the LMRFileSaverAdapter methods wrap them. The documents folder's path is cached
 * after the first answer and guarded by a mutex. Zip extraction is native: ExtractFilesIn drives a
 * ZipArchive, which calls back into this class to make folders and test for files.
 */
#include "LMREngine/Files/LMRFileSaverAdapter.h"

#include <sys/stat.h>

#include <mutex>

#include "LMREngine/Files/ZipArchive.h"
#include "engine/files/FileUtils.h"
#include "engine/files/QueuedFileWriter.h"
#include "engine/java/JavaPart.h"

using engine::JavaPart;
using engine::JavaValue;
using lumora::LMRFileSaverAdapter;

namespace {

// JNI finds a method by name and descriptor together, so these have to match the Java declarations
// exactly: here one or two String arguments and no result.
constexpr const char kOneText[] = "(Ljava/lang/String;)V";
constexpr const char kTwoTexts[] = "(Ljava/lang/String;Ljava/lang/String;)V";

std::mutex& docPathMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// The documents folder as the Java part reported it; empty until it answers.
std::string& docPath() {
    // Returned as a bare reference, so the caller has to hold docPathMutex() for as long as it
    // uses it.
    static std::string* path = new std::string();
    return *path;
}

void callVoid(const char* method, const char* signature, std::vector<JavaValue> arguments) {
    JavaPart::callStaticVoid(LMRFileSaverAdapter::kJavaClass, method, signature, arguments);
}

}  // namespace

extern "C" {

std::string GetFilePathInDocumentsJni(const std::string& name) {
    return JavaPart::callStaticText(LMRFileSaverAdapter::kJavaClass, "getFilePathInDocuments",
                                    "(Ljava/lang/String;)Ljava/lang/String;", {JavaValue::text(name)});
}

void SaveFileContentToDocumentsJni(const std::string& name, const std::string& text) {
    callVoid("SaveFileContentToDocuments", kTwoTexts, {JavaValue::text(name), JavaValue::text(text)});
}

// The Java method's name has its words in another order than this function's. The lookup uses the
// string, so the string must follow the Java side.
void AppendContentToFileInDocumentsJni(const std::string& name, const std::string& text) {
    callVoid("AppendFileContentToDocuments", kTwoTexts, {JavaValue::text(name), JavaValue::text(text)});
}

void CreateFolderInPathJni(const std::string& path) {
    callVoid("CreateFolderInPath", kOneText, {JavaValue::text(path)});
}

void CopyFromAssetsJni(const std::string& name) {
    callVoid("CopyFromAssets", kOneText, {JavaValue::text(name)});
}

// Calls the same Java name as CopyFromAssetsJni; the two-String descriptor is what selects the
// other overload.
void CopyFromAssetsToRelativePathJni(const std::string& name, const std::string& relativePath) {
    callVoid("CopyFromAssets", kTwoTexts, {JavaValue::text(name), JavaValue::text(relativePath)});
}

bool SaveFileToDocumentsFromDownloadsJni(const std::string& name) {
    return JavaPart::callStaticBoolean(LMRFileSaverAdapter::kJavaClass, "SaveFileToDocumentsFromDownloads",
                                       "(Ljava/lang/String;)Z", {JavaValue::text(name)});
}

void RemoveFileInDocumentsJni(const std::string& name) {
    callVoid("RemoveFileInDocuments", kOneText, {JavaValue::text(name)});
}

// The address goes first, then the name. Both are Strings, so swapped arguments would still match
// the descriptor.
void SaveFileContentFromURLJni(const std::string& url, const std::string& name) {
    callVoid("SaveFileContentFromURL", kTwoTexts, {JavaValue::text(url), JavaValue::text(name)});
}

std::string GetUserAgentJni() {
    return JavaPart::callStaticText(LMRFileSaverAdapter::kJavaClass, "getUserAgent", "()Ljava/lang/String;");
}

std::string GetFileFileContentJni(const std::string& path) {
    return JavaPart::callStaticText(LMRFileSaverAdapter::kJavaClass, "getFileContents",
                                    "(Ljava/lang/String;)Ljava/lang/String;", {JavaValue::text(path)});
}

void ExtractFilesInJni(const std::string& archivePath, const std::string& folderPath) {
    callVoid("ExtractFiles", kTwoTexts, {JavaValue::text(archivePath), JavaValue::text(folderPath)});
}

void TestFunctionJni() {
    callVoid("testFunction", "()V", {});
}

}  // extern "C"

namespace lumora {

// The lock is held across the Java call, so threads racing for the first answer ask only once. The
// Java side must not call back into this method on the same thread, since std::mutex isn't
// recursive. An empty answer isn't kept, and the next call asks again. No separator is added: the
// folder "/docs/" and "a.txt" give "/docs/a.txt".
std::string LMRFileSaverAdapter::GetFilePathInDocuments(const std::string& name) {
    std::lock_guard<std::mutex> lock(docPathMutex());
    if (docPath().empty()) {
        docPath() = GetFilePathInDocumentsJni("");
    }
    return docPath() + name;
}

void LMRFileSaverAdapter::ForgetDocumentsPathForTesting() {
    engine::QueuedFileWriter::flushAll();  // saves queued for the folder go there first
    std::lock_guard<std::mutex> lock(docPathMutex());
    docPath().clear();
}

// The name "level" with "json" gives "level.json"; an empty extension leaves the dot at the end.
std::string LMRFileSaverAdapter::GetFilePathInBundle(const std::string& name, const std::string& extension) {
    return name + "." + extension;
}

// The leading slash alone picks the lookup; an empty path counts as an asset name. stat also fails
// when a parent folder can't be searched, so false doesn't prove that the file is missing.
bool LMRFileSaverAdapter::FileExistAtPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        struct stat info {};
        return stat(path.c_str(), &info) == 0;
    }
    return engine::FileUtils::assetExists(path);
}

std::string LMRFileSaverAdapter::GetFileFileContent(const std::string& path) {
    const auto contents = engine::FileUtils::readFile(engine::FileUtils::fullPathForFilename(path));
    // A missing file and an empty one give the caller the same empty text.
    if (!contents) {
        return std::string();
    }
    return std::string(contents->c_str());
}

engine::Array* LMRFileSaverAdapter::GetFileFileContent(const std::string&, const std::string&) {
    return new engine::Array();
}

void LMRFileSaverAdapter::SaveFileContentToDocuments(const std::string& name, const std::string& text) {
    SaveFileContentToDocumentsJni(name, text);
}

void LMRFileSaverAdapter::AppendContentToFileInDocuments(const std::string& name, const std::string& text) {
    AppendContentToFileInDocumentsJni(name, text);
}

bool LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads(const std::string& name) {
    return SaveFileToDocumentsFromDownloadsJni(name);
}

void LMRFileSaverAdapter::CreateFolderInPath(const std::string& path) {
    CreateFolderInPathJni(path);
}

void LMRFileSaverAdapter::CopyFromAssets(const std::string& name) {
    CopyFromAssetsJni(name);
}

void LMRFileSaverAdapter::CopyFromAssets(const std::string& name, const std::string& relativePath) {
    CopyFromAssetsToRelativePathJni(name, relativePath);
}

void LMRFileSaverAdapter::RemoveFileInDocuments(const std::string& name) {
    RemoveFileInDocumentsJni(name);
}

void LMRFileSaverAdapter::SaveFileContentFromURL(const std::string& url, const std::string& name) {
    SaveFileContentFromURLJni(url, name);
}

void LMRFileSaverAdapter::RemoveFromBackupFlag(const std::string&) {}

bool LMRFileSaverAdapter::ExtractFilesIn(const std::string& archivePath, const std::string& folderPath) {
    auto* archive = new ZipArchive();
    // An archive that did not open makes the extraction fail, which is the answer.
    archive->UnzipOpenFile(archivePath);
    // Existing files are replaced. On failure the entries already unpacked stay in the folder, as
    // nothing is rolled back.
    const bool extracted = archive->UnzipFileTo(folderPath, true);
    archive->UnzipCloseFile();
    archive->release();
    return extracted;
}

// Not cached: each call goes to Java, so a frequent user should keep the text, as
// KEInhouseErrorTracker does.
std::string LMRFileSaverAdapter::GetUserAgent() {
    return GetUserAgentJni();
}

void LMRFileSaverAdapter::TestFunction() {
    TestFunctionJni();
}

}  // namespace lumora

#pragma once

#include <string>

#include "engine/base/Array.h"

namespace lumora {

// The framework's one door to files: paths in the documents folder and the packaged assets,
// existence tests and whole-file reads through the engine, zip extraction, and every write, copy,
// move and removal through the app's Java part ("com/lumora/lmrjavalib/LMRFileSaver").
//
// Three kinds of path occur: absolute paths ("/..."), names relative to the documents folder
// (taken by the write, append, copy, move and remove operations) and names relative to the
// packaged assets ("assets/" + name inside the app package).
class LMRFileSaverAdapter {
public:
    static constexpr const char* kJavaClass = "com/lumora/lmrjavalib/LMRFileSaver";

    // The documents folder's path (ending with "/", asked of the Java part once) followed directly by
    // the name; the bare name while the Java part gives no answer.
    static std::string GetFilePathInDocuments(const std::string& name);
    // name + "." + extension: the asset name of a packaged file.
    static std::string GetFilePathInBundle(const std::string& name, const std::string& extension);
    // An absolute path is looked up on the file system (a folder counts); any other name among the
    // packaged assets, letter case counting.
    static bool FileExistAtPath(const std::string& path);
    // The whole file up to its first NUL byte; empty when it is missing or unreadable.
    static std::string GetFileFileContent(const std::string& path);
    // Nothing in the game uses this form: a new empty array owned by the caller.
    static engine::Array* GetFileFileContent(const std::string& path, const std::string& unused);

    static void SaveFileContentToDocuments(const std::string& name, const std::string& text);
    static void AppendContentToFileInDocuments(const std::string& name, const std::string& text);
    // Moves "Download/" + name to "Assets/" + name in the documents folder; true when it moved.
    static bool SaveFileToDocumentsFromDownloads(const std::string& name);
    // Makes the folder at the absolute path and its missing parents.
    static void CreateFolderInPath(const std::string& path);
    // Copies the packaged asset to the documents folder under the same name.
    static void CopyFromAssets(const std::string& name);
    static void CopyFromAssets(const std::string& name, const std::string& relativePath);
    // Removes a file, or a folder with everything in it; a missing name is no error.
    static void RemoveFileInDocuments(const std::string& name);
    // Fetches the address into the documents folder under the name; a failed fetch leaves no file.
    static void SaveFileContentFromURL(const std::string& url, const std::string& name);
    // Nothing to do on this platform; callers call it after writing or before unpacking a file.
    static void RemoveFromBackupFlag(const std::string& path);
    // Unpacks the archive into the folder (both absolute), replacing existing files.
    static bool ExtractFilesIn(const std::string& archivePath, const std::string& folderPath);
    static std::string GetUserAgent();
    static void TestFunction();

    // Test seam: forgets the documents path, so the next call asks the Java part again.
    static void ForgetDocumentsPathForTesting();
};

}  // namespace lumora

// The bridge to the Java part: one function per static method of "com/lumora/lmrjavalib/LMRFileSaver".
// When the method cannot be found a void method is skipped, the boolean one answers false and the
// text ones an empty text.
extern "C" {
std::string GetFilePathInDocumentsJni(const std::string& name);
void SaveFileContentToDocumentsJni(const std::string& name, const std::string& text);
void AppendContentToFileInDocumentsJni(const std::string& name, const std::string& text);
void CreateFolderInPathJni(const std::string& path);
void CopyFromAssetsJni(const std::string& name);
void CopyFromAssetsToRelativePathJni(const std::string& name, const std::string& relativePath);
bool SaveFileToDocumentsFromDownloadsJni(const std::string& name);
void RemoveFileInDocumentsJni(const std::string& name);
void SaveFileContentFromURLJni(const std::string& url, const std::string& name);
std::string GetUserAgentJni();
std::string GetFileFileContentJni(const std::string& path);
void ExtractFilesInJni(const std::string& archivePath, const std::string& folderPath);
void TestFunctionJni();
}

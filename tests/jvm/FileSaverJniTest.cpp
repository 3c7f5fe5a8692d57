// The framework's file-saver bridge through JNI to a Java file saver over temp folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "tests/jvm/JvmTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"

namespace {

using engine::JavaPart;
using engine::JavaValue;
using lumora::LMRFileSaverAdapter;
namespace fs = std::filesystem;

constexpr const char kClass[] = "com/lumora/lmrjavalib/LMRFileSaver";
// JNI's own modified UTF-8 writes such a character as two three-byte halves instead of these four
// bytes, so text passed on without conversion would come back different.
const std::string kSlot = "\xF0\x9F\x8E\xB0";  // a character beyond U+FFFF: a surrogate pair in Java

std::string readFile(const std::string& path) {
    // Binary mode keeps each byte as it is, and the marker for a file that cannot be opened sets
    // it apart from an empty one, which gives "".
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<none>";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // Missing parent folders are made first because opening the stream would not create them. An
    // existing file is replaced.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Answers every call as the JNI backend would for an app without the class.
class ClassMissingBackend : public engine::JavaBackend {
public:
    explicit ClassMissingBackend(std::shared_ptr<engine::JavaBackend> jni) : jni_(std::move(jni)) {}
    std::optional<JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                        const std::string& signature,
                                        const std::vector<JavaValue>& arguments) override {
        // The altered name still goes through the real JNI backend, so it is the actual class
        // lookup that fails and not an imitation of it.
        return jni_->callStatic(classPath + "Missing", method, signature, arguments);
    }

private:
    std::shared_ptr<engine::JavaBackend> jni_;
};

class FileSaverJni : public testing_support::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        assets_ = testing_support::makeUniqueTempFolder("jvm-assets");
        // The Java class is told to use temporary folders before a test calls it, so the files it
        // writes stay inside them.
        JavaPart::callStaticVoid(kClass, "useFolders", "(Ljava/lang/String;Ljava/lang/String;)V",
                                 {JavaValue::text(documents_.path()), JavaValue::text(assets_)});
    }
    void TearDown() override {
        fs::remove_all(assets_);
        JvmTest::TearDown();
    }
    std::string inDocuments(const std::string& name) const { return documents_.path() + "/" + name; }

    testing_support::TempDocuments documents_;
    std::string assets_;
};

// Each row runs twice, first with the Java class and then without it, and compares one text that
// joins the answer with what changed on disk. Functions that return nothing are judged by the
// files they leave.
TEST_F(FileSaverJni, EachBridgeFunctionReachesTheJavaClassOrAnswersTheDefaultWithoutIt) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::function<std::string()> run;  // the answer and what changed, as a text
        std::string present;               // with the class
        std::string missing;               // without it
    };
    const std::string docs = documents_.path();
    // The length of 4 is needed because the piece begins with a zero byte; without it the string
    // would end there. The text thus checks that content is not cut at a zero.
    const std::string text = "coins " + kSlot + std::string("\0end", 4);
    const Row rows[] = {
        {"getFilePathInDocuments", nullptr, [] { return GetFilePathInDocumentsJni(""); }, docs + "/", ""},
        {"SaveFileContentToDocuments", nullptr,
         [&] {
             SaveFileContentToDocumentsJni("notes/" + kSlot + ".txt", text);
             return readFile(inDocuments("notes/" + kSlot + ".txt"));
         },
         text, "<none>"},
        {"SaveFileContentToDocuments, an empty text", [&] { writeFile(inDocuments("empty.txt"), "old"); },
         [&] {
             // Saving an empty text must empty the file. Without the class the old content stays,
             // which tells the two outcomes apart.
             SaveFileContentToDocumentsJni("empty.txt", "");
             return readFile(inDocuments("empty.txt"));
         },
         "", "old"},
        {"AppendFileContentToDocuments", [&] { writeFile(inDocuments("log.txt"), "a"); },
         [&] {
             AppendContentToFileInDocumentsJni("log.txt", kSlot);
             // Appending an empty text adds nothing and must not clear what is already there.
             AppendContentToFileInDocumentsJni("log.txt", "");
             return readFile(inDocuments("log.txt"));
         },
         "a" + kSlot, "a"},
        {"CreateFolderInPath", nullptr,
         [&] {
             CreateFolderInPathJni(inDocuments("a/" + kSlot + "/c"));
             return std::string(fs::is_directory(inDocuments("a/" + kSlot + "/c")) ? "folder" : "none");
         },
         "folder", "none"},
        {"CopyFromAssets", [&] { writeFile(assets_ + "/pack.zip", "PK" + kSlot); },
         [&] {
             CopyFromAssetsJni("pack.zip");
             return readFile(inDocuments("pack.zip"));
         },
         "PK" + kSlot, "<none>"},
        {"CopyFromAssets to a relative path", [&] { writeFile(assets_ + "/pack.zip", "PK"); },
         [&] {
             CopyFromAssetsToRelativePathJni("pack.zip", "Sub");
             return readFile(inDocuments("Sub/pack.zip"));
         },
         "PK", "<none>"},
        {"SaveFileToDocumentsFromDownloads", [&] { writeFile(inDocuments("Download/coins.png"), "png"); },
         [&] {
             // The file goes from the Download folder to the Assets folder, and the answer and the
             // content found there are checked together.
             const bool moved = SaveFileToDocumentsFromDownloadsJni("coins.png");
             return std::string(moved ? "true " : "false ") + readFile(inDocuments("Assets/coins.png"));
         },
         "true png", "false <none>"},
        {"RemoveFileInDocuments",
         [&] {
             writeFile(inDocuments("Tree/a/b.txt"), "b");
             writeFile(inDocuments("Tree/c.txt"), "c");
         },
         [&] {
             // A folder goes with everything in it, and removing a name that does not exist passes
             // silently: a log line would fail the row.
             RemoveFileInDocumentsJni("Tree");
             RemoveFileInDocumentsJni("never-there");
             return std::string(fs::exists(inDocuments("Tree")) ? "kept" : "gone");
         },
         "gone", "kept"},
        {"SaveFileContentFromURL", [&] { writeFile(assets_ + "/source.bin", std::string("\x01\0\xFF", 3)); },
         [&] {
             // The three bytes include a zero and 0xFF, which is not valid UTF-8, so a transfer
             // that treated them as text would change them.
             SaveFileContentFromURLJni("file://" + assets_ + "/source.bin", "Download/fetched.bin");
             return readFile(inDocuments("Download/fetched.bin"));
         },
         std::string("\x01\0\xFF", 3), "<none>"},
        {"getUserAgent", nullptr, [] { return GetUserAgentJni(); }, "Glimmerhall/1.0 (JVM; " + kSlot + ")",
         ""},
        {"getFileContents", [&] { writeFile(inDocuments("read.txt"), kSlot + " read"); },
         [&] { return GetFileFileContentJni(inDocuments("read.txt")); }, kSlot + " read", ""},
        {"ExtractFiles", nullptr,
         [&] {
             // The archive does not exist, so both passes expect the same: no output folder and
             // nothing logged.
             ExtractFilesInJni(inDocuments("none.zip"), inDocuments("Out"));
             return std::string(fs::exists(inDocuments("Out")) ? "made" : "nothing");
         },
         "nothing", "nothing"},
        {"testFunction", nullptr,
         [] {
             // The Java counter keeps running between calls, so only the difference counts.
             // Without the class the counter cannot be read either: both reads give the default 0,
             // and so does their difference.
             const int before = JavaPart::callStaticInt(kClass, "testFunctionCalls", "()I");
             TestFunctionJni();
             return std::to_string(JavaPart::callStaticInt(kClass, "testFunctionCalls", "()I") - before);
         },
         "1", "0"},
    };
    // Kept so that the real backend can be put back after each row and wrapped for the second
    // pass.
    const std::shared_ptr<engine::JavaBackend> jni = JavaPart::backend();
    for (const bool classMissing : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (classMissing ? ", without the class" : ""));
            if (row.arrange) {
                row.arrange();
            }
            testing_support::LogCapture log;
            if (classMissing) {
                JavaPart::setBackend(std::make_shared<ClassMissingBackend>(jni));
            }
            const std::string outcome = row.run();
            // Restored before the checks, so the next row starts from the real backend whatever
            // the outcome.
            JavaPart::setBackend(jni);
            EXPECT_EQ(outcome, classMissing ? row.missing : row.present);
            // A missing class is an expected condition and stays out of the log, unlike an
            // exception thrown by Java code.
            EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        }
        fs::remove_all(documents_.path());
        fs::create_directories(documents_.path());
    }
}

TEST_F(FileSaverJni, AJavaExceptionIsLoggedAndAnswersTheDefault) {
    testing_support::LogCapture log;
    // Nothing to move, nothing to read: the Java methods throw.
    EXPECT_FALSE(SaveFileToDocumentsFromDownloadsJni("absent.png"));
    EXPECT_EQ(GetFileFileContentJni(inDocuments("absent.txt")), "");
    SaveFileContentFromURLJni("file:///no/such/file", "Download/x");
    // The move and the read each throw this exception, and the fetch from a missing file URL
    // throws the other one. A later call still works only if the pending exception is cleared each
    // time.
    EXPECT_EQ(log.count("threw java.nio.file.NoSuchFileException"), 2u);
    EXPECT_EQ(log.count("threw java.io.FileNotFoundException"), 1u);
    EXPECT_TRUE(log.contains("com/lumora/lmrjavalib/LMRFileSaver.SaveFileToDocumentsFromDownloads"));
    // The JVM goes on answering.
    EXPECT_EQ(GetUserAgentJni(), "Glimmerhall/1.0 (JVM; " + kSlot + ")");
}

TEST_F(FileSaverJni, AMethodWithAnotherSignatureIsMissingAndAnswersTheDefault) {
    testing_support::LogCapture log;
    // JNI finds a method by its name and its signature together, so a known name with an int
    // parameter is as unknown as a name that does not exist. Both give the default, and neither is
    // logged.
    EXPECT_EQ(
        JavaPart::callStaticText(kClass, "getUserAgent", "(I)Ljava/lang/String;", {JavaValue::integer(1)}),
        "");
    EXPECT_FALSE(JavaPart::callStaticBoolean(kClass, "noSuchMethod", "()Z"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileSaverJni, AWorkerThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    std::string agent;
    std::string caller;
    bool aliveDuring = false;
    // A native thread may use JNI only once it is attached to the JVM. The worker makes no such
    // call itself, so the bridge has to do it on first use.
    std::thread worker([&] {
        agent = LMRFileSaverAdapter::GetUserAgent();
        // Asked from within the worker, while the Java thread that stands for it must still be
        // alive.
        caller = JavaPart::callStaticText(kClass, "lastCallerName", "()Ljava/lang/String;");
        aliveDuring = JavaPart::callStaticBoolean(kClass, "lastCallerAlive", "()Z");
        SaveFileContentToDocumentsJni("from-worker.txt", kSlot);
    });
    // Joining comes before the checks for two reasons: the worker writes to these locals, and the
    // detaching happens as its thread ends.
    worker.join();
    EXPECT_EQ(agent, "Glimmerhall/1.0 (JVM; " + kSlot + ")");
    EXPECT_TRUE(aliveDuring);
    EXPECT_FALSE(caller.empty());
    EXPECT_NE(caller, "main");
    EXPECT_EQ(readFile(inDocuments("from-worker.txt")), kSlot);
    // The Java thread that stood for the worker has ended with it.
    EXPECT_EQ(JavaPart::callStaticText(kClass, "lastCallerName", "()Ljava/lang/String;"), caller);
    // The recorded caller is still the worker, as the name shows, but its thread is no longer
    // alive. A thread that stayed attached would still answer true here.
    EXPECT_FALSE(JavaPart::callStaticBoolean(kClass, "lastCallerAlive", "()Z"));
}

}  // namespace

package com.lumora.lmrjavalib;

import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.Comparator;
import java.util.stream.Stream;

// The JVM tests' file saver: the documents folder and the packaged assets are folders the test
// names. Failures are left to propagate as exceptions, so the native side's handling of a Java
// failure is exercised by them. The last methods are the tests' own probes.
public final class LMRFileSaver {
    private static Path documents = Paths.get(".");
    private static Path assets = Paths.get(".");
    private static volatile Thread lastCaller;
    private static int testFunctionCalls;

    private LMRFileSaver() {}

    private static Path inDocuments(String name) {
        lastCaller = Thread.currentThread();
        return documents.resolve(name);
    }

    private static Path withParent(Path path) throws IOException {
        Files.createDirectories(path.toAbsolutePath().getParent());
        return path;
    }

    public static String getFilePathInDocuments(String name) {
        return inDocuments(name).toString() + (name.isEmpty() ? "/" : "");
    }

    public static void SaveFileContentToDocuments(String name, String text) throws IOException {
        Files.write(withParent(inDocuments(name)), text.getBytes(StandardCharsets.UTF_8));
    }

    public static void AppendFileContentToDocuments(String name, String text) throws IOException {
        Files.write(withParent(inDocuments(name)), text.getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.CREATE, StandardOpenOption.APPEND);
    }

    public static void CreateFolderInPath(String path) throws IOException {
        lastCaller = Thread.currentThread();
        Files.createDirectories(Paths.get(path));
    }

    public static void CopyFromAssets(String name) throws IOException {
        Files.copy(assets.resolve(name), withParent(inDocuments(name)), StandardCopyOption.REPLACE_EXISTING);
    }

    public static void CopyFromAssets(String name, String relativePath) throws IOException {
        Files.copy(assets.resolve(name), withParent(inDocuments(relativePath).resolve(name)),
                   StandardCopyOption.REPLACE_EXISTING);
    }

    public static boolean SaveFileToDocumentsFromDownloads(String name) throws IOException {
        Path from = inDocuments("Download/" + name);
        Files.move(from, withParent(documents.resolve("Assets/" + name)), StandardCopyOption.REPLACE_EXISTING);
        return true;
    }

    public static void RemoveFileInDocuments(String name) throws IOException {
        Path path = inDocuments(name);
        if (!Files.exists(path)) {
            return;
        }
        try (Stream<Path> walk = Files.walk(path)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    public static void SaveFileContentFromURL(String url, String name) throws IOException {
        Path target = withParent(inDocuments(name));
        try (InputStream in = new URL(url).openStream()) {
            Files.copy(in, target, StandardCopyOption.REPLACE_EXISTING);
        }
    }

    public static String getUserAgent() {
        lastCaller = Thread.currentThread();
        return "Glimmerhall/1.0 (JVM; \uD83C\uDFB0)";
    }

    public static String getFileContents(String path) throws IOException {
        lastCaller = Thread.currentThread();
        return new String(Files.readAllBytes(Paths.get(path)), StandardCharsets.UTF_8);
    }

    public static void ExtractFiles(String archive, String folder) {
        lastCaller = Thread.currentThread();
    }

    public static void testFunction() {
        lastCaller = Thread.currentThread();
        ++testFunctionCalls;
    }

    // The tests' probes.
    public static void useFolders(String documentsFolder, String assetsFolder) {
        documents = Paths.get(documentsFolder);
        assets = Paths.get(assetsFolder);
    }

    public static int testFunctionCalls() {
        return testFunctionCalls;
    }

    public static boolean lastCallerAlive() {
        Thread caller = lastCaller;
        return caller != null && caller.isAlive();
    }

    public static String lastCallerName() {
        Thread caller = lastCaller;
        return caller != null ? caller.getName() : "";
    }
}

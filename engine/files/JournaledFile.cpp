/*
 * Keeps a state on disk as a snapshot plus a journal of later changes, tied together by a header
 * line computed from the snapshot's bytes. load reads both and sets journal_, which decides what
 * append may do: write at once (Open), start a new journal first (Renew), or refuse (Cut,
 * Unknown). rewrite replaces the snapshot and thereby makes the old journal void. A load or a
 * rewrite has to come before the first append, and again after remove.
 */
#include "engine/files/JournaledFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/files/AtomicFile.h"

namespace engine {

namespace {

bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string journalPathFor(const std::string& snapshotPath) {
    const std::size_t slash = snapshotPath.find_last_of('/');
    const std::size_t dot = snapshotPath.find_last_of('.');
    // A dot in a folder's name or at the start of the file's name begins no extension:
    // "/d/save.dat" gives "/d/save.journal", "/a.b/save" gives "/a.b/save.journal" and "/d/.save"
    // gives "/d/.save.journal".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? snapshotPath.substr(0, dot) : snapshotPath) + ".journal";
}

}  // namespace

JournaledFile::JournaledFile(std::string snapshotPath)
    : snapshotPath_(std::move(snapshotPath)), journalPath_(journalPathFor(snapshotPath_)) {}

JournaledFile::~JournaledFile() {
    close();
}

std::string JournaledFile::headerFor(std::string_view snapshot) {
    // FNV-1a over the snapshot's bytes: a rewritten snapshot is told from the one before by it
    // (and by its size), without keeping a number inside the snapshot's own format.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : snapshot) {
        // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended
        // and change the upper bits of the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char header[64];
    // At most 51 characters with a 20-digit size, so the buffer is large enough. An empty snapshot
    // gives "journal after 0 cbf29ce484222325".
    std::snprintf(header, sizeof header, "journal after %zu %016" PRIx64, snapshot.size(), hash);
    return header;
}

void JournaledFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

JournaledFile::Contents JournaledFile::load() {
    close();
    Contents contents;
    contents.exists = readWhole(snapshotPath_, contents.snapshot);
    // A missing snapshot counts as an empty one, so entries can be journaled and loaded again
    // before any snapshot exists.
    header_ = headerFor(contents.snapshot);
    // Stands unless a matching journal is found below: the next append then replaces whatever
    // journal lies there.
    journal_ = Journal::Renew;
    journalBytes_ = 0;
    std::string journal;
    if (!readWhole(journalPath_, journal) || journal.compare(0, header_.size() + 1, header_ + "\n") != 0) {
        return contents;  // none, or one that follows another snapshot
    }
    std::size_t at = header_.size() + 1;
    while (at < journal.size()) {
        const std::size_t end = journal.find('\n', at);
        if (end == std::string::npos) {
            // The complete entries are still returned, but a new one appended here would run into
            // the cut line, so append refuses until a rewrite.
            journal_ = Journal::Cut;
            return contents;
        }
        contents.entries.emplace_back(journal, at, end - at);
        at = end + 1;
    }
    // Counts the entries with their line feeds but not the header line: "a" and "bc" make 5.
    journalBytes_ = journal.size() - header_.size() - 1;
    descriptor_ = ::open(journalPath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // Cut, not Renew, when the journal cannot be opened: a renewal would wipe the entries just
    // read, which the snapshot does not hold.
    journal_ = descriptor_ >= 0 ? Journal::Open : Journal::Cut;
    return contents;
}

bool JournaledFile::renew() {
    // The rename below puts a new file at the path; a descriptor kept open would go on writing to
    // the replaced one.
    close();
    AtomicFile file(journalPath_, AtomicFile::Durability::Flush);
    if (!file.isOpen() || !file.write(header_ + "\n") || !file.commit()) {
        journal_ = Journal::Renew;
        return false;
    }
    descriptor_ = ::open(journalPath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    journal_ = descriptor_ >= 0 ? Journal::Open : Journal::Renew;
    journalBytes_ = 0;
    return journal_ == Journal::Open;
}

bool JournaledFile::append(std::string_view entry) {
    if (journal_ == Journal::Renew && !renew()) {
        return false;
    }
    if (journal_ != Journal::Open) {
        return false;
    }
    std::string line;
    // The entry and its line feed go out from one buffer, normally in a single write; the loop
    // only finishes short or interrupted ones.
    line.reserve(entry.size() + 1);
    line.append(entry);
    line += '\n';
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(descriptor_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Part of the line may be in: only a rewrite makes the journal whole again.
            close();
            journal_ = Journal::Cut;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    journalBytes_ += line.size();
    return true;
}

bool JournaledFile::rewrite(std::string_view snapshot) {
    AtomicFile file(snapshotPath_, AtomicFile::Durability::Flush);
    if (!file.isOpen() || !file.write(snapshot) || !file.commit()) {
        // header_ and journal_ are still untouched here, so appends carry on after the old
        // snapshot as before.
        return false;
    }
    // From here the old journal follows a snapshot that is gone, so it no longer counts, even if
    // its renewal does not happen.
    header_ = headerFor(snapshot);
    // A failure is not reported, because the new snapshot already holds the whole state; journal_
    // is then Renew and the next append tries again.
    renew();
    return true;
}

void JournaledFile::remove() {
    close();
    std::remove(snapshotPath_.c_str());
    std::remove(journalPath_.c_str());
    header_.clear();
    journal_ = Journal::Unknown;
    journalBytes_ = 0;
}

}  // namespace engine

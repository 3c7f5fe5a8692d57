#include "LMREngine/Json/LMRJson.h"

#include "LMREngine/Json/JsonText.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GLH_JSON_ASAN 1
#else
#define GLH_JSON_ASAN 0
#endif

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace lumora {
namespace LMRJson {

// --- Node memory ---

namespace {

// Nodes are carved from aligned chunks in the order they are made, so that a document's nodes lie
// together and cost no general-allocator call each. A chunk counts its live nodes and goes back to
// the system when the last one is freed, whichever thread frees it: a node that leaves its tree,
// or a tree freed on another thread, needs nothing else. While a thread carves from a chunk, the
// count carries a large bias so that it cannot reach zero.
constexpr std::size_t kChunkSize = std::size_t{1} << 16;
constexpr std::size_t kChunkHeader = 64;
constexpr std::size_t kBlockAlignment = 8;
constexpr std::int64_t kCarvingBias = std::int64_t{1} << 40;
// Empty chunks are kept for the next documents up to this many (64 MB): giving them back to the
// system and faulting them in again cost a large document a third of its parse.
constexpr std::size_t kMaxSpareChunks = 1024;

struct Chunk {
    std::atomic<std::int64_t> live;
    std::size_t bytes;
    Arena* arena;         // the document the chunk serves, or none for a thread's chunk
    std::int64_t carved;  // blocks carved from an arena's chunk
};
static_assert(sizeof(Chunk) <= kChunkHeader, "the chunk header fits before the first block");
static_assert(alignof(String) <= kBlockAlignment && alignof(Number) <= kBlockAlignment &&
                  alignof(Array) <= kBlockAlignment,
              "blocks are aligned for every node class");

// The spare chunks, shared by all threads. Never destroyed: threads may end after static
// destruction has begun.
struct SpareChunks {
    std::mutex mutex;
    Chunk* chunks[kMaxSpareChunks];
    std::size_t count = 0;
};

SpareChunks& spareChunks() {
    static SpareChunks* spares = new SpareChunks();
    return *spares;
}

void poison(void* memory, std::size_t bytes) {
#if GLH_JSON_ASAN
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

void unpoison(void* memory, std::size_t bytes) {
#if GLH_JSON_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

Chunk* newChunk(std::size_t bytes, std::int64_t live) {
    void* memory = nullptr;
    if (bytes == kChunkSize) {
        SpareChunks& spares = spareChunks();
        const std::lock_guard<std::mutex> lock(spares.mutex);
        if (spares.count > 0) {
            memory = spares.chunks[--spares.count];
        }
    }
    if (memory == nullptr) {
        memory = std::aligned_alloc(kChunkSize, bytes);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        poison(static_cast<char*>(memory) + kChunkHeader, bytes - kChunkHeader);
    }
    return ::new (memory) Chunk{{live}, bytes, nullptr, 0};
}

// Every block starts within the first kChunkSize bytes of its chunk, a block of its own included.
Chunk* chunkOf(const void* block) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
}

void releaseArena(Arena* arena);

void freeChunk(Chunk* chunk) {
    const std::size_t bytes = chunk->bytes;
    chunk->~Chunk();
    if (bytes == kChunkSize) {
        poison(reinterpret_cast<char*>(chunk) + kChunkHeader, bytes - kChunkHeader);
        SpareChunks& spares = spareChunks();
        const std::lock_guard<std::mutex> lock(spares.mutex);
        if (spares.count < kMaxSpareChunks) {
            spares.chunks[spares.count++] = chunk;
            return;
        }
    }
    unpoison(chunk, bytes);
    std::free(chunk);
}

void dropNodes(Chunk* chunk, std::int64_t count) {
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) != count) {
        return;
    }
    Arena* arena = chunk->arena;
    freeChunk(chunk);
    if (arena != nullptr) {
        releaseArena(arena);
    }
}

// A thread's chunk being carved and the frees it has not yet counted off (consecutive frees mostly
// hit one chunk, so they are counted off together). Plain data, valid until the thread ends even
// while other thread-locals are destroyed; the guard below settles it when the thread ends.
struct ThreadNodes {
    char* cursor;
    char* limit;
    Chunk* carving;
    std::int64_t carved;
    Chunk* freeing;
    std::int64_t freed;
    bool closed;
};

thread_local ThreadNodes threadNodes = {nullptr, nullptr, nullptr, 0, nullptr, 0, false};

void settleFrees(ThreadNodes& nodes) {
    if (nodes.freeing != nullptr) {
        dropNodes(nodes.freeing, nodes.freed);
        nodes.freeing = nullptr;
        nodes.freed = 0;
    }
}

void stopCarving(ThreadNodes& nodes) {
    if (nodes.carving != nullptr) {
        Chunk* chunk = nodes.carving;
        nodes.carving = nullptr;
        nodes.cursor = nullptr;
        nodes.limit = nullptr;
        dropNodes(chunk, kCarvingBias - nodes.carved);
    }
}

struct ThreadNodesGuard {
    ~ThreadNodesGuard() {
        ThreadNodes& nodes = threadNodes;
        settleFrees(nodes);
        stopCarving(nodes);
        nodes.closed = true;
    }
};

thread_local ThreadNodesGuard threadNodesGuard;

void* allocateBlock(std::size_t size) {
    ThreadNodes& nodes = threadNodes;
    size = (size + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    if (size > kChunkSize - kChunkHeader || nodes.closed) {
        // A large text, or a thread past its end: a chunk of its own.
        const std::size_t bytes = (kChunkHeader + size + kChunkSize - 1) & ~(kChunkSize - 1);
        char* block = reinterpret_cast<char*>(newChunk(bytes, 1)) + kChunkHeader;
        unpoison(block, size);
        return block;
    }
    if (static_cast<std::size_t>(nodes.limit - nodes.cursor) < size) {
        (void)&threadNodesGuard;  // touching the guard registers its destructor for this thread
        stopCarving(nodes);
        Chunk* chunk = newChunk(kChunkSize, kCarvingBias);
        nodes.carving = chunk;
        nodes.carved = 0;
        nodes.cursor = reinterpret_cast<char*>(chunk) + kChunkHeader;
        nodes.limit = reinterpret_cast<char*>(chunk) + kChunkSize;
    }
    char* block = nodes.cursor;
    nodes.cursor += size;
    ++nodes.carved;
    unpoison(block, size);
    return block;
}

void releaseBlock(void* block, std::size_t size) {
    poison(block, size);
    Chunk* chunk = chunkOf(block);
    ThreadNodes& nodes = threadNodes;
    // A document's chunk may go with its document on any thread: its count is kept exact at once.
    if (nodes.closed || chunk->arena != nullptr) {
        dropNodes(chunk, 1);
        return;
    }
    if (chunk != nodes.freeing) {
        (void)&threadNodesGuard;
        settleFrees(nodes);
        nodes.freeing = chunk;
    }
    ++nodes.freed;
}

const std::string kEmptyName;

}  // namespace

// The blocks of one parsed document, carved in reading order. While every node carved here is in
// the document's tree and owns nothing but the strings listed, the document goes with its chunks
// without a visit to each node; once a node leaves the tree, a foreign node joins it, or a node's
// own string goes with it, the nodes are destroyed one by one and each chunk lives on until its
// last node is freed. The arena itself lives until its document and every chunk are gone.
class Arena {
public:
    void* allocate(std::size_t size) {
        size = (size + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
        if (size > kChunkSize - kChunkHeader) {
            const std::size_t bytes = (kChunkHeader + size + kChunkSize - 1) & ~(kChunkSize - 1);
            char* block = reinterpret_cast<char*>(addChunk(bytes)) + kChunkHeader;
            unpoison(block, size);
            return block;
        }
        if (static_cast<std::size_t>(limit_ - cursor_) < size) {
            carving_ = addChunk(kChunkSize);
            cursor_ = reinterpret_cast<char*>(carving_) + kChunkHeader;
            limit_ = reinterpret_cast<char*>(carving_) + kChunkSize;
        }
        char* block = cursor_;
        cursor_ += size;
        ++carving_->carved;
        unpoison(block, size);
        return block;
    }

    bool whole() const { return whole_.load(std::memory_order_relaxed); }
    void breakUp() { whole_.store(false, std::memory_order_relaxed); }

    // A string a node of the document made for itself, to go with the document.
    void keepString(std::string* string) {
        if (!whole()) {
            return;  // its node frees it
        }
        try {
            strings_.push_back(string);
        } catch (...) {
            breakUp();
        }
    }

    // The document's end while whole: every block and string goes at once.
    void dropWhole() {
        for (std::string* string : strings_) {
            delete string;
        }
        for (Chunk* chunk : chunks_) {
            freeChunk(chunk);
        }
        delete this;
    }

    // The document's end once its nodes have been destroyed: each chunk goes with its last node.
    void letGo() {
        references_.store(static_cast<int>(chunks_.size()) + 1, std::memory_order_relaxed);
        for (Chunk* chunk : chunks_) {
            dropNodes(chunk, kCarvingBias - chunk->carved);
        }
        release();
    }

    void release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

private:
    Chunk* addChunk(std::size_t bytes) {
        Chunk* chunk = newChunk(bytes, kCarvingBias);
        chunk->arena = this;
        chunk->carved = bytes == kChunkSize ? 0 : 1;
        try {
            chunks_.push_back(chunk);
        } catch (...) {
            freeChunk(chunk);
            throw;
        }
        return chunk;
    }

    std::vector<Chunk*> chunks_;
    std::vector<std::string*> strings_;
    Chunk* carving_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    std::atomic<bool> whole_{true};
    std::atomic<int> references_{1};
};

namespace {

void releaseArena(Arena* arena) {
    arena->release();
}

Arena* arenaOf(const Value* node) {
    return chunkOf(node)->arena;
}

}  // namespace

void* Value::operator new(std::size_t size) {
    return allocateBlock(size);
}

void Value::operator delete(void* block, std::size_t size) {
    releaseBlock(block, size);
}

// --- Reading ---

namespace {

// The characters that end a run of plain string text: the quote, the backslash and the terminator.
struct StringStops {
    bool stops[256] = {};
    constexpr StringStops() {
        stops[static_cast<unsigned char>('"')] = true;
        stops[static_cast<unsigned char>('\\')] = true;
        stops[0] = true;
    }
    constexpr bool operator[](unsigned char c) const { return stops[c]; }
};
constexpr StringStops kStopsString;

}  // namespace

// Recursive descent over NUL-terminated text: the terminator stops every scan, so a text cut off
// anywhere fails with one of the reader's messages instead of reading past it. A parsed node keeps
// its name and text right after itself, in one allocation.
class Reader {
public:
    Reader(const char* text, Arena& arena) : position_(text), arena_(arena) {}

    void parseValue(Value& holder, const char* name, std::size_t nameSize) {
        skipWhitespace();
        switch (*position_) {
            case '"': {
                const Text text = readString(text_);
                const std::size_t bytes = sizeof(String) + nameSize + 1 + text.size + 1;
                char* block = static_cast<char*>(arena_.allocate(bytes));
                char* nameCopy = copyText(block + sizeof(String), name, nameSize);
                char* textCopy = copyText(nameCopy + nameSize + 1, text.data, text.size);
                holder.link(::new (block) String(nameCopy, nameSize, textCopy, text.size));
                return;
            }
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': {
                const double number = parseNumber();
                holder.link(make<Number>(name, nameSize, number));
                return;
            }
            case '[':
                parseArray(holder, name, nameSize);
                return;
            case '{':
                parseObject(holder, name, nameSize);
                return;
            case 't':
                readKeyword("true");
                holder.link(make<Boolean>(name, nameSize, true));
                return;
            case 'f':
                readKeyword("false");
                holder.link(make<Boolean>(name, nameSize, false));
                return;
            case 'n':
                readKeyword("null");
                holder.link(make<Null>(name, nameSize));
                return;
            default:
                throw JsonError("unexpected character");
        }
    }

private:
    struct Text {
        const char* data;
        std::size_t size;
    };

    static char* copyText(char* to, const char* text, std::size_t size) {
        if (size <= 16) {
            // Most names and many texts: no call.
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = text[i];
            }
        } else {
            std::memcpy(to, text, size);
        }
        to[size] = '\0';
        return to;
    }

    // A node of the class with the name copied after it.
    template <typename Node, typename... Arguments>
    Node* make(const char* name, std::size_t nameSize, Arguments... arguments) {
        char* block = static_cast<char*>(arena_.allocate(sizeof(Node) + nameSize + 1));
        char* nameCopy = copyText(block + sizeof(Node), name, nameSize);
        return ::new (block) Node(nameCopy, nameSize, arguments...);
    }

    void skipWhitespace() {
        while (*position_ == ' ' || *position_ == '\t' || *position_ == '\n' || *position_ == '\r') {
            ++position_;
        }
    }

    bool atDigit() const { return *position_ >= '0' && *position_ <= '9'; }

    void enterNesting() {
        if (++depth_ > Root::kMaxDepth) {
            throw JsonError("nesting too deep");
        }
    }

    void readKeyword(const char* word) {
        for (const char* c = word; *c != '\0'; ++c, ++position_) {
            if (*position_ != *c) {
                throw JsonError("unexpected character");
            }
        }
    }

    void parseArray(Value& holder, const char* name, std::size_t nameSize) {
        enterNesting();
        ++position_;
        Array* array = make<Array>(name, nameSize);
        holder.link(array);
        skipWhitespace();
        if (*position_ == ']') {
            ++position_;
            --depth_;
            return;
        }
        for (;;) {
            parseValue(*array, "", 0);
            skipWhitespace();
            if (*position_ == ',') {
                ++position_;
            } else if (*position_ == ']') {
                ++position_;
                break;
            } else {
                throw JsonError("expected ']' or ',' after array element");
            }
        }
        --depth_;
    }

    void parseObject(Value& holder, const char* name, std::size_t nameSize) {
        enterNesting();
        ++position_;
        Object* object = make<Object>(name, nameSize);
        holder.link(object);
        skipWhitespace();
        if (*position_ == '}') {
            ++position_;
            --depth_;
            return;
        }
        for (;;) {
            skipWhitespace();
            // The name reader takes whatever stands here as the opening quote; at the end nothing does.
            if (*position_ == '\0') {
                throw JsonError("unexpected character");
            }
            // A member's node copies its name before anything nested reads the next one.
            const Text member = readString(name_);
            if (member.size >= Value::kMaxNameSize) {
                throw JsonError("name too long");
            }
            skipWhitespace();
            if (*position_ != ':') {
                throw JsonError("expected ':' before object value");
            }
            ++position_;
            parseValue(*object, member.data, member.size);
            skipWhitespace();
            if (*position_ == ',') {
                ++position_;
            } else if (*position_ == '}') {
                ++position_;
                break;
            } else {
                throw JsonError("expected '}' or ',' after object element");
            }
        }
        --depth_;
    }

    // The position is on the opening quote (not examined). A text that ends inside the string ends
    // it. Without escapes the string is read in place; with them it is built in `scratch`.
    Text readString(std::string& scratch) {
        const char* const start = ++position_;
        const char* end = start;
        while (!stopsString(*end)) {
            ++end;
        }
        if (*end != '\\') {
            position_ = *end == '"' ? end + 1 : end;
            return {start, static_cast<std::size_t>(end - start)};
        }
        scratch.assign(start, static_cast<std::size_t>(end - start));
        position_ = end;
        for (;;) {
            // On a backslash.
            ++position_;
            switch (*position_) {
                case '\0':
                    throw JsonError("bad escaped character");
                case 'b':
                    scratch.push_back('\b');
                    break;
                case 'f':
                    scratch.push_back('\f');
                    break;
                case 'n':
                    scratch.push_back('\n');
                    break;
                case 'r':
                    scratch.push_back('\r');
                    break;
                case 't':
                    scratch.push_back('\t');
                    break;
                case 'u':
                    parseUnicode(scratch);
                    break;
                default:
                    scratch.push_back(*position_);
                    break;
            }
            const char* run = ++position_;
            while (!stopsString(*position_)) {
                ++position_;
            }
            scratch.append(run, static_cast<std::size_t>(position_ - run));
            if (*position_ != '\\') {
                if (*position_ == '"') {
                    ++position_;
                }
                return {scratch.data(), scratch.size()};
            }
        }
    }

    static bool stopsString(char c) { return kStopsString[static_cast<unsigned char>(c)]; }

    // The position is on the "u"; it is left on the last hexadecimal digit read.
    unsigned readHex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            ++position_;
            const int digit = JsonText::hexDigitValue(*position_);
            if (digit < 0) {
                throw JsonError("bad escaped character");
            }
            value = value << 4 | static_cast<unsigned>(digit);
        }
        return value;
    }

    void parseUnicode(std::string& output) {
        unsigned code = readHex4();
        if (code == 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
            throw JsonError("bad unicode character");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (position_[1] != '\\' || position_[2] != 'u') {
                throw JsonError("expected second unicode surrogate part");
            }
            position_ += 2;
            const unsigned second = readHex4();
            code = (((code & 0x3FF) << 10) | (second & 0x3FF)) + 0x10000;
        }
        JsonText::appendUtf8(output, code);
    }

    // The digits' value as the reading of one digit at a time in doubles gives it: exact integer
    // steps while the value stays below 2^53 (where those steps are exact too), then doubles.
    class Mantissa {
    public:
        void add(int digit) {
            if (!inDouble_) {
                if (integer_ <= kExactLimit) {
                    integer_ = integer_ * 10 + static_cast<std::uint64_t>(digit);
                    return;
                }
                value_ = static_cast<double>(integer_);
                inDouble_ = true;
            }
            value_ = value_ * 10.0 + digit;
        }
        double value() const { return inDouble_ ? value_ : static_cast<double>(integer_); }

    private:
        // Up to here ten times the value plus a digit stays below 2^53.
        static constexpr std::uint64_t kExactLimit = ((std::uint64_t{1} << 53) - 10) / 10;
        std::uint64_t integer_ = 0;
        double value_ = 0.0;
        bool inDouble_ = false;
    };

    double parseNumber() {
        const char* const start = position_;
        Mantissa digits;
        double sign = 1.0;
        long long fractionDigits = 0;
        int exponentSign = 1;
        int exponent = 0;
        if (*position_ == '-') {
            sign = -1.0;
            ++position_;
        }
        if (*position_ == '0') {
            ++position_;
            if (atDigit()) {
                throw JsonError("leading zeros are not allowed");
            }
        } else {
            while (atDigit()) {
                digits.add(*position_ - '0');
                ++position_;
            }
        }
        if (*position_ == '.') {
            ++position_;
            if (!atDigit()) {
                throw JsonError("expected digit after '.'");
            }
            while (atDigit()) {
                digits.add(*position_ - '0');
                ++fractionDigits;
                ++position_;
            }
        }
        if (*position_ == 'e' || *position_ == 'E') {
            ++position_;
            if (*position_ == '-') {
                exponentSign = -1;
                ++position_;
            } else if (*position_ == '+') {
                ++position_;
            }
            if (!atDigit()) {
                throw JsonError("expected digit after 'e' or 'E'");
            }
            while (atDigit()) {
                const int digit = *position_ - '0';
                exponent = exponent > (INT_MAX - digit) / 10 ? INT_MAX : exponent * 10 + digit;
                ++position_;
            }
        }
        const double mantissa = digits.value();
        double value = mantissa * sign;
        // Zero stays zero however large the exponent (scaling would give 0 times infinity).
        if (mantissa == 0.0) {
            return value;
        }
        const long long e = static_cast<long long>(exponent) * exponentSign - fractionDigits;
        double power = 10.0;
        for (unsigned long long n = e < 0 ? 0ULL - static_cast<unsigned long long>(e) : e; n != 0; n >>= 1) {
            if (n & 1) {
                if (e < 0) {
                    value /= power;
                } else {
                    value *= power;
                }
            }
            power *= power;
        }
        // Near the ends of the range the rounding of the scaling can overflow to infinity or vanish
        // to zero (and a mantissa of hundreds of digits is infinite already); the exact conversion
        // settles those few numbers.
        if (!std::isfinite(value) || value == 0.0) {
            double exact;
            if (std::from_chars(start, position_, exact).ec == std::errc()) {
                value = exact;
            }
        }
        return value;
    }

    const char* position_;
    Arena& arena_;
    int depth_ = 0;
    std::string name_;  // member names and texts with escapes are built here
    std::string text_;
};

// --- Value ---

Value::~Value() {
    destroyChildren();
    if (nameString_ != nullptr && fromArena_) {
        arenaOf(this)->breakUp();  // the string is listed to go with the document
    }
    delete nameString_;
}

const std::string& Value::getNameStr() const {
    if (nameString_ == nullptr) {
        if (nameSize_ == 0) {
            return kEmptyName;
        }
        nameString_ = new std::string(nameData_, nameSize_);
        if (fromArena_) {
            arenaOf(this)->keepString(nameString_);
        }
    }
    return *nameString_;
}

void Value::setName(const char* name, std::size_t size) {
    if (size >= kMaxNameSize) {
        throw JsonError("name too long");
    }
    if (nameString_ != nullptr) {
        nameString_->assign(name, size);  // the name may be this string's own
    } else if (size == 0) {
        nameData_ = "";
        nameSize_ = 0;
        return;
    } else {
        nameString_ = new std::string(name, size);
        if (fromArena_) {
            arenaOf(this)->keepString(nameString_);
        }
    }
    nameData_ = nameString_->data();
    nameSize_ = static_cast<std::uint32_t>(size);
}

void Value::forgetChildren() {
    firstChild_ = nullptr;
    childCount_ = 0;
    childrenChanged();
}

Arena* Value::documentArena() const {
    return fromArena_ ? arenaOf(this) : nullptr;
}

void Value::leaving(const Value* node) {
    if (node->fromArena_) {
        arenaOf(node)->breakUp();
    }
}

void Value::joining(const Value* node) const {
    Arena* arena = documentArena();
    if (arena != nullptr && (!node->fromArena_ || arenaOf(node) != arena)) {
        arena->breakUp();
    }
}

void Value::destroyChildren() {
    Value* const first = firstChild_;
    Value* child = lastChild();
    firstChild_ = nullptr;
    childCount_ = 0;
    while (child != nullptr) {
        Value* previous = child == first ? nullptr : child->previousSibling_;
        delete child;
        child = previous;
    }
    childrenChanged();
}

Boolean& Value::toBoolean() {
    throw JsonNull("value is not a boolean");
}
Number& Value::toNumber() {
    throw JsonNull("value is not a number");
}
String& Value::toString() {
    throw JsonNull("value is not a string");
}
Array& Value::toArray() {
    throw JsonNull("value is not an array");
}
Object& Value::toObject() {
    throw JsonNull("value is not an object");
}
const Boolean& Value::toBoolean() const {
    throw JsonNull("value is not a boolean");
}
const Number& Value::toNumber() const {
    throw JsonNull("value is not a number");
}
const String& Value::toString() const {
    throw JsonNull("value is not a string");
}
const Array& Value::toArray() const {
    throw JsonNull("value is not an array");
}
const Object& Value::toObject() const {
    throw JsonNull("value is not an object");
}

void Value::appendValueInt(Value* child) {
    joining(child);
    link(child);
}

void Value::link(Value* child) {
    child->parent_ = this;
    if (firstChild_ != nullptr) {
        Value* last = firstChild_->previousSibling_;
        last->nextSibling_ = child;
        child->previousSibling_ = last;
        firstChild_->previousSibling_ = child;
        ++childCount_;
    } else {
        firstChild_ = child;
        child->previousSibling_ = child;
        childCount_ = 1;
    }
}

void Value::insertValueBeforeInt(Value* existing, Value* node) {
    joining(node);
    node->parent_ = this;
    node->previousSibling_ = existing->previousSibling_;  // the last child, before the first
    node->nextSibling_ = existing;
    if (existing == firstChild_) {
        firstChild_ = node;
    } else {
        existing->previousSibling_->nextSibling_ = node;
    }
    existing->previousSibling_ = node;
    ++childCount_;
    childrenChanged();
}

Value* Value::swapValueInt(Value* node) {
    Value* holder = parent_;
    leaving(this);
    if (holder != nullptr) {
        holder->joining(node);
    }
    node->parent_ = holder;
    node->previousSibling_ = previousSibling_;  // a free node's links are all null
    node->nextSibling_ = nextSibling_;
    if (holder != nullptr) {
        const bool first = holder->firstChild_ == this;
        const bool last = nextSibling_ == nullptr;
        if (first) {
            holder->firstChild_ = node;
        } else {
            previousSibling_->nextSibling_ = node;
        }
        if (!last) {
            nextSibling_->previousSibling_ = node;
        } else if (first) {
            node->previousSibling_ = node;  // the only child
        } else {
            holder->firstChild_->previousSibling_ = node;
        }
    }
    parent_ = nullptr;
    previousSibling_ = nullptr;
    nextSibling_ = nullptr;
    if (holder != nullptr) {
        holder->childrenChanged();
    }
    return this;
}

Value* Value::removeValueInt(Value* child) {
    leaving(child);
    const bool first = firstChild_ == child;
    Value* previous = child->previousSibling_;  // the last child, before the first
    Value* next = child->nextSibling_;
    if (first) {
        firstChild_ = next;
    } else {
        previous->nextSibling_ = next;
    }
    if (next != nullptr) {
        next->previousSibling_ = previous;
    } else if (!first) {
        firstChild_->previousSibling_ = previous;  // the new last child
    }
    child->parent_ = nullptr;
    child->previousSibling_ = nullptr;
    child->nextSibling_ = nullptr;
    --childCount_;
    childrenChanged();
    return child;
}

void Value::checkLinkable(const Value* node) const {
    bool linkable = node->isFree();
    for (const Value* holder = this; linkable && holder != nullptr; holder = holder->parent_) {
        linkable = holder != node;
    }
    if (!linkable) {
        throw JsonError("value is already linked to JSON object");
    }
}

// --- Scalars ---

bool Number::traverse(Visitor& visitor) const {
    return visitor.visit(*this);
}
Value* Number::clone() const {
    return new Number(value_);
}

bool String::traverse(Visitor& visitor) const {
    return visitor.visit(*this);
}
String::String(std::string&& value) : textString_(new std::string(std::move(value))) {
    text_ = textString_->c_str();
    textSize_ = textString_->size();
}

String::String(const std::string& name, std::string&& value)
    : Value(name), textString_(new std::string(std::move(value))) {
    text_ = textString_->c_str();
    textSize_ = textString_->size();
}

String::~String() {
    if (textString_ != nullptr) {
        if (Arena* arena = documentArena()) {
            arena->breakUp();  // the string is listed to go with the document
        }
    }
    delete textString_;
}

const std::string& String::getValueStr() const {
    if (textString_ == nullptr) {
        textString_ = new std::string(text_, textSize_);
        if (Arena* arena = documentArena()) {
            arena->keepString(textString_);
        }
    }
    return *textString_;
}

Value* String::clone() const {
    return new String(std::string(text_, textSize_));
}

bool Boolean::traverse(Visitor& visitor) const {
    return visitor.visit(*this);
}
Value* Boolean::clone() const {
    return new Boolean(value_);
}

bool Null::traverse(Visitor& visitor) const {
    return visitor.visit(*this);
}
Value* Null::clone() const {
    return new Null();
}

// --- Object ---

namespace {

bool traverseContainer(const Value& node, Visitor& visitor) {
    if (visitor.enter(node)) {
        for (const Value* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
            if (!child->traverse(visitor)) {
                break;
            }
        }
    }
    return visitor.exit(node);
}

}  // namespace

bool Object::traverse(Visitor& visitor) const {
    return traverseContainer(*this, visitor);
}

Value* Object::clone() const {
    auto* copy = new Object();
    for (const Value* member = firstChild(); member != nullptr; member = member->nextSibling()) {
        Value* memberCopy = member->clone();
        copyName(*memberCopy, *member);
        copy->appendValueInt(memberCopy);
    }
    return copy;
}

Value* Object::findMember(const std::string& name) const {
    for (Value* member = firstChild(); member != nullptr; member = member->nextSibling()) {
        if (member->hasName(name)) {
            return member;
        }
    }
    return nullptr;
}

Value& Object::getValue(const std::string& name) {
    Value* member = findMember(name);
    if (member == nullptr) {
        throw JsonNull("value not found: " + name);
    }
    return *member;
}

const Value& Object::getValue(const std::string& name) const {
    return const_cast<Object*>(this)->getValue(name);
}

Value* Object::linkValue(const std::string& name, Value* node) {
    if (node == nullptr) {
        return nullptr;
    }
    checkLinkable(node);
    Value* existing = findMember(name);
    node->setName(name);
    if (existing != nullptr) {
        delete existing->swapValueInt(node);
    } else {
        appendValueInt(node);
    }
    return node;
}

void Object::linkValueSafe(const std::string& name, Value* node) {
    // A node that belongs to a tree is its tree's to destroy, not ours.
    if (node != nullptr) {
        checkLinkable(node);
    }
    try {
        linkValue(name, node);
    } catch (...) {
        delete node;
        throw;
    }
}

Value* Object::setValue(const std::string& name, const Value& node) {
    Value* copy = node.clone();
    linkValueSafe(name, copy);
    return copy;
}

void Object::removeValue(const std::string& name) {
    if (Value* member = findMember(name)) {
        delete removeValueInt(member);
    }
}

Object* Object::createObject(const std::string& name) {
    auto* object = new Object();
    linkValueSafe(name, object);
    return object;
}

Array* Object::createArray(const std::string& name) {
    auto* array = new Array();
    linkValueSafe(name, array);
    return array;
}

// --- Array ---

bool Array::traverse(Visitor& visitor) const {
    return traverseContainer(*this, visitor);
}

Value* Array::clone() const {
    auto* copy = new Array();
    for (const Value* element = firstChild(); element != nullptr; element = element->nextSibling()) {
        copy->appendValueInt(element->clone());
    }
    return copy;
}

Value* Array::elementAt(int index) const {
    if (index < 0 || index >= childCount()) {
        throw JsonNull("index out of range");
    }
    // Walk from whichever known place is nearest: the first, the last or the remembered element.
    Value* node = firstChild();
    int at = 0;
    if (index >= childCount() - 1 - index) {
        node = lastChild();
        at = childCount() - 1;
    }
    if (cursor_ != nullptr && std::abs(index - cursorIndex_) < std::abs(index - at)) {
        node = cursor_;
        at = cursorIndex_;
    }
    for (; at < index; ++at) {
        node = node->nextSibling();
    }
    for (; at > index; --at) {
        node = node->previousSibling();
    }
    cursor_ = node;
    cursorIndex_ = index;
    return node;
}

Value& Array::getValue(int index) {
    return *elementAt(index);
}
const Value& Array::getValue(int index) const {
    return *elementAt(index);
}

Value* Array::linkValueInt(Value* node, int index, int mode) {
    if (node == nullptr) {
        return nullptr;
    }
    checkLinkable(node);
    if (mode == 0) {
        appendValueInt(node);
        return node;
    }
    Value* existing = elementAt(index);
    if (mode == 1) {
        insertValueBeforeInt(existing, node);
    } else {
        delete existing->swapValueInt(node);
    }
    return node;
}

Value* Array::linkValueSafe(Value* node, int index, int mode) {
    if (node != nullptr) {
        checkLinkable(node);
    }
    try {
        return linkValueInt(node, index, mode);
    } catch (...) {
        delete node;
        throw;
    }
}

void Array::removeValue(int index) {
    delete removeValueInt(elementAt(index));
}

// --- Root ---

Root::Root(const char* text) {
    try {
        parse(text);
    } catch (...) {
        releaseDocument();  // no destructor runs for a constructor that throws
        throw;
    }
}

Root::~Root() {
    releaseDocument();
}

void Root::releaseDocument() {
    Arena* arena = arena_;
    arena_ = nullptr;
    if (arena != nullptr && arena->whole()) {
        forgetChildren();
        arena->dropWhole();
        return;
    }
    destroyChildren();
    if (arena != nullptr) {
        arena->letGo();
    }
}

void Root::parse(const char* text) {
    if (text == nullptr) {
        return;
    }
    releaseDocument();
    arena_ = new Arena();
    Reader(text, *arena_).parseValue(*this, "", 0);
}

bool Root::traverse(Visitor& visitor) const {
    if (firstChild() != nullptr) {
        firstChild()->traverse(visitor);
    }
    return true;
}

Value* Root::clone() const {
    auto* copy = new Root();
    if (firstChild() != nullptr) {
        copy->linkValue(firstChild()->clone());
    }
    return copy;
}

Object& Root::getObject() {
    if (firstChild() == nullptr || firstChild()->getType() != kObject) {
        throw JsonError("value is not an object");
    }
    return firstChild()->toObject();
}

const Object& Root::getObject() const {
    return const_cast<Root*>(this)->getObject();
}

Array& Root::getArray() {
    if (firstChild() == nullptr || firstChild()->getType() != kArray) {
        throw JsonError("value is not an array");
    }
    return firstChild()->toArray();
}

const Array& Root::getArray() const {
    return const_cast<Root*>(this)->getArray();
}

Value* Root::linkValue(Value* node) {
    if (node != nullptr) {
        checkLinkable(node);
    }
    releaseDocument();
    if (node != nullptr) {
        appendValueInt(node);
    }
    return node;
}

Value* Root::setValue(const Value& node) {
    Value* copy = node.clone();
    try {
        return linkValue(copy);
    } catch (...) {
        delete copy;
        throw;
    }
}

// --- Visitor ---

bool Visitor::enter(const Value&) {
    return true;
}
bool Visitor::visit(const Value&) {
    return true;
}
bool Visitor::visit(const String&) {
    return true;
}
bool Visitor::visit(const Number&) {
    return true;
}
bool Visitor::visit(const Boolean&) {
    return true;
}
bool Visitor::visit(const Null&) {
    return true;
}
bool Visitor::exit(const Value&) {
    return true;
}

}  // namespace LMRJson
}  // namespace lumora

#include "LMREngine/Json/LMRJson.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GLH_JSON_ASAN 1
#else
#define GLH_JSON_ASAN 0
#endif

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lumora {
namespace LMRJson {

namespace {

const std::string kEmptyName;

// Recursive-descent reader over [position, end). Every read checks the end first, so a text cut
// off anywhere fails with one of the parser's messages instead of reading past it.
class Parser {
public:
    Parser(const char* text, const char* end) : position_(text), end_(end) {}

    void parseValue(Value& holder, const std::string& name) {
        skipWhitespace();
        if (position_ == end_) {
            throw JsonError("unexpected character");
        }
        switch (*position_) {
            case '"':
                // Read into a buffer kept across strings, so each node's text is one exact allocation.
                parseString(text_);
                holder.appendValueInt(new String(name, text_));
                return;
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
            case '9':
                holder.appendValueInt(new Number(name, parseNumber()));
                return;
            case '[':
                parseArray(holder, name);
                return;
            case '{':
                parseObject(holder, name);
                return;
            case 't':
                parseKeyword(holder, name, "true", 4);
                return;
            case 'f':
                parseKeyword(holder, name, "false", 5);
                return;
            case 'n':
                parseKeyword(holder, name, "null", 4);
                return;
            default:
                throw JsonError("unexpected character");
        }
    }

private:
    void skipWhitespace() {
        while (position_ != end_ &&
               (*position_ == ' ' || *position_ == '\t' || *position_ == '\n' || *position_ == '\r')) {
            ++position_;
        }
    }

    bool at(char c) const { return position_ != end_ && *position_ == c; }
    bool atDigit() const { return position_ != end_ && *position_ >= '0' && *position_ <= '9'; }

    void enterNesting() {
        if (++depth_ > Root::kMaxDepth) {
            throw JsonError("nesting too deep");
        }
    }

    void parseKeyword(Value& holder, const std::string& name, const char* word, std::size_t length) {
        if (static_cast<std::size_t>(end_ - position_) < length ||
            std::memcmp(position_, word, length) != 0) {
            throw JsonError("unexpected character");
        }
        position_ += length;
        if (word[0] == 'n') {
            holder.appendValueInt(new Null(name));
        } else {
            holder.appendValueInt(new Boolean(name, word[0] == 't'));
        }
    }

    void parseArray(Value& holder, const std::string& name) {
        enterNesting();
        ++position_;
        auto* array = new Array(name);
        holder.appendValueInt(array);
        skipWhitespace();
        if (at(']')) {
            ++position_;
            --depth_;
            return;
        }
        for (;;) {
            parseValue(*array, kEmptyName);
            skipWhitespace();
            if (at(',')) {
                ++position_;
            } else if (at(']')) {
                ++position_;
                break;
            } else {
                throw JsonError("expected ']' or ',' after array element");
            }
        }
        --depth_;
    }

    void parseObject(Value& holder, const std::string& name) {
        enterNesting();
        ++position_;
        auto* object = new Object(name);
        holder.appendValueInt(object);
        skipWhitespace();
        if (at('}')) {
            ++position_;
            --depth_;
            return;
        }
        for (;;) {
            skipWhitespace();
            // The name reader takes whatever stands here as the opening quote; at the end nothing does.
            if (position_ == end_) {
                throw JsonError("unexpected character");
            }
            parseString(name_);
            skipWhitespace();
            if (!at(':')) {
                throw JsonError("expected ':' before object value");
            }
            ++position_;
            // The member's node copies its name before anything nested reads the next one into name_.
            parseValue(*object, name_);
            skipWhitespace();
            if (at(',')) {
                ++position_;
            } else if (at('}')) {
                ++position_;
                break;
            } else {
                throw JsonError("expected '}' or ',' after object element");
            }
        }
        --depth_;
    }

    // The position is on the opening quote (not examined). A text that ends inside the string ends it.
    void parseString(std::string& output) {
        output.clear();
        ++position_;
        const char* run = position_;
        for (;;) {
            while (position_ != end_ && *position_ != '"' && *position_ != '\\') {
                ++position_;
            }
            output.append(run, static_cast<std::size_t>(position_ - run));
            if (position_ == end_) {
                return;
            }
            if (*position_ == '"') {
                ++position_;
                return;
            }
            ++position_;
            if (position_ == end_) {
                throw JsonError("bad escaped character");
            }
            switch (*position_) {
                case 'b':
                    output.push_back('\b');
                    break;
                case 'f':
                    output.push_back('\f');
                    break;
                case 'n':
                    output.push_back('\n');
                    break;
                case 'r':
                    output.push_back('\r');
                    break;
                case 't':
                    output.push_back('\t');
                    break;
                case 'u':
                    parseUnicode(output);
                    break;
                default:
                    output.push_back(*position_);
                    break;
            }
            ++position_;
            run = position_;
        }
    }

    // The position is on the "u"; it is left on the last hexadecimal digit read.
    unsigned readHex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            ++position_;
            if (position_ == end_) {
                throw JsonError("bad escaped character");
            }
            const char c = *position_;
            unsigned digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                throw JsonError("bad escaped character");
            }
            value = value << 4 | digit;
        }
        return value;
    }

    void parseUnicode(std::string& output) {
        unsigned code = readHex4();
        if (code == 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
            throw JsonError("bad unicode character");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - position_ < 3 || position_[1] != '\\' || position_[2] != 'u') {
                throw JsonError("expected second unicode surrogate part");
            }
            position_ += 2;
            const unsigned second = readHex4();
            code = (((code & 0x3FF) << 10) | (second & 0x3FF)) + 0x10000;
        }
        if (code <= 0x7F) {
            output.push_back(static_cast<char>(code));
        } else if (code <= 0x7FF) {
            output.push_back(static_cast<char>(0xC0 | (code >> 6)));
            output.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code <= 0xFFFF) {
            output.push_back(static_cast<char>(0xE0 | (code >> 12)));
            output.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            output.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            output.push_back(static_cast<char>(0xF0 | (code >> 18)));
            output.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            output.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            output.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    double parseNumber() {
        const char* const start = position_;
        double mantissa = 0.0;
        double sign = 1.0;
        long long fractionDigits = 0;
        int exponentSign = 1;
        int exponent = 0;
        if (at('-')) {
            sign = -1.0;
            ++position_;
        }
        if (at('0')) {
            ++position_;
            if (atDigit()) {
                throw JsonError("leading zeros are not allowed");
            }
        } else {
            while (atDigit()) {
                mantissa = mantissa * 10.0 + (*position_ - '0');
                ++position_;
            }
        }
        if (at('.')) {
            ++position_;
            if (!atDigit()) {
                throw JsonError("expected digit after '.'");
            }
            while (atDigit()) {
                mantissa = mantissa * 10.0 + (*position_ - '0');
                ++fractionDigits;
                ++position_;
            }
        }
        if (at('e') || at('E')) {
            ++position_;
            if (at('-')) {
                exponentSign = -1;
                ++position_;
            } else if (at('+')) {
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
    const char* end_;
    int depth_ = 0;
    std::string name_;
    std::string text_;
};

}  // namespace

// --- Node memory ---

namespace {

// Freed nodes are kept per thread for the next document: a large document makes hundreds of thousands
// of nodes, and the general allocator's reuse of that many small blocks costs more than the parsing.
// Every node class fits one block size, so any freed node serves any new one. The list is plain data
// (valid until the thread ends, even while other thread-locals are destroyed); a separate guard
// object hands the blocks back when the thread ends.
constexpr std::size_t kNodeBlockSize = 128;
constexpr std::size_t kMaxCachedNodes = 1 << 17;  // 16 MB at most kept per thread

static_assert(sizeof(String) <= kNodeBlockSize && sizeof(Array) <= kNodeBlockSize &&
                  sizeof(Number) <= kNodeBlockSize && sizeof(Object) <= kNodeBlockSize,
              "every node class fits the reused block");

struct FreeNode {
    FreeNode* next;
};

struct NodeCache {
    FreeNode* head;
    std::size_t count;
    bool closed;
};

thread_local NodeCache nodeCache = {nullptr, 0, false};

void poisonBlock(void* block) {
#if GLH_JSON_ASAN
    ASAN_POISON_MEMORY_REGION(block, kNodeBlockSize);
#else
    (void)block;
#endif
}

void unpoisonBlock(void* block) {
#if GLH_JSON_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, kNodeBlockSize);
#else
    (void)block;
#endif
}

struct NodeCacheGuard {
    ~NodeCacheGuard() {
        NodeCache& cache = nodeCache;
        cache.closed = true;
        while (cache.head != nullptr) {
            FreeNode* node = cache.head;
            unpoisonBlock(node);
            cache.head = node->next;
            ::operator delete(node);
        }
        cache.count = 0;
    }
};

thread_local NodeCacheGuard nodeCacheGuard;

}  // namespace

void* Value::operator new(std::size_t size) {
    NodeCache& cache = nodeCache;
    if (size > kNodeBlockSize) {
        return ::operator new(size);
    }
    if (cache.head == nullptr) {
        return ::operator new(kNodeBlockSize);
    }
    FreeNode* node = cache.head;
    unpoisonBlock(node);
    cache.head = node->next;
    --cache.count;
    return node;
}

void Value::operator delete(void* block, std::size_t size) {
    NodeCache& cache = nodeCache;
    if (size > kNodeBlockSize || cache.closed || cache.count >= kMaxCachedNodes) {
        ::operator delete(block);
        return;
    }
    if (cache.head == nullptr) {
        // Touching the guard registers its destructor for this thread.
        (void)&nodeCacheGuard;
    }
    auto* node = static_cast<FreeNode*>(block);
    node->next = cache.head;
    cache.head = node;
    ++cache.count;
    poisonBlock(node);
}

// --- Value ---

Value::~Value() {
    destroyChildren();
}

void Value::destroyChildren() {
    Value* child = lastChild_;
    firstChild_ = nullptr;
    lastChild_ = nullptr;
    childCount_ = 0;
    while (child != nullptr) {
        Value* previous = child->previousSibling_;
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
    child->parent_ = this;
    if (lastChild_ != nullptr) {
        lastChild_->nextSibling_ = child;
        child->previousSibling_ = lastChild_;
        lastChild_ = child;
        ++childCount_;
    } else {
        firstChild_ = child;
        lastChild_ = child;
        childCount_ = 1;
    }
}

void Value::insertValueBeforeInt(Value* existing, Value* node) {
    node->parent_ = this;
    node->previousSibling_ = existing->previousSibling_;
    node->nextSibling_ = existing;
    existing->previousSibling_ = node;
    if (node->previousSibling_ != nullptr) {
        node->previousSibling_->nextSibling_ = node;
    } else {
        firstChild_ = node;
    }
    ++childCount_;
    childrenChanged();
}

Value* Value::swapValueInt(Value* node) {
    Value* holder = parent_;
    node->parent_ = holder;
    node->previousSibling_ = previousSibling_;
    node->nextSibling_ = nextSibling_;
    if (previousSibling_ != nullptr) {
        previousSibling_->nextSibling_ = node;
    } else if (holder != nullptr) {
        holder->firstChild_ = node;
    }
    if (nextSibling_ != nullptr) {
        nextSibling_->previousSibling_ = node;
    } else if (holder != nullptr) {
        holder->lastChild_ = node;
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
    if (child->previousSibling_ != nullptr) {
        child->previousSibling_->nextSibling_ = child->nextSibling_;
    } else {
        firstChild_ = child->nextSibling_;
    }
    if (child->nextSibling_ != nullptr) {
        child->nextSibling_->previousSibling_ = child->previousSibling_;
    } else {
        lastChild_ = child->previousSibling_;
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
Value* String::clone() const {
    return new String(value_);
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
        memberCopy->setName(member->getNameStr());
        copy->appendValueInt(memberCopy);
    }
    return copy;
}

Value* Object::findMember(const std::string& name) const {
    for (Value* member = firstChild(); member != nullptr; member = member->nextSibling()) {
        if (member->getNameStr() == name) {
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
    parse(text);
}

void Root::parse(const char* text) {
    if (text == nullptr) {
        return;
    }
    destroyChildren();
    Parser(text, text + std::strlen(text)).parseValue(*this, kEmptyName);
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
    destroyChildren();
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

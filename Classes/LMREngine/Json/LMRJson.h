#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace lumora {

// The framework's own JSON document model: a tree of heap nodes owned by a document root, filled by a
// strict parser, read through getters that throw when a member is missing or of another kind.
// A tree belongs to one thread at a time: even reading it changes remembered state.
namespace LMRJson {

class Value;
class Root;
class Object;
class Array;
class String;
class Number;
class Boolean;
class Null;
class Visitor;
class Reader;
class Arena;

class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by the typed access operations; readers that catch JsonError catch it as well.
class JsonNull : public JsonError {
public:
    explicit JsonNull(const std::string& message) : JsonError(message) {}
};

enum Type { kRoot = 0, kObject = 1, kArray = 2, kString = 3, kNumber = 4, kBoolean = 5, kNull = 6 };

// A node. It owns its children, a doubly linked list in document order; destroying it destroys them.
class Value {
public:
    Value() : nameSize_(0), fromArena_(false) {}
    explicit Value(const std::string& name) : Value() { setName(name); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    virtual ~Value();
    // Nodes are heap objects, each freed on its own, taken from blocks shared with the nodes made
    // around them (a parsed node's name and text live in its own allocation). A block goes back to
    // the system when its last node is freed, on whichever thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    virtual int getType() const = 0;
    virtual Boolean& toBoolean();
    virtual Number& toNumber();
    virtual String& toString();
    virtual Array& toArray();
    virtual Object& toObject();
    virtual const Boolean& toBoolean() const;
    virtual const Number& toNumber() const;
    virtual const String& toString() const;
    virtual const Array& toArray() const;
    virtual const Object& toObject() const;
    // Walks this node and its children; see Visitor.
    virtual bool traverse(Visitor& visitor) const = 0;
    // A deep copy with an empty name, owned by the caller.
    virtual Value* clone() const = 0;

    int childCount() const { return childCount_; }
    // The name as a string, made on the first call (member lookups compare the name in place).
    const std::string& getNameStr() const;
    bool hasName(const std::string& name) const {
        return nameSize_ == name.size() && std::memcmp(nameData_, name.data(), nameSize_) == 0;
    }
    Value* parent() const { return parent_; }
    Value* previousSibling() const {
        return parent_ != nullptr && parent_->firstChild_ != this ? previousSibling_ : nullptr;
    }
    Value* nextSibling() const { return nextSibling_; }
    Value* firstChild() const { return firstChild_; }
    Value* lastChild() const { return firstChild_ != nullptr ? firstChild_->previousSibling_ : nullptr; }
    bool isNull() const { return getType() == kNull; }
    // No parent and no neighbours: the only kind of node that may be linked into a tree.
    bool isFree() const {
        return parent_ == nullptr && previousSibling_ == nullptr && nextSibling_ == nullptr;
    }

    // Names this long or longer are refused with JsonError "name too long".
    static constexpr std::size_t kMaxNameSize = std::size_t{1} << 31;
    void setName(const std::string& name) { setName(name.data(), name.size()); }
    void setName(const char* name) {
        setName(name != nullptr ? name : "", name != nullptr ? std::strlen(name) : 0);
    }

    // List changes, unchecked: `existing` and `child` must be children of this node and the node to be
    // linked must be free (the link operations of Object, Array and Root check that). A node taken out
    // comes back free and belongs to the caller.
    void appendValueInt(Value* child);
    void insertValueBeforeInt(Value* existing, Value* node);
    // Called on a child: puts `node` in its place and returns this node, now out of the list.
    Value* swapValueInt(Value* node);
    Value* removeValueInt(Value* child);

protected:
    friend class Reader;
    // A parsed node: its name is in its own allocation, which is part of its document's arena.
    Value(const char* name, std::size_t size)
        : nameData_(name), nameSize_(static_cast<std::uint32_t>(size)), fromArena_(true) {}
    void setName(const char* name, std::size_t size);
    static void copyName(Value& to, const Value& from) { to.setName(from.nameData_, from.nameSize_); }

    // Destroys every child, last to first, and empties the list.
    void destroyChildren();
    // Empties the list without destroying the children: their arena goes as a whole.
    void forgetChildren();
    // The arena whose document this node's children belong to, if any.
    virtual Arena* documentArena() const;
    // Throws "value is already linked to JSON object" when `node` may not become a child of this node:
    // it is linked elsewhere, or it is this node or one of its ancestors (the tree would own itself).
    void checkLinkable(const Value* node) const;
    // Children of an array are found by index through a remembered position; edits forget it.
    virtual void childrenChanged() {}

private:
    // appendValueInt without the arena bookkeeping, for the reader's own nodes.
    void link(Value* child);
    // The arena bookkeeping of a node that leaves its tree and of one that joins this node's.
    static void leaving(const Value* node);
    void joining(const Value* node) const;

    Value* parent_ = nullptr;
    Value* firstChild_ = nullptr;
    // The list's links, with the first child's previous link pointing at the last child: the
    // last child is found without a pointer of its own (a document's nodes are most of its memory).
    Value* previousSibling_ = nullptr;
    Value* nextSibling_ = nullptr;
    const char* nameData_ = "";
    // The name's string: set names live here; a parsed name gets one when asked for it.
    mutable std::string* nameString_ = nullptr;
    int childCount_ = 0;
    // The name's size (below kMaxNameSize) and the arena flag share a word.
    std::uint32_t nameSize_ : 31;
    std::uint32_t fromArena_ : 1;
};

class Number : public Value {
public:
    explicit Number(double value) : value_(value) {}
    Number(const std::string& name, double value) : Value(name), value_(value) {}
    int getType() const override { return kNumber; }
    Number& toNumber() override { return *this; }
    const Number& toNumber() const override { return *this; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;
    double getValue() const { return value_; }

private:
    friend class Reader;
    Number(const char* name, std::size_t size, double value) : Value(name, size), value_(value) {}

    double value_;
};

class String : public Value {
public:
    explicit String(const std::string& value) : String(std::string(value)) {}
    explicit String(std::string&& value);
    String(const std::string& name, const std::string& value) : String(name, std::string(value)) {}
    String(const std::string& name, std::string&& value);
    ~String() override;
    int getType() const override { return kString; }
    String& toString() override { return *this; }
    const String& toString() const override { return *this; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;
    // The text as a string, made on the first call.
    const std::string& getValueStr() const;
    const char* getValue() const { return text_; }
    std::size_t getValueSize() const { return textSize_; }

private:
    friend class Reader;
    // Name and NUL-terminated text the node does not own (they follow it in its allocation).
    String(const char* name, std::size_t nameSize, const char* text, std::size_t textSize)
        : Value(name, nameSize), text_(text), textSize_(textSize) {}

    const char* text_;
    std::size_t textSize_;
    mutable std::string* textString_ = nullptr;  // owns the text of a node made through the API
};

class Boolean : public Value {
public:
    explicit Boolean(bool value) : value_(value) {}
    Boolean(const std::string& name, bool value) : Value(name), value_(value) {}
    int getType() const override { return kBoolean; }
    Boolean& toBoolean() override { return *this; }
    const Boolean& toBoolean() const override { return *this; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;
    bool getValue() const { return value_; }

private:
    friend class Reader;
    Boolean(const char* name, std::size_t size, bool value) : Value(name, size), value_(value) {}

    bool value_;
};

class Null : public Value {
public:
    Null() = default;
    explicit Null(const std::string& name) : Value(name) {}
    int getType() const override { return kNull; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;

private:
    friend class Reader;
    Null(const char* name, std::size_t size) : Value(name, size) {}
};

// Members are named children; two members may share a name, and lookups find the first.
class Object : public Value {
public:
    Object() = default;
    explicit Object(const std::string& name) : Value(name) {}
    int getType() const override { return kObject; }
    Object& toObject() override { return *this; }
    const Object& toObject() const override { return *this; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;

    // Throw JsonNull "value not found: <name>", then the conversion's error for a member of another kind.
    Value& getValue(const std::string& name);
    const Value& getValue(const std::string& name) const;
    Object& getObject(const std::string& name) { return getValue(name).toObject(); }
    const Object& getObject(const std::string& name) const { return getValue(name).toObject(); }
    Array& getArray(const std::string& name) { return getValue(name).toArray(); }
    const Array& getArray(const std::string& name) const { return getValue(name).toArray(); }
    String& getString(const std::string& name) { return getValue(name).toString(); }
    const String& getString(const std::string& name) const { return getValue(name).toString(); }
    Number& getNumber(const std::string& name) { return getValue(name).toNumber(); }
    const Number& getNumber(const std::string& name) const { return getValue(name).toNumber(); }
    Boolean& getBoolean(const std::string& name) { return getValue(name).toBoolean(); }
    const Boolean& getBoolean(const std::string& name) const { return getValue(name).toBoolean(); }

    // Names the free node and puts it in place of the first member of that name, destroying that
    // member, or appends it. Returns the node; a null node returns null and changes nothing. The node
    // belongs to the object once linked; when this throws it stays with the caller.
    Value* linkValue(const std::string& name, Value* node);
    // Takes ownership of the node first: on an error it is destroyed, unless it belongs to a tree.
    void linkValueSafe(const std::string& name, Value* node);
    // Links a copy; the given node stays with its owner. Returns the copy.
    Value* setValue(const std::string& name, const Value& node);
    void removeValue(const std::string& name);
    Object* createObject(const std::string& name);
    Array* createArray(const std::string& name);

private:
    friend class Reader;
    Object(const char* name, std::size_t size) : Value(name, size) {}

    Value* findMember(const std::string& name) const;
};

// Elements are children with empty names, counted from 0.
class Array : public Value {
public:
    Array() = default;
    explicit Array(const std::string& name) : Value(name) {}
    int getType() const override { return kArray; }
    Array& toArray() override { return *this; }
    const Array& toArray() const override { return *this; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;

    // Throws JsonNull "index out of range" for an index below 0 or not below the element count.
    Value& getValue(int index);
    const Value& getValue(int index) const;
    Object& getObject(int index) { return getValue(index).toObject(); }
    const Object& getObject(int index) const { return getValue(index).toObject(); }

    // mode 0 appends (the index is ignored), 1 inserts before the element at the index, any other
    // mode replaces that element and destroys it. Ownership as for Object::linkValue.
    Value* linkValueInt(Value* node, int index, int mode);
    Value* linkValueSafe(Value* node, int index, int mode);
    void removeValue(int index);

protected:
    void childrenChanged() override { cursor_ = nullptr; }

private:
    friend class Reader;
    Array(const char* name, std::size_t size) : Value(name, size) {}

    Value* elementAt(int index) const;

    // The element last found by index, so that reading an array in order walks it once (this is why
    // even reading a tree is for its own thread only).
    mutable Value* cursor_ = nullptr;
    mutable int cursorIndex_ = 0;
};

// The document: at most one child, the top-level value.
class Root : public Value {
public:
    // Nesting deeper than this many arrays and objects is refused, so hostile text cannot exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    Root() = default;
    // Parses the NUL-terminated text at once; a parse error leaves the constructor.
    explicit Root(const char* text);
    ~Root() override;
    int getType() const override { return kRoot; }
    bool traverse(Visitor& visitor) const override;
    Value* clone() const override;

    // Throw JsonError "value is not an object" / "value is not an array" when there is no such top-level
    // value.
    Object& getObject();
    const Object& getObject() const;
    Array& getArray();
    const Array& getArray() const;

    // Replaces the document with the one read from the NUL-terminated text; a null text does nothing.
    // Text after the top-level value is not read.
    void parse(const char* text);

    // Destroys the current top-level value and makes the free node (or nothing, for null) the document.
    Value* linkValue(Value* node);
    Value* setValue(const Value& node);

private:
    Arena* documentArena() const override { return arena_; }
    // Destroys the document. A parsed one whose nodes have all stayed in it, owning nothing else,
    // goes with its arena without a visit to each node.
    void releaseDocument();

    // The blocks of the parsed document; its nodes that leave the tree keep their blocks alive.
    Arena* arena_ = nullptr;
};

// Walks a tree: objects and arrays are entered and exited, the other nodes visited. An answer of false
// from enter skips the node's children; false from a child's walk stops the walk of its parent.
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual bool enter(const Value& node);
    virtual bool visit(const Value& node);
    virtual bool visit(const String& node);
    virtual bool visit(const Number& node);
    virtual bool visit(const Boolean& node);
    virtual bool visit(const Null& node);
    virtual bool exit(const Value& node);
};

}  // namespace LMRJson
}  // namespace lumora

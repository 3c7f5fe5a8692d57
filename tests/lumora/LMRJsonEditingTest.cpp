// Walking, printing, copying and editing the framework's JSON value tree.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Json/LMRJson.h"
#include "LMREngine/Json/LMRJsonPrinter.h"

namespace json = lumora::LMRJson;

namespace {

std::string print(const json::Value& node, bool pretty = false, const std::string& indent = "  ",
                  const std::string& lineBreak = "\n") {
    std::ostringstream out;
    json::Printer printer(out, pretty, indent, lineBreak);
    node.traverse(printer);
    return out.str();
}

// Every link of every list below `node` agrees with its neighbours, its parent and the counts.
void expectConsistent(const json::Value& node) {
    int count = 0;
    const json::Value* previous = nullptr;
    for (const json::Value* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
        EXPECT_EQ(child->parent(), &node);
        EXPECT_EQ(child->previousSibling(), previous);
        expectConsistent(*child);
        previous = child;
        ++count;
    }
    EXPECT_EQ(node.lastChild(), previous);
    EXPECT_EQ(node.childCount(), count);
}

void expectFree(const json::Value* node) {
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->previousSibling(), nullptr);
    EXPECT_EQ(node->nextSibling(), nullptr);
}

template <typename Action>
std::string errorOf(Action action) {
    try {
        action();
    } catch (const json::JsonError& error) {
        return error.what();
    }
    return "";
}

// Records the walk as one letter per call.
class RecordingVisitor : public json::Visitor {
public:
    std::string log;
    std::string refuseEnterOf;  // a member name whose enter answers false
    std::string failVisitOf;    // a string value whose visit answers false

    bool enter(const json::Value& node) override {
        log += "<" + node.getNameStr();
        return node.getNameStr() != refuseEnterOf || refuseEnterOf.empty();
    }
    bool visit(const json::String& node) override {
        log += "s" + node.getValueStr();
        return node.getValueStr() != failVisitOf;
    }
    bool visit(const json::Number&) override { return log += "n", true; }
    bool visit(const json::Boolean&) override { return log += "b", true; }
    bool visit(const json::Null&) override { return log += "0", true; }
    bool exit(const json::Value& node) override {
        log += ">" + node.getNameStr();
        return true;
    }
};

}  // namespace

TEST(LMRJsonPrinter, CompactAndPrettyLayout) {
    json::Root root("{\"a\": 1, \"b\": [true, null]}");
    EXPECT_EQ(print(root), "{\"a\":1,\"b\":[true,null]}");
    EXPECT_EQ(print(root, true),
              "{\n"
              "  \"a\" : 1,\n"
              "  \"b\" : [\n"
              "    true,\n"
              "    null\n"
              "  ]\n"
              "}");
    EXPECT_EQ(print(root, true, "\t", "\r\n"),
              "{\r\n\t\"a\" : 1,\r\n\t\"b\" : [\r\n\t\ttrue,\r\n\t\tnull\r\n\t]\r\n}");
    // A subtree prints as it stands in its tree: with its name, and after a separator when it has a
    // previous sibling.
    EXPECT_EQ(print(root.getObject().getValue("a")), "\"a\":1");
    EXPECT_EQ(print(root.getObject().getArray("b")), ",\"b\":[true,null]");

    struct Case {
        const char* text;
        const char* compact;
        const char* pretty;
    };
    const Case cases[] = {
        {"{}", "{}", "{\n\n}"},
        {"[]", "[]", "[\n\n]"},
        {"[{}, []]", "[{},[]]", "[\n  {\n\n  },\n  [\n\n  ]\n]"},
        {"\"top\"", "\"top\"", "\"top\""},
        {"false", "false", "false"},
        {"  null", "null", "null"},
    };
    for (const Case& c : cases) {
        json::Root document(c.text);
        EXPECT_EQ(print(document), c.compact) << c.text;
        EXPECT_EQ(print(document, true), c.pretty) << c.text;
    }

    json::Root empty;
    EXPECT_EQ(print(empty), "");
}

TEST(LMRJsonPrinter, EscapesAndNumbers) {
    json::Root root;
    json::Object* object = new json::Object();
    root.linkValue(object);
    object->linkValue("s",
                      new json::String(std::string("tab\t quote\" byte\x01 \\ \b\f\n\r \x1f\x7f \xc3\xa9")));
    object->linkValue("na\"me\n", new json::Number(1));
    EXPECT_EQ(
        print(root),
        "{\"s\":\"tab\\t quote\\\" byte\\u0001 \\\\ \\b\\f\\n\\r \\u001f\x7f \xc3\xa9\",\"na\\\"me\\n\":1}");

    struct Case {
        double value;
        const char* text;
    };
    const Case numbers[] = {
        {1.25, "1.25"},
        {100, "100"},
        {1e21, "1e+21"},
        {0.1, "0.1"},
        {-0.0, "-0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789012345678.0, "1.234567890123457e+17"},
        {1e-7, "1e-07"},
        {-2.5e-300, "-2.5e-300"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const Case& c : numbers) {
        json::Number number(c.value);
        EXPECT_EQ(print(number), c.text);
    }

    // The printer leaves the stream's own number format as it found it.
    std::ostringstream out;
    out.precision(3);
    out.setf(std::ios::fixed, std::ios::floatfield);
    json::Printer printer(out);
    json::Number(3.14159265).traverse(printer);
    out << ' ' << 2.0;
    EXPECT_EQ(out.str(), "3.14159265 2.000");
}

TEST(LMRJsonPrinter, OnePrinterPrintsDocumentAfterDocument) {
    std::ostringstream out;
    json::Printer printer(out, true);
    json::Root first("[[1]]");
    json::Root second("{\"a\": {}}");
    first.traverse(printer);
    out << '|';
    second.traverse(printer);
    EXPECT_EQ(out.str(), "[\n  [\n    1\n  ]\n]|{\n  \"a\" : {\n\n  }\n}");
}

TEST(LMRJsonVisitor, WalkOrderAndEarlyStops) {
    json::Root root("{\"a\": [1, \"x\", {\"c\": true}], \"b\": {\"d\": null}, \"e\": \"y\"}");
    RecordingVisitor all;
    EXPECT_TRUE(root.traverse(all));
    EXPECT_EQ(all.log, "<<ansx<b>>a<b0>bsy>");

    // enter answering false skips the children but still exits.
    RecordingVisitor refuse;
    refuse.refuseEnterOf = "a";
    root.traverse(refuse);
    EXPECT_EQ(refuse.log, "<<a>a<b0>bsy>");

    // A child whose walk answers false ends its parent's walk; the root answers true all the same.
    RecordingVisitor stop;
    stop.failVisitOf = "x";
    EXPECT_TRUE(root.traverse(stop));
    EXPECT_EQ(stop.log, "<<ansx>a<b0>bsy>");
    EXPECT_FALSE(json::String("x").traverse(stop));

    // The base visitor answers true everywhere.
    json::Visitor base;
    EXPECT_TRUE(root.getObject().traverse(base));
    EXPECT_TRUE(base.visit(static_cast<const json::Value&>(root)));
}

TEST(LMRJsonClone, DeepCopiesWithEmptyOwnName) {
    json::Root root("{\"o\": {\"x\": 1, \"y\": [\"s\", false, null, {\"z\": 2}]}, \"n\": 3}");
    const json::Object& o = root.getObject().getObject("o");
    std::unique_ptr<json::Value> copy(o.clone());
    expectFree(copy.get());
    EXPECT_EQ(copy->getNameStr(), "");
    EXPECT_EQ(print(*copy), "{\"x\":1,\"y\":[\"s\",false,null,{\"z\":2}]}");
    expectConsistent(*copy);
    // The copy shares nothing with the original.
    copy->toObject().getArray("y").removeValue(0);
    EXPECT_EQ(o.getArray("y").childCount(), 4);

    std::unique_ptr<json::Value> rootCopy(root.clone());
    EXPECT_EQ(rootCopy->getType(), json::kRoot);
    EXPECT_EQ(print(*rootCopy), print(root));
    expectConsistent(*rootCopy);
    std::unique_ptr<json::Value> emptyCopy(json::Root().clone());
    EXPECT_EQ(emptyCopy->childCount(), 0);
}

TEST(LMRJsonEditing, ObjectMembers) {
    json::Root root("{\"a\": 1, \"b\": 2, \"a\": 3}");
    json::Object& object = root.getObject();

    // An existing name: the node takes the first member's place; order and count stay.
    json::Value* node = new json::String("two");
    EXPECT_EQ(object.linkValue("b", node), node);
    EXPECT_EQ(node->getNameStr(), "b");
    EXPECT_EQ(print(root), "{\"a\":1,\"b\":\"two\",\"a\":3}");
    json::Value* replacement = object.linkValue("a", new json::Null());
    EXPECT_EQ(replacement, object.firstChild());
    EXPECT_EQ(print(root), "{\"a\":null,\"b\":\"two\",\"a\":3}");
    // A new name is appended; a null node changes nothing.
    object.linkValue("c", new json::Boolean(true));
    EXPECT_EQ(object.linkValue("d", nullptr), nullptr);
    EXPECT_EQ(print(root), "{\"a\":null,\"b\":\"two\",\"a\":3,\"c\":true}");
    expectConsistent(root);

    // setValue links a named copy and leaves the given node as it was.
    json::Number given("keep", 7);
    json::Value* copy = object.setValue("b", given);
    EXPECT_NE(copy, &given);
    EXPECT_EQ(given.getNameStr(), "keep");
    expectFree(&given);
    EXPECT_EQ(copy->getNameStr(), "b");
    EXPECT_EQ(print(root), "{\"a\":null,\"b\":7,\"a\":3,\"c\":true}");

    json::Object* made = object.createObject("o");
    made->createArray("list")->linkValueInt(new json::Number(5), 0, 0);
    EXPECT_EQ(print(root), "{\"a\":null,\"b\":7,\"a\":3,\"c\":true,\"o\":{\"list\":[5]}}");

    object.removeValue("a");  // the first of the two
    object.removeValue("absent");
    EXPECT_EQ(print(root), "{\"b\":7,\"a\":3,\"c\":true,\"o\":{\"list\":[5]}}");
    object.removeValue("o");
    object.removeValue("c");
    EXPECT_EQ(print(root), "{\"b\":7,\"a\":3}");
    expectConsistent(root);
    // Appending after edits at the end links to the right last child.
    object.linkValue("z", new json::Number(0));
    EXPECT_EQ(object.lastChild()->previousSibling(), &object.getValue("a"));
    expectConsistent(root);
}

TEST(LMRJsonEditing, LinkingANodeThatIsNotFreeIsRefused) {
    json::Root root("{\"a\": [1, 2], \"b\": {\"c\": {}}}");
    json::Object& object = root.getObject();
    json::Array& a = object.getArray("a");
    json::Object& b = object.getObject("b");
    const std::string before = print(root);
    const char* const linked = "value is already linked to JSON object";

    // A member of a tree, or the node itself or one of its ancestors (the tree would own itself).
    EXPECT_EQ(errorOf([&] { b.linkValue("x", &a.getValue(0)); }), linked);
    EXPECT_EQ(errorOf([&] { a.linkValueInt(&b, 0, 0); }), linked);
    EXPECT_EQ(errorOf([&] { b.getObject("c").linkValue("loop", &b); }), linked);
    EXPECT_EQ(errorOf([&] { root.linkValue(&b); }), linked);
    EXPECT_EQ(errorOf([&] { root.linkValue(&root); }), linked);
    json::Object loose;
    EXPECT_EQ(errorOf([&] { loose.linkValue("self", &loose); }), linked);
    // The Safe forms leave a node that belongs to a tree where it is.
    EXPECT_EQ(errorOf([&] { b.linkValueSafe("x", &a.getValue(1)); }), linked);
    EXPECT_EQ(errorOf([&] { a.linkValueSafe(&b.getObject("c"), 0, 1); }), linked);
    EXPECT_EQ(print(root), before);
    expectConsistent(root);

    // A node with a neighbour but no parent is not free either.
    json::Array holder;
    auto* first = new json::Number(1);
    auto* second = new json::Number(2);
    holder.linkValueInt(first, 0, 0);
    holder.linkValueInt(second, 0, 0);
    EXPECT_EQ(errorOf([&] { loose.linkValue("n", &holder.getValue(1)); }), linked);
}

TEST(LMRJsonEditing, ArrayElements) {
    json::Root root("[1, 2, 3]");
    json::Array& array = root.getArray();
    EXPECT_EQ(array.getValue(2).toNumber().getValue(), 3.0);  // leaves the remembered position at the end

    // mode 0 appends whatever the index; mode 1 inserts before; other modes replace.
    array.linkValueInt(new json::Number(4), 99, 0);
    array.linkValueInt(new json::Number(0), 0, 1);
    EXPECT_EQ(print(root), "[0,1,2,3,4]");
    EXPECT_EQ(array.getValue(3).toNumber().getValue(), 3.0);
    array.linkValueInt(new json::String("last"), 4, 2);
    array.linkValueInt(new json::String("mid"), 2, 7);
    array.linkValueInt(new json::Null(), 2, 1);
    EXPECT_EQ(print(root), "[0,1,null,\"mid\",3,\"last\"]");
    EXPECT_EQ(array.linkValueInt(nullptr, 0, 1), nullptr);
    expectConsistent(root);

    // Out of range: JsonNull, nothing changes, and the Safe form destroys what it was given.
    for (int index : {-1, 6, 100}) {
        for (int mode : {1, 2}) {
            auto* node = new json::Number(9);
            EXPECT_THROW(array.linkValueInt(node, index, mode), json::JsonNull);
            expectFree(node);
            delete node;
            EXPECT_THROW(array.linkValueSafe(new json::Object(), index, mode), json::JsonNull);
        }
        EXPECT_THROW(array.removeValue(index), json::JsonNull);
    }
    EXPECT_EQ(print(root), "[0,1,null,\"mid\",3,\"last\"]");

    array.removeValue(0);
    array.removeValue(4);
    array.removeValue(1);
    EXPECT_EQ(print(root), "[1,\"mid\",3]");
    EXPECT_EQ(array.getValue(1).toString().getValueStr(), "mid");
    EXPECT_EQ(array.getValue(2).toNumber().getValue(), 3.0);
    expectConsistent(root);
    array.removeValue(0);
    array.removeValue(0);
    array.removeValue(0);
    EXPECT_EQ(print(root), "[]");
    expectConsistent(root);
    json::Value* appended = array.linkValueSafe(new json::Boolean(false), 0, 0);
    EXPECT_EQ(appended, array.firstChild());
    EXPECT_EQ(print(root), "[false]");
    expectConsistent(root);
}

TEST(LMRJsonEditing, ListOperationsGiveBackFreeNodes) {
    json::Root root("[\"a\", \"b\", \"c\"]");
    json::Array& array = root.getArray();
    std::unique_ptr<json::Value> removed(array.removeValueInt(&array.getValue(1)));
    expectFree(removed.get());
    std::unique_ptr<json::Value> swapped(array.getValue(0).swapValueInt(removed.release()));
    expectFree(swapped.get());
    array.insertValueBeforeInt(&array.getValue(1), swapped.release());
    EXPECT_EQ(print(root), "[\"b\",\"a\",\"c\"]");
    expectConsistent(root);
    // A node given back can be linked again elsewhere.
    std::unique_ptr<json::Value> last(array.removeValueInt(array.lastChild()));
    json::Object object;
    object.linkValue("moved", last.release());
    EXPECT_EQ(print(object), "{\"moved\":\"c\"}");
    expectConsistent(root);
    expectConsistent(object);

    // The ends of a list: an only child swapped and inserted before, then the last one swapped.
    json::Root single("[1]");
    json::Array& one = single.getArray();
    std::unique_ptr<json::Value> out(one.firstChild()->swapValueInt(new json::Number(2)));
    expectFree(out.get());
    expectConsistent(single);
    one.insertValueBeforeInt(one.firstChild(), out.release());
    EXPECT_EQ(print(single), "[1,2]");
    expectConsistent(single);
    std::unique_ptr<json::Value> end(one.lastChild()->swapValueInt(new json::Number(3)));
    EXPECT_EQ(print(single), "[1,3]");
    expectFree(end.get());
    expectConsistent(single);
}

TEST(LMRJsonEditing, RootDocument) {
    json::Root root("{\"old\": [1, 2]}");
    auto* array = new json::Array();
    EXPECT_EQ(root.linkValue(array), array);
    // The link leaves the root with one consistent child.
    EXPECT_EQ(root.childCount(), 1);
    EXPECT_EQ(root.lastChild(), array);
    EXPECT_EQ(array->parent(), &root);
    expectConsistent(root);
    EXPECT_EQ(&root.getArray(), array);
    EXPECT_EQ(print(root, true), "[\n\n]");

    json::Root other("{\"k\": \"v\"}");
    json::Value* copy = root.setValue(other.getObject());
    EXPECT_NE(copy, &other.getObject());
    EXPECT_EQ(print(root), "{\"k\":\"v\"}");
    EXPECT_EQ(print(other), "{\"k\":\"v\"}");
    expectConsistent(root);

    // Parsing after a link replaces it like any document.
    root.parse("[true]");
    EXPECT_EQ(print(root), "[true]");
    expectConsistent(root);
    root.linkValue(nullptr);
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_THROW(root.getArray(), json::JsonError);
}

TEST(LMRJsonEditing, IndexReadsFollowEdits) {
    json::Root root("[0, 1, 2, 3, 4, 5, 6, 7]");
    json::Array& array = root.getArray();
    EXPECT_EQ(array.getValue(5).toNumber().getValue(), 5.0);
    array.linkValueInt(new json::Number(-1), 0, 1);
    EXPECT_EQ(array.getValue(5).toNumber().getValue(), 4.0);
    array.removeValue(4);
    EXPECT_EQ(array.getValue(4).toNumber().getValue(), 4.0);
    array.linkValueInt(new json::Number(40), 4, 2);
    EXPECT_EQ(array.getValue(4).toNumber().getValue(), 40.0);
    std::unique_ptr<json::Value> removed(array.removeValueInt(&array.getValue(4)));
    EXPECT_EQ(array.getValue(4).toNumber().getValue(), 5.0);
    EXPECT_EQ(array.getValue(0).toNumber().getValue(), -1.0);
    EXPECT_EQ(array.getValue(6).toNumber().getValue(), 7.0);
}

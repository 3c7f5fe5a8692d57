/*
 * Checks the encoding and decoding of player records, and that each call returns a dictionary
 * whose one reference belongs to the caller.
 */
#include <gtest/gtest.h>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "game/state/DynamoDBParser.h"

using lumora::LMRString;

namespace {

TEST(GameDynamoDBParser, HandsItsDictionariesToTheCaller) {
    engine::Dictionary* record = engine::Dictionary::create();
    record->setObject(LMRString::createWithString("Guest"), "firstName");
    engine::Dictionary* form = oxb::DynamoDBParser::encode(record);
    // Draining drops the references the pool still owes, so a count of 1 afterwards is the
    // caller's own, given back at the end.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(form->retainCount(), 1);
    EXPECT_EQ(lumora::LMRJSONParser::GetJsonString(form), R"({"firstName":{"Value":{"S":"Guest"}}})");

    engine::Dictionary* item = engine::Dictionary::create();
    engine::Dictionary* tags = engine::Dictionary::create();
    // The text holds JSON with escaped quotes; decoding makes it a nested object and drops the
    // key's closing underscore.
    tags->setObject(LMRString::createWithString("{\\\"CREATION\\\":1}"), "S");
    item->setObject(tags, "unlockedMachines_");
    engine::Dictionary* decoded = oxb::DynamoDBParser::decode(item);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(decoded->retainCount(), 1);
    EXPECT_EQ(lumora::LMRJSONParser::GetJsonString(decoded), R"({"unlockedMachines":{"CREATION":1}})");
    form->release();
    decoded->release();
}

}  // namespace

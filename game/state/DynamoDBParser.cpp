/*
 * Forwards each conversion to kestrane::KEDynamoDBParser. encode and decode add one retain to the
 * dictionary they get back, which is the reference the caller later gives up; the other two pass
 * their results through unchanged.
 */
#include "game/state/DynamoDBParser.h"

#include "studio/services/userdata/KEDynamoDBParser.h"

namespace oxb {

engine::Dictionary* DynamoDBParser::encode(const engine::Dictionary* record) {
    engine::Dictionary* form = kestrane::KEDynamoDBParser::encode(record);
    form->retain();
    return form;
}

engine::Dictionary* DynamoDBParser::decode(const engine::Dictionary* item) {
    engine::Dictionary* record = kestrane::KEDynamoDBParser::decode(item);
    record->retain();
    return record;
}

std::string DynamoDBParser::getStringOfObject(const engine::Object* object) {
    return kestrane::KEDynamoDBParser::getStringOfObject(object);
}

engine::Object* DynamoDBParser::getObjectOfString(const std::string& text) {
    return kestrane::KEDynamoDBParser::getObjectOfString(text);
}

}  // namespace oxb

/*
 * Drives the shared base of the user records through a small probe class whose overrides forward
 * to the base's typed helpers. Values flow from a stored dictionary into the fields, and the
 * fields are then compared with the parameters, the last values the server acknowledged, to
 * collect changes or differences. Server replies move the parameters forward so that the next
 * comparison starts from there. The remaining tests cover the start of a session: recognising a
 * new player, and running the set-up once for each server record. The fixture resets the shared
 * user defaults around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "studio/services/userdata/KEUserData.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/JsonTestHelpers.h"

using kestrane::KEUserData;
using lumora::LMRJSONParser;
using lumora::LMRString;
using lumora::LMRUserDefaults;

using testing_support::json;
using testing_support::parseObject;

namespace {

// A record of a few fields, enough to drive the base's helpers.
class ProbeRecord : public KEUserData {
public:
    // Counts calls instead of migrating anything, which lets a test see how often InitUserData
    // really ran the set-up.
    void SetDefaultVariables(engine::Dictionary*) override { ++migrations; }
    // The type of the field passed in selects the reader, so one stored text can be read as a
    // flag, a number or a name.
    void SetUserDataVariables(engine::Dictionary* dictionary) override {
        SetUserDataVariable(flag, "flag", dictionary);
        SetUserDataVariable(count, "count", dictionary);
        SetUserDataVariable(coins, "coins", dictionary);
        SetUserDataVariable(factor, "factor", dictionary);
        SetUserDataVariable(name, "name", dictionary);
        SetUserDataVariable(machines, "machines", dictionary);
        SetUserDataVariable(platforms, "platforms", dictionary);
    }
    void SetUserDataDictionary(engine::Dictionary*) override {}
    void UpdateOffsetUserDataDictionary(engine::Dictionary* reply) override {
        UpdateOffsetUserDataDict(coins, "coins", reply);
    }
    void RebaseBalances(const engine::Dictionary* withdrawn, const engine::Dictionary* record) override {
        RebaseBalance(coins, "coins", withdrawn, record);
    }
    engine::Dictionary* GetModifiedUserDataDictionary() override {
        // The dictionary belongs to the base and is reused. Without this clearing, a field
        // reported by an earlier call would still be listed after it matched the parameters again.
        // A result from an earlier call is emptied too.
        getModifiedDict()->removeAllObjects();
        CheckAndSetModifiedDictionary(flag, "flag");
        CheckAndSetModifiedDictionary(count, "count");
        CheckAndSetModifiedDictionary(coins, "coins");
        CheckAndSetModifiedDictionary(factor, "factor");
        CheckAndSetModifiedDictionary(name, "name");
        CheckAndSetModifiedDictionary(machines, "machines");
        CheckAndSetModifiedDictionary(platforms, "platforms");
        return getModifiedDict();
    }
    engine::Dictionary* GetOffsetUserDataDictionary() override {
        getOffsetDict()->removeAllObjects();
        // The difference is written even when it is zero, unlike the modified fields above, which
        // are left out when unchanged.
        SetOffsetUserDataDict(coins, "coins", getOffsetDict());
        return getOffsetDict();
    }
    long long GetPrimaryCurrency() override { return coins; }
    long long GetSecondaryCurrency() override { return 0; }
    long long GetXp() override { return 0; }

    bool flag = false;
    int count = 0;
    long long coins = 0;
    float factor = 0;
    std::string name;
    // Both containers start as null, and the record owns one reference to each once it is set; the
    // destructor gives them back.
    engine::Dictionary* machines = nullptr;
    engine::Array* platforms = nullptr;
    int migrations = 0;

protected:
    // Protected, so a record cannot be deleted directly or placed on the stack by a test; it ends
    // through release.
    ~ProbeRecord() override {
        if (machines) {
            machines->release();
        }
        if (platforms) {
            platforms->release();
        }
    }
};

class RecordBase : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        // The defaults are a shared instance that outlives a test. Dropping it here and again in
        // TearDown keeps a flag set by one test from reaching the next.
        LMRUserDefaults::DropStandardUserDefaultsForTesting();
        record_ = new ProbeRecord();
    }
    void TearDown() override {
        record_->release();
        LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }

    ProbeRecord* record_ = nullptr;
};

TEST_F(RecordBase, ScalarReadersTable) {
    struct Case {
        const char* text;
        bool flag;
        int count;
        long long coins;
        float factor;
    };
    // Numbers are read from the front of the text and stop at the first character that does not
    // fit, so 7abc gives 7 and yes gives 0. A flag is false just for an empty text, 0 and false.
    // The last row exceeds an int and stops at 2147483647, while the long long keeps 9000000000.
    const Case cases[] = {
        {"", false, 0, 0, 0.0f},
        {"0", false, 0, 0, 0.0f},
        {"false", false, 0, 0, 0.0f},
        {"true", true, 0, 0, 0.0f},
        {"1", true, 1, 1, 1.0f},
        {"yes", true, 0, 0, 0.0f},
        {"7abc", true, 7, 7, 7.0f},
        {"-12.75", true, -12, -12, -12.75f},
        {"9000000000", true, 2147483647, 9000000000LL, 9e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Dictionary* stored = engine::Dictionary::create();
        for (const char* key : {"flag", "count", "coins", "factor", "name"}) {
            stored->setObject(LMRString::createWithString(c.text), key);
        }
        record_->SetUserDataVariables(stored);
        EXPECT_EQ(record_->flag, c.flag);
        EXPECT_EQ(record_->count, c.count);
        EXPECT_EQ(record_->coins, c.coins);
        EXPECT_FLOAT_EQ(record_->factor, c.factor);
        EXPECT_EQ(record_->name, c.text);
    }
    // Missing keys, and a container where a text belongs, read as the zeros.
    record_->SetUserDataVariables(parseObject(R"({"name":{"not":"text"}})"));
    // The last row of the table left this flag true and the count at 2147483647, so these zeros
    // show that a missing key resets a scalar field and does not leave it alone.
    EXPECT_FALSE(record_->flag);
    EXPECT_EQ(record_->count, 0);
    EXPECT_EQ(record_->name, "");
}

// Dictionaries and arrays follow different rules. A second read adds NEW and keeps CREATION and
// OLD, although the new record lacks them, but the array is emptied and filled again, so android
// is gone.
TEST_F(RecordBase, ContainerFieldsMergeDictionariesAndRefillArrays) {
    record_->SetUserDataVariables(
        parseObject(R"({"machines":{"CREATION":1,"OLD":1},"platforms":["android"]})"));
    record_->SetUserDataVariables(parseObject(R"({"machines":{"NEW":1},"platforms":["ios","amazon"]})"));
    EXPECT_EQ(json(record_->machines), R"({"CREATION":1,"OLD":1,"NEW":1})");
    EXPECT_EQ(json(record_->platforms), R"(["ios","amazon"])");

    engine::Dictionary* before = record_->machines;
    record_->SetUserDataVariables(engine::Dictionary::create());
    // A record without the key leaves the dictionary as the same object with its three entries,
    // while the array beside it is emptied.
    EXPECT_EQ(record_->machines, before);
    EXPECT_EQ(record_->machines->count(), 3u);
    EXPECT_EQ(record_->platforms->count(), 0u);

    // Copies, not the stored objects: a later change of the stored array does not reach the field.
    engine::Dictionary* stored = parseObject(R"({"platforms":["web"]})");
    record_->SetUserDataVariables(stored);
    static_cast<engine::Array*>(stored->objectForKey("platforms"))->removeAllObjects();
    EXPECT_EQ(json(record_->platforms), R"(["web"])");
}

TEST_F(RecordBase, ChangeCollectionAgainstTheParameters) {
    // The parameters hold several values in another form than the fields, such as the text 7abc
    // against the int 7. They are compared after conversion, so none of them counts as a change.
    record_->setParameters(parseObject(
        R"({"flag":"true","count":"7abc","coins":1000,"factor":0.5,"name":"Ann","machines":{"A":1,"B":1},"platforms":["android"]})"));
    record_->flag = true;
    record_->count = 7;
    record_->coins = 1000;
    record_->factor = 0.5f;
    record_->name = "Ann";
    record_->machines = parseObject(R"({"A":1,"B":1})");
    // The field is assigned directly here, so the test must take the reference that the destructor
    // later releases.
    record_->machines->retain();
    record_->platforms = static_cast<engine::Array*>(LMRJSONParser::ParseData(R"(["android"])"));
    record_->platforms->retain();
    EXPECT_EQ(record_->GetModifiedUserDataDictionary()->count(), 0u);

    record_->flag = false;
    record_->count = 8;
    // Written with six decimals, this becomes 0.123457 in the collected changes.
    record_->factor = 0.1234567f;
    // A trailing space is enough to make a name differ; nothing is trimmed before comparing.
    record_->name = "Ann ";
    record_->machines->setObject(LMRString::createWithBool(true), "C");
    record_->platforms->addObject(LMRString::createWithString("ios"));
    engine::Dictionary* modified = record_->GetModifiedUserDataDictionary();
    EXPECT_EQ(json(modified),
              R"({"flag":false,"count":8,"factor":0.123457,"name":"Ann ","machines":{"A":1,"B":1,"C":true},)"
              R"("platforms":["android","ios"]})");
    // The dictionary goes through JSON, so its entries come back in the reader's order; the array
    // is the field itself.
    EXPECT_NE(modified->objectForKey("machines"), record_->machines);
    // Because the array is shared, a later change to the field also shows in a result collected
    // earlier. The dictionary above is a separate object and does not follow.
    EXPECT_EQ(modified->objectForKey("platforms"), record_->platforms);

    // A float written with six decimals no longer equals a value that needs more.
    record_->setParameters(modified);
    record_->SetUserDataVariables(modified);
    record_->factor = 0.1234567f;
    EXPECT_TRUE(record_->GetModifiedUserDataDictionary()->hasKey("factor"));
}

TEST_F(RecordBase, OffsetsMeasureFromTheAcknowledgedValues) {
    record_->setParameters(parseObject(R"({"coins":"800"})"));
    record_->coins = 1000;
    engine::Dictionary* offsets = record_->GetOffsetUserDataDictionary();
    ASSERT_TRUE(offsets->hasKey("coins"));
    // The offset is the field minus the acknowledged value: 1000 - 800 = 200.
    EXPECT_EQ(static_cast<LMRString*>(offsets->objectForKey("coins"))->text(), "200");
    EXPECT_TRUE(static_cast<LMRString*>(offsets->objectForKey("coins"))->isLongLong());

    // The reply carries the difference that was applied, not a new balance. It is added to the
    // parameter, 800 + 200 = 1000, so the next offset is zero and the same coins are not sent
    // twice.
    record_->UpdateOffsetUserDataDictionary(parseObject(R"({"coins":"200"})"));
    EXPECT_EQ(json(record_->getParameters()), R"({"coins":1000})");
    EXPECT_EQ(json(record_->GetOffsetUserDataDictionary()), R"({"coins":0})");
    // A reply that does not mention the balance leaves the parameter as it was.
    record_->UpdateOffsetUserDataDictionary(engine::Dictionary::create());
    EXPECT_EQ(json(record_->getParameters()), R"({"coins":1000})");
}

// Balances at the edge of their range come from the server; the differences and sums stop at the
// range's ends instead of overflowing.
TEST_F(RecordBase, OffsetsAtTheEdgeOfTheRangeStopThere) {
    record_->setParameters(parseObject(R"({"coins":"-9223372036854775807","tokens":"-2147483648"})"));
    engine::Dictionary* offsets = engine::Dictionary::create();
    // The type of the first argument sets the width. Here 1000 + 9223372036854775807 stops at the
    // long long maximum; in the next call 5 + 2147483648 would be 2147483653 and stops at the int
    // maximum.
    record_->SetOffsetUserDataDict(1000LL, "coins", offsets);
    record_->SetOffsetUserDataDict(5, "tokens", offsets);
    EXPECT_EQ(json(offsets), R"({"coins":9223372036854775807,"tokens":2147483647})");

    // Adding -10 would pass the lower end by nine, so the sum rests at the minimum. The tokens
    // already stand at theirs and stay there.
    record_->UpdateOffsetUserDataDict(0LL, "coins", parseObject(R"({"coins":"-10"})"));
    record_->UpdateOffsetUserDataDict(0, "tokens", parseObject(R"({"tokens":"-1"})"));
    EXPECT_EQ(json(record_->getParameters()), R"({"coins":-9223372036854775808,"tokens":-2147483648})");
}

TEST_F(RecordBase, ServerRecordWithoutFirstNameIsANewPlayer) {
    engine::Dictionary* server = parseObject(R"({"blobVersion":7,"coins":5})");
    // Without a firstName the player is marked as fresh and blobVersion falls from 7 to 0, while
    // other entries such as coins are kept.
    record_->InitWithDictionary(server);
    EXPECT_TRUE(LMRUserDefaults::standardUserDefaults()->getBool("isFreshUser"));
    EXPECT_TRUE(documents_.exists(LMRUserDefaults::kFileName));  // written at once
    EXPECT_EQ(json(record_->getParameters()), R"({"blobVersion":0,"coins":5})");

    LMRUserDefaults::DropStandardUserDefaultsForTesting();
    // The first half saved the flag to disk as well, so dropping the instance is not enough; the
    // file is overwritten too, or the flag would be loaded again.
    documents_.write(LMRUserDefaults::kFileName, "{}");
    record_->InitWithDictionary(parseObject(R"({"blobVersion":7,"firstName":"Ann"})"));
    // Asks whether the key exists at all, since getBool could not tell an absent flag from a
    // stored false.
    EXPECT_FALSE(LMRUserDefaults::standardUserDefaults()->haveString("isFreshUser"));
    EXPECT_EQ(json(record_->getParameters()->objectForKey("blobVersion")), "7");
}

TEST_F(RecordBase, SetUpRunsOncePerServerRecord) {
    record_->InitWithDictionary(parseObject(R"({"firstName":"Ann"})"));
    // Taking in a server record just stores it and clears the initialised mark. The set-up waits
    // for InitUserData, which does nothing on a second call until another record arrives.
    EXPECT_FALSE(record_->isInitialised());
    record_->InitUserData();
    record_->InitUserData();
    EXPECT_EQ(record_->migrations, 1);
    EXPECT_TRUE(record_->isInitialised());
    record_->InitWithDictionary(parseObject(R"({"firstName":"Ann"})"));
    EXPECT_FALSE(record_->isInitialised());
    record_->InitUserData();
    EXPECT_EQ(record_->migrations, 2);
}

TEST_F(RecordBase, ParameterUpdatesCopyAndKeepOtherEntries) {
    record_->setParameters(parseObject(R"({"a":"1","b":"2"})"));
    engine::Dictionary* reply = parseObject(R"({"b":"3","c":{"x":1}})");
    record_->UpdateParameterDict(reply);
    // A null reply is ignored and the parameters stay as they are.
    record_->UpdateParameterDict(nullptr);
    EXPECT_EQ(json(record_->getParameters()), R"({"a":"1","b":"3","c":{"x":1}})");
    // Different pointers show that the entry was copied; the next check shows that the copy kept
    // its string flag, so the value is not turned into a number.
    EXPECT_NE(record_->getParameters()->objectForKey("b"), reply->objectForKey("b"));
    EXPECT_TRUE(static_cast<LMRString*>(record_->getParameters()->objectForKey("b"))->isString());

    engine::Array* target = engine::Array::create();
    target->addObject(LMRString::createWithString("old"));
    // A null source counts as an empty one: the old entry is removed, not kept.
    KEUserData::UpdateArray(nullptr, target);
    EXPECT_EQ(target->count(), 0u);
}

}  // namespace

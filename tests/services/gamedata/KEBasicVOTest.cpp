/*
 * Checks how value objects fill their fields from a dictionary row, and how the game data manager
 * turns named sheets of JSON into arrays of such objects. A row goes in through
 * InitWithDictionary, which runs the class's SetVOVariables, and that hands each field and its key
 * to a reader. The KEBasicVO tests work on single rows and also cover ownership and sharing of the
 * row. The GameDataSheets tests load whole content into the shared manager first and then query
 * it, so the fixture resets that manager around every test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/BetStructureVO.h"
#include "studio/services/gamedata/sheets/InAppPurchaseVO.h"
#include "studio/services/gamedata/sheets/MobileDefaultsVO.h"
#include "studio/services/gamedata/sheets/RuinRateVO.h"
#include "studio/services/gamedata/sheets/UserSegmentationVO.h"

#include "tests/support/JsonTestHelpers.h"

using kestrane::BetStructureVO;
using kestrane::KEGameDataManager;
using kestrane::MobileDefaultsVO;
using kestrane::RuinRateVO;
using lumora::LMRJSONParser;

using testing_support::json;
using testing_support::parseObject;

namespace {

// Reads one text through each scalar kind, with a probe class whose fields take one key each.
class ProbeVO : public kestrane::KEBasicVO {
public:
    // One key feeds a field of each kind, so a single text shows how the readers differ. The last
    // field asks for a key that the rows here never hold, with the third argument true, and keeps
    // its 77; the same argument as false overwrites the field even when the key is absent.
    void SetVOVariables() override {
        SetVOVariable(flag, "v", false);
        SetVOVariable(int32, "v", false);
        SetVOVariable(int64, "v", false);
        SetVOVariable(real, "v", false);
        SetVOVariable(precise, "v", false);
        SetVOVariable(text, "v", false);
        SetVOVariable(kept, "missing", true);
    }
    void SetVODictionary() override {}

    // The starting values differ from what an absent key gives (false, 0 and an empty text), so a
    // reader that silently skipped its field would show up as true, -1 or "unset".
    bool flag = true;
    int int32 = -1;
    long long int64 = -1;
    float real = -1;
    double precise = -1;
    std::string text = "unset";
    int kept = 77;
};

// The caller must not delete the result: the value object goes when the autorelease pool is
// drained. The row may be null.
ProbeVO* probe(engine::Dictionary* row) {
    auto* vo = new ProbeVO();
    vo->InitWithDictionary(row);
    return vo;
}

// Puts the text into the row directly instead of through the JSON parser, so leading blanks or an
// empty text arrive exactly as written.
ProbeVO* probeText(const std::string& text) {
    engine::Dictionary* row = engine::Dictionary::create();
    row->setObject(lumora::LMRString::createWithString(text), "v");
    return probe(row);
}

class GameDataSheets : public testing::Test {
protected:
    // The manager is one shared instance, so content stored by one test would otherwise still be
    // there for the next.
    void SetUp() override { KEGameDataManager::GetInstance()->Reset(); }
    void TearDown() override { KEGameDataManager::GetInstance()->Reset(); }

    void setContent(const std::string& json) {
        KEGameDataManager::GetInstance()->setGameData(parseObject(json));
    }
};

TEST(KEBasicVO, ScalarReadersFollowTheTextRules) {
    struct Case {
        const char* text;
        bool flag;
        int int32;
        long long int64;
        double real;
    };
    // Only the empty text, "0" and "false" in exactly that spelling read as false, so "False" and
    // "0.000000" are true. Whole numbers stop at the first character that does not fit: "12abc"
    // gives 12 and "1e3" gives 1, while the reals read 1000 from the latter. "0x1A" and "inf" give
    // 0 even as reals, where strtod would give 26 and infinity. Ten billion is held to 2147483647
    // in an int but fits a long long.
    const Case cases[] = {
        {"", false, 0, 0, 0.0},        {"0", false, 0, 0, 0.0},
        {"false", false, 0, 0, 0.0},   {"1", true, 1, 1, 1.0},
        {"true", true, 0, 0, 0.0},     {"False", true, 0, 0, 0.0},
        {"yes", true, 0, 0, 0.0},      {"0.000000", true, 0, 0, 0.0},
        {"  42", true, 42, 42, 42.0},  {"-7", true, -7, -7, -7.0},
        {"12abc", true, 12, 12, 12.0}, {"12.5", true, 12, 12, 12.5},
        {"3.99", true, 3, 3, 3.99},    {"-0.5", true, 0, 0, -0.5},
        {"abc", true, 0, 0, 0.0},      {"2.5", true, 2, 2, 2.5},
        {"1e3", true, 1, 1, 1000.0},   {"0x1A", true, 0, 0, 0.0},
        {"inf", true, 0, 0, 0.0},      {"10000000000.000000", true, 2147483647, 10000000000LL, 1e10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProbeVO* vo = probeText(c.text);
        EXPECT_EQ(vo->flag, c.flag);
        EXPECT_EQ(vo->int32, c.int32);
        EXPECT_EQ(vo->int64, c.int64);
        EXPECT_FLOAT_EQ(vo->real, static_cast<float>(c.real));
        EXPECT_DOUBLE_EQ(vo->precise, c.real);
        EXPECT_EQ(vo->text, c.text);
        EXPECT_EQ(vo->kept, 77);
    }
    // A real beyond a float's range is held to it.
    EXPECT_EQ(probeText("1e300")->real, std::numeric_limits<float>::max());
    // This text overflows a double as well, and the result must still be the finite float limit,
    // not minus infinity.
    EXPECT_EQ(probeText("-1e999")->real, -std::numeric_limits<float>::max());
}

TEST(KEBasicVO, MissingKeysGiveZerosAndLeaveScalarRowsAlone) {
    engine::Dictionary* row = engine::Dictionary::create();
    ProbeVO* vo = probe(row);
    EXPECT_FALSE(vo->flag);
    EXPECT_EQ(vo->int32, 0);
    EXPECT_EQ(vo->int64, 0);
    EXPECT_EQ(vo->real, 0.0f);
    EXPECT_EQ(vo->text, "");
    // Reading scalars must not write defaults back into the row, unlike the array keys in the next
    // test.
    EXPECT_TRUE(row->empty());

    // No row at all reads like an empty one.
    ProbeVO* none = probe(nullptr);
    // The field starts at -1, so the 0 proves that the readers ran although there was no row.
    EXPECT_EQ(none->int32, 0);
    ASSERT_NE(none->getParameters(), nullptr);
}

TEST(KEBasicVO, ContainerKeysShareTheRowsOwnObjects) {
    engine::Dictionary* row = parseObject(R"({"id":1,"playerVisibleBetRange":[100,200]})");
    auto* first = new BetStructureVO();
    first->InitWithDictionary(row);
    // Both sides are pointers, so this checks identity: the value object holds the row's own
    // array, and a change made through one is visible through the other.
    EXPECT_EQ(first->playerVisibleBetRange, row->objectForKey("playerVisibleBetRange"));
    EXPECT_EQ(first->getParameters(), row);

    // A missing array key adds one empty array to the row, which later value objects find there.
    engine::Dictionary* bare = parseObject(R"({"id":2})");
    auto* second = new BetStructureVO();
    second->InitWithDictionary(bare);
    ASSERT_NE(second->playerVisibleBetRange, nullptr);
    EXPECT_EQ(second->playerVisibleBetRange->count(), 0u);
    EXPECT_EQ(second->GetAsDictionary()->objectForKey("playerVisibleBetRange"),
              second->playerVisibleBetRange);
    auto* third = new BetStructureVO();
    third->InitWithDictionary(bare);
    // The array that the second object added to the row is found by the third, so both hold the
    // same one.
    EXPECT_EQ(third->playerVisibleBetRange, second->playerVisibleBetRange);

    // A text where the array belongs is replaced by an empty array rather than misread.
    engine::Dictionary* wrong = parseObject(R"({"playerVisibleBetRange":"100,200"})");
    auto* fourth = new BetStructureVO();
    fourth->InitWithDictionary(wrong);
    ASSERT_NE(fourth->playerVisibleBetRange, nullptr);
    EXPECT_EQ(fourth->playerVisibleBetRange->count(), 0u);
}

TEST(KEBasicVO, GetAsDictionarySurvivesAJsonRoundTrip) {
    engine::Dictionary* row =
        parseObject(R"({"id":"p1","price":4.99,"value":25000,"packName":"say \"hi\""})");
    auto* pack = new kestrane::InAppPurchaseVO();
    pack->InitWithDictionary(row);
    EXPECT_EQ(pack->packName, R"(say \"hi\")");  // the escaped form the JSON reader holds

    // The name is already held in escaped form, so the writer must not escape it a second time. If
    // it did, the backslashes would double and the last comparison below would fail.
    const std::string json = LMRJSONParser::GetJsonString(pack->GetAsDictionary());
    auto* again = new kestrane::InAppPurchaseVO();
    again->InitWithDictionary(parseObject(json));
    EXPECT_EQ(again->id, "p1");
    EXPECT_FLOAT_EQ(again->price, 4.99f);
    EXPECT_EQ(again->value, 25000);
    EXPECT_EQ(again->packName, pack->packName);
}

TEST(KEBasicVO, ValueObjectsBelongToTheFrame) {
    // Made with new rather than create(), so the test owns one reference and the row outlives the
    // drain below.
    auto* row = new engine::Dictionary();
    auto* vo = new ProbeVO();
    vo->InitWithDictionary(row);
    // One reference is the test's own and one is held by the value object.
    EXPECT_EQ(row->retainCount(), 2);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(row->retainCount(), 1);  // the value object went with the frame and let go of the row
    row->release();
}

TEST_F(GameDataSheets, GetVOArrayBuildsOneObjectPerRowInOrder) {
    setContent(R"({
        "ruinRate": [{"id":1,"xpRequired":100},{"id":2,"xpRequired":12345678901},"not a row",{"id":3}],
        "betStructure": [],
        "userSegmentation": {"not":"an array"}
    })");
    engine::Array* levels = KEGameDataManager::GetVOArray<RuinRateVO>("ruinRate");
    // The sheet has four entries, but the text among them is skipped. The later rows move up, so
    // the row with id 3 sits at index 2.
    ASSERT_EQ(levels->count(), 3u);
    EXPECT_EQ(static_cast<RuinRateVO*>(levels->objectAt(0))->id, 1);
    // 12345678901 does not fit 32 bits, so this field has to be read as a 64-bit number.
    EXPECT_EQ(static_cast<RuinRateVO*>(levels->objectAt(1))->xpRequired, 12345678901LL);
    EXPECT_EQ(static_cast<RuinRateVO*>(levels->objectAt(2))->id, 3);
    EXPECT_EQ(static_cast<RuinRateVO*>(levels->objectAt(2))->xpRequired, 0);

    // Two queries share the rows but not the value objects.
    engine::Array* again = KEGameDataManager::GetVOArray<RuinRateVO>("ruinRate");
    EXPECT_NE(again->objectAt(0), levels->objectAt(0));
    EXPECT_EQ(static_cast<RuinRateVO*>(again->objectAt(0))->getParameters(),
              static_cast<RuinRateVO*>(levels->objectAt(0))->getParameters());

    // An empty sheet, an unknown name, a name in the wrong case and a sheet that is not an array
    // all give an empty array, so callers can loop without a null check.
    for (const char* sheet : {"betStructure", "missing", "RuinRate", "userSegmentation"}) {
        SCOPED_TRACE(sheet);
        engine::Array* none = KEGameDataManager::GetVOArray<RuinRateVO>(sheet);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->count(), 0u);
    }
    // The raw accessor differs from GetVOArray here: it answers null for an absent sheet and for
    // one that is not an array.
    EXPECT_EQ(KEGameDataManager::GetInstance()->getSheetData("missing"), nullptr);
    EXPECT_EQ(KEGameDataManager::GetInstance()->getSheetData("userSegmentation"), nullptr);
}

TEST_F(GameDataSheets, MobileDefaultsFlagsFromJsonKinds) {
    setContent(R"({"mobileDefaults":[
        {"leanplumActive":0,"giftingActive":false,"krcEnabled":1,"isTapjoyEnabled":true,
         "isBonusProgressive":0.0,"showOOCPurchaseCartSpender":"0","maxpurchaseBonus":0.255,
         "npsLimit":5000000000,"iapCurrentCount":"6"}]})");
    engine::Array* rows = KEGameDataManager::GetVOArray<MobileDefaultsVO>("mobileDefaults");
    ASSERT_EQ(rows->count(), 1u);
    const auto* defaults = static_cast<MobileDefaultsVO*>(rows->objectAt(0));
    EXPECT_FALSE(defaults->leanplumActive);
    EXPECT_FALSE(defaults->giftingActive);
    EXPECT_TRUE(defaults->krcEnabled);
    EXPECT_TRUE(defaults->isTapjoyEnabled);
    EXPECT_TRUE(defaults->isBonusProgressive);  // a JSON real zero is the text 0.000000
    EXPECT_FALSE(defaults->showOOCPurchaseCartSpender);
    EXPECT_FLOAT_EQ(defaults->maxpurchaseBonus, 0.255f);
    // Five billion is beyond 32 bits and must arrive whole.
    EXPECT_EQ(defaults->npsLimit, 5000000000LL);
    EXPECT_EQ(defaults->iapCurrentCount, 6);
}

TEST_F(GameDataSheets, ConfigurationFlagsComeFromConfigAndForceUpdateFromGameConfig) {
    KEGameDataManager* manager = KEGameDataManager::GetInstance();
    // An empty "config" makes the whole store fail, and then nothing is taken over, not even the
    // forceUpdate flag beside it.
    EXPECT_FALSE(manager->StoreGameConfig(parseObject(R"({"forceUpdate":true,"config":{}})")));
    EXPECT_FALSE(manager->isForceUpdate());
    EXPECT_EQ(manager->getGameConfig(), nullptr);

    ASSERT_TRUE(manager->StoreGameConfig(parseObject(R"({"config":{"forceUpdate":true,"krcEnabled":"yes",
        "isLeanplumEnabled":"false","isMaintenance":1,"kontagentKey":"k1"}})")));
    // The flag counts only at the top level. Here it stands inside "config", so it is ignored
    // although the store succeeds.
    EXPECT_FALSE(manager->isForceUpdate());
    EXPECT_TRUE(manager->isKRCEnabled());
    EXPECT_FALSE(manager->isLeanplumEnabled());
    EXPECT_TRUE(manager->isMaintenance());
    EXPECT_EQ(manager->GetKontagentKey(), "k1");
    ASSERT_NE(manager->getGameConfig(), nullptr);

    // A later store replaces the earlier one completely: isMaintenance was 1 before, is absent
    // now, and so reads false again.
    ASSERT_TRUE(manager->StoreGameConfig(parseObject(R"({"forceUpdate":"1","config":{"krcEnabled":"0"}})")));
    EXPECT_TRUE(manager->isForceUpdate());
    EXPECT_FALSE(manager->isKRCEnabled());
    EXPECT_FALSE(manager->isMaintenance());
}

}  // namespace

/*
 * Answers the club's JSON-RPC methods: reads come from the tier table in memory, the store and the
 * clock, while the three writes share one path. There write() turns the data object into texts in
 * a fixed order, check() tests them, and the store applies the write and reports whether it was a
 * repeat. A refused write comes back as a "status" number in the result, whereas a member read
 * without a name throws an RpcFailure. The tier table is loaded once, in the constructor.
 */
#include "server/core/ClubMethods.h"

#include <algorithm>

#include <openssl/crypto.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/core/HexDigest.h"
#include "server/core/JsonText.h"
#include "server/core/KeyFile.h"
#include "server/core/NumberText.h"

namespace server {

namespace {

constexpr const char* kTiers = "GameData.getKRCGameData";
constexpr const char* kMember = "KestraneRewardClub.getKestraneRewards";
constexpr const char* kTime = "KestraneRewardClub.getServerTime";
constexpr const char* kSet = "KestraneRewardClub.setKestraneRewards";
constexpr const char* kUpdate = "KestraneRewardClub.updateKestraneRewards";
constexpr const char* kPurchase = "KestranePurchases.updatePurchase";

// The members each write signs, in the order their values are joined.
const std::vector<const char*>& membersOf(const std::string& method) {
    static const std::vector<const char*> set = {"email",  "firstName",      "lastName",
                                                 "gender", "kestranePoints", "seed"};
    static const std::vector<const char*> update = {"email", "kestranePoints", "seed"};
    static const std::vector<const char*> purchase = {"email", "appid", "item", "amount", "platform", "seed"};
    // A method that is neither of the two named gets the purchase list, so a new write needs its
    // own case here.
    return method == kSet ? set : method == kUpdate ? update : purchase;
}

Json::Value status(int code) {
    Json::Value result(Json::objectValue);
    result["status"] = code;
    return result;
}

}  // namespace

// One write's values as texts, in the joined order.
struct ClubMethods::Write {
    std::string method;
    std::vector<std::string> values;
    bool complete = true;

    // Finds a value by its position in membersOf(), so values must hold one entry per name in that
    // order. An unknown name gives a static empty text, so the returned reference stays valid.
    const std::string& value(const char* name) const {
        const std::vector<const char*>& names = membersOf(method);
        for (size_t i = 0; i < names.size(); ++i) {
            if (std::string(names[i]) == name)
                return values[i];
        }
        static const std::string none;
        return none;
    }
};

ClubMethods::ClubMethods(ClubStore& store, const ServerClock& clock, const std::string& dataDir,
                         std::string key)
    : store_(store), clock_(clock), key_(std::move(key)) {
    std::ifstream file(std::filesystem::path(dataDir) / kTiersFile, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    Json::Value table;
    // An unreadable file, text that does not parse or an object without a "tierData" array leaves
    // tierData_ an empty array: tiers() then answers an empty list and tierOf() gives 0.
    if (file && parseJson(text.str(), table) && table["tierData"].isArray()) {
        tierData_ = table["tierData"];
    }
}

bool ClubMethods::has(const std::string& method) const {
    return method == kTiers || method == kMember || method == kTime || method == kSet || method == kUpdate ||
           method == kPurchase;
}

Json::Value ClubMethods::call(const std::string& method, const RpcParams& params) const {
    if (method == kTiers)
        return tiers();
    if (method == kMember)
        return member(params);
    if (method == kTime)
        return time();
    // The writes come here by elimination, without a test of the name, so call() belongs after
    // has() has said yes.
    return write(method, params);
}

std::string ClubMethods::readKeyFile(const std::string& path) {
    return server::readKeyFile(path, "every club write is refused");
}

std::string ClubMethods::sign(const std::string& joined, const std::string& key) {
    return HexDigest::md5(joined + "|" + key);
}

int ClubMethods::tierOf(double points) const {
    int tier = 0;
    for (const Json::Value& row : tierData_) {
        // The last matching row decides, not the highest, so the rows must stand in rising order
        // of "max_points". With id 0 at 100 and id 1 at 500, 99 points give tier 0, 100 give 1 and
        // 500 give 2.
        if (row["max_points"].isNumeric() && row["max_points"].asDouble() <= points) {
            tier = (row["id"].isIntegral() ? row["id"].asInt() : 0) + 1;
        }
    }
    return std::clamp(tier, 0, 4);
}

Json::Value ClubMethods::tiers() const {
    Json::Value result(Json::objectValue);
    result["data"]["content"]["tierData"] = tierData_;
    return result;
}

Json::Value ClubMethods::member(const RpcParams& params) const {
    const std::optional<std::string> identity = params.text(0);
    if (!identity || identity->empty()) {
        throw RpcFailure(kInvalidParams, "no member named");
    }
    Json::Value result(Json::objectValue);
    // An unknown member is answered with this object left empty, not with an error.
    Json::Value& data = result["data"] = Json::Value(Json::objectValue);
    if (const std::optional<ClubStore::Member> found = store_.member(*identity)) {
        data["firstName"] = found->firstName;
        data["lastName"] = found->lastName;
        data["gender"] = found->gender;
        data["joiningDate"] = Json::Int64(found->joiningDate);
        data["kestranePoints"] = found->points;
    }
    return result;
}

Json::Value ClubMethods::time() const {
    Json::Value result(Json::objectValue);
    result["data"]["currentTime"] = Json::Int64(clock_.nowSeconds());
    return result;
}

// The first failed test decides the status, and the signature is tested before the values: a badly
// signed write with negative points gets 401, not 422.
int ClubMethods::check(const Write& write, const std::string& signature) const {
    if (!write.complete) {
        return 400;
    }
    std::string joined;
    for (size_t i = 0; i < write.values.size(); ++i) {
        joined += (i ? "|" : "") + write.values[i];
    }
    // Without a key the expected text stays empty, and the next test refuses the write even if its
    // signature is empty too.
    const std::string expected = key_.empty() ? std::string() : sign(joined, key_);
    // CRYPTO_memcmp reads the same number of bytes from both texts, so the sizes must be found
    // equal first. Its running time does not depend on where the texts differ. Letter case counts.
    if (expected.empty() || signature.size() != expected.size() ||
        CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
        return 401;
    }
    // A purchase has no "kestranePoints" among its members, so there is no total to range-check.
    if (write.method != kPurchase) {
        double points = 0;
        if (!parseRealNumber(write.value("kestranePoints"), points) || points < 0 ||
            points > kMaxPointsPerWrite) {
            return 422;
        }
    }
    std::int64_t seed = 0;
    if (!parseWholeNumber(write.value("seed"), seed)) {
        return 400;
    }
    // The window runs both ways and includes its ends: with the clock at 1000, seeds from 700 to
    // 1300 pass.
    if (std::llabs(seed - clock_.nowSeconds()) > kSeedWindowSeconds) {
        return 409;
    }
    return 0;
}

Json::Value ClubMethods::write(const std::string& method, const RpcParams& params) const {
    const std::optional<Json::Value> data = params.object(0);
    const std::optional<std::string> signature = params.text(1);
    // A missing data object or signature just marks the write incomplete; the loop still pushes
    // one text per name, and check() then answers 400.
    Write write{method, {}, data.has_value() && signature.has_value()};
    for (const char* name : membersOf(method)) {
        const Json::Value& value = data ? (*data)[name] : Json::Value::null;
        write.complete = write.complete && (value.isString() || value.isNumeric());
        // A number is signed in the spelling numberText() gives it, so a client must sign that
        // same spelling. A change to that spelling would turn valid signatures into 401.
        write.values.push_back(value.isString()    ? value.asString()
                               : value.isNumeric() ? numberText(value)
                                                   : "");
    }
    if (const int refused = check(write, signature ? *signature : std::string())) {
        return status(refused);
    }
    // check() has already parsed these same texts, so the results of the parse calls from here on
    // need no test.
    std::int64_t seed = 0;
    parseWholeNumber(write.value("seed"), seed);
    const std::int64_t now = clock_.nowSeconds();
    ClubStore::Outcome outcome;
    if (method == kPurchase) {
        outcome =
            store_.recordPurchase(write.value("email"), write.value("appid"), write.value("item"),
                                  write.value("amount"), write.value("platform"), *signature, seed, now);
    } else {
        double points = 0;
        parseRealNumber(write.value("kestranePoints"), points);
        // Only a set fills the names, which lets the store create the member; an update leaves
        // them out and can end in NoMember.
        std::optional<ClubStore::Names> names;
        if (method == kSet) {
            names =
                ClubStore::Names{write.value("firstName"), write.value("lastName"), write.value("gender")};
        }
        outcome = store_.addPoints(write.value("email"), names, points, *signature, seed, now);
    }
    switch (outcome) {
        case ClubStore::Outcome::Repeated:
            return status(409);
        case ClubStore::Outcome::NoMember:
            return status(404);
        default:
            return status(200);
    }
}

}  // namespace server

#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace server {

// The rewards club's members in their own SQLite file beside the player records: per identity the
// names, gender, joining date and point total; and the signatures of the writes it accepted, so that
// a write sent twice is taken once.
class ClubStore {
public:
    struct Member {
        std::string identity;
        std::string firstName;
        std::string lastName;
        std::string gender;
        std::int64_t joiningDate = 0;
        double points = 0.0;
    };
    // What a write's texts are to do to a member.
    struct Names {
        std::string firstName;
        std::string lastName;
        std::string gender;
    };
    enum class Outcome { Applied, Repeated, NoMember };

    explicit ClubStore(const std::string& databasePath);
    ~ClubStore();
    ClubStore(const ClubStore&) = delete;
    ClubStore& operator=(const ClubStore&) = delete;

    std::optional<Member> member(const std::string& identity);
    // Both in one transaction with the signature's record: Repeated (nothing changed) when the
    // signature was taken before. `names` given: the member is made (joined now) or renamed, and the
    // points are added to the total; without names only an existing member's total grows.
    Outcome addPoints(const std::string& identity, const std::optional<Names>& names, double points,
                      const std::string& signature, std::int64_t seed, std::int64_t now);
    Outcome recordPurchase(const std::string& identity, const std::string& appId, const std::string& item,
                           const std::string& amount, const std::string& platform,
                           const std::string& signature, std::int64_t seed, std::int64_t now);

    // Signatures older than this (by their seed) are forgotten: their seeds are refused anyway.
    static constexpr std::int64_t kSignatureMemorySeconds = 3600;

private:
    // True when the signature is new (and is now recorded); old ones are dropped on the way.
    bool takeSignature(const std::string& signature, std::int64_t seed, std::int64_t now);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace server

// The local game server under load on loopback: 50 clients at once, each saving offsets, reading
// its record, asking the time and playing a tournament round (its reports, the lobby's summary),
// for a bounded number of calls and a bounded time. Reports the latency percentiles and fails when
// any offset is lost.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/core/GameServer.h"
#include "server/core/JsonText.h"

namespace {

constexpr int kClients = 50;
// At most 15000 timed requests in all. 300 is a multiple of the five kinds, so a client that
// finishes makes 60 calls of each.
constexpr int kCallsPerClient = 300;
constexpr auto kTimeLimit = std::chrono::seconds(10);
constexpr int kCoinsPerOffset = 7;
// 10 s into a round of the served segments, while it takes joins.
constexpr std::int64_t kRoundTime = 1287879LL * 1320 + 10;
// Sizes the per-kind arrays and picks the call by remainder, so it must agree with the names below
// and with the bodies in runClient.
constexpr int kKinds = 5;
// The counters' names of the calls, in the order each client makes them.
const char* const kKindNames[kKinds] = {"offsets", "record", "time", "report", "lobby"};

// Wraps a method and its parameters as a JSON-RPC 2.0 request. The id can be the same in every
// request because a client waits for each reply before it sends again.
std::string call(const std::string& method, const Json::Value& params) {
    Json::Value request(Json::objectValue);
    request["jsonrpc"] = "2.0";
    request["id"] = 1;
    request["method"] = method;
    request["params"] = params;
    return server::writeJson(request);
}

// Positional parameters: the player, {"coins":{"Value":{"N":"7"}}} and a null. The amount travels
// as text, and the final check expects each confirmed call to add it once.
std::string offsetCall(const std::string& player) {
    Json::Value offsets(Json::objectValue);
    offsets["coins"]["Value"]["N"] = std::to_string(kCoinsPerOffset);
    Json::Value params(Json::arrayValue);
    params.append(player);
    params.append(offsets);
    params.append(Json::Value());
    return call("User.setOffsetData", params);
}

std::string playerCall(const std::string& method, const std::string& player) {
    Json::Value params(Json::arrayValue);
    params.append(player);
    params.append(Json::Value());
    return call(method, params);
}

// One client's tally. Each thread writes only its own, so no lock is needed; the benchmark reads
// them after joining the threads.
struct ClientResult {
    std::vector<double> latenciesMs[kKinds];
    int offsetsConfirmed = 0;
    int failures = 0;
};

void runClient(int port, int index, std::chrono::steady_clock::time_point deadline, ClientResult& out) {
    httplib::Client client("127.0.0.1", port);
    // One connection serves all of a client's calls, so the latencies do not include a new
    // connection each time.
    client.set_keep_alive(true);
    // Without this, small requests could be held back waiting for an acknowledgement, and that
    // delay would show up as server latency.
    client.set_tcp_nodelay(true);
    // Bounds a call that gets no answer. It then counts as a failure, and its waiting time still
    // enters the latencies.
    client.set_read_timeout(5, 0);
    std::string player = "glh_load_" + std::to_string(index);
    std::string offset = offsetCall(player);
    std::string read = playerCall("User.getData", player);
    std::string time = call("User.getServerTime", Json::Value(Json::arrayValue));
    // The round joined before the clock starts; its reports replace the coins won and add a bet.
    Json::Value join(Json::arrayValue);
    join.append(player);
    join.append("Load");
    join.append("seg_1");
    join.append(Json::Value());
    std::string tournament;
    if (auto joined =
            client.Post("/jsonrpc/v1/", call("Tournaments.joinTournament", join), "application/json-rpc")) {
        Json::Value reply;
        if (server::parseJson(joined->body, reply))
            tournament = reply["result"]["tournamentId"].asString();
    }
    Json::Value report(Json::arrayValue);
    report.append(player);
    report.append(tournament);
    report.append("5000");
    report.append("300");
    report.append(Json::Value());
    const std::string update = call("Tournaments.updateTournamentData", report);
    Json::Value summary(Json::arrayValue);
    summary.append(player);
    summary.append("seg_1");
    summary.append(Json::Value());
    const std::string lobby = call("Tournaments.getLobbyData", summary);
    // Same order as kKindNames, with the offsets first because the loop counts confirmations at
    // index 0. The bodies are built once, so building them is not part of a measured call.
    const std::string* bodies[kKinds] = {&offset, &read, &time, &update, &lobby};
    // The deadline is checked only between calls, so one already under way may finish after it.
    // Call 7 has remainder 2 and asks the time.
    for (int i = 0; i < kCallsPerClient && std::chrono::steady_clock::now() < deadline; ++i) {
        const std::string& body = *bodies[i % kKinds];
        auto start = std::chrono::steady_clock::now();
        auto response = client.Post("/jsonrpc/v1/", body, "application/json-rpc");
        auto end = std::chrono::steady_clock::now();
        out.latenciesMs[i % kKinds].push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // A JSON-RPC error can arrive with status 200, so the body must also hold a result member.
        // The check runs after the end time is taken and adds nothing to the latency.
        bool ok =
            response && response->status == 200 && response->body.find("\"result\"") != std::string::npos;
        if (!ok) {
            ++out.failures;
        } else if (i % kKinds == 0) {
            ++out.offsetsConfirmed;
        }
    }
}

// Nearest-rank percentile of values already in ascending order. For 100 values and 0.99 the index
// is 98.01 + 0.5, cut to 98: the second largest. The empty case returns first, since size() - 1
// would wrap around.
double percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    size_t index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

void BM_ServerLoad50Clients(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "glh-bench-server-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer ending in a
    // zero byte; the folder's real name is read back from it.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    std::string stateDir = folder.data();

    for (auto _ : state) {
        server::ServerOptions options;
        options.stateDir = stateDir;
        server::GameServer gameServer(options);
        int port = gameServer.start();
        // Set and frozen before any client starts, so the round does not move on however long the
        // run takes.
        gameServer.clock().setSeconds(kRoundTime);
        gameServer.clock().setFrozen(true);

        // Sized once and never grown, because the threads hold references to its elements.
        std::vector<ClientResult> results(kClients);
        std::vector<std::thread> clients;
        // One deadline for all clients, taken before the threads start, so their joining of the
        // round uses up part of it too.
        auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back(runClient, port, i, deadline, std::ref(results[i]));
        }
        // The tallies and the final coins may be read only once every client has finished.
        for (std::thread& client : clients) client.join();

        std::vector<double> latencies;
        std::vector<double> kindLatencies[kKinds];
        int failures = 0;
        int lost = 0;
        for (int i = 0; i < kClients; ++i) {
            for (int kind = 0; kind < kKinds; ++kind) {
                const std::vector<double>& taken = results[i].latenciesMs[kind];
                latencies.insert(latencies.end(), taken.begin(), taken.end());
                kindLatencies[kind].insert(kindLatencies[kind].end(), taken.begin(), taken.end());
            }
            failures += results[i].failures;
            std::string coins;
            // Reads the server's store directly, under the same player names that runClient
            // builds. Coins are compared as text: 60 confirmed offsets of 7 must leave "420".
            for (const server::Attribute& attribute :
                 gameServer.store().attributes("glh_load_" + std::to_string(i))) {
                if (attribute.name == "coins") {
                    coins = attribute.value;
                }
            }
            if (coins != std::to_string(results[i].offsetsConfirmed * kCoinsPerOffset)) {
                // Counts players whose coins do not match, not single offsets.
                ++lost;
            }
        }
        gameServer.stop();

        // Both percentile and back(), used as the maximum, rely on this order.
        std::sort(latencies.begin(), latencies.end());
        state.counters["requests"] = static_cast<double>(latencies.size());
        state.counters["p50_ms"] = percentile(latencies, 0.50);
        state.counters["p99_ms"] = percentile(latencies, 0.99);
        state.counters["max_ms"] = latencies.empty() ? 0 : latencies.back();
        // Which calls make the tail.
        for (int kind = 0; kind < kKinds; ++kind) {
            std::vector<double>& sorted = kindLatencies[kind];
            std::sort(sorted.begin(), sorted.end());
            const std::string name = kKindNames[kind];
            state.counters[name + "_p50_ms"] = percentile(sorted, 0.50);
            state.counters[name + "_p99_ms"] = percentile(sorted, 0.99);
            state.counters[name + "_max_ms"] = sorted.empty() ? 0 : sorted.back();
        }
        state.counters["failures"] = failures;
        state.counters["players_with_lost_writes"] = lost;
        // Only lost offsets fail the benchmark; failed calls are just reported in their counter.
        if (lost > 0) {
            state.SkipWithError("offsets were lost");
        }
    }
    // The error code overload does not throw, so a folder that cannot be removed leaves the
    // results standing.
    std::error_code ignored;
    std::filesystem::remove_all(stateDir, ignored);
}

}  // namespace

// One pass only: the folder and the player names would be the same in a second, while the
// confirmed counts start again from zero. Real time is used because the work happens in other
// threads while this one waits.
BENCHMARK(BM_ServerLoad50Clients)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

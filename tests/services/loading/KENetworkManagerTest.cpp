// The connectivity poll call by call, with the platform's answer (the desktop Java part's switch)
// scripted per call: which calls ask the platform, and which notification each change brings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/base/AutoreleasePool.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/loading/KENetworkManager.h"
#include "tests/support/NotificationLog.h"

namespace {

using kestrane::KENetworkEvents;
using kestrane::KENetworkManager;

// One scripted run of the poll. Calls are numbered from 1 in the offline ranges, in the list of
// calls that ask the platform, and in the expected posts.
struct PollRow {
    const char* name;
    int interval;  // -1: the form without argument
    int calls;
    // The platform's answer: connected, except during the calls [from, to].
    std::vector<std::pair<int, int>> offline;
    std::vector<int> asks;
    // "CALL lost" or "CALL gain", delivered in the frame after that call.
    std::vector<std::string> posts;
};

class ConnectivityPoll : public testing::TestWithParam<PollRow> {
protected:
    // The backend is global to the process, so the one found here is kept and put back in
    // TearDown.
    void SetUp() override {
        previous_ = engine::JavaPart::backend();
        javaPart_ = desktop::installDesktopJavaPart();
        desktop::DesktopDeviceUtils::reset();
        KENetworkManager::Reset();
    }
    void TearDown() override {
        KENetworkManager::Reset();
        desktop::DesktopDeviceUtils::reset();
        engine::JavaPart::setBackend(previous_);
    }

    std::shared_ptr<engine::JavaBackend> previous_;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart_;
};

TEST_P(ConnectivityPoll, AsksAndPostsCallByCall) {
    const PollRow& row = GetParam();
    testing_support::NotificationLog log(
        {KENetworkEvents::NetworkConnectionLost(), KENetworkEvents::NetworkConnectionGain()});
    std::vector<int> asks;
    std::vector<std::string> posts;
    // Before the first question the manager counts as connected, so a start without a network is
    // noticed only when the first question is asked.
    bool lastAnswer = true;
    for (int call = 1; call <= row.calls; ++call) {
        bool connected = true;
        for (const auto& [from, to] : row.offline) connected = connected && !(call >= from && call <= to);
        desktop::DesktopDeviceUtils::setConnected(connected);
        // The query counter shows whether this call asked the platform. If it did not, the known
        // status must stay as it was, even when the scripted answer has changed meanwhile.
        const int before = desktop::DesktopDeviceUtils::connectivityQueries();
        const bool knownBefore = KENetworkManager::IsConnected();
        row.interval < 0 ? KENetworkManager::UpdateNetworkStatus()
                         : KENetworkManager::UpdateNetworkStatus(row.interval);
        if (desktop::DesktopDeviceUtils::connectivityQueries() != before) {
            asks.push_back(call);
            lastAnswer = connected;
        } else {
            EXPECT_EQ(KENetworkManager::IsConnected(), knownBefore) << "call " << call;
        }
        EXPECT_EQ(KENetworkManager::IsConnected(), lastAnswer) << "call " << call;
        // Clearing before delivery means that whatever the log holds afterwards was delivered in
        // this call's frame, so it can be labelled with this call's number.
        log.clear();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
        for (const std::string& entry : log.entries()) {
            posts.push_back(std::to_string(call) +
                            (entry == KENetworkEvents::NetworkConnectionLost() ? " lost" : " gain"));
        }
    }
    EXPECT_EQ(asks, row.asks);
    EXPECT_EQ(posts, row.posts);
}

// With interval 10 and a network, every 11th call asks: 11, 22, 33. After a question finds no
// network, the next comes 121 calls later, so 11 leads to 132 and 33 to 154; once connected again,
// 132 leads to 143. Only a change posts, so the second failed question at 132 in the first row
// adds nothing. With interval 0 the loss at call 6 also stops the asking for calls 7 and 8.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConnectivityPoll,
    testing::Values(
        PollRow{"StartWithoutANetwork", 10, 140, {{1, 140}}, {11, 132}, {"11 lost"}},
        PollRow{"TheNetworkComesBack", 10, 150, {{1, 50}}, {11, 132, 143}, {"11 lost", "132 gain"}},
        PollRow{"ALossAfterRunningConnected", 10, 160, {{30, 160}}, {11, 22, 33, 154}, {"33 lost"}},
        PollRow{"ASteadyStatePostsNothing", 10, 45, {}, {11, 22, 33, 44}, {}},
        PollRow{"AChangeBetweenQuestionsGoesUnseen", 10, 25, {{3, 9}}, {11, 22}, {}},
        PollRow{"ZeroAsksOnEveryCallWhileConnected", 0, 8, {{6, 8}}, {1, 2, 3, 4, 5, 6}, {"6 lost"}},
        PollRow{"TheFormWithoutArgumentWaitsThreeHundredCalls", -1, 602, {}, {301, 602}, {}}),
    [](const testing::TestParamInfo<PollRow>& info) { return std::string(info.param.name); });

}  // namespace

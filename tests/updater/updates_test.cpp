// The checker as the application wires it, against the local server: the test program
// runs from no bundle, so its build number reads as 0 and every check must fail.
#include "updater/updates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "updater/fake_update_ui.h"
#include "updater/real_loop.h"
#include "updater/release_builder.h"
#include "updater/update_server.h"

namespace quillbox {
namespace {

TEST(Updates, ACheckWithoutABundleFailsAndStoresNothing) {
    testing::UpdateServer server;
    server.route("/updates.json", {.body = R"({"version":"1.2","build":42,"notes":"n"})"});
    auto loop = std::make_shared<testing::RealLoop>();
    auto ui = std::make_shared<testing::FakeUpdateUi>();
    int stores = 0;
    Updates updates = makeUpdates(
        loop, ui, [] { return 0.0; }, [&](double) { ++stores; }, server.transport());
    std::vector<UpdateCheck::Status> heard;
    updates.check->run([&](UpdateCheck::Status s) { heard.push_back(s); });
    ASSERT_TRUE(loop->runUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], UpdateCheck::Status::failed);
    EXPECT_EQ(stores, 0);
    EXPECT_TRUE(ui->asked.empty());
    EXPECT_EQ(server.requests().size(), 1u);
}

std::size_t threadCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Quitting while the feed is on its way: the transfer stops and its thread is gone before
// the checker's release returns, instead of running on into the program's shutdown.
TEST(Updates, ReleasingTheCheckerStopsARunningFetch) {
    testing::UpdateServer server;
    server.route("/updates.json", {.body = R"({"version":"1.2","build":42,"notes":"n"})", .stall = 10});
    auto loop = std::make_shared<testing::RealLoop>();
    auto ui = std::make_shared<testing::FakeUpdateUi>();
    const std::size_t before = threadCount();
    auto updates = std::make_unique<Updates>(makeUpdates(
        loop, ui, [] { return 0.0; }, [](double) {}, server.transport()));
    std::vector<UpdateCheck::Status> heard;
    updates->check->run([&](UpdateCheck::Status s) { heard.push_back(s); });
    ASSERT_TRUE(loop->runUntil([&] { return !server.requests().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    updates.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(threadCount(), before);
    loop->runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(heard, (std::vector<UpdateCheck::Status>{UpdateCheck::Status::checking}));
}

}  // namespace
}  // namespace quillbox

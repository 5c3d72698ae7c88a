// The checker as the application wires it, against the local server: the test program
// runs from no bundle, so its build number reads as 0 and every check must fail.
#include "updater/updates.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillbox

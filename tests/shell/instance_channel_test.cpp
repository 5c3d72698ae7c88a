// The single-instance channel: a second launch's paths reach the running instance, only
// complete absolute paths are taken, and a socket file left by an instance that is gone is
// replaced while a live one is not.
#include "shell/qt/instance_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "library_fixture.h"
#include "shell/qt_app.h"
#include "shell/open_request.h"

namespace quillbox {
namespace {

using namespace quillbox::testing;

// Runs the event loop until `done` holds or a second has passed.
template <class Done>
bool pumpUntil(Done done) {
    // The condition is tested before any event is processed, so one that already holds returns at
    // once, and once more at the end, so the last round of events counts. A condition that is
    // never true makes this a wait of a full second, which the tests below use to let unwanted
    // requests show up.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(OpenRequest, KeepsOnlyCompleteAbsolutePaths) {
    const std::vector<std::string> paths{"/home/me/cat.quillbox", "relative.quillbox", "", "/tmp/with space.quillbox"};
    // The relative and the empty path are gone after the round trip, and the order of the others
    // is kept.
    EXPECT_EQ(open_request::decode(open_request::encode(paths)),
              (std::vector<std::string>{"/home/me/cat.quillbox", "/tmp/with space.quillbox"}));
    // The length is given because the text holds a zero byte: 11 characters, the zero and 7 more
    // make 19. Without it the string would end at the zero and the cut path would not be tested.
    EXPECT_EQ(open_request::decode(std::string("/a.quillbox\0/b.quil", 19)), std::vector<std::string>{"/a.quillbox"})
        << "a path cut short is dropped";
    std::string many;
    // The terminator is added as a one-character string, since appending the literal "\0" would
    // add nothing.
    for (int i = 0; i < 300; ++i) many += "/p" + std::to_string(i) + std::string(1, '\0');
    EXPECT_EQ(open_request::decode(many).size(), open_request::maxPaths);
}

TEST(InstanceChannel, ASecondLaunchHandsItsPathsToTheFirst) {
    test::qtApp();
    TempFolder root;
    const QString socket = QString::fromStdString((root / "quillbox.socket").string());
    EXPECT_FALSE(InstanceChannel::forward(socket, {"/a.quillbox"}, 200)) << "nobody listens yet";

    InstanceChannel first;
    // One element per request, so a request delivered twice or split in two would be noticed.
    std::vector<std::vector<std::string>> heard;
    ASSERT_TRUE(first.listen(socket, [&](std::vector<std::string> paths) { heard.push_back(std::move(paths)); }));
    // Masks the bits of group and others: 0600 leaves 0, while 0644 would leave 044.
    EXPECT_EQ(modeOf(root / "quillbox.socket") & 077, 0u) << "only the user may connect";

    InstanceChannel rival;
    EXPECT_FALSE(rival.listen(socket, [](std::vector<std::string>) {})) << "a live instance keeps its socket";

    // Both ends live on this thread, so the handler gets its turn in the pump that follows.
    EXPECT_TRUE(InstanceChannel::forward(socket, {"/pets/tom.quillbox", "notes.txt", "/pets/zed.quillbox"}));
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0], (std::vector<std::string>{"/pets/tom.quillbox", "/pets/zed.quillbox"}));
}

TEST(InstanceChannel, ASocketLeftBehindIsReplaced) {
    test::qtApp();
    TempFolder root;
    const std::string path = (root / "quillbox.socket").string();
    // A bound socket whose process is gone: the file stays, nobody answers.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds keeps the final zero of the cleared address in
    // place.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the file, and closing the descriptor does not remove it. As listen() is
    // never called, connecting to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    InstanceChannel channel;
    std::vector<std::string> heard;
    ASSERT_TRUE(channel.listen(QString::fromStdString(path), [&](std::vector<std::string> paths) { heard = paths; }));
    EXPECT_TRUE(InstanceChannel::forward(QString::fromStdString(path), {"/x.quillbox"}));
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<std::string>{"/x.quillbox"});
}

// While an update starts its new build the running instance steps aside: the new build
// finds nobody and listens itself; should it not stay up, the old instance listens again
// and hears each request once.
TEST(InstanceChannel, AnInstanceThatStepsAsideCanTakeItsSocketBack) {
    test::qtApp();
    TempFolder root;
    const QString socket = QString::fromStdString((root / "quillbox.socket").string());
    InstanceChannel old;
    std::vector<std::vector<std::string>> heard;
    ASSERT_TRUE(old.listen(socket, [&](std::vector<std::string> paths) { heard.push_back(std::move(paths)); }));
    // Closing removes the socket file but keeps what reopen() needs: that call takes no arguments,
    // yet later requests still reach the handler given to listen().
    old.close();
    EXPECT_FALSE(std::filesystem::exists(root / "quillbox.socket"));
    EXPECT_FALSE(InstanceChannel::forward(socket, {"/a.quillbox"}, 200)) << "a new build starts on its own";
    {
        // The block ends this instance's life, which frees the socket for the reopen() after it.
        InstanceChannel newBuild;
        ASSERT_TRUE(newBuild.listen(socket, [](std::vector<std::string>) {}));
        EXPECT_FALSE(old.reopen()) << "the new build owns the socket while it runs";
    }
    ASSERT_TRUE(old.reopen());
    // A repeated call reports success and must not add a second listener; the final comparison
    // would then see the request twice.
    EXPECT_TRUE(old.reopen()) << "listening already";
    EXPECT_TRUE(InstanceChannel::forward(socket, {"/b.quillbox"}));
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    // Waits out the full second, so a duplicate delivery would arrive before the comparison.
    pumpUntil([] { return false; });
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"/b.quillbox"}}));
}

TEST(InstanceChannel, AnOversizeRequestIsDroppedWhole) {
    test::qtApp();
    TempFolder root;
    const QString socket = QString::fromStdString((root / "quillbox.socket").string());
    InstanceChannel channel;
    int requests = 0;
    ASSERT_TRUE(channel.listen(socket, [&](std::vector<std::string>) { ++requests; }));
    QLocalSocket client;
    client.connectToServer(socket);
    ASSERT_TRUE(client.waitForConnected(1000));
    // A complete, valid path of 11 characters and its zero byte come first, so the request is 12
    // bytes over the limit. Handing on just that first path would count as a request and fail the
    // test.
    const std::string flood = "/a.quillbox" + std::string(1, '\0') + std::string(open_request::maxBytes, 'x');
    client.write(flood.data(), static_cast<qint64>(flood.size()));
    // write() only buffers, so the client has to push its bytes out while the event loop lets the
    // channel read them. The loop ends early once the channel has hung up.
    pumpUntil([&] {
        client.waitForBytesWritten(10);
        return client.state() == QLocalSocket::UnconnectedState;
    });
    // Drops unsent bytes at once; the second of waiting after it would reveal a late request.
    client.abort();
    pumpUntil([] { return false; });
    EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace quillbox

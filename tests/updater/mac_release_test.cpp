// The release feed: decoding and validation of one body, then the transfer limits against
// the local update server.
#include "updater/mac_release.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "updater/update_errors.h"
#include "updater/update_host.h"
#include "updater/update_server.h"

namespace quillbox {
namespace {

using nlohmann::json;
using testing::Route;
using testing::UpdateServer;

// The first two values are the normal returns of a call. Each of the others stands for an
// exception type or for one UrlError code, so a table row can state its expected ending as a
// single value.
enum class Outcome { release, nothing, decoding, cannotParse, badURL, tooLong, badResponse, transfer };

// The tables compare these labels instead of the enum values, so a failed row prints words and not
// numbers. A new Outcome needs its own case here.
const char* name(Outcome o) {
    switch (o) {
    case Outcome::release: return "release";
    case Outcome::nothing: return "nothing";
    case Outcome::decoding: return "decoding error";
    case Outcome::cannotParse: return "cannotParseResponse";
    case Outcome::badURL: return "badURL";
    case Outcome::tooLong: return "dataLengthExceedsMaximum";
    case Outcome::badResponse: return "badServerResponse";
    case Outcome::transfer: return "transfer error";
    }
    // Reached only by a value that matches none of the enumerators.
    return "?";
}

// Runs `f` and folds its result or its exception into one Outcome. The result only has to convert
// to bool, and an empty optional counts as nothing. An exception of a type not caught here passes
// through and fails the test in GoogleTest.
template <typename F>
Outcome outcomeOf(F&& f) {
    try {
        return f() ? Outcome::release : Outcome::nothing;
    } catch (const DecodingError&) {
        return Outcome::decoding;
    } catch (const UrlError& e) {
        // UrlError carries its reason in a code, so it is split here. Otherwise a refused address
        // and an oversized body would look the same to the tables.
        switch (e.code) {
        case UrlErrorCode::cannotParseResponse: return Outcome::cannotParse;
        case UrlErrorCode::badURL: return Outcome::badURL;
        case UrlErrorCode::dataLengthExceedsMaximum: return Outcome::tooLong;
        case UrlErrorCode::badServerResponse: return Outcome::badResponse;
        }
    } catch (const TransferError&) {
        return Outcome::transfer;
    }
    return Outcome::nothing;
}

// The build of 42 goes with the installed build of 41 that most tests use, so an unedited record
// counts as newer. Each call builds a fresh object, which lets a test edit its copy freely.
json goodFeed() {
    return {{"version", "1.2"},
            {"build", 42},
            {"notes", "Faster climbing."},
            {"download", "https://" + updateHost() + "/downloads/QUILLBOX-1.2.zip"},
            {"signature", "AAAA"},
            {"bytes", 1000}};
}

// `n` counts pieces and not bytes: 1200 copies of a three-byte character make 3600 bytes. Zero or
// a negative count gives an empty string.
std::string repeat(const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
}

// The transfer tests request this same address, so its path has to agree with the one that
// FeedTransfer::fetch registers on the server.
TEST(MacRelease, FeedAddressIsTheUpdateHost) {
    EXPECT_EQ(MacRelease::feed(), "https://" + updateHost() + "/updates.json");
}

// Build 42 is above the installed 41, so the optional is filled. Comparing the whole record also
// catches a field that was decoded into the wrong place.
TEST(MacRelease, ParseReturnsTheRecordWhenNewer) {
    const auto release = MacRelease::parse(goodFeed().dump(), 41);
    ASSERT_TRUE(release);
    EXPECT_EQ(*release, (MacRelease{"1.2", 42, "Faster climbing.",
                                    "https://" + updateHost() + "/downloads/QUILLBOX-1.2.zip", "AAAA", 1000}));
}

// Each row applies one edit to a good record or changes the installed build, so an unexpected
// outcome points straight at that change.
TEST(MacRelease, ParseTable) {
    const std::string host = updateHost();
    struct Case {
        const char* why;
        std::function<void(json&)> edit;
        std::int64_t installed;
        Outcome expected;
    };
    // The returned lambda runs after `set` has ended, so it must capture by copy. The key is
    // copied as a pointer only, which holds because the callers pass string literals.
    auto set = [](const char* key, json value) { return [=](json& f) { f[key] = value; }; };
    // Removing a key is a different case from setting it to null, and the table tries both on
    // `notes` and on `download`.
    auto drop = [](const char* key) { return [=](json& f) { f.erase(key); }; };
    // For rows in which only the installed build decides the outcome.
    auto none = [](json&) {};
    // Limits are tested from both sides. INT64_MAX is accepted as a build, while
    // 9223372036854775808, one more, fails to decode. For notes, 1200 accented letters are 2400
    // code points and still pass, yet 1201 Chinese characters fail, so code points are not what is
    // counted.
    const Case cases[] = {
        {"build equal to installed is not newer", none, 42, Outcome::nothing},
        {"build below installed", none, 100, Outcome::nothing},
        {"build 0", set("build", 0), 41, Outcome::cannotParse},
        {"negative build", set("build", -1), 41, Outcome::cannotParse},
        {"installed 0 fails whatever the feed", none, 0, Outcome::cannotParse},
        {"installed negative", none, -5, Outcome::cannotParse},
        {"the largest build", set("build", INT64_MAX), 41, Outcome::release},
        // decoding
        {"build as a string", set("build", "42"), 41, Outcome::decoding},
        {"build as 42.0", [](json& f) { f["build"] = 42.0; }, 41, Outcome::decoding},
        {"build beyond int64", [](json& f) { f["build"] = 9223372036854775808ull; }, 41, Outcome::decoding},
        {"notes missing", drop("notes"), 41, Outcome::decoding},
        {"notes null", set("notes", nullptr), 41, Outcome::decoding},
        {"version null", set("version", nullptr), 41, Outcome::decoding},
        {"version a number", set("version", 1.2), 41, Outcome::decoding},
        {"bytes as a string", set("bytes", "1000"), 41, Outcome::decoding},
        {"signature a number", set("signature", 5), 41, Outcome::decoding},
        {"download with a space", set("download", "https://" + host + "/a b.zip"), 41, Outcome::decoding},
        {"download empty", set("download", ""), 41, Outcome::decoding},
        // optional keys: null means absent, unknown keys are ignored
        {"download null", set("download", nullptr), 41, Outcome::release},
        {"no download", drop("download"), 41, Outcome::release},
        {"signature and bytes null", [](json& f) { f["signature"] = nullptr; f["bytes"] = nullptr; }, 41,
         Outcome::release},
        {"unknown keys", [](json& f) { f["channel"] = "beta"; f["extra"] = json::array({1, 2}); }, 41,
         Outcome::release},
        // versions
        {"three groups, six digits last", set("version", "12.0.345678"), 41, Outcome::release},
        {"leading zeros", set("version", "01.002"), 41, Outcome::release},
        {"one group", set("version", "1"), 41, Outcome::cannotParse},
        {"four groups", set("version", "1.2.3.4"), 41, Outcome::cannotParse},
        {"seven digits", set("version", "1234567.1"), 41, Outcome::cannotParse},
        {"leading letter", set("version", "v1.2"), 41, Outcome::cannotParse},
        {"hyphen suffix", set("version", "1.2-beta"), 41, Outcome::cannotParse},
        {"empty group", set("version", "1..2"), 41, Outcome::cannotParse},
        {"trailing dot", set("version", "1.2."), 41, Outcome::cannotParse},
        {"trailing line feed", set("version", "1.2\n"), 41, Outcome::cannotParse},
        {"full-width digits", set("version", "１.２"), 41, Outcome::cannotParse},
        {"empty version", set("version", ""), 41, Outcome::cannotParse},
        // notes count what the user sees
        {"1200 Chinese characters", set("notes", repeat("中", 1200)), 41, Outcome::release},
        {"1201 Chinese characters", set("notes", repeat("中", 1201)), 41, Outcome::cannotParse},
        {"1200 letters with combining accents", set("notes", repeat("e\u0301", 1200)), 41, Outcome::release},
        {"1201 letters with combining accents", set("notes", repeat("e\u0301", 1201)), 41, Outcome::cannotParse},
        // download addresses
        {"plain http", set("download", "http://" + host + "/downloads/QUILLBOX-1.2.zip"), 41, Outcome::badURL},
        {"upper-case scheme", set("download", "HTTPS://" + host + "/x.zip"), 41, Outcome::badURL},
        {"explicit port 443", set("download", "https://" + host + ":443/x.zip"), 41, Outcome::badURL},
        {"user name", set("download", "https://user@" + host + "/x.zip"), 41, Outcome::badURL},
        {"user and password", set("download", "https://user:pw@" + host + "/x.zip"), 41, Outcome::badURL},
        {"another host", set("download", "https://evil.example/x.zip"), 41, Outcome::badURL},
        {"host as a suffix", set("download", "https://evil" + host + "/x.zip"), 41, Outcome::badURL},
        {"sub-domain of the host", set("download", "https://a." + host + "/x.zip"), 41, Outcome::badURL},
        {"upper-case host", set("download", "https://" + std::string(1, char(std::toupper(host[0]))) +
                                                host.substr(1) + "/x.zip"), 41, Outcome::badURL},
        {"trailing dot on the host", set("download", "https://" + host + "./x.zip"), 41, Outcome::badURL},
        {"relative address", set("download", "/downloads/QUILLBOX-1.2.zip"), 41, Outcome::badURL},
        {"other path on the host passes here", set("download", "https://" + host + "/other?q#f"), 41,
         Outcome::release},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new record for each row, so that no edit leaks into the next one.
        json feed = goodFeed();
        c.edit(feed);
        // The edited object goes back to text because parse takes a raw body. Number types survive
        // this: 42.0 is written with its fraction and so stays distinct from 42.
        const std::string body = feed.dump();
        // EXPECT_STREQ compares the characters of the labels, where EXPECT_EQ on two `const char*`
        // would compare pointers.
        EXPECT_STREQ(name(outcomeOf([&] { return MacRelease::parse(body, c.installed); })), name(c.expected));
    }
}

TEST(MacRelease, BodiesThatAreNotAFeedObject) {
    // These bodies are spelled out as text because a json object could not produce them all: dump
    // always writes complete JSON and throws on a byte such as 0xff that is not UTF-8. `null` and
    // the arrays are valid JSON but not objects.
    for (const char* body : {"", "[]", "[{\"version\":\"1.2\"}]", "\"text\"", "{\"version\":", "null",
                             "{\"version\":\"1.2\",\"build\":42,\"notes\":\"\xff\"}"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(outcomeOf([&] { return MacRelease::parse(body, 41); }), Outcome::decoding);
    }
}

// Transfers against the local server.
class FeedTransfer : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own server and
    // the request counts below cover that test alone.
    UpdateServer server;

    // Sets the route first and then makes the request. Tests call this repeatedly for the same
    // path and rely on the latest route being the one served. The installed build is fixed at 41,
    // so a good feed that arrives intact ends as release.
    Outcome fetch(const Route& route, const TransportOptions& options) {
        server.route("/updates.json", route);
        return outcomeOf([&] { return MacRelease::latest(41, MacRelease::feed(), options); });
    }
    Outcome fetch(const Route& route) { return fetch(route, server.transport()); }
};

// A feed of exactly `size` bytes: the good record padded with trailing spaces.
std::string feedOfSize(std::size_t size) {
    // JSON allows white space after the value, so padding leaves the record decodable at any
    // larger size. A size below the record's own length cuts it short instead, which suits only
    // tests that never get as far as decoding.
    std::string body = goodFeed().dump();
    body.resize(size, ' ');
    return body;
}

// The limit of 16384 bytes is enforced at two points with different errors. A length announced
// above it is refused as badResponse, while a body without an announced length is counted as it
// arrives and ends as tooLong at byte 16385.
TEST_F(FeedTransfer, SizeLimitOnAnnouncedAndStreamedLength) {
    struct Case {
        const char* why;
        Route route;
        Outcome expected;
    };
    // The refused statuses carry a good record where a body is allowed, so only the status can
    // cause the refusal. The last row sends 20 bytes of a longer announced body, which must end as
    // a transfer error and not as a decoding error.
    const Case cases[] = {
        {"16384 bytes with a length", {.body = feedOfSize(16384)}, Outcome::release},
        {"16384 bytes chunked", {.body = feedOfSize(16384), .mode = "chunked"}, Outcome::release},
        {"16385 bytes chunked", {.body = feedOfSize(16385), .mode = "chunked"}, Outcome::tooLong},
        {"16385 bytes until the connection closes", {.body = feedOfSize(16385), .mode = "close"}, Outcome::tooLong},
        {"a megabyte chunked", {.body = feedOfSize(1 << 20), .mode = "chunked"}, Outcome::tooLong},
        {"announced 16385", {.body = feedOfSize(16385)}, Outcome::badResponse},
        {"status 404", {.status = 404, .body = goodFeed().dump()}, Outcome::badResponse},
        {"status 204, no body", {.status = 204, .body = ""}, Outcome::badResponse},
        {"status 201", {.status = 201, .body = goodFeed().dump()}, Outcome::badResponse},
        {"a body cut short of its length", {.body = goodFeed().dump(), .send = 20}, Outcome::transfer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_STREQ(name(fetch(c.route)), name(c.expected));
    }
}

// The body is only 100 bytes, so nothing but the announced 16385 can exceed the limit.
TEST_F(FeedTransfer, AnOversizedAnnouncementIsRefusedBeforeTheBody) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch({.body = feedOfSize(100), .announce = 16385, .stall = 5}), Outcome::badResponse);
    // The outcome alone would not show when the refusal came. Waiting for the stalled body would
    // break this one-second bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(FeedTransfer, RedirectsAreRefusedAndNeverFollowed) {
    // The target holds a good feed, so following the redirect would not fail merely for want of a
    // file there.
    server.route("/moved.json", {.body = goodFeed().dump()});
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(fetch({.status = status,
                         .body = "moved",
                         .headers = {{"Location", "https://mirror." + updateHost() + "/moved.json"}}}),
                  Outcome::badResponse);
    }
    // A badResponse could also follow a request to the new address, so the mirror's own log has to
    // show that none was made.
    EXPECT_TRUE(server.requests(UpdateServer::Listener::mirror).empty());
}

TEST_F(FeedTransfer, TransportFailures) {
    const Route good{.body = goodFeed().dump()};
    // Differs from a working transfer only in the cleared caFile, so the certificate's issuer is
    // the one thing left to fail.
    TransportOptions untrusted = server.transport();
    untrusted.caFile.clear();
    TransportOptions shortLimit = server.transport();
    // One second lies well under both the stall of 5 and the four-second bound checked in the
    // loop.
    shortLimit.timeout = std::chrono::milliseconds(1000);
    struct Case {
        const char* why;
        Route route;
        TransportOptions options;
    };
    const Case cases[] = {
        {"a certificate for another name", good, server.transport(UpdateServer::Listener::wrong)},
        {"a certificate no one vouches for", good, untrusted},
        {"plain HTTP where TLS is expected", good, server.transport(UpdateServer::Listener::plain)},
        {"a server that stalls past the limit", {.body = goodFeed().dump(), .stall = 5, .stallAfter = 10},
         shortLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_STREQ(name(fetch(c.route, c.options)), name(Outcome::transfer));
        // Shows that the stalled transfer was ended by its own limit and not by the server
        // resuming.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    }
    EXPECT_TRUE(server.requests(UpdateServer::Listener::main).size() <= 1);  // only the stalled one got through
}

// Behind a proxy the proxy's own answer to CONNECT comes first; only the server's answer
// counts as the response.
TEST_F(FeedTransfer, ThroughATunnellingProxy) {
    TransportOptions options = server.transport();
    options.proxy = server.proxy();
    EXPECT_EQ(fetch({.body = goodFeed().dump()}, options), Outcome::release);
    // The body is a good feed, so mistaking the proxy's success answer for the response would turn
    // this 404 into a release.
    EXPECT_EQ(fetch({.status = 404, .body = goodFeed().dump()}, options), Outcome::badResponse);
    // Both logs are needed: two entries at the proxy show that neither fetch went around it, and
    // two at the server show that each one got through.
    EXPECT_EQ(server.requests(UpdateServer::Listener::proxy).size(), 2u);
    EXPECT_EQ(server.requests().size(), 2u);
}

// The first answer sets a cookie whose path covers the feed, so the second request is the one that
// would carry it back.
TEST_F(FeedTransfer, NoCookiesAreKeptOrSent) {
    const Route withCookie{.body = goodFeed().dump(), .headers = {{"Set-Cookie", "session=abc; Path=/"}}};
    EXPECT_EQ(fetch(withCookie), Outcome::release);
    EXPECT_EQ(fetch(withCookie), Outcome::release);
    const auto requests = server.requests();
    // ASSERT stops the test here, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].headers.count("Cookie"), 0u);
    EXPECT_EQ(requests[0].path, "/updates.json");
}

}  // namespace
}  // namespace quillbox

// Archive checks: the release's archive address, the download's exact size and address,
// the signature, and the safe unpacking with the new bundle's identity and seal.
#include "updater/free_updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <system_error>

#include "updater/archive_unpacker.h"
#include "updater/base64.h"
#include "updater/bundle_seal.h"
#include "updater/release_builder.h"
#include "updater/temp_dir.h"
#include "updater/update_errors.h"
#include "updater/update_host.h"
#include "updater/update_server.h"

namespace quillbox {
namespace {

using Failure = FreeUpdater::Failure;
using testing::Bundle;
using testing::Package;
using testing::TempDir;
using testing::ZipEntry;

// What an operation ended with, as text: "ok", a failure's name, "system error",
// "parse error" or "transfer error".
std::string outcome(const std::function<void()>& f) {
    // An exception of any other type passes through and fails the test, so an unforeseen error
    // cannot be taken for one of the expected outcomes.
    try {
        f();
        return "ok";
    } catch (const FreeUpdater::Error& e) {
        return FreeUpdater::Error::name(e.failure);
    } catch (const std::system_error&) {
        return "system error";
    } catch (const std::invalid_argument&) {
        return "parse error";
    } catch (const TransferError&) {
        return "transfer error";
    }
}

// Version 1.2 and build 42 are repeated in goodPackage(); the release and the bundle's Info have
// to agree, or staging ends in "badApp".
Bundle goodBundle() { return Bundle::release("1.2", 42, testing::fakeBuildProgram()); }
// The archive is signed after the bundle is built, so a test can pass an edited bundle and still
// get a valid signature. The refusal then has to come from a later check.
Package goodPackage(const Bundle& bundle = goodBundle()) {
    return testing::package(testing::zipArchive(bundle.entries()), "1.2", 42);
}

// Well-formed Base64 of n equal bytes. It has the shape of a signature but verifies nothing, which
// is enough where only the form of the release is examined. For n = 64 the text has 88 characters
// and ends in "==".
std::string withSignatureBytes(std::size_t n) {
    return encodeBase64(std::vector<unsigned char>(n, 0x5a));
}

TEST(DownloadURL, ReleasesThatCannotBeOffered) {
    const std::string host = updateHost();
    const std::string address = "https://" + host + "/downloads/QUILLBOX-1.2.zip";
    const std::string sig = withSignatureBytes(64);
    struct Case {
        const char* why;
        std::function<void(MacRelease&)> edit;
        std::int64_t installed;
        bool accepted;
    };
    // These helpers capture by value because the edits run later, in the loop, when the helper's
    // own argument is gone.
    auto download = [](std::string text) { return [=](MacRelease& r) { r.download = text; }; };
    auto bytes = [](std::optional<std::int64_t> n) { return [=](MacRelease& r) { r.bytes = n; }; };
    auto signature = [](std::optional<std::string> s) { return [=](MacRelease& r) { r.signature = s; }; };
    auto none = [](MacRelease&) {};
    // Each case departs from the good release in one respect, so the refusal can be pinned on it.
    // The installed build must lie above 0 and below 42. The Base64 cases demand the one canonical
    // spelling: in "B==" the last character carries four unused bits that are not zero, which a
    // lenient decoder would accept as the same length of data.
    const Case cases[] = {
        {"a good release", none, 41, true},
        {"installed 0", none, 0, false},
        {"installed equal to the build", none, 42, false},
        {"installed above the build", none, 50, false},
        {"no download", [](MacRelease& r) { r.download.reset(); }, 41, false},
        {"upper case in the host",
         download("https://" + std::string(1, char(std::toupper(host[0]))) + host.substr(1) +
                  "/downloads/QUILLBOX-1.2.zip"), 41, false},
        {"explicit port 443", download("https://" + host + ":443/downloads/QUILLBOX-1.2.zip"), 41, false},
        {"a query", download(address + "?x=1"), 41, false},
        {"a fragment", download(address + "#top"), 41, false},
        {"the version written another way", download("https://" + host + "/downloads/QUILLBOX-1.02.zip"), 41, false},
        {"plain http", download("http://" + host + "/downloads/QUILLBOX-1.2.zip"), 41, false},
        {"a lower-case file name", download("https://" + host + "/downloads/quillbox-1.2.zip"), 41, false},
        {"no bytes", bytes(std::nullopt), 41, false},
        {"bytes 0", bytes(0), 41, false},
        {"bytes negative", bytes(-1), 41, false},
        {"bytes one above the limit", bytes(FreeUpdater::maxSize + 1), 41, false},
        {"bytes exactly the limit", bytes(FreeUpdater::maxSize), 41, true},
        {"no signature", signature(std::nullopt), 41, false},
        {"a 63-byte signature", signature(withSignatureBytes(63)), 41, false},
        {"a 65-byte signature", signature(withSignatureBytes(65)), 41, false},
        {"a line break in the Base64", signature(sig.substr(0, 40) + "\n" + sig.substr(40)), 41, false},
        {"padding missing", signature(sig.substr(0, sig.size() - 1)), 41, false},
        {"a trailing space", signature(sig + " "), 41, false},
        {"non-canonical trailing bits", signature(sig.substr(0, sig.size() - 3) + "B=="), 41, false},
        {"the URL-safe alphabet", signature(std::string(86, '_') + "=="), 41, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MacRelease release{"1.2", 42, "notes", address, sig, 1000};
        c.edit(release);
        // The inner comparison runs only when downloadURL() returns, and checks that the accepted
        // address comes back unchanged. A refusal throws before it and surfaces as the outcome.
        EXPECT_EQ(outcome([&] { EXPECT_EQ(FreeUpdater::downloadURL(release, c.installed), *release.download); }),
                  c.accepted ? "ok" : "badRelease");
    }
}

// A work directory with an empty sentinel directory beside it: nothing may ever appear in
// the sentinel, and nothing but "download.zip" and "unpacked" in the work directory.
struct StageRig {
    // Declared first because work and sentinel are initialised from it; members are built in
    // declaration order.
    TempDir root;
    std::string work = root / "work";
    std::string sentinel = root / "sentinel";

    StageRig() {
        // Both directories must exist before staging starts. The sentinel stays empty unless an
        // archive entry escapes through a link or an absolute name.
        mkdir(work.c_str(), 0700);
        mkdir(sentinel.c_str(), 0755);
    }
    // Stages as if build 41 were installed, one below the package's 42, so the build comparison
    // passes and each test reaches the check it is about.
    std::string stage(const Package& p, std::string_view key = testing::releaseKey().publicText) {
        return outcome([&] { FreeUpdater::stage(p.bytes(), p.release, 41, key, work); });
    }
    // Keeps the listed paths that contain no slash: "unpacked" stays, "unpacked/QUILLBOX.app" is
    // dropped.
    [[nodiscard]] std::vector<std::string> workTopLevel() const {
        std::vector<std::string> top;
        for (const std::string& e : testing::listTree(work)) {
            if (e.find('/') == std::string::npos) top.push_back(e);
        }
        return top;
    }
};

TEST(Stage, AGoodArchiveBecomesACheckedBundle) {
    StageRig rig;
    const Package p = goodPackage();
    std::string bundle;
    // The path is carried out of the lambda by reference. The assertion stops the test here on
    // failure, since the checks below need the bundle on disk.
    ASSERT_EQ(outcome([&] {
                  bundle = FreeUpdater::stage(p.bytes(), p.release, 41, testing::releaseKey().publicText, rig.work);
              }),
              "ok");
    EXPECT_EQ(bundle, rig.work + "/unpacked/QUILLBOX.app");
    struct stat st {};
    ASSERT_EQ(stat((bundle + "/Contents/bin/QUILLBOX").c_str(), &st), 0);
    // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so one of
    // those appearing would fail the comparison too.
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "the executable bit survives unpacking";
    ASSERT_EQ(stat((bundle + "/Contents/Info.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(testing::readFile(rig.work + "/download.zip"), p.archive);
    EXPECT_EQ(testing::readFile(bundle + "/Contents/bin/QUILLBOX"), testing::fakeBuildProgram());

    // A second stage into the same work directory stops at the archive file.
    EXPECT_EQ(rig.stage(p), "system error");
}

TEST(Stage, SignatureFailuresWriteNothing) {
    const Package good = goodPackage();
    const std::size_t size = good.archive.size();
    struct Case {
        const char* why;
        std::function<void(Package&)> edit;
        std::string key;
        const char* expected;
    };
    // Inverting the lowest bit always changes the byte, whatever its value, while the archive's
    // length stays the same. Only the signature can notice.
    auto flip = [](std::size_t at) { return [=](Package& p) { p.archive[at] ^= 0x01; }; };
    const std::string key = testing::releaseKey().publicText;
    // Valid Base64 of the wrong length, so that the key's size is what is refused and not its
    // spelling.
    auto keyOf = [](std::size_t n) { return encodeBase64(std::vector<unsigned char>(n, 3)); };
    // Two stages of refusal can be told apart here. A missing or 63-byte signature makes the
    // release itself unacceptable, "badRelease", before any bytes are looked at. A well-formed
    // signature that does not fit the bytes, the stated size or the key gives "badSignature".
    const Case cases[] = {
        {"the first byte flipped", flip(0), key, "badSignature"},
        {"a middle byte flipped", flip(size / 2), key, "badSignature"},
        {"the last byte flipped", flip(size - 1), key, "badSignature"},
        {"signed by another key",
         [](Package& p) { p.release.signature = testing::signature(p.archive, testing::otherKey()); }, key,
         "badSignature"},
        {"a 31-byte key", [](Package&) {}, keyOf(31), "badSignature"},
        {"a 33-byte key", [](Package&) {}, keyOf(33), "badSignature"},
        {"key text with a trailing space", [](Package&) {}, key + " ", "badSignature"},
        {"key text that is not Base64", [](Package&) {}, "not base64!", "badSignature"},
        {"the release states other bytes", [](Package& p) { p.release.bytes = *p.release.bytes + 1; }, key,
         "badSignature"},
        {"no signature", [](Package& p) { p.release.signature.reset(); }, key, "badRelease"},
        {"a 63-byte signature", [](Package& p) { p.release.signature = withSignatureBytes(63); }, key,
         "badRelease"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageRig rig;
        // A fresh copy for each case, since the edits change the archive or release in place.
        Package p = good;
        c.edit(p);
        EXPECT_EQ(rig.stage(p, c.key), c.expected);
        // The work directory is still empty, so even the archive file is written only after the
        // signature has been accepted.
        EXPECT_TRUE(testing::listTree(rig.work).empty());
    }
}

TEST(Verify, SizeAndSignatureOrder) {
    const Package p = goodPackage();
    const std::string key = testing::releaseKey().publicText;
    EXPECT_EQ(outcome([&] { FreeUpdater::verify(p.bytes(), p.release, key); }), "ok");
    // verify() must stand on its own when called without the release checks that stage() makes
    // first. A missing size or signature is therefore "badSignature" here, while stage() reports a
    // missing signature as "badRelease".
    MacRelease noBytes = p.release;
    noBytes.bytes.reset();
    EXPECT_EQ(outcome([&] { FreeUpdater::verify(p.bytes(), noBytes, key); }), "badSignature");
    EXPECT_EQ(outcome([&] { FreeUpdater::verify({}, p.release, key); }), "badSignature");
    MacRelease unsigned_ = p.release;
    unsigned_.signature.reset();
    EXPECT_EQ(outcome([&] { FreeUpdater::verify(p.bytes(), unsigned_, key); }), "badSignature");
}

// Hostile content in a correctly signed archive, placed after the good entries: every
// case is refused before anything is unpacked.
TEST(Stage, HostileEntriesAreRefused) {
    struct Case {
        const char* why;
        std::function<void(std::vector<ZipEntry>&, const std::string& sentinel)> edit;
        // Given to zipArchive(); the empty default leaves the entries unencrypted.
        std::string passphrase;
        // ZIP has no hard links, and the reader turns a FIFO into a plain file: such entries
        // arrive as empty files, refused by the seal after unpacking.
        bool refusedOnHeaders = true;
    };
    // Appends after the bundle's last entry. A reader that unpacked while it checked would already
    // have written the good files by the time it met the bad one.
    auto add = [](ZipEntry e) { return [=](std::vector<ZipEntry>& es, const std::string&) { es.push_back(e); }; };
    const Case cases[] = {
        {"../evil", add({.name = "../evil", .bytes = "x"})},
        {"up and out of the bundle", add({.name = "QUILLBOX.app/../../evil", .bytes = "x"})},
        {"up from inside Contents", add({.name = "QUILLBOX.app/Contents/../../evil", .bytes = "x"})},
        {"an absolute name",
         [](std::vector<ZipEntry>& es, const std::string& s) { es.push_back({.name = s + "/evil", .bytes = "x"}); }},
        {"an empty component", add({.name = "QUILLBOX.app//x", .bytes = "x"})},
        {"a dot component", add({.name = "QUILLBOX.app/./x", .bytes = "x"})},
        {"backslashes", add({.name = "QUILLBOX.app\\..\\..\\evil", .bytes = "x"})},
        {"a control character", add({.name = "QUILLBOX.app/a\x01" "b", .bytes = "x"})},
        {"a non-ASCII name", add({.name = "QUILLBOX.app/Contents/é", .bytes = "x"})},
        {"an entry outside the bundle", add({.name = "other/x", .bytes = "x"})},
        {"a file beside the bundle", add({.name = "README", .bytes = "x"})},
        {"the same name twice", add({.name = "QUILLBOX.app/Contents/Info.json", .bytes = "{}"})},
        {"the bundle as a link to the sentinel",
         [](std::vector<ZipEntry>& es, const std::string& s) {
             // The link takes the place of the bundle's directory entry. Inserting it first shifts
             // that entry to index 1, which is what the next line removes; leaving both would test
             // a repeated name instead.
             es.insert(es.begin(), {.name = "QUILLBOX.app", .kind = ZipEntry::Kind::symlink, .target = s});
             es.erase(es.begin() + 1);  // the bundle's own directory entry
         }},
        {"a link inside the bundle",
         add({.name = "QUILLBOX.app/Contents/passwd", .kind = ZipEntry::Kind::symlink, .target = "/etc/passwd"})},
        {"a link directory, then a file through it",
         [](std::vector<ZipEntry>& es, const std::string& s) {
             // The order matters: once the link exists, an unpacker that follows it would write
             // the second entry into the sentinel.
             es.push_back({.name = "QUILLBOX.app/a", .kind = ZipEntry::Kind::symlink, .target = s});
             es.push_back({.name = "QUILLBOX.app/a/x", .bytes = "x"});
         }},
        {"a hard link", add({.name = "QUILLBOX.app/Contents/copy", .kind = ZipEntry::Kind::hardlink,
                             .target = "QUILLBOX.app/Contents/Info.json"}), "", false},
        {"a FIFO", add({.name = "QUILLBOX.app/Contents/pipe", .kind = ZipEntry::Kind::fifo}), "", false},
        {"a device", add({.name = "QUILLBOX.app/Contents/tty", .kind = ZipEntry::Kind::device})},
        {"a file where the bundle directory should be", add({.name = "QUILLBOX.app", .bytes = "x"})},
        {"every entry encrypted", [](std::vector<ZipEntry>&, const std::string&) {}, "secret"},
        {"20,001 entries",
         [](std::vector<ZipEntry>& es, const std::string&) {
             // These come on top of the bundle's own entries. They are empty files, so their
             // number and not their size is what must be refused.
             for (int i = 0; i < 20001; ++i) es.push_back({.name = "QUILLBOX.app/f" + std::to_string(i)});
         }},
        {"an entry that unpacks to 300 MiB", add({.name = "QUILLBOX.app/bomb", .zeros = 300ll << 20})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageRig rig;
        std::vector<ZipEntry> entries = goodBundle().entries();
        c.edit(entries, rig.sentinel);
        // Packed and signed after the edit, so the signature is good and the refusal has to come
        // from the checks on the entries.
        const Package p = testing::package(testing::zipArchive(entries, c.passphrase), "1.2", 42);
        EXPECT_EQ(rig.stage(p), "badApp");
        EXPECT_TRUE(testing::listTree(rig.sentinel).empty());
        // Refused on its headers alone: not even the unpack directory was made.
        if (c.refusedOnHeaders) {
            // The archive file is there because the signature passed and it was saved; the missing
            // "unpacked" shows that the headers were all read before anything was created.
            EXPECT_EQ(rig.workTopLevel(), (std::vector<std::string>{"download.zip"}));
        }
        // Where "../evil" would land if resolved against the work directory. Resolved against the
        // unpack directory it would appear in work instead, which the listing of the top level
        // catches.
        EXPECT_FALSE(testing::exists(rig.root / "evil"));
    }
}

TEST(Stage, TheNewBundleMustBeTheExpectedApplication) {
    struct Case {
        const char* why;
        std::function<void(Bundle&)> edit;
        const char* expected;
    };
    // Sets one key of the bundle's Info. The value is a json, so a case can also give it the wrong
    // type, such as the number 42 in place of the text "42".
    auto info = [](const char* key, nlohmann::json value) { return [=](Bundle& b) { b.info[key] = value; }; };
    // The archive is correctly signed in every case, so a valid signature alone must not be
    // enough. The build is compared as exact text: "042" has the same numeric value as "42" and is
    // still refused. A build of "40" inside a release numbered 42 would otherwise install
    // something older than the running 41.
    const Case cases[] = {
        {"an older build under a newer number", info("CFBundleVersion", "40"), "badApp"},
        {"the build with a leading zero", info("CFBundleVersion", "042"), "badApp"},
        {"the build as a number", info("CFBundleVersion", 42), "badApp"},
        {"another channel", info("QuillBoxChannel", "beta"), "badApp"},
        {"another key", info("QuillBoxUpdateKey", testing::otherKey().publicText), "badApp"},
        {"the key with a trailing line feed", info("QuillBoxUpdateKey", testing::releaseKey().publicText + "\n"),
         "badApp"},
        {"another identifier", info("CFBundleIdentifier", "local.other"), "badApp"},
        {"another executable", info("CFBundleExecutable", "sh"), "badApp"},
        {"another version", info("CFBundleShortVersionString", "1.3"), "badApp"},
        {"no version", [](Bundle& b) { b.info.erase("CFBundleShortVersionString"); }, "badApp"},
        {"Info is not an object", [](Bundle& b) { b.info = nlohmann::json::array({1}); }, "badApp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageRig rig;
        Bundle bundle = goodBundle();
        c.edit(bundle);
        EXPECT_EQ(rig.stage(goodPackage(bundle)), c.expected);
    }
}

// A file that is absent or malformed surfaces as the underlying error instead of one of
// FreeUpdater's named failures. Code that handles only FreeUpdater::Error would miss both
// outcomes.
TEST(Stage, InfoThatCannotBeReadIsNotAVerificationFailure) {
    struct Case {
        const char* why;
        std::function<void(std::vector<ZipEntry>&)> edit;
        const char* expected;
    };
    // Replaces the content of Info.json, or removes the entry when given no bytes.
    auto replaceInfo = [](std::optional<std::string> bytes) {
        return [=](std::vector<ZipEntry>& es) {
            for (auto it = es.begin(); it != es.end(); ++it) {
                if (it->name == "QUILLBOX.app/Contents/Info.json") {
                    if (bytes) it->bytes = *bytes;
                    else es.erase(it);
                    // Leaves at once because erase() has invalidated the iterator; stepping it
                    // further would be undefined.
                    return;
                }
            }
        };
    };
    const Case cases[] = {
        {"no Info.json", replaceInfo(std::nullopt), "system error"},
        {"Info.json is not JSON", replaceInfo("{\"CFBundleIdentifier\":"), "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageRig rig;
        std::vector<ZipEntry> entries = goodBundle().entries();
        c.edit(entries);
        EXPECT_EQ(rig.stage(testing::package(testing::zipArchive(entries), "1.2", 42)), c.expected);
    }
}

TEST(Stage, TheSealMustMatchTheUnpackedTree) {
    struct Case {
        const char* why;
        std::function<void(std::vector<ZipEntry>&)> edit;
    };
    // Throws when the name is not found. The exception is raised outside outcome() and fails the
    // test, so a renamed entry cannot turn a case into one that changes nothing.
    auto findEntry = [](std::vector<ZipEntry>& es, const std::string& name) -> ZipEntry& {
        for (ZipEntry& e : es) {
            if (e.name == name) return e;
        }
        throw std::runtime_error("no entry " + name);
    };
    // The edits work on the finished entry list, so the seal still describes the tree as it was
    // before them. The seal is the last entry, which is why pop_back() removes it and back() is
    // the one to corrupt.
    const Case cases[] = {
        {"an extra file", [](std::vector<ZipEntry>& es) { es.push_back({.name = "QUILLBOX.app/Contents/x"}); }},
        {"an extra directory",
         [](std::vector<ZipEntry>& es) {
             // The name ends in a slash, as ZIP writes directories. The seal has to notice even an
             // empty directory that it does not list.
             es.push_back({.name = "QUILLBOX.app/Contents/lib/", .mode = 0755, .kind = ZipEntry::Kind::directory});
         }},
        {"a missing file",
         [](std::vector<ZipEntry>& es) {
             // Removes the file but leaves it listed in the seal, the reverse of the extra-file
             // case.
             std::erase_if(es, [](const ZipEntry& e) { return e.name == "QUILLBOX.app/Contents/Resources/behaviour"; });
         }},
        {"one byte changed",
         [&](std::vector<ZipEntry>& es) { findEntry(es, "QUILLBOX.app/Contents/Resources/behaviour").bytes = "exiT\n"; }},
        {"the executable bit lost",
         [&](std::vector<ZipEntry>& es) { findEntry(es, "QUILLBOX.app/Contents/bin/QUILLBOX").mode = 0644; }},
        {"an executable bit gained",
         [&](std::vector<ZipEntry>& es) { findEntry(es, "QUILLBOX.app/Contents/Resources/behaviour").mode = 0755; }},
        {"no seal", [](std::vector<ZipEntry>& es) { es.pop_back(); }},
        {"a seal that is not JSON", [](std::vector<ZipEntry>& es) { es.back().bytes = "{"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StageRig rig;
        std::vector<ZipEntry> entries = goodBundle().entries();
        c.edit(entries);
        EXPECT_EQ(rig.stage(testing::package(testing::zipArchive(entries), "1.2", 42)), "badApp");
    }
}

// The seal also refuses what an unpacking never makes, should it appear in a bundle.
TEST(Seal, TreesThatAreNotPlainFilesAndDirectories) {
    const std::string program = testing::fakeBuildProgram();
    struct Case {
        const char* why;
        // Applied to the tree on disk, after the seal has been written.
        std::function<void(const std::string& bundle)> edit;
        // Applied to the bundle before it is written, so that the seal agrees with the changed
        // files. Only the check of the executable itself is then left to refuse them.
        std::function<void(Bundle&)> sealed;  // changes to what the seal lists
    };
    auto none = [](Bundle&) {};
    std::string otherMachine = program;
    // Byte 18 of an ELF header begins the machine field. The exclusive-or with a non-zero value
    // guarantees a different machine from the one the test was built for, whichever that is.
    otherMachine[18] = static_cast<char>(otherMachine[18] ^ 0x7f);
    std::string otherClass = program;
    // Byte 4 of an ELF header is the class, 1 for 32-bit and 2 for 64-bit. The swap gives the
    // class this machine's program does not have.
    otherClass[4] = otherClass[4] == 2 ? 1 : 2;
    const Case cases[] = {
        {"group-writable file", [](const std::string& b) { chmod((b + "/Contents/Info.json").c_str(), 0664); }, none},
        {"setuid executable", [](const std::string& b) { chmod((b + "/Contents/bin/QUILLBOX").c_str(), 04755); },
         none},
        {"world-writable directory", [](const std::string& b) { chmod((b + "/Contents/bin").c_str(), 0777); }, none},
        {"a world-writable bundle", [](const std::string& b) { chmod(b.c_str(), 0777); }, none},
        {"a symbolic link", [](const std::string& b) { symlink("/etc/passwd", (b + "/Contents/passwd").c_str()); },
         none},
        {"a FIFO", [](const std::string& b) { mkfifo((b + "/Contents/pipe").c_str(), 0644); }, none},
        {"an ELF program for another machine", [](const std::string&) {},
         [=](Bundle& b) { b.files["Contents/bin/QUILLBOX"].bytes = otherMachine; }},
        {"an ELF program of the other class", [](const std::string&) {},
         [=](Bundle& b) { b.files["Contents/bin/QUILLBOX"].bytes = otherClass; }},
        {"an executable that is a script", [](const std::string&) {},
         [](Bundle& b) { b.files["Contents/bin/QUILLBOX"].bytes = "#!/bin/sh\nexit 0\n"; }},
        {"the executable missing", [](const std::string&) {},
         [](Bundle& b) { b.files.erase("Contents/bin/QUILLBOX"); b.files["Contents/bin/other"] = {"x", 0755}; }},
        {"the seal itself executable",
         [](const std::string& b) { chmod((b + "/Contents/Seal.json").c_str(), 0755); }, none},
    };
    {
        // The control for the cases below: without it, a flaw common to every written tree would
        // make them all pass for the wrong reason.
        TempDir dir;
        const std::string bundle = dir / "QUILLBOX.app";
        goodBundle().writeTo(bundle);
        EXPECT_EQ(outcome([&] { verifySeal(bundle, "QUILLBOX"); }), "ok") << "the unchanged tree passes";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string bundle = dir / "QUILLBOX.app";
        Bundle b = goodBundle();
        // Must come before writeTo(), which puts both the files and the seal on disk.
        c.sealed(b);
        b.writeTo(bundle);
        // Sets fixed directory modes, since a umask such as 002 could leave them group-writable
        // and get the tree refused for that instead. It has to precede the edit, which may loosen
        // a directory's mode on purpose.
        for (const std::string& d : b.dirs()) chmod((bundle + "/" + d).c_str(), 0755);
        chmod(bundle.c_str(), 0755);
        c.edit(bundle);
        EXPECT_EQ(outcome([&] { verifySeal(bundle, "QUILLBOX"); }), "badApp");
    }
}

TEST(Unpack, EntryNames) {
    // One trailing slash is allowed because it marks a directory. Two dots inside a longer
    // component, as in "a..b", do not mean the parent and must pass.
    for (const char* good : {"QUILLBOX.app/", "QUILLBOX.app/Contents/", "QUILLBOX.app/Contents/bin/QUILLBOX",
                             "QUILLBOX.app/a..b", "QUILLBOX.app/.hidden"}) {
        EXPECT_TRUE(isAcceptableEntryName(good, "QUILLBOX.app")) << good;
    }
    // "QUILLBOX.appx/y" begins with the bundle's name but lies in another directory, so a plain
    // prefix comparison would wrongly let it in. The last name holds the DEL character, which sits
    // above the printable ASCII range and escapes a test for codes below 32.
    for (const char* bad : {"", "/QUILLBOX.app/x", "QUILLBOX.app//", "QUILLBOX.app/x//", "QUILLBOX.app/..",
                            "QUILLBOX.app/./x", "QUILLBOX.appx/y", "x/QUILLBOX.app/y", "QUILLBOX.app/a\\b",
                            "QUILLBOX.app/\x7f"}) {
        EXPECT_FALSE(isAcceptableEntryName(bad, "QUILLBOX.app")) << bad;
    }
}

TEST(Exchange, SwapsTwoDirectoriesOrRefuses) {
    TempDir dir;
    testing::writeFile(dir / "a/which", "a");
    testing::writeFile(dir / "b/which", "b");
    // Each name must afterwards hold the other's content; a one-way rename would leave one of them
    // missing.
    FreeUpdater::exchange(dir / "a", dir / "b");
    EXPECT_EQ(testing::readFile(dir / "a/which"), "b");
    EXPECT_EQ(testing::readFile(dir / "b/which"), "a");
    EXPECT_EQ(outcome([&] { FreeUpdater::exchange(dir / "a", dir / "missing"); }), "needsMove");
    // Still "b" from the first exchange: the refused one has left the existing directory as it
    // was.
    EXPECT_EQ(testing::readFile(dir / "a/which"), "b");
}

// The archive download against the local server.
class ArchiveFetch : public ::testing::Test {
protected:
    testing::UpdateServer server;
    const std::string path = "/downloads/QUILLBOX-1.2.zip";
    // 100,003 bytes. The distinct ending means that a body cut short or joined wrongly cannot
    // compare equal.
    const std::string archive = std::string(100000, 'z') + "end";

    // Installs the route for the path, so each call replaces the behaviour set by the one before.
    // The content is compared only if fetch() returns; a refusal throws past it. The bytes
    // argument is the size the release states, independent of what the server sends.
    std::string fetch(const testing::Route& route, std::int64_t bytes) {
        server.route(path, route);
        return outcome([&] {
            const auto got = FreeUpdater::fetch(testing::UpdateServer::url(path), bytes, server.transport());
            EXPECT_EQ(std::string(got.begin(), got.end()), archive);
        });
    }
};

TEST_F(ArchiveFetch, ExactSizeFromExactlyThatAddress) {
    const auto size = static_cast<std::int64_t>(archive.size());
    const std::string mirror = "https://mirror." + updateHost() + path;
    struct Case {
        const char* why;
        testing::Route route;
        std::int64_t bytes;
        const char* expected;
    };
    // A complete reply of the wrong length or status is "badRelease", while a body that ends
    // before its announced length is a "transfer error". Without an announced length, in the
    // "close" mode, the end of the connection looks like a normal end, so only the count against
    // bytes reveals the missing one. Redirects are refused, not followed, even though the mirror's
    // address carries the same path.
    const Case cases[] = {
        {"the archive with its length", {.body = archive}, size, "ok"},
        {"the archive chunked", {.body = archive, .mode = "chunked"}, size, "ok"},
        {"the archive until the connection closes", {.body = archive, .mode = "close"}, size, "ok"},
        {"one byte more, chunked", {.body = archive + "+", .mode = "chunked"}, size, "badRelease"},
        {"one byte fewer, chunked", {.body = archive.substr(1), .mode = "chunked"}, size, "badRelease"},
        {"one byte fewer until the connection closes", {.body = archive.substr(1), .mode = "close"}, size,
         "badRelease"},
        {"an announced length other than bytes", {.body = archive + "+"}, size, "badRelease"},
        {"the announced length, then fewer bytes", {.body = archive, .send = size - 1}, size, "transfer error"},
        {"status 404", {.status = 404, .body = archive}, size, "badRelease"},
        {"bytes 0", {.body = archive}, 0, "badRelease"},
        {"bytes above the limit", {.body = archive}, FreeUpdater::maxSize + 1, "badRelease"},
        {"301 to a mirror", {.status = 301, .body = "", .headers = {{"Location", mirror}}}, size, "badRelease"},
        {"302 to a mirror", {.status = 302, .body = "", .headers = {{"Location", mirror}}}, size, "badRelease"},
        {"307 to a mirror", {.status = 307, .body = "", .headers = {{"Location", mirror}}}, size, "badRelease"},
        {"308 to a mirror", {.status = 308, .body = "", .headers = {{"Location", mirror}}}, size, "badRelease"},
    };
    server.route("/elsewhere", {.body = archive});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(fetch(c.route, c.bytes), c.expected);
    }
    // The outcome alone could not show this: the mirror received no request at all, so the
    // redirects were not even tried.
    EXPECT_TRUE(server.requests(testing::UpdateServer::Listener::mirror).empty());
}

TEST_F(ArchiveFetch, AWrongAnnouncedLengthIsRefusedBeforeTheBody) {
    const auto start = std::chrono::steady_clock::now();
    // The announced 5 bytes already contradict the stated size. The server holds the body back, so
    // a fetch that waited for it would overrun the one second allowed below.
    EXPECT_EQ(fetch({.body = archive, .announce = 5, .stall = 5}, static_cast<std::int64_t>(archive.size())),
              "badRelease");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// The whole download is bounded in time, however slowly the body trickles in.
TEST_F(ArchiveFetch, AStalledDownloadEndsAtTheTimeLimit) {
    // The first 1000 bytes arrive and then the body stalls, so a limit that covered only
    // connecting or the first byte would not end this download.
    server.route(path, {.body = archive, .stall = 5, .stallAfter = 1000});
    TransportOptions options = server.transport();
    // Shorter than the stall. The bound of three seconds below leaves room for a slow machine and
    // still lies under the five of the stall, so waiting the stall out would fail.
    options.timeout = std::chrono::milliseconds(1000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(outcome([&] {
                  FreeUpdater::fetch(testing::UpdateServer::url(path), static_cast<std::int64_t>(archive.size()),
                                     options);
              }),
              "transfer error");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// The signature fits the bytes; only the stated size is off by one. Both steps compare the size
// for themselves, so neither depends on the other having run: fetch() sees it in the server's
// reply, verify() in the bytes it is handed.
TEST_F(ArchiveFetch, ASignedArchiveUnderAnotherSizeFailsInFetchAndInVerify) {
    const Package p = goodPackage();
    server.route(path, {.body = p.archive});
    MacRelease release = p.release;
    release.bytes = *release.bytes + 1;
    EXPECT_EQ(outcome([&] { FreeUpdater::fetch(testing::UpdateServer::url(path), *release.bytes, server.transport()); }),
              "badRelease");
    EXPECT_EQ(outcome([&] { FreeUpdater::verify(p.bytes(), release, testing::releaseKey().publicText); }),
              "badSignature");
}

}  // namespace
}  // namespace quillbox

namespace quillbox {
namespace {

// An independent implementation's signature must verify: catches a prehashed or attached
// signature scheme, or a key read the wrong way round.
TEST(Verify, AcceptsASignatureMadeByOpenSsl) {
    TempDir dir;
    const Package p = goodPackage();
    testing::writeFile(dir / "archive.zip", p.archive);
    // The commands are joined by "&&", so the first failure ends the script with a non-zero
    // status. The -rawin option hands OpenSSL the archive itself instead of a digest, matching a
    // signature made over the whole file.
    const std::string script = "cd '" + dir.path() +
                               "' && openssl genpkey -algorithm ed25519 -out key.pem 2>/dev/null"
                               " && openssl pkey -in key.pem -pubout -outform DER -out pub.der 2>/dev/null"
                               " && openssl pkeyutl -sign -rawin -inkey key.pem -in archive.zip -out sig.bin 2>/dev/null";
    // Needs the openssl program on the path; without it the test fails here instead of comparing
    // empty files.
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string der = testing::readFile(dir / "pub.der");
    const std::string sig = testing::readFile(dir / "sig.bin");
    // A detached Ed25519 signature is exactly 64 bytes; an attached one would carry the message as
    // well.
    ASSERT_EQ(sig.size(), 64u);
    // For Ed25519 the public DER is 44 bytes, 12 that name the algorithm and then the raw key, so
    // the slice starts at 12.
    const std::string raw = der.substr(der.size() - 32);  // the key is the DER's last 32 bytes
    const std::string key = encodeBase64(std::vector<unsigned char>(raw.begin(), raw.end()));
    MacRelease release = p.release;
    release.signature = encodeBase64(std::vector<unsigned char>(sig.begin(), sig.end()));
    EXPECT_EQ(outcome([&] { FreeUpdater::verify(p.bytes(), release, key); }), "ok");
    // The counterpart: the package's own signature is genuine but was made with another key, so
    // under the OpenSSL key it must fail. This shows that the success above depended on the key
    // passed in.
    release.signature = p.release.signature;
    EXPECT_EQ(outcome([&] { FreeUpdater::verify(p.bytes(), release, key); }), "badSignature");
}

}  // namespace
}  // namespace quillbox

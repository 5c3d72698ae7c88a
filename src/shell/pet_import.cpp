/*
 * Takes a pet from a file or the clipboard through decoding, a confirmation and the library, and
 * removes the selected pet the same way. Opened files wait in pending_, and presentNextFile hands
 * them one at a time to managePet, which runs a single command at once and then asks for the next
 * file. Failures below managePet surface as exceptions that it shows in a dialog. Deferred work
 * reaches the object through alive_, which the destructor nulls.
 */
#include "shell/pet_import.h"

#include <utf8proc.h>

#include <exception>

namespace quillbox {

namespace {

// One code point and the bytes it came from, so that trimming by character can be turned back into
// byte offsets of the original text.
struct Scalar {
    utf8proc_int32_t code = 0;
    std::size_t at = 0;    // first byte
    std::size_t size = 0;  // bytes
};

// The text as Unicode scalars; nothing when it is not UTF-8 (the reader then says so).
std::optional<std::vector<Scalar>> scalarsOf(std::string_view text) {
    std::vector<Scalar> scalars;
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t code = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                    static_cast<utf8proc_ssize_t>(text.size() - at), &code);
        // utf8proc_iterate returns a negative count for invalid UTF-8; stopping here also
        // guarantees that `at` advances on each round.
        if (n <= 0 || code < 0) return std::nullopt;
        scalars.push_back(Scalar{code, at, static_cast<std::size_t>(n)});
        at += static_cast<std::size_t>(n);
    }
    return scalars;
}

// White space and line breaks: the separators (Zs, Zl, Zp), the controls U+0009 to U+000D
// and the next-line control U+0085. Copied Chinese text often carries U+3000 or U+00A0.
bool isWhiteSpace(utf8proc_int32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const utf8proc_category_t category = utf8proc_category(c);
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

bool isLineBreak(utf8proc_int32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Trims white space and, if the text is one fenced code block, drops the fence lines. Text that is
// not valid UTF-8, has no line break or has an unexpected opener keeps its content, so decoding
// judges it as it stands.
std::string unfenced(std::string_view text) {
    const std::optional<std::vector<Scalar>> scalars = scalarsOf(text);
    if (!scalars) return std::string(text);
    std::size_t first = 0, last = scalars->size();
    while (first < last && isWhiteSpace((*scalars)[first].code)) ++first;
    while (last > first && isWhiteSpace((*scalars)[last - 1].code)) --last;
    if (first == last) return "";
    const std::size_t begin = (*scalars)[first].at;
    const std::size_t end = (*scalars)[last - 1].at + (*scalars)[last - 1].size;
    const std::string_view t = text.substr(begin, end - begin);

    std::size_t lineBreak = std::string_view::npos;
    for (std::size_t i = first; i < last; ++i) {
        if (isLineBreak((*scalars)[i].code)) {
            // Made relative to t, which starts at the first character that is not white space.
            lineBreak = (*scalars)[i].at - begin;
            break;
        }
    }
    constexpr std::string_view fence = "```";
    if (lineBreak == std::string_view::npos || !t.ends_with(fence)) return std::string(t);
    // Lower-casing is ASCII here: no other letter lower-cases into "json" or "quillbox".
    const std::string opener = lowerAscii(t.substr(0, lineBreak));
    if (opener != "```" && opener != "```json" && opener != "```" + std::string(PetSkin::fileExtension))
        return std::string(t);
    // The last three bytes are backticks, so the line break lies before them and the length cannot
    // underflow. For "```json", a newline, "{}", a newline and "```", t has 14 bytes and lineBreak
    // is 7, so 4 bytes remain: "{}" with a newline on either side.
    return std::string(t.substr(lineBreak, t.size() - fence.size() - lineBreak));
}

}  // namespace

PetSkin clipboardSkin(std::string_view text) { return PetSkin::decode(unfenced(text)); }

// The name alone decides whether a pet counts as known; the whole skin is compared only after
// that, to tell an identical pet from an update. The verb chosen here goes into both the question
// and, except for an identical pet, the button.
ImportOffer ImportOffer::make(const PetLibrary& library, const PetSkin& skin) {
    const PetLibrary::Entry* existing = library.named(skin.name);
    ImportOffer offer;
    std::string verb;
    if (!existing) {
        offer.kind = Kind::fresh;
        verb = "导入";
        offer.informative = import_text::freshPet;
    } else if (existing->skin == skin) {
        offer.kind = Kind::identical;
        verb = "切换到";
        offer.informative = import_text::identicalPet;
    } else {
        offer.kind = Kind::update;
        verb = "更新";
        offer.informative = import_text::samePetName;
    }
    offer.message = verb + "「" + skin.name + "」？";
    offer.acceptButton = offer.kind == Kind::identical ? import_text::switchButton : verb + "并使用";
    return offer;
}

RemovalOffer RemovalOffer::make(const PetLibrary::Entry& selected, PetKind builtIn) {
    return RemovalOffer{
        "移除「" + selected.skin.name + "」？",
        "只移除本机宠物库中的副本，原文件会保留。桌宠将切回「" + std::string(title(builtIn)) + "」。",
    };
}

PetImport::PetImport(PetLibrary& library, ImportDialogs& dialogs, ImportDesk& desk)
    : library_(library), dialogs_(dialogs), desk_(desk), alive_(std::make_shared<PetImport*>(this)) {}

// Work already deferred may still hold a lock on the shared pointer, so the pointer inside is
// nulled too; the callback checks both.
PetImport::~PetImport() { *alive_ = nullptr; }

void PetImport::open(const std::vector<Url>& urls) {
    for (const Url& url : urls)
        if (PetSkin::isPackage(url)) pending_.push_back(url);
    presentNextFile();
}

// The file stays queued until the deferred call runs, so returning early here loses nothing.
void PetImport::presentNextFile() {
    if (!desk_.ready() || presentingImport_ || pending_.empty()) return;
    const std::weak_ptr<PetImport*> weak = alive_;
    desk_.defer([weak] {
        const std::shared_ptr<PetImport*> alive = weak.lock();
        if (!alive || !*alive) return;
        PetImport& self = **alive;
        // Checked again because several calls may have been deferred before the first one ran:
        // with one file pending and two calls, the second finds the queue empty.
        if (self.presentingImport_ || self.pending_.empty()) return;
        const Url next = self.pending_.front();
        self.pending_.pop_front();
        self.managePet(ManageCommand::importFile, next);
    });
}

// A command that arrives while another is in progress is dropped, not queued. An exception derived
// from std::exception is shown and then control carries on, so endCommand still pairs with
// beginCommand and the flag is cleared.
void PetImport::managePet(ManageCommand command, std::optional<Url> file) {
    if (presentingImport_) return;
    presentingImport_ = true;
    desk_.beginCommand();
    try {
        run(command, file);
    } catch (const std::exception& error) {
        dialogs_.showProblem(error.what());
    }
    desk_.endCommand();
    presentingImport_ = false;
    // Must follow the clearing of the flag, or presentNextFile would return at once. It runs after
    // a cancelled or failed command too, so one bad file does not hold up the rest.
    presentNextFile();
}

void PetImport::run(ManageCommand command, const std::optional<Url>& file) {
    switch (command) {
        case ManageCommand::importFile: {
            // A queued file skips the chooser; an empty result from the chooser means there is
            // nothing to import and ends the command quietly.
            const std::optional<Url> url = file ? file : dialogs_.choosePetFile();
            if (url) previewImport(PetSkin::load(*url));
            return;
        }
        case ManageCommand::importClipboard: {
            const std::optional<std::string> text = dialogs_.clipboardText();
            if (!text) {
                dialogs_.showProblem(import_text::emptyClipboard);
                return;
            }
            previewImport(clipboardSkin(*text));
            return;
        }
        case ManageCommand::removePet: {
            const PetLibrary::Entry* selected = library_.selected();
            if (!selected) return;
            if (dialogs_.confirmRemoval(RemovalOffer::make(*selected, desk_.builtIn()))) removeImportedPet();
            return;
        }
    }
}

void PetImport::previewImport(const PetSkin& skin) {
    // All three kinds of offer lead to installPet once accepted, so an identical pet is stored
    // again as well.
    if (dialogs_.confirmImport(ImportOffer::make(library_, skin), skin)) installPet(skin);
}

void PetImport::installPet(const PetSkin& skin) {
    // Storing comes first: if it throws, the desk is not told of a change and no hint claims that
    // the switch took place.
    library_.store(skin);
    desk_.petChanged();
    desk_.hint(import_text::switchedHint + skin.name);
}

void PetImport::removeImportedPet() {
    library_.removeSelected();
    desk_.petChanged();
}

}  // namespace quillbox

// Writing a pet file: compact JSON with sorted keys (nlohmann's default object is a sorted
// map), members equal to the reader's defaults left out wherever the reader restores them.
// The version and every coordinate are written as JSON integers: the reader rejects 1.0
// where it wants an integer, so a stored pet written with doubles would never load again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "model/pet_skin.h"

namespace quillbox {

namespace {

using json = nlohmann::json;

std::string colourText(int colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
    return text;
}

// A coordinate as an integer, truncated toward zero; the reader only makes whole numbers 0...100.
std::int64_t coordinate(double v) {
    if (!(std::fabs(v) < 9.0e18)) return 0;
    return static_cast<std::int64_t>(v);
}

json viewsJson(const std::vector<std::string>& views) {
    json list = json::array();
    for (const std::string& v : views) list.push_back(v);
    return list;
}

}  // namespace

std::string PetSkin::encoded() const {
    json root = json::object();
    root["version"] = static_cast<std::int64_t>(version);
    root["name"] = name;
    root["species"] = std::string(rawValue(species));
    root["coat"] = colourText(coat);
    root["earStyle"] = earStyle;
    root["tailStyle"] = tailStyle;
    const std::pair<const char*, const std::optional<int>*> optionals[] = {
        {"eyes", &eyes}, {"nose", &nose}, {"ears", &ears}, {"tail", &tail},
        {"paws", &paws}, {"chest", &chest}, {"muzzle", &muzzle}};
    for (const auto& [key, value] : optionals) {
        if (*value) root[key] = colourText(**value);
    }

    json patchList = json::array();
    for (const Patch& patch : patches) {
        json points = json::array();
        for (const Point& p : patch.points) points.push_back(json::array({coordinate(p.x), coordinate(p.y)}));
        json object = {{"zone", patch.zone}, {"color", colourText(patch.color)}, {"points", std::move(points)}};
        if (patch.views) object["views"] = viewsJson(*patch.views);
        patchList.push_back(std::move(object));
    }
    root["patches"] = std::move(patchList);

    if (version == 2) {
        if (playbook != Playbook(species)) {
            json play = json::object();
            for (const auto& [key, word] : playbook.fields()) play[key] = word;
            root["play"] = std::move(play);
        }
        root["eyeStyle"] = eyeStyle;
        if (eyeScale != 1) root["eyeScale"] = eyeScale;
        root["earScale"] = earScale;
        root["bodyScale"] = bodyScale;
        root["bodyWidth"] = bodyWidth;
        root["headScale"] = headScale;
        json list = json::array();
        for (const Accessory& a : accessories) {
            json object = {{"type", a.type}, {"color", colourText(a.color)}, {"scale", a.scale}};
            if (a.accent) object["accent"] = colourText(*a.accent);
            if (a.type == "earring") object["side"] = a.side;
            if (a.views) object["views"] = viewsJson(*a.views);
            list.push_back(std::move(object));
        }
        root["accessories"] = std::move(list);
    }
    return root.dump();
}

}  // namespace quillbox

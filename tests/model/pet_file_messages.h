// Every sentence the pet file reader may throw, written out independently of the reader so
// that a changed byte in the reader shows up as a test failure.
#pragma once

#include <set>
#include <string>

namespace quillbox::testing {

namespace msg {
// Inline gives each constant one definition across the program, however many test sources include
// this header. This sentence and the next are about where the file is and whether it can be
// opened, so they come from load and stay out of allDecodeMessages().
inline const std::string wrongLocation = "请选择 .quillbox 宠物文件。";
inline const std::string unreadable = "无法读取宠物文件。请选择本地的 .quillbox 普通文件。";
inline const std::string tooLarge = "宠物文件不能超过 64 KiB。请只保留造型数据。";
inline const std::string format = "请使用 UTF-8 编码的宠物 JSON，去掉说明文字和代码围栏。";
inline const std::string version = "仅支持 version 为整数 1 或 2 的宠物文件。";
inline const std::string unknownMember = "宠物文件包含不支持的字段，请按格式重新生成。";
inline const std::string name = "名字需为 1 至 24 个字符，不能含路径符号、换行或首尾空格，「黑猫」和「白狗」是保留名称。";
inline const std::string speciesV1 = "版本 1 的 species 仅支持 cat 或 dog。";
inline const std::string speciesV2 = "「species」请填写 cat、dog 或 monkey。";
inline const std::string patches = "「patches」需要是数组，最多可画 24 块花纹。";
inline const std::string accessories = "「accessories」需要是数组，最多可加 8 件配饰。";
inline const std::string play = "「play」请用非空对象，从 food、roll、air、pace 中选择。";
inline const std::string yarn = "毛线球只给猫玩。";
inline const std::string food = "食物请按物种选择小鱼、骨头饼干或香蕉，也可以用 kibble。";
inline const std::string duplicate = "文件中有重复字段或多余的对象，请检查宠物 JSON。";
// The allowed words depend on the file: version 1 has three ear styles, version 2 adds folded and
// tufted, and a monkey accepts just round. A new style therefore needs a change in each sentence
// that should offer it.
inline const std::string earStyleV1 = "「earStyle」请填写 pointed、round、floppy 之一。";
inline const std::string earStyleV2 = "「earStyle」请填写 pointed、round、floppy、folded、tufted 之一。";
inline const std::string earStyleMonkey = "「earStyle」请填写 round 之一。";
inline const std::string tailStyle = "「tailStyle」请填写 long、short、curl 之一。";
inline const std::string eyeStyle = "「eyeStyle」请填写 round、squint、aloof 之一。";
inline const std::string earScale = "「earScale」请填写 0.55 至 1.65 之间的数字。";
inline const std::string bodyScale = "「bodyScale」请填写 0.75 至 1.25 之间的数字。";
inline const std::string bodyWidth = "「bodyWidth」请填写 0.7 至 1.3 之间的数字。";
inline const std::string headScale = "「headScale」请填写 0.8 至 1.2 之间的数字。";
inline const std::string eyeScale = "「eyeScale」请填写 0.5 至 1.2 之间的数字。";

inline std::string playValue(const std::string& key) { return "不支持「play." + key + "」的取值。"; }
// The label can be a plain member name or a whole phrase. accessoryColour(2) passes 第 2 件配饰的颜色,
// which ends up between the corner brackets where a top-level colour has coat or paws.
inline std::string colour(const std::string& label) { return "「" + label + "」需要六位颜色值，例如 #D98E43。"; }

// Numbers shown to the user start at 1, so callers pass the array index plus one.
inline std::string accessory(int n) { return "第 " + std::to_string(n) + " 件配饰"; }
inline std::string accessoryUnknown(int n) {
    return accessory(n) + "含有未知字段或类型，type 可选 collar、earring、bowtie、shirt。";
}
inline std::string accessorySide(int n) { return accessory(n) + "的 side 只适用于耳饰，可选 left、right、both。"; }
inline std::string accessoryColour(int n) { return colour(accessory(n) + "的颜色"); }
inline std::string accessoryAccent(int n) { return colour(accessory(n) + "的点缀色"); }
inline std::string accessoryScale(int n) { return "「" + accessory(n) + "的 scale」请填写 0.65 至 1.35 之间的数字。"; }
inline std::string accessoryViews(int n) {
    return accessory(n) + "的 views 需为数组，至少选择 front、side、back 中的一项，不能重复。";
}

inline std::string patch(int n) { return "第 " + std::to_string(n) + " 块花纹"; }
// The version is part of the sentence, so the same patch fault reads differently in a version 1
// file and a version 2 file.
inline std::string patchUnsupported(int n, int v) {
    return patch(n) + "包含版本 " + std::to_string(v) + " 不支持的字段或区域。";
}
inline std::string patchViews(int n) {
    return patch(n) + "的 views 需为数组，至少选择 front、side、back 中的一项，不能重复。";
}
inline std::string patchDorsal(int n) { return patch(n) + "沿着脊背转动，请去掉 views。"; }
inline std::string patchShirt(int n) { return patch(n) + "画在衣服上，请先在 accessories 中添加 shirt。"; }
inline std::string patchShirtViews(int n) { return patch(n) + "与衣服没有共同的视图，请检查两者的 views。"; }
inline std::string patchPoints(int n) {
    return patch(n) + "需要 3 至 24 个坐标点，至少 3 个不同，每点用两个 0 至 100 的整数表示。";
}
inline std::string patchColour(int n) { return colour(patch(n) + "的颜色"); }
}  // namespace msg

// Every message decode may throw.
inline std::set<std::string> allDecodeMessages() {
    // Holds 23 fixed sentences, 4 for play, 8 for colours, 8 * 6 for accessories and 24 * 8 for
    // patches, 275 in all. Being a set, it would silently merge two sentences that became
    // identical.
    std::set<std::string> all{msg::tooLarge,   msg::format,     msg::version,    msg::unknownMember, msg::name,
                              msg::speciesV1,  msg::speciesV2,  msg::patches,    msg::accessories,   msg::play,
                              msg::yarn,       msg::food,       msg::duplicate,  msg::earStyleV1,    msg::earStyleV2,
                              msg::earStyleMonkey, msg::tailStyle, msg::eyeStyle, msg::earScale,     msg::bodyScale,
                              msg::bodyWidth,  msg::headScale,  msg::eyeScale};
    // There is no rock here, because a bad rock value gets the general play sentence instead of
    // one naming the key.
    for (const char* key : {"food", "roll", "air", "pace"}) all.insert(msg::playValue(key));
    for (const char* key : {"coat", "paws", "chest", "eyes", "nose", "ears", "tail", "muzzle"})
        all.insert(msg::colour(key));
    // The bound matches the limit of 8 in the accessories sentence, as 24 below matches the
    // patches sentence. If a limit grows, its loop must grow too, or valid messages for the higher
    // numbers will be missing from the set.
    for (int n = 1; n <= 8; ++n) {
        all.insert({msg::accessoryUnknown(n), msg::accessorySide(n), msg::accessoryColour(n), msg::accessoryAccent(n),
                    msg::accessoryScale(n), msg::accessoryViews(n)});
    }
    for (int n = 1; n <= 24; ++n) {
        // The unsupported sentence goes in twice, once for each file version, which makes eight
        // entries for a patch.
        all.insert({msg::patchUnsupported(n, 1), msg::patchUnsupported(n, 2), msg::patchViews(n), msg::patchDorsal(n),
                    msg::patchShirt(n), msg::patchShirtViews(n), msg::patchPoints(n), msg::patchColour(n)});
    }
    return all;
}

}  // namespace quillbox::testing

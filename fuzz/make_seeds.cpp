// Seeds as large as each kind of input may be, made when a run starts (the committed seeds stay small):
// answers nested as deep as 1 MB allows, property lists and bone chains of 1 MB, pictures whose compressed
// data goes on far past their rows, text that inflates to gigabytes, a JPEG of hundreds of scans.
// Usage: fuzz_seeds OUT_FOLDER   (writes OUT_FOLDER/NAME/* for each target that has big seeds)
#include "support/HostilePictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kAnswerBytes = size_t(1) << 20;

bool write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool write(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    return write(path, std::string(bytes.begin(), bytes.end()));
}

std::string repeat(const std::string& part, size_t times)
{
    std::string out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) out += part;
    return out;
}

// Nested dictionaries that fill about `bytes`.
std::string deepPlist(size_t bytes)
{
    const std::string open = "<dict><key>a</key>";
    const size_t levels = bytes / (open.size() + 7);
    return "<plist><dict><key>a</key>" + repeat(open, levels) + "<dict/>" + repeat("</dict>", levels) +
           "</dict></plist>";
}

std::string boneChain(size_t bytes)
{
    std::string bones;
    for (size_t i = 0; bones.size() < bytes; ++i) {
        bones += "<dict><key>name</key><string>b" + std::to_string(i + 1) + "</string><key>parent</key><string>b" +
                 std::to_string(i) + "</string><key>x</key><real>1</real></dict>";
    }
    return "<plist><dict><key>armatures</key><dict><key>snake</key><dict><key>bones</key><array>"
           "<dict><key>name</key><string>b0</string></dict>" +
           bones + "</array></dict></dict></dict></plist>";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    bool ok = true;

    // The first byte picks the completion: 5 is the profile registration (initUser.php) with status 200,
    // 17 the shop items and 18 the event list.
    const size_t levels = (kAnswerBytes - 1) / 2;
    const std::string deep = repeat("[", levels) + repeat("]", levels);
    ok &= write(out / "service_answers" / "deep-initUser", std::string(1, '\x05') + deep);
    ok &= write(out / "service_answers" / "deep-events", std::string(1, '\x12') + deep);
    ok &= write(out / "service_answers" / "deep-object-items",
                std::string(1, '\x11') + repeat("{\"a\":", (kAnswerBytes - 1) / 6) + "1" + repeat("}", (kAnswerBytes - 1) / 6));
    std::string items = "{\"items\":[";
    while (items.size() < kAnswerBytes - 64) items += "{\"itemid\":\"sb_char7\",\"price\":\"12\"},";
    ok &= write(out / "service_answers" / "many-items", std::string(1, '\x11') + items + "{}]}");
    ok &= write(out / "event_params" / "long-param", std::string(1, '\x0c') + repeat("x", kAnswerBytes - 64) +
                                                     std::string(1, '\0') + "60" + std::string(1, '\0') + "pkg");

    // A little under the limit: libFuzzer cuts a longer seed, and a cut property list reads nothing.
    const size_t fileBytes = kAnswerBytes - 1024;
    ok &= write(out / "plist" / "deep", deepPlist(fileBytes));
    ok &= write(out / "user_defaults" / "deep", deepPlist(fileBytes));
    ok &= write(out / "sprite_sheet" / "deep", deepPlist(fileBytes));
    ok &= write(out / "armature" / "bone-chain", boneChain(fileBytes));

    ok &= write(out / "pictures" / "rows-then-a-gigabyte.png", zxtest::zeroTailPNG(2048, uint64_t(1) << 30));
    ok &= write(out / "pictures" / "rows-then-8-gigabytes.png", zxtest::zeroTailPNG(64, uint64_t(8) << 30));
    ok &= write(out / "pictures" / "text-bomb.png", zxtest::textBombPNG(200));
    ok &= write(out / "pictures" / "many-scans.jpg", zxtest::manyScansJPEG(2048));

    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: could not write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}

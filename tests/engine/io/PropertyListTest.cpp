/*
 * Checks the XML property list reader and writer against each other and against fixed text. The
 * tests turn dictionaries into XML with toXml or writeFile and parse them back through readData,
 * readFile or dictionaryFromFile, comparing values, kinds and bytes. Other tests feed
 * hand-written, malformed or randomly damaged text and hold the reader to one contract: success
 * logs nothing, while failure returns false, empties the output and logs one line. Log lines
 * collect in the fixture until takeLogs() drains them, so a test has to drain before it counts.
 */
#include "IoTestSupport.h"

#include "engine/io/PropertyList.h"

#include <cmath>
#include <random>

using engine::PropertyList;
using engine::Value;
using engine::ValueArray;
using engine::ValueDict;
using iotest::IoTest;

namespace {

class PropertyListTest : public IoTest {};

// The length is passed on its own, so zero bytes inside the text reach the reader instead of
// ending it.
bool readText(const std::string& text, ValueDict& out) { return PropertyList::readData(text.data(), text.size(), out); }

std::string wrap(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Feeds both the round trip and the damage test. It must hold no null Value: the writer leaves
// those out, so the copy read back would no longer equal the original.
ValueDict everyKind()
{
    ValueDict inner;
    inner.set("frame", "{{0,0},{10,20}}");
    inner.set("rotated", false);
    inner.set("empty dict", ValueDict());
    ValueDict dict;
    dict.set("text", "a & b < c > d \"quoted\" 'single'");
    // A conforming XML parser turns a raw carriage return into a newline, and XML 1.0 does not
    // allow 0x01 or 0x1f at all, so this text survives only if writer and reader agree on a
    // special form for them.
    dict.set("controls", std::string("tab\tline\ncr\r\x01\x1f\x7f end"));
    dict.set("blanks", "   ");
    dict.set("padded", "  both ends  ");
    // Covers UTF-8 sequences of two, three and four bytes.
    dict.set("unicode", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xB2");
    dict.set("empty", "");
    dict.set("zero", 0);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    dict.set("negative", -2147483647 - 1);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
    // give back 9007199254740992.
    dict.set("wide", static_cast<int64_t>(9007199254740993LL));
    // Needs 16 significant digits to read back as the same double, so shorter formatting would
    // break the equality check.
    dict.set("third", 1.0 / 3.0);
    dict.set("tiny", -2.5e-300);
    dict.set("whole real", 4.0);
    dict.set("yes", true);
    dict.set("no", false);
    dict.set("list", ValueArray{1, "two", 3.5, true, ValueArray{}, ValueArray{ValueDict()}});
    dict.set("nested", inner);
    dict.set("", "empty key");
    return dict;
}

} // namespace

TEST_F(PropertyListTest, WrittenDictionaryReadsBackIdenticallyAndWritesTheSameBytes)
{
    ValueDict original = everyKind();
    std::string path = writable_.string() + "/all.plist";
    // The file name is appended directly, which relies on getWritablePath() ending in a separator.
    // Reading goes through the fixture's own path, so the two must name the same folder.
    ASSERT_TRUE(PropertyList::writeFile(original, engine::FileUtils::getInstance()->getWritablePath() + "all.plist"));

    ValueDict loaded;
    ASSERT_TRUE(PropertyList::readFile(path, loaded));
    EXPECT_EQ(loaded, original);
    // Compares with the literal, because loaded and original would also be equal if the number had
    // already been rounded when it was set.
    EXPECT_EQ(loaded.find("wide")->asInt64(), 9007199254740993LL);
    // 4.0 has to be written as a real; written as a bare integer it would come back as another
    // kind.
    EXPECT_TRUE(loaded.find("whole real")->isDouble());
    EXPECT_EQ(PropertyList::toXml(loaded), PropertyList::toXml(original));
    EXPECT_TRUE(takeLogs().empty());
}

TEST_F(PropertyListTest, WritesTabIndentedStandardDocument)
{
    ValueDict dict;
    dict.set("name", "a<b");
    dict.set("count", 3);
    dict.set("scale", 0.5);
    dict.set("on", true);
    dict.set("items", ValueArray{"x", ValueDict()});
    // A null value is dropped together with its key, so the expected text below has no trace of
    // it.
    dict.set("skipped", Value());
    // Keys are expected in the order they were set, not sorted.
    EXPECT_EQ(PropertyList::toXml(dict),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>name</key>\n"
              "\t<string>a&lt;b</string>\n"
              "\t<key>count</key>\n"
              "\t<integer>3</integer>\n"
              "\t<key>scale</key>\n"
              "\t<real>0.5</real>\n"
              "\t<key>on</key>\n"
              "\t<true/>\n"
              "\t<key>items</key>\n"
              "\t<array>\n"
              "\t\t<string>x</string>\n"
              "\t\t<dict/>\n"
              "\t</array>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST_F(PropertyListTest, ReadsHandWrittenFilesLeniently)
{
    // Mixes a byte order mark, CRLF line ends, a comment and loose spacing. Space around dates and
    // numbers is dropped, but inside a string it is content.
    std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<plist version=\"1.0\"><!-- generated -->\n"
        "<dict>\n"
        "  <key>when</key> <date> 2015-06-01T12:00:00Z </date>\n"
        "  <key>blob</key><data>\n    SGVs\n    bG8=\n  </data>\n"
        "  <key>cdata</key><string><![CDATA[<raw & text>]]></string>\n"
        "  <key>entities</key><string>&lt;&amp;&gt;&quot;&apos;&#x41;&#66;</string>\n"
        "  <key>count</key><integer> -12 </integer>\n"
        "  <key>ratio</key><real>1e3</real>\n"
        "  <key>spaces</key><string>  </string>\n"
        "  <key>emptyString</key><string/>\n"
        "  <key>emptyArray</key><array></array>\n"
        "  <key>dup</key><integer>1</integer>\n"
        "  <key>dup</key><integer>2</integer>\n"
        "</dict>\n"
        "</plist>\n";
    ValueDict dict;
    // The streamed part runs only when the assertion fails, so front() is not called on the empty
    // list of a successful read.
    ASSERT_TRUE(readText(text, dict)) << takeLogs().front();
    EXPECT_EQ(dict.find("when")->asString(), "2015-06-01T12:00:00Z");
    // The line break and indentation inside the data are removed, but the base64 text itself is
    // kept undecoded.
    EXPECT_EQ(dict.find("blob")->asString(), "SGVsbG8=");
    EXPECT_EQ(dict.find("cdata")->asString(), "<raw & text>");
    EXPECT_EQ(dict.find("entities")->asString(), "<&>\"'AB");
    EXPECT_TRUE(dict.find("count")->isInt());
    EXPECT_EQ(dict.find("count")->asInt(), -12);
    EXPECT_EQ(dict.find("ratio")->asDouble(), 1000.0);
    EXPECT_EQ(dict.find("spaces")->asString(), "  ");
    EXPECT_EQ(dict.find("emptyString")->asString(), "");
    EXPECT_TRUE(dict.find("emptyArray")->isArray());
    EXPECT_EQ(dict.find("dup")->asInt(), 2);
    // Eleven pairs give ten entries, because the second "dup" replaces the first.
    EXPECT_EQ(dict.size(), 10u);

    ValueDict bare;
    ASSERT_TRUE(readText("<dict><key>a</key><true/></dict>", bare)) << "a dictionary without the plist wrapper";
    EXPECT_TRUE(bare.find("a")->asBool());
}

TEST_F(PropertyListTest, MalformedInputGivesFalseEmptyAndOneLogLine)
{
    // The 5000 levels are balanced and well formed, so the reader can refuse them only for their
    // depth.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    // The 20-digit integer exceeds the int64 range and must fail rather than wrap or clamp. The
    // last case gives its length, 6 + 1 + 7 = 14, because a plain literal would end at the zero
    // byte.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>cut",
        wrap("<array><string>a</string></array>"),
        wrap("<string>root</string>"),
        "<plist version=\"1.0\"></plist>",
        wrap("<dict><key>a</key></dict>"),
        wrap("<dict><string>no key</string></dict>"),
        wrap("<dict><key>a</key><integer>12abc</integer></dict>"),
        wrap("<dict><key>a</key><integer></integer></dict>"),
        wrap("<dict><key>a</key><integer>99999999999999999999</integer></dict>"),
        wrap("<dict><key>a</key><real>fast</real></dict>"),
        wrap("<dict><key>a</key><colour>red</colour></dict>"),
        wrap("<dict>stray<key>a</key><true/></dict>"),
        wrap("<dict><key>a</key><array>loose text</array></dict>"),
        wrap("<dict><key>a</key>" + deep + "</dict>"),
        std::string("<dict>\0</dict>", 14),
    };
    for (const auto& text : cases) {
        ValueDict dict;
        // An entry from before the call shows that a failed read clears the output instead of
        // leaving old values in it.
        dict.set("stale", 1);
        EXPECT_FALSE(readText(text, dict)) << text.substr(0, 80);
        EXPECT_TRUE(dict.empty()) << text.substr(0, 80);
        std::vector<std::string> logs = takeLogs();
        ASSERT_EQ(logs.size(), 1u) << text.substr(0, 80);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(logs[0].rfind("Failed to read property list '<memory>': ", 0), 0u) << logs[0];
    }
    ValueDict dict;
    EXPECT_FALSE(PropertyList::readData(nullptr, 0, dict));
}

TEST_F(PropertyListTest, DamagedCopiesOfAValidFileNeverCrashTheReader)
{
    const std::string valid = PropertyList::toXml(everyKind());
    // The fixed seed damages the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = valid;
        switch (round % 3) {
        // Cuts to between 0 and size - 1 bytes. Losing just the final newline still leaves a whole
        // document, which is one reason why some copies may be accepted.
        case 0: damaged.resize(random() % valid.size()); break;
        case 1:
            for (int flips = 0; flips < 4; ++flips) damaged[random() % damaged.size()] = static_cast<char>(random());
            break;
        // Removes 1 to 40 bytes from a valid position; erase stops at the end of the string if
        // fewer remain.
        default: damaged.erase(random() % damaged.size(), 1 + random() % 40); break;
        }
        ValueDict dict;
        bool ok = readText(damaged, dict);
        std::vector<std::string> logs = takeLogs();
        if (ok) {
            ++accepted;
            EXPECT_TRUE(logs.empty());
        } else {
            EXPECT_EQ(logs.size(), 1u);
            EXPECT_TRUE(dict.empty());
        }
    }
    // At least one copy must be refused, otherwise the failure branch above was never exercised.
    EXPECT_LT(accepted, 3000);
}

TEST_F(PropertyListTest, FindsFilesThroughSearchPathsAndGivesEmptyForMissingOnes)
{
    makeFile("res/2048/en/static.plist", wrap("<dict><key>greeting</key><string>hello</string></dict>"));
    makeFile("res/2048/empty.plist", "");
    engine::FileUtils::getInstance()->setSearchPaths({(root_ / "res").string()});
    // The folders are tried in this order below the search path: static.plist sits in the first
    // and empty.plist in the second.
    engine::FileUtils::getInstance()->setSearchResolutionsOrder({"2048/en", "2048", "."});

    ValueDict dict = PropertyList::dictionaryFromFile("static.plist");
    ASSERT_EQ(dict.size(), 1u);
    EXPECT_EQ(dict.find("greeting")->asString(), "hello");

    // Drops earlier lines so that the next count covers the missing file alone.
    takeLogs();
    EXPECT_TRUE(PropertyList::dictionaryFromFile("nothing.plist").empty());
    EXPECT_EQ(takeLogs().size(), 1u);
    ValueDict out;
    EXPECT_FALSE(PropertyList::readFile("empty.plist", out));
    EXPECT_EQ(takeLogs().size(), 1u);
}

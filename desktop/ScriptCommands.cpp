// The runner's automation script: each line read, checked before anything runs, and run in order, one result
// line per command on standard output. The commands that play against another runner are in
// ScriptPlayCommands.cpp.
#include "Runner.h"

#include "Inspector.h"
#include "app/GameApp.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "store/StoreMenu.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/GLObjects.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureSource.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

// Any run of blanks separates words, and there is no quoting: a text with spaces falls into
// several words. Commands that take free text go back to the whole line with textAfterWords
// instead.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// A line of blanks alone gives an empty string, which runScript takes as nothing to run. Stripping
// "\r" lets a script with Windows line ends read the same.
std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The text after the first n words of a line, as written (inner spaces kept).
std::string textAfterWords(const std::string& line, size_t n)
{
    size_t pos = 0;
    // Each pass moves pos to the start of the next word, then to the blank behind it. For "notify
    // N a  b" and n = 2, pos goes 0, 6, 7, 8, and the text then starts at 9: "a  b", both spaces
    // kept.
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return std::string();
        }
        pos = line.find_first_of(" \t", pos);
        // The line ends inside one of the n words, as in "default k string" with n = 3: there is
        // no text behind them.
        if (pos == std::string::npos) {
            return std::string();
        }
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

// The whole word must be a decimal number: "12x" stops at the x and is refused, and so is a value
// too large for long long. out is overwritten even when the result is false.
bool parseLong(const std::string& text, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

// Works as parseLong does, with one more test: strtod also reads "inf" and "nan", and isfinite
// keeps them out of times and coordinates.
bool parseDouble(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(out);
}

// Read as long long first so that the range is tested before narrowing: 2147483648 is refused and
// does not wrap to a negative number. out is left alone on failure.
bool parseInt32(const std::string& text, int& out)
{
    long long value = 0;
    if (!parseLong(text, value) || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Only these four spellings count, in lower case; for any other word out keeps its value.
bool parseBool(const std::string& text, bool& out)
{
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

} // namespace

// Nothing is run or changed here. The line must have at least one word, which runScript ensures by
// skipping blank ones. execute parses the same words again without looking at the results, so it
// relies on every form and range tested here; a looser test here needs a matching one there.
std::string Runner::checkCommand(const Command& c)
{
    const std::vector<std::string>& w = c.words;
    const std::string& name = w[0];
    // Counts the words after the command name, both limits included. A result that is not empty is
    // the finished message: limits 1 and 2 give "key takes 1 to 2 arguments", limits 1 and 1 end
    // in "1 argument".
    auto arity = [&](size_t least, size_t most) -> std::string {
        if (w.size() - 1 < least || w.size() - 1 > most) {
            return name + " takes " + (least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most)) +
                   " argument" + (most == 1 ? "" : "s");
        }
        return std::string();
    };
    double d = 0;
    int i = 0;
    long long l = 0;
    if (name == "time") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseDouble(w[1], d) ? "" : "time needs seconds since the epoch";
    }
    if (name == "tz") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        // Asked before the run, so an unknown zone stops the script before the game is set up;
        // execute still reports a zone that cannot be set.
        return engine::Clock::isKnownTimeZone(w[1])
                   ? ""
                   : "tz: no time zone '" + w[1] + "' in the system's time zone database (is tzdata installed?)";
    }
    if (name == "seed") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseLong(w[1], l) ? "" : "seed needs an integer";
    }
    if (name == "default") {
        // Three words are enough only for a string, which then stores an empty text. The test also
        // guarantees that w[2] exists for the lines below. A string may have any number of further
        // words, while bool and int insist on exactly four.
        if (w.size() < 4 && !(w.size() == 3 && w[2] == "string")) {
            return "default needs KEY bool|int|string VALUE";
        }
        const std::string& type = w[2];
        if (type == "bool") {
            bool b = false;
            return w.size() == 4 && parseBool(w[3], b) ? "" : "default bool needs true or false";
        }
        if (type == "int") {
            return w.size() == 4 && parseInt32(w[3], i) ? "" : "default int needs a 32-bit integer";
        }
        if (type == "string") {
            return "";
        }
        return "default type must be bool, int or string";
    }
    // Only the form is checked: whether the game has been launched by then depends on the commands
    // before, so execute tests that where it matters.
    if (name == "launch" || name == "back" || name == "background" || name == "foreground" || name == "dump" ||
        name == "gamedata" || name == "defaults" || name == "stats" || name == "context-loss") {
        return arity(0, 0);
    }
    if (name == "frames") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseInt32(w[1], i) && i >= 0 ? "" : "frames needs a count of 0 or more";
    }
    if (name == "seconds") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        // The upper limit keeps the frame count within an int: execute multiplies by 60, and 1e7
        // seconds would be 600,000,000 frames, below the limit of 2,147,483,647.
        return parseDouble(w[1], d) && d >= 0 && d < 1e7 ? "" : "seconds needs a duration of 0 or more";
    }
    if (name == "touch") {
        if (std::string e = arity(2, 2); !e.empty()) return e;
        return parseDouble(w[1], d) && parseDouble(w[2], d) ? "" : "touch needs X Y";
    }
    if (name == "down" || name == "up") {
        if (std::string e = arity(3, 3); !e.empty()) return e;
        return parseInt32(w[1], i) && parseDouble(w[2], d) && parseDouble(w[3], d) ? "" : name + " needs ID X Y";
    }
    if (name == "key") {
        if (std::string e = arity(1, 2); !e.empty()) return e;
        // The third word may be left out, and execute then takes it as a tap.
        if (w.size() > 2 && w[2] != "tap" && w[2] != "left" && w[2] != "right") return "key needs tap, left or right";
        return w[1] == "top" || w[1] == "bottom" ? "" : "key needs top or bottom";
    }
    if (name == "notify") {
        // No upper limit, because everything after the name is one text.
        return w.size() >= 2 ? "" : "notify needs NAME [TEXT]";
    }
    if (name == "mode") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return w[1] == "practice" || w[1] == "local" || w[1] == "online" ? "" : "mode needs practice, local or online";
    }
    if (name == "scene") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseInt32(w[1], i) ? "" : "scene needs an ID";
    }
    if (name == "balance") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        // The inventory answers 0 for any name; the game keeps one item.
        return w[1] == StoreMenu::kCurrencyItem ? "" : "balance: the game has no item '" + w[1] + "' (its one item is " +
                                                         StoreMenu::kCurrencyItem + ")";
    }
    if (name == "longest-frame") {
        return arity(0, 0);
    }
    bool known = false;
    // The call runs before known is read, so the order inside this condition matters. An empty
    // message with known set means a well-formed play command; with known unset the name is still
    // open and the tests below go on.
    if (std::string e = checkPlayCommand(c, known); known) {
        return e;
    }
    if (name == "screenshot") {
        // The path is a single word, so one with a space in it is refused as two arguments.
        return arity(1, 1);
    }
    return "unknown command '" + name + "'";
}

// The words have passed checkCommand, so the results of the parse calls are not looked at. A
// command that has nothing to tell leaves output at "ok"; when a message is returned, runScript
// prints that and drops the output.
std::string Runner::execute(const Command& c, std::string& output)
{
    const std::vector<std::string>& w = c.words;
    const std::string& name = w[0];
    auto* defaults = engine::UserDefaults::getInstance();
    output = "ok";

    if (name == "time") {
        double epoch = 0;
        parseDouble(w[1], epoch);
        engine::Clock::setFixed(epoch);
    } else if (name == "tz") {
        if (!engine::Clock::setTimeZone(w[1])) {
            return "tz: the time zone " + w[1] + " could not be set";
        }
    } else if (name == "seed") {
        long long seed = 0;
        parseLong(w[1], seed);
        // Seeds the drand48 family only; rand() has a state of its own. srand48 uses the low 32
        // bits, so 1 and 4294967297 start the same sequence.
        srand48(static_cast<long>(seed));
    } else if (name == "default") {
        const std::string& key = w[1];
        if (w[2] == "bool") {
            bool value = false;
            parseBool(w[3], value);
            defaults->setBoolForKey(key, value);
        } else if (w[2] == "int") {
            int value = 0;
            parseInt32(w[3], value);
            defaults->setIntegerForKey(key, value);
        } else {
            // Cut from the whole line and not joined from the words, so runs of spaces inside the
            // value survive.
            defaults->setStringForKey(key, textAfterWords(c.text, 3));
        }
        // Written after every single default, so a failure is reported on the line that caused it
        // and not at some later command.
        if (!defaults->flush()) {
            return "the user defaults could not be written";
        }
    } else if (name == "launch") {
        if (launched_) {
            return "launch may run only once";
        }
        launch();
    } else if (name == "frames") {
        int count = 0;
        parseInt32(w[1], count);
        frames(count);
    } else if (name == "seconds") {
        double duration = 0;
        parseDouble(w[1], duration);
        // Rounded to the nearest whole frame: 0.5 gives 30, 0.01 (0.6 of a frame) gives 1, and
        // 0.008 (0.48) gives none.
        frames(static_cast<int>(std::lround(duration * 60.0)));
    } else if (name == "touch") {
        double x = 0, y = 0;
        parseDouble(w[1], x);
        parseDouble(w[2], y);
        touch(engine::Vec2(float(x), float(y)));
    } else if (name == "down" || name == "up") {
        int id = 0;
        double x = 0, y = 0;
        parseInt32(w[1], id);
        parseDouble(w[2], x);
        parseDouble(w[3], y);
        // Unlike touch, these two only queue the event and let no frame pass. A held finger is
        // therefore "down 1 X Y", "frames 30", "up 1 X Y", with another frame after it to deliver
        // the release.
        if (name == "down") {
            touchDown(id, engine::Vec2(float(x), float(y)));
        } else {
            touchUp(id, engine::Vec2(float(x), float(y)));
        }
    } else if (name == "back") {
        back();
    } else if (name == "background") {
        if (!launched_) {
            return "background needs a launched application";
        }
        background();
    } else if (name == "foreground") {
        if (!launched_) {
            return "foreground needs a launched application";
        }
        foreground();
    } else if (name == "key") {
        Player player = w[1] == "top" ? kTopPlayer : kBottomPlayer;
        const std::string which = w.size() > 2 ? w[2] : "tap";
        const PlayerKeys::Action action = which == "left"    ? PlayerKeys::Action::kLeft
                                          : which == "right" ? PlayerKeys::Action::kRight
                                                             : PlayerKeys::Action::kTap;
        engine::Vec2 at;
        // A key with no target ends the script with an error, whereas the window swallows the same
        // key press silently.
        if (!keyPoint(player, action, at)) {
            return "the " + w[1] + " player's " + which + " key has nothing to press";
        }
        // The top player gets 1000 and the bottom player 1001, the same ids as the window's keys,
        // so the two players' presses stay separate touches.
        const int id = Runner::kKeyTouchBase + player;
        // Press and release each get a frame of their own, so this command moves the game on by
        // two frames. The point is worked out once: the release goes where the press was, even if
        // the target moves in between.
        touchDown(id, at);
        frames(1);
        touchUp(id, at);
        frames(1);
        // The answer is the point that was pressed, such as [288,96.5]. %g writes at most six
        // significant digits, so two numbers fit well within the buffer.
        char point[64];
        std::snprintf(point, sizeof point, "[%g,%g]", at.x, at.y);
        output = point;
    } else if (name == "notify") {
        std::string text = textAfterWords(c.text, 2);
        // Without a text the observers get a null object, not an empty string.
        engine::Ref* object = nullptr;
        if (w.size() > 2) {
            object = engine::ValueObject::create(engine::Value(text));
        }
        engine::NotificationCenter::getInstance()->postNotification(w[1], object);
    } else if (name == "mode") {
        applyMode(w[1]);
    } else if (name == "scene") {
        int id = 0;
        parseInt32(w[1], id);
        // Which scenes are registered is known only while running, so this cannot be part of
        // checkCommand. The null test comes first because hasScene is called through that pointer.
        if (GameApp::sceneManager == nullptr || !GameApp::sceneManager->hasScene(id)) {
            return "no scene is registered under " + w[1];
        }
        Common::changeScene(id);
    } else if (name == "dump") {
        output = Inspector::dumpTree(engine::Director::getInstance()->getRunningScene());
    } else if (name == "gamedata") {
        output = Inspector::dumpGameData();
    } else if (name == "defaults") {
        output = Inspector::dumpDefaults();
    } else if (name == "stats") {
        // The renderer's figures of the last frame drawn (the frames of a script with stats are drawn), and the
        // GL objects the engine holds in the current context.
        const engine::Renderer* r = renderer_.get();
        std::string objects;
        const engine::GLObjects::Counts live = engine::GLObjects::live();
        // Builds the inside of a JSON object, "name":count for each kind, with a comma before
        // every entry but the first.
        for (int k = 0; k < engine::GLObjects::kKinds; ++k) {
            objects += std::string(k ? "," : "") + "\"" + engine::GLObjects::kindName(engine::GLObjects::Kind(k)) +
                       "\":" + std::to_string(live.of[k]);
        }
        // Without a renderer the drawing figures are 0 and the compression is reported as None;
        // pickTextureCompression is asked only when there is one.
        output = "{\"drawCalls\":" + std::to_string(r ? r->drawCalls() : 0) +
                 ",\"quads\":" + std::to_string(r ? r->quadsDrawn() : 0) +
                 ",\"textureBytes\":" + std::to_string(r ? r->textureBytesDrawn() : 0) +
                 ",\"residentTextureBytes\":" + std::to_string(engine::Texture2D::residentBytes()) +
                 ",\"compressedTextureBytes\":" + std::to_string(engine::Texture2D::compressedResidentBytes()) +
                 ",\"textureCompression\":\"" +
                 engine::textureCompressionName(renderer_ ? engine::pickTextureCompression()
                                                          : engine::TextureCompression::None) +
                 "\",\"glObjects\":{" + objects + "}}";
    } else if (name == "context-loss") {
        // As a phone loses its GL context (on pause, or when the system takes it back): this one is destroyed
        // with everything in it, and a new one is made on the same thread, as the phone's GL view does.
        if (!gl_) {
            return "context-loss needs a GL context";
        }
        // Destroyed before the new one is made. Assigning straight away would create the new
        // context first and only then drop the old, so both would exist for a moment and nothing
        // would really have been lost.
        gl_.reset();
        gl_ = engine::HeadlessGLContext::create(options_.frameWidth, options_.frameHeight);
        if (!gl_) {
            return "no new GL context could be made";
        }
        // Must come after the new context exists, since the GL objects are made again in it.
        engine::GLObjects::restoreAll();
    } else if (name == "balance") {
        output = std::to_string(engine::CurrencyInventory::getInstance()->balance(w[1]));
    } else if (name == "longest-frame") {
        // Milliseconds of wall time, the waits for pictures decoded for the frame included (launching counts
        // as a frame).
        output = std::to_string(static_cast<long>(std::lround(longestFrame_ * 1000.0)));
        // Starts a new measurement, so the next longest-frame covers only what runs after this
        // one.
        longestFrame_ = 0;
    } else if (name == "screenshot") {
        std::string error;
        if (!screenshot(w[1], error)) {
            return error;
        }
    } else {
        // checkCommand lets no unknown name through, so what is left here belongs to the play
        // commands. Success or failure is taken from error alone.
        std::string error;
        executePlayCommand(c, output, error);
        return error;
    }
    return std::string();
}

// Returns 0 when every command succeeded, 1 when set-up or a command failed, and 2 when the script
// is malformed, in which case not even prepare has run.
int Runner::runScript(std::istream& in)
{
    // The whole script is read and checked first: a mistake on line 90 should not cost a long run.
    std::vector<Command> commands;
    bool malformed = false;
    bool wantsScreenshot = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments are counted too, so the number in a message is that of the line
        // in the script.
        ++number;
        std::string text = trim(line);
        // A # starts a comment only at the front of the line; further on it is part of an
        // argument.
        if (text.empty() || text[0] == '#') {
            continue;
        }
        Command command;
        command.line = number;
        command.text = text;
        command.words = splitWords(text);
        std::string error = checkCommand(command);
        if (!error.empty()) {
            std::cerr << "line " << number << ": " << error << "\n";
            malformed = true;
            // Reading goes on after a mistake, so one run reports all malformed lines.
            continue;
        }
        // These commands need a GL context, and prepare can make one only at the start. One of
        // them anywhere in the script therefore gives the whole run a context, even if it is the
        // last line.
        wantsScreenshot = wantsScreenshot || command.words[0] == "screenshot" || command.words[0] == "stats" ||
                          command.words[0] == "context-loss";
        commands.push_back(std::move(command));
    }
    if (malformed) {
        return 2;
    }
    if (!prepare(options_.draw || wantsScreenshot)) {
        return 1;
    }
    // A notice may come before the command that waits for it runs: it is counted from the start.
    for (const Command& command : commands) {
        if (command.words[0] == "wait-notice") {
            watchNotice(command.words[1]);
        }
    }
    for (const Command& command : commands) {
        std::string output;
        std::string error = execute(command, output);
        if (!error.empty()) {
            // Sends the results so far ahead of the message, so the two streams keep their order
            // when they end in the same place. The first failing command ends the script, as later
            // ones may build on it.
            std::cout.flush();
            std::cerr << "line " << command.line << ": " << error << "\n";
            return 1;
        }
        // Line by line, so a process reading along (another runner's test) sees each result as it comes.
        std::cout << output << std::endl;
    }
    std::cout.flush();
    return 0;
}

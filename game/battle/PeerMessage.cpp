/*
 * Turns a raw text from the other device into a kind and a number for MainGame::handleMessage to
 * act on. The type and the first character of the data pick the kind, and the rest is the number.
 * An unknown combination stays kIgnored, while a known one with a number out of range becomes
 * kOutOfBounds, which ends the connection.
 */
#include "battle/PeerMessage.h"

#include "battle/MainGame.h"
#include "common/Common.h"
#include "common/GameData.h"

#include <climits>
#include <cstdlib>

namespace {

int readNumber(const char* text)
{
    // Without digits strtol gives 0, so a seed with no number is out of bounds, but a ready
    // message without one means character 0.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

PeerMessage make(PeerMessage::Kind kind, int value, bool within)
{
    PeerMessage m;
    m.kind = within ? kind : PeerMessage::kOutOfBounds;
    m.value = value;
    return m;
}

} // namespace

PeerMessage PeerMessage::read(const std::string& text)
{
    PeerMessage m;
    // No message of ours is longer than the framing allows.
    if (text.size() < 2 || text.size() >= Common::kMultiplayerMessageSize) {
        return m;
    }
    const std::string type = Common::getMultiplayerMsgType(text);
    const std::string data = Common::getMultiplayerMsgData(text);
    const char subtype = data[0];
    const int value = readNumber(data.c_str() + 1);
    if (type == "S" && subtype == 'Z') {
        return make(kSeed, value, value >= 1 && value <= 6);
    }
    if (type == "S" && subtype == 'R') {
        return make(kReady, value, value >= 0 && value < GameData::kCharacters);
    }
    if (type == "G" && subtype == 'S') {
        return make(kScore, value, value >= -MainGame::kWinningScore && value <= MainGame::kWinningScore);
    }
    if (type == "E" && (subtype == 'W' || subtype == 'L')) {
        return make(subtype == 'W' ? kEndWin : kEndLose, value, value >= 0);
    }
    return m;
}

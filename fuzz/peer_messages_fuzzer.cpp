// Messages from the other device, as the host hands them to the battle.
#include "FuzzSupport.h"

#include "battle/statements/DrawLayer.h"
#include "battle/MainGame.h"
#include "battle/BattleOnline.h"
#include "common/Common.h"
#include "engine/base/Value.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace {

// The battle with none of its children: the message handling guards every part it touches.
class BareBattle : public MainGame {
public:
    bool initBare() { return engine::LayerColor::init(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    auto* battle = new BareBattle();
    if (!battle->initBare()) return 0;
    battle->onEnter();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Common::getMultiplayerMsgType(text);
    Common::getMultiplayerMsgData(text);
    // Up to four messages in one input, split where the host would never split: at NUL bytes.
    size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        const size_t end = std::min(text.find('\0', start), text.size());
        engine::NotificationCenter::getInstance()->postNotification(
            battleOnline::kReadyNotification,
            engine::ValueObject::create(engine::Value(text.substr(start, end - start))));
        start = end + 1;
    }
    for (int step = 0; step < 4; ++step) engine::Director::getInstance()->getActionManager()->update(0.1f);
    battle->onExit();
    battle->cleanup();
    battle->release();
    fuzz::endFrame();
    return 0;
}

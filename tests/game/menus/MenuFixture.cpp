/*
 * Sets the stage for the menu tests: it fills the game's scene registry, then lets a test open
 * scenes by ID, tap nodes and read back what was shown, played or stored. Opening an ID makes the
 * registered handler build a scene whose main layer shownScene() later recognises by type. The
 * registry hangs on the global GameApp::sceneManager, and the code here owns it together with its
 * handlers, so it is dropped before each rebuild and after each test.
 */
#include "MenuFixture.h"

#include "app/GameApp.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "menus/MainMenu.h"
#include "menus/PediaMenu.h"
#include "menus/SettingsMenu.h"

using namespace engine;

namespace zxtest {
namespace {

class StandInLayer : public Layer {
public:
    // Stays -1, the value shownScene() gives for an unknown scene, until the handler fills it in.
    int id = -1;
};

class StandInHandler : public SceneHandlerBase {
public:
    explicit StandInHandler(int id) : SceneHandlerBase(id) {}
    Scene* create() override
    {
        Scene* scene = Scene::create();
        auto* layer = createAutoreleased<StandInLayer>();
        layer->id = getSceneID();
        // The layer needs the main layer's tag, because shownScene() looks for it through
        // Common::getMainLayer().
        scene->addChild(layer, 0, Common::kMainLayerTag);
        return scene;
    }
};

// Deletes the handlers first, as they are reached through the manager's own table. Setting the
// pointer to null makes a second call harmless and lets installScenes() call this when nothing is
// registered yet.
void dropRegistry()
{
    if (GameApp::sceneManager) {
        for (auto& entry : GameApp::sceneManager->handlers()) {
            delete entry.second;
        }
        delete GameApp::sceneManager;
        GameApp::sceneManager = nullptr;
    }
}

} // namespace

void MenuFixture::SetUp()
{
    GameFixture::SetUp();
    GameApp::registerSounds();
    Common::setupLanguage();
    installScenes();
}

void MenuFixture::TearDown()
{
    // The reverse of SetUp: the base tears the game down while the registry still exists.
    GameFixture::TearDown();
    dropRegistry();
}

// May be called again within a test to change the set. The given IDs should leave out 3, 5 and 10,
// which the real menus take.
void MenuFixture::installScenes(const std::set<int>& standIns)
{
    dropRegistry();
    GameApp::sceneManager = new SceneManager();
    GameApp::sceneManager->registerScene(new SceneHandler<MainMenu>(3));
    GameApp::sceneManager->registerScene(new SceneHandler<SettingsMenu>(5));
    GameApp::sceneManager->registerScene(new SceneHandler<PediaMenu>(10));
    for (int id : standIns) {
        GameApp::sceneManager->registerScene(new StandInHandler(id));
    }
}

int MenuFixture::shownScene() const
{
    // Without a main layer every cast below gives null and the result is -1.
    Node* layer = Common::getMainLayer();
    if (auto* standIn = dynamic_cast<StandInLayer*>(layer)) {
        return standIn->id;
    }
    if (dynamic_cast<MainMenu*>(layer)) {
        return 3;
    }
    if (dynamic_cast<SettingsMenu*>(layer)) {
        return 5;
    }
    if (dynamic_cast<PediaMenu*>(layer)) {
        return 10;
    }
    return -1;
}

void MenuFixture::open(int id)
{
    Common::changeScene(id);
    frames(1);
}

Vec2 MenuFixture::worldCentre(const Node* node)
{
    // Half the content size is a point in the node's own space, (100, 50) for a node of 200 by
    // 100. The conversion then applies the node's place on stage.
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void MenuFixture::tapNode(const Node* node)
{
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_NE(node, nullptr);
    tap(worldCentre(node));
}

// Files come in the order they were asked for, with repeats kept, so a test can compare the whole
// list and notice an extra sound.
std::vector<std::string> MenuFixture::effects() const
{
    std::vector<std::string> files;
    for (const auto& record : AudioEngine::getInstance()->getPlayRecords()) {
        if (record.kind == AudioEngine::PlayRecord::Kind::Effect) {
            files.push_back(record.file);
        }
    }
    return files;
}

std::vector<std::string> MenuFixture::music() const
{
    std::vector<std::string> files;
    for (const auto& record : AudioEngine::getInstance()->getPlayRecords()) {
        if (record.kind == AudioEngine::PlayRecord::Kind::Music) {
            files.push_back(record.file);
        }
    }
    return files;
}

void MenuFixture::clearSounds()
{
    AudioEngine::getInstance()->clearPlayRecords();
}

int MenuFixture::storedInt(const std::string& key, int fallback)
{
    // A fresh store reads the file the game flushed.
    UserDefaults* defaults = UserDefaults::getInstance();
    defaults->resetForTests();
    return defaults->getIntegerForKey(key, fallback);
}

std::string MenuFixture::pictureOf(const Node* node)
{
    // A sprite item is not itself a sprite, so its normal image takes its place and goes through
    // the same check as a plain sprite.
    if (auto* item = dynamic_cast<const MenuItemSprite*>(node)) {
        node = item->getNormalImage();
    }
    auto* sprite = dynamic_cast<const Sprite*>(node);
    if (!sprite) {
        return "<none>";
    }
    // A named frame wins over the file name; the file name serves only sprites that have no frame
    // name.
    return sprite->getFrameName().empty() ? sprite->getFileName() : sprite->getFrameName();
}

float MenuFixture::w() const
{
    return Common::getVisibleSize().width;
}

float MenuFixture::h() const
{
    return Common::getVisibleSize().height;
}

} // namespace zxtest

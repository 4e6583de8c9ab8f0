#pragma once

#include "support/GameFixture.h"

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "multiplayer/MultiplayerMenu.h"

namespace zxtest {

// Stands in for the main menu while that scene is not part of the build.
class MainMenuStandIn : public engine::Layer {
public:
    static engine::Scene* scene()
    {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::createAutoreleased<MainMenuStandIn>(), 0, Common::kMainLayerTag);
        return scene;
    }
};

// The lobby on stage, reached the way the main menu reaches it, over the generated resources.
class LobbyFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        createApp();
        engine::Director::getInstance()->setDesignResolutionSize(1152.f, 2048.f);  // 576 x 1024 frame
        Common::setupLanguage();
        if (!GameApp::sceneManager->hasScene(3)) {
            GameApp::sceneManager->registerScene(new SceneHandler<MainMenuStandIn>(3));
        }
    }

    MultiplayerMenu* openLobby()
    {
        Common::changeScene(12);
        frames(1);
        lobby = dynamic_cast<MultiplayerMenu*>(Common::getMainLayer());
        return lobby;
    }

    float w() const { return Common::getVisibleSize().width; }
    float h() const { return Common::getVisibleSize().height; }

    // Idle: the entrance has run and the buttons can be pressed.
    void waitForEntrance() { seconds(1.2f); }

    engine::MenuItem* item(int tag) const
    {
        engine::Node* menu = lobby ? lobby->getChildByTag(MultiplayerMenu::kMenuTag) : nullptr;
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    void press(int tag)
    {
        engine::MenuItem* button = item(tag);
        ASSERT_NE(button, nullptr) << tag;
        tap(button->getPosition());
    }

    // Effect files played since the last call.
    static std::vector<std::string> takeEffects()
    {
        std::vector<std::string> files;
        auto* audio = engine::AudioEngine::getInstance();
        for (const auto& record : audio->getPlayRecords()) {
            if (record.kind == engine::AudioEngine::PlayRecord::Kind::Effect) {
                files.push_back(record.file);
            }
        }
        audio->clearPlayRecords();
        return files;
    }

    MultiplayerMenu* lobby = nullptr;
};

} // namespace zxtest

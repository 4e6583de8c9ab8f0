#pragma once

#include <initializer_list>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Node;
}

// Shared static services of every scene: scene switching, pause and resume delivery, display metrics,
// sprite sheets, labels, resource folders and language, interstitials, character voices and the framing
// of multiplayer messages.
class Common {
public:
    static int adsNum;       // counted game starts since the last counted interstitial
    static int isRewardCocoa;
    static int adStatus;
    static std::string Vorlane_loginmessage;

    static constexpr int kMainLayerTag = 8;
    static constexpr size_t kMultiplayerMessageSize = 52;  // including the terminating zero

    static void changeScene(int id);
    // A fresh scene for the ID from the scene registry, or null when none is registered (or no registry).
    static engine::Scene* createScene(int id);
    // How changeScene and createScene reach the scene registry, which the application shell owns: builds the
    // scene of the ID into scene (null when none is registered) and returns false while there is no registry.
    using SceneSource = bool (*)(int id, engine::Scene*& scene);
    static void setSceneSource(SceneSource source);
    // A new scene with a new T as its main layer, or null when either cannot be made.
    template <class T>
    static engine::Scene* sceneWith()
    {
        engine::Scene* scene = engine::Scene::create();
        T* layer = T::create();
        if (scene == nullptr || layer == nullptr) {
            return nullptr;
        }
        scene->addChild(layer, 0, kMainLayerTag);
        return scene;
    }
    static void handleOnPause();
    static void handleOnResume();
    // Posts kShopUpdateNotification: the shop's items or prices changed.
    static void handleShopUpdate();
    static constexpr const char* kShopUpdateNotification = "shop_update";
    // The running scene's main layer (tag 8), or null.
    static engine::Node* getMainLayer();

    static engine::Size getFrameSize();
    static engine::Size getVisibleSize();
    static engine::Vec2 getVisibleCenter();
    // Scales a full-screen picture centred on the screen up (never down) so that it covers the whole visible
    // size, on screens taller or wider than the picture.
    static void coverScreen(engine::Node* picture);
    // Scales a node down (never up) so that its width fits; back to scale 1 when it fits as it is.
    static void fitWidth(engine::Node* node, float width);

    static void loadMenu(engine::Node* node);
    static void loadDayPass(engine::Node* node);
    static void loadInGame(engine::Node* node);
    static void loadCharHead(engine::Node* node);
    static void loadCharBody(engine::Node* node);

    static engine::Label* createLabel(const std::string& text, float size);
    static engine::Label* createLabel2(const std::string& text, float size);
    static engine::Label* createQuestionLabel(const std::string& text);
    // Gives a question label its text at the question size, or smaller when the lines would not fit its box.
    static void setQuestionText(engine::Label* label, const std::string& text);

    static void setupLanguage();
    static int getLanguage() { return 0; }
    static int getDate();

    static void countedFullscreenAd();
    static void checkAndShowFullscreenAd();
    static void showChartboost();
    static void showVungleVideoAd();

    static void playVoice(int character);
    static void exit();

    // type and data are joined into one message of at most 51 characters (longer input is cut).
    static void sendMultiplayerMessage(const char* type, const char* data);
    static std::string composeMultiplayerMessage(const char* type, const char* data);
    static std::string getMultiplayerMsgType(const std::string& msg);
    static std::string getMultiplayerMsgData(const std::string& msg);

    // Restores the counters and messages the process starts with (tests).
    static void reset();

private:
    static void loadSheet(engine::Node* node, const char* name);
    // The sheets in the order named.
    static void loadSheets(engine::Node* node, std::initializer_list<const char*> names);
};

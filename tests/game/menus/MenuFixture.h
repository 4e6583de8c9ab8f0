#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/GameFixture.h"

namespace engine {
class Node;
class Sprite;
}

namespace zxtest {

// Menu tests: the game's sound table, the generated resources for the current language, and a scene
// registry in which the three menus are real and every other scene the menus lead to is a stand-in that
// only says which ID it is. Switches to IDs left out of the registry yield no scene.
class MenuFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rebuilds the registry: the real menus (3, 5, 10) and stand-ins for the given IDs.
    void installScenes(const std::set<int>& standIns = {2, 4, 6, 9, 12});

    // The ID of the scene on stage: a stand-in's own, 3, 5 or 10 for the menus, -1 for anything else.
    int shownScene() const;
    // Switches by ID and runs the frame that puts the scene on stage.
    void open(int id);
    template <class T>
    T* mainLayer() const;

    // A tap on the centre of a node as it is drawn now.
    void tapNode(const engine::Node* node);
    static engine::Vec2 worldCentre(const engine::Node* node);

    // Effect and music files asked of the audio engine since the last clear.
    std::vector<std::string> effects() const;
    std::vector<std::string> music() const;
    void clearSounds();

    // The user default as written to disk (read by a fresh process).
    int storedInt(const std::string& key, int fallback);

    // The frame or file a sprite (or the normal image of a sprite item) shows.
    static std::string pictureOf(const engine::Node* node);

    float w() const;
    float h() const;
};

} // namespace zxtest

#include "common/Common.h"

template <class T>
T* zxtest::MenuFixture::mainLayer() const
{
    return dynamic_cast<T*>(Common::getMainLayer());
}

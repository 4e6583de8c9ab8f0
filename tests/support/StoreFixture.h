#pragma once

#include <string>

#include "support/GameFixture.h"

namespace engine {
class Node;
}

namespace zxtest {

// Launches the game with a registry of the store and referral scenes only; the scenes they lead to
// (main menu 3, loading 9) are stand-ins that record being reached, so no other scene's start-up runs.
class StoreFixture : public GameFixture {
private:
    void launchWithOwnRegistry();


protected:
    void SetUp() override;
    // A new process on the same writable folder, launched with the same registry.
    void relaunch();

    // The id of the stand-in scene on stage, or -1 when the running scene is not a stand-in.
    int standInOnStage() const;
    // Sets the currency balance exactly (and so the mirror).
    void setBalance(int amount);
    int balance() const;
    // Switches to a scene and runs its entrance through.
    void enterScene(int id, float settle = 1.2f);
    // The main layer (tag 8) of the running scene.
    engine::Node* mainLayer() const;
};

} // namespace zxtest

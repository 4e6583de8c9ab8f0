#pragma once

#include "engine/scene/Node.h"

// An empty node on which statements draw for one player. The top kind is turned 180 degrees and
// placed at the far corner of the screen so the player at the top edge reads it upright.
class DrawLayer : public engine::Node {
public:
    enum DrawLayerID {
        kTop = 0,
        kBottom = 1,
    };

    explicit DrawLayer(DrawLayerID id) : id_(id) {}
    bool init() override;

    DrawLayerID getId() const { return id_; }

private:
    DrawLayerID id_;
};

class DrawLayerTop : public DrawLayer {
public:
    DrawLayerTop() : DrawLayer(kTop) {}
    static DrawLayerTop* create();
};

class DrawLayerBottom : public DrawLayer {
public:
    DrawLayerBottom() : DrawLayer(kBottom) {}
    static DrawLayerBottom* create();
};

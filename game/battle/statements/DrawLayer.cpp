/*
 * Sets up both players' drawing nodes so that local (x, y) on the top one lands at (width - x,
 * height - y) and statements can share coordinates.
 */
#include "battle/statements/DrawLayer.h"

#include "common/Common.h"

bool DrawLayer::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    if (id_ == kTop) {
        const engine::Size visible = Common::getVisibleSize();
        setRotation(180.f);
        setPosition(visible.width, visible.height);
    }
    return true;
}

DrawLayerTop* DrawLayerTop::create()
{
    return engine::createAutoreleased<DrawLayerTop>();
}

DrawLayerBottom* DrawLayerBottom::create()
{
    return engine::createAutoreleased<DrawLayerBottom>();
}

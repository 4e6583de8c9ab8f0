/*
 * Ties a layer's touch and back key registration to its time on the stage. The setters store the
 * wish and reach the dispatcher or the director only while the layer is running or registered;
 * onEnter turns the stored flags into registrations, and onExit and the destructor drop them
 * through unregisterInput. touchRegistered_ tells the priority and swallow setters whether there
 * is a registration to renew.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create()
{
    return createAutoreleased<Layer>();
}

Layer::~Layer()
{
    // The director's back key list holds bare pointers to layers, so this one must be taken out
    // before its memory goes.
    unregisterInput();
}

bool Layer::init()
{
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled)
{
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else {
        Director::getInstance()->getTouchDispatcher().removeHandler(this);
        touchRegistered_ = false;
    }
}

void Layer::setTouchPriority(int priority)
{
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // An unregistered layer just keeps the number; the next registration reads it.
    if (touchRegistered_) registerWithTouchDispatcher();
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchRegistered_) registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher().addTargetedHandler(this, touchPriority_, swallowsTouches_, this);
}

void Layer::setBackKeyEnabled(bool enabled)
{
    if (backKeyEnabled_ == enabled) return;
    backKeyEnabled_ = enabled;
    if (!running_) return;
    if (enabled) {
        Director::getInstance()->addBackKeyLayer(this);
    } else {
        Director::getInstance()->removeBackKeyLayer(this);
    }
}

void Layer::onEnter()
{
    // Children enter inside this call, so child layers register before their parent does.
    Node::onEnter();
    if (touchEnabled_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    if (backKeyEnabled_) Director::getInstance()->addBackKeyLayer(this);
}

void Layer::onExit()
{
    unregisterInput();
    Node::onExit();
}

void Layer::unregisterInput()
{
    // Always, not only when we registered: an override of registerWithTouchDispatcher may have
    // added this layer differently, and a dangling handler would outlive it.
    Director* director = Director::getInstance();
    director->getTouchDispatcher().removeHandler(this);
    director->removeBackKeyLayer(this);
    touchRegistered_ = false;
}

} // namespace engine

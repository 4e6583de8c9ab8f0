#pragma once

#include "engine/scene/Node.h"

#include <jni.h>

// A banner ad placed in the scene graph. The host's ad helper class draws the ad; this node tells it about
// every change of its life (created, attached, shown, aligned, loaded, deleted). Without the helper (no VM,
// or the host never called initJNI) the node still keeps its own state.
class AdView : public engine::Node {
public:
    // Null when the node cannot be initialised; otherwise autoreleased.
    static AdView* create(int size, const char* adUnitId);
    bool init(int size, const char* adUnitId);
    ~AdView() override;

    // Tells the host the parent's address (0 when detached). If parent is not yet this node's parent the
    // node is added to it (or removed from its parent for null).
    void setParent(engine::Node* parent);
    void setVisible(bool visible) override;
    void setAlignment(int horizontal, int vertical);
    void loadAd();
    void useLocation(int location);

    int getHorizontalAlignment() const { return horizontalAlignment_; }
    int getVerticalAlignment() const { return verticalAlignment_; }
    int getUsedLocation() const { return usedLocation_; }

    // Keeps the helper's class and object for every ad view; called when the host runs initJNI.
    // The references are global and never released.
    static void setHelper(JNIEnv* env, jobject helperInstanceOfClass, jobject helperObject);
    // The same, with global references made already (the helper may hand itself over on another thread).
    static void adoptHelper(jclass helperClass, jobject helperObject);
    static jclass helperClass();
    static jobject helperObject();
    // The id found by the most recent method lookup (null when it failed).
    static jmethodID lastMethodID();

private:
    int horizontalAlignment_ = -1;
    int verticalAlignment_ = 1;
    int usedLocation_ = 0;
};

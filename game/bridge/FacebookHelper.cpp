#include "bridge/FacebookHelper.h"

#include "bridge/HostCall.h"

FacebookHelper* FacebookHelper::pInstance = nullptr;

FacebookHelper* FacebookHelper::sharedHelper()
{
    if (!pInstance) {
        pInstance = new FacebookHelper();
        if (!pInstance->init()) {
            delete pInstance;
            pInstance = nullptr;
        }
    }
    return pInstance;
}

bool FacebookHelper::init()
{
    return true;
}

void FacebookHelper::openFBSession(bool flag)
{
    // The class name is given in dotted form; the JNI helper resolves it like the slashed one.
    Tessaly::HostCall call("com.tessaly.facebook.FacebookHelper", "openFBSession", "(Z)V");
    call.callVoid(static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
}

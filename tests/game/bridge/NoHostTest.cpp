/*
 * Runs the bridge with nobody to answer it, first with a VM that lacks the host's classes and then
 * with no VM. The shared case table supplies the calls and the empty result each must give. The
 * other tests check that native objects keep working on their own state.
 */
#include "bridge/AdView.h"
#include "bridge/FacebookHelper.h"
#include "bridge/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/jni/JniHelper.h"
#include "support/TestJvm.h"
#include "support/HostRecord.h"

#include <gtest/gtest.h>

#include <string>

// A VM whose class path holds none of the host's classes, as on a host that lacks some of them.
namespace {

const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new zxtest::JvmEnvironment(ZX_BRIDGE_EMPTY_CLASSES));

void expectEveryCallEmpty()
{
    for (const zxtest::BridgeCase& c : zxtest::bridgeCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.call(), c.emptyResult);
    }
}

} // namespace

TEST(MissingHost, EveryCallReturnsItsEmptyResult)
{
    ASSERT_NE(engine::JniHelper::getJavaVM(), nullptr);
    expectEveryCallEmpty();
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    // A failed class lookup raises a Java exception, so the bridge has to clear it as well as
    // return the empty result.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(MissingHost, WithoutAnyVmEveryCallReturnsItsEmptyResult)
{
    JavaVM* vm = engine::JniHelper::getJavaVM();
    engine::JniHelper::setJavaVM(nullptr);
    expectEveryCallEmpty();
    // The VM pointer is shared by the whole process, so it is put back for later tests.
    engine::JniHelper::setJavaVM(vm);
}

TEST(MissingHost, AdViewsKeepTheirOwnStateWithoutTheHelper)
{
    ASSERT_EQ(AdView::helperClass(), nullptr);
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    Tessaly::showAds(parent.get(), 5, true);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    auto* view = dynamic_cast<AdView*>(parent->getChildren()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLocalZOrder(), 5);
    EXPECT_EQ(view->getHorizontalAlignment(), 0);
    EXPECT_EQ(view->getVerticalAlignment(), 1);
    view->setVisible(false);
    view->useLocation(4);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getUsedLocation(), 4);
    // Stays null although the view was used, since there was no helper to look a method up on.
    EXPECT_EQ(AdView::lastMethodID(), nullptr);
    engine::AutoreleasePool::instance().drain();
}

TEST(MissingHost, FacebookHelperIsOneInstance)
{
    FacebookHelper* helper = FacebookHelper::sharedHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(FacebookHelper::sharedHelper(), helper);
    helper->openFBSession(false);
}

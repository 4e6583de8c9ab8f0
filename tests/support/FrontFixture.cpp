/*
 * Runs the game against platform services on the loopback and records the notifications it posts.
 * SetUp() builds the base game, then redirects the services; watch() registers observers that
 * append to posts, which postCount() reads. framesUntil() alternates game frames with short real
 * sleeps so answers from other threads can arrive. TestCertificates shells out to openssl for the
 * files a local TLS server needs and removes them when destroyed.
 */
#include "support/FrontFixture.h"

#include "common/Common.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/base/Value.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/ServiceSettings.h"
#include "platform/TessalyEvent.h"
#include "platform/UserProfileHelper.h"

#include <cstdlib>
#include <fstream>
#include <thread>

namespace zxtest {

void FrontFixture::SetUp()
{
    GameFixture::SetUp();
    // Nothing listens on port 1 of the loopback: requests fail at once, as with no network.
    auto& settings = Tessaly::serviceSettings();
    settings.platformHost = "127.0.0.1";
    settings.platformHttpPort = 1;
    settings.platformHttpsPort = 1;
    watcher_ = new engine::Ref();
    // The resource folders as a launch picks them, for scenes a test builds without launching.
    Common::setupLanguage();
}

void FrontFixture::TearDown()
{
    // The observers capture this fixture, so they are removed before the game is torn down and
    // before the watcher they are registered under is released.
    engine::NotificationCenter::getInstance()->removeAllObservers(watcher_);
    GameFixture::TearDown();
    watcher_->release();
}

bool FrontFixture::framesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tested before the clock, so one that already holds succeeds without
        // running a frame, even with a limit of zero.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void FrontFixture::launchToLoading()
{
    launchApp();
    // 6.2 s at 60 frames a second is 372 frames of game time, run without real waiting.
    seconds(6.2f);
}

void FrontFixture::watch(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        // Copied so that the callback owns its name and does not depend on the caller's pointer.
        std::string key = name;
        engine::NotificationCenter::getInstance()->addObserver(
            watcher_, name,
            [this, key](engine::Ref* object) {
                // Stays empty for a null object or one of another type; a Settings object gives
                // "name|value|time".
                std::string text;
                if (auto* value = dynamic_cast<engine::ValueObject*>(object)) {
                    text = value->value().asString();
                } else if (auto* settings = dynamic_cast<Tessaly::TessalyEvent::Settings*>(object)) {
                    text = settings->getName() + "|" + settings->getValue() + "|" + std::to_string(settings->getTime());
                }
                posts.push_back(Post{key, object, text});
            },
            key);
    }
}

int FrontFixture::postCount(const std::string& name) const
{
    int count = 0;
    for (const Post& post : posts) {
        count += post.name == name ? 1 : 0;
    }
    return count;
}

bool TestCertificates::make()
{
    char pattern[] = "/tmp/zx-front-tls-XXXXXX";
    // mkdtemp() fills in the X's in place, hence the writable array. On failure dir stays empty
    // and the destructor removes nothing.
    if (!mkdtemp(pattern)) return false;
    dir = pattern;
    std::ofstream(dir + "/san.cnf") << "subjectAltName=IP:127.0.0.1\n";
    const std::string quiet = " >/dev/null 2>&1";
    // The order matters: the last step signs the second step's request with the authority made by
    // the first.
    const std::string steps[] = {
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=front-test-ca -keyout " + dir + "/ca.key -out " +
            dir + "/ca.pem",
        "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + dir + "/server.key -out " + dir +
            "/server.csr",
        "openssl x509 -req -days 2 -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
            "/ca.key -CAcreateserial -extfile " + dir + "/san.cnf -out " + dir + "/server.pem",
    };
    for (const auto& step : steps) {
        if (std::system((step + quiet).c_str()) != 0) return false;
    }
    return true;
}

TestCertificates::~TestCertificates()
{
    if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
}

} // namespace zxtest

#pragma once

#include "support/GameFixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Ref;
}

namespace zxtest {

// The game fixture with the platform services pointed at 127.0.0.1 (a closed port until a test starts a
// server) and helpers to wait for real network answers inside frames.
class FrontFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames until done() holds or the wall-clock limit passes.
    bool framesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Launches and runs the splash through to the loading scene.
    void launchToLoading();

    // Every post of the names given, in order, with the object's text when it carries one.
    struct Post {
        std::string name;
        engine::Ref* object;
        std::string text;
    };
    void watch(std::initializer_list<const char*> names);
    std::vector<Post> posts;
    int postCount(const std::string& name) const;

    template <class T>
    T* mainLayer() const
    {
        return dynamic_cast<T*>(find({8}));
    }

private:
    engine::Ref* watcher_ = nullptr;
};

// A throw-away certificate authority and a server certificate for 127.0.0.1, made with the openssl
// command line in a fresh temporary folder.
struct TestCertificates {
    bool make();
    ~TestCertificates();
    std::string dir;
};

// Adds to a fixture the certificates its suite's servers use, made once per suite (certsMade_ says whether
// openssl made them).
template <class Base>
class WithSuiteCertificates : public Base {
protected:
    static void SetUpTestSuite()
    {
        certs_ = new TestCertificates();
        certsMade_ = certs_->make();
    }
    static void TearDownTestSuite()
    {
        delete certs_;
        certs_ = nullptr;
    }
    static TestCertificates* certs_;
    static bool certsMade_;
};

template <class Base>
TestCertificates* WithSuiteCertificates<Base>::certs_ = nullptr;
template <class Base>
bool WithSuiteCertificates<Base>::certsMade_ = false;

} // namespace zxtest

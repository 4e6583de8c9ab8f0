#pragma once

#include <jni.h>

#include <gtest/gtest.h>

#include <string>

namespace zxtest {

// The process's one Java VM (HotSpot allows a single VM per process), created before the first test with
// the given class path and handed to engine::JniHelper. Register it with ::testing::AddGlobalTestEnvironment.
class JvmEnvironment : public ::testing::Environment {
public:
    explicit JvmEnvironment(std::string classPath) : classPath_(std::move(classPath)) {}
    void SetUp() override;

private:
    std::string classPath_;
};

// The VM created by JvmEnvironment (null before set-up or if creation failed).
JavaVM* testJvm();

} // namespace zxtest

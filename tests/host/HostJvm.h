#pragma once

// A real JVM that hosts the library as the phone does: the host-build libzantrix.so is loaded by the host
// classes (hosttest.PhoneHost), the game's host calls land in the recording classes at their own class
// paths, and every step goes through Java and the library's native methods. This program links nothing of
// the game or the engine.

#include <jni.h>

#include <gtest/gtest.h>

#include <string>

namespace hosttest {

constexpr const char* kEngineHost = "org/zxengine/EngineHost";
constexpr const char* kPhoneHost = "hosttest/PhoneHost";

JNIEnv* env();

// Static method calls; a Java exception fails the test and is cleared.
bool callBool(const char* cls, const char* name, const char* signature, ...);
int callInt(const char* cls, const char* name, const char* signature, ...);
std::string callString(const char* cls, const char* name, const char* signature, ...);

// Java arguments, as local references of the calling frame.
jstring text(const char* utf8);
jintArray ints(std::initializer_list<jint> values);
jfloatArray floats(std::initializer_list<jfloat> values);

// Folders of this run: the generated resources, a fresh writable folder, and the fresh folder holding it
// (for scratch files).
std::string resourceFolder();
std::string writableFolder();
std::string runFolder();

// The library launches once per process; ctest runs every test in a process of its own. The first test of
// a process that asks gets the launch (true). Any later one, as when the program runs whole, is run again
// alone in a process of its own, and fails here when it fails there (false: the test returns at once). The
// same test asking again (its fixture's set-up, then its body) gets the same answer.
bool runsHere();

// Everything written to standard error (the library's log) while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Stops capturing (if still on) and returns what was written.
    std::string text();

private:
    int saved_ = -1;
    std::string path_;
    std::string text_;
    bool done_ = false;
};

} // namespace hosttest

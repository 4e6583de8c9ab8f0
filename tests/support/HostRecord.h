#pragma once

#include <functional>
#include <string>
#include <vector>

// Test access to the recording host classes (bridgetest.Record, bridgetest.Harness) in the test JVM.
namespace zxtest {

// Lines the host recorded since the last take, joined by '\n'; "" when nothing was called.
std::string takeHostRecord();
void resetHost();
// The text the host answers for a method; null makes it answer a Java null.
void setHostText(const std::string& method, const char* answer);
void setHostFlag(const std::string& method, bool answer);
// Makes "<class>.<method>" throw (after recording its call).
void setHostThrowing(const std::string& method);
// Runs one of the host's native callbacks from Java, then what the callback queued to the engine's thread
// (as the next frame would, on this thread).
void fireCallback(const std::string& callback, const char* text, int number);
// Only the callback: what it queued waits for the main-thread queue's next drain.
void fireCallbackOnly(const std::string& callback, const char* text, int number);
void initAdHelper();
// Binds the host classes' native methods to the library's exported functions, found by their exported
// names (as the VM would find them in the loaded library). Once per process.
void bindHostNatives();

// One bridge call and what it should do: the host record and result with the recording host present,
// and the result with no host at all. Results are rendered as text: "" for void, "true"/"false",
// "null" or 'text' for pointers, the `out` buffer as 'text' (prefilled with "keep").
struct BridgeCase {
    std::string label;
    std::function<std::string()> call;
    std::string hostRecord;
    std::string hostResult;
    std::string emptyResult;
};

const std::vector<BridgeCase>& bridgeCases();

} // namespace zxtest

#pragma once

// What every fuzz target shares: a private writable folder, a quiet log, no traffic beyond loopback, and the
// end of a frame after each input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: the engine's writable folder becomes a fresh temporary one, logs are dropped (a million
// runs would print a million lines) and every HTTP request goes to a closed loopback port.
void setUpEngine();
const std::string& writableFolder();
// Writes bytes to a file of the writable folder and returns its path.
std::string writeFile(const std::string& name, const uint8_t* data, size_t size);
// What the director does between frames: queued completions, then deferred releases.
void endFrame();
// A reader over the input: small numbers taken from the front, the rest as text.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string rest() { return std::string(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_); }
    size_t left() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace fuzz

// A broken promise of the code under test: abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                                  \
    do {                                                                                                  \
        if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__);                                             \
    } while (0)

namespace fuzz {
[[noreturn]] void fail(const char* what, const char* file, int line);
}

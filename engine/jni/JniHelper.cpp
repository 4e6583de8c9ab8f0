/*
 * Gives native code a per-thread JNI environment, static-method lookup and string conversion on
 * top of one process-wide VM pointer. The pointer has to be stored first; until then environment
 * requests give null and lookups fail. A lookup obtains the calling thread's environment,
 * attaching the thread if needed, then resolves the class and the method and hands all three back
 * together. Strings pass through a pair of converters that differ from plain copying mainly for
 * characters above U+FFFF. JNI failures are turned into null, false or empty results, with the
 * pending Java exception cleared.
 */
#include "engine/jni/JniHelper.h"

#include "engine/base/Log.h"

#include <atomic>
#include <cstdint>

namespace engine {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
// Shared by all threads, so the exchange in getStaticMethodInfo lets one caller log the missing VM
// and keeps the others quiet.
std::atomic<bool> g_reportedNoVm{false};

// Threads we attached are detached when they end, so the VM does not keep a dead thread around.
struct ThreadAttachment {
    // Stays null on threads the VM already knew, so the destructor detaches only threads that
    // getEnv attached itself.
    JavaVM* vm = nullptr;
    ~ThreadAttachment()
    {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment t_attachment;

// Java's "modified UTF-8" spells a character above U+FFFF as two three-byte surrogates and has no room for
// stray bytes; our texts are standard UTF-8. Both directions are converted so such characters survive the
// trip and a malformed byte becomes U+FFFD instead of undefined behaviour inside the VM.
void appendThreeByte(std::string& out, uint32_t unit)
{
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

} // namespace

std::string JniHelper::toModifiedUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        }
        // The length test comes first so that a sequence cut off by the end of the text is never
        // read past its last byte.
        bool valid = length != 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table rejects overlong forms: C0 AF decodes to 0x2F, below the two-byte minimum
        // 0x80. Length 0 never reaches the lookup because valid is already false. Only one byte is
        // skipped, so decoding resumes at the very next byte and the stray AF yields a second
        // U+FFFD.
        if (!valid || code < smallest[length] || code > 0x10FFFF) {
            appendThreeByte(out, 0xFFFD);
            ++i;
            continue;
        }
        if (length < 4) {
            out.append(text, i, length);
        } else {
            // For U+1F600 the remainder is 0xF600: its top ten bits 0x3D give D83D and its low ten
            // bits 0x200 give DE00, six bytes in all.
            code -= 0x10000;
            appendThreeByte(out, 0xD800 + (code >> 10));
            appendThreeByte(out, 0xDC00 + (code & 0x3FF));
        }
        i += length;
    }
    return out;
}

std::string JniHelper::fromModifiedUtf8(const char* chars)
{
    // The argument must be non-null and end in a zero byte, which sets the length.
    std::string out(chars);
    // A surrogate pair is ED A0-AF xx ED B0-BF xx; everything else is already standard UTF-8.
    if (out.find('\xED') == std::string::npos) {
        return out;
    }
    std::string result;
    result.reserve(out.size());
    for (size_t i = 0; i < out.size();) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(out[i + k]); };
        // ED alone is not enough, since U+D000 to U+D7FF also start with it; the second byte tells
        // them apart. An unpaired surrogate fails this test and is copied byte by byte.
        if (i + 6 <= out.size() && byte(0) == 0xED && (byte(1) & 0xF0) == 0xA0 && byte(3) == 0xED &&
            (byte(4) & 0xF0) == 0xB0) {
            // The masks keep the ten payload bits of each half: ED A0 BD ED B8 80 gives 0x3D and
            // 0x200, hence U+1F600.
            uint32_t high = ((byte(1) & 0x0F) << 6) | (byte(2) & 0x3F);
            uint32_t low = ((byte(4) & 0x0F) << 6) | (byte(5) & 0x3F);
            uint32_t code = 0x10000 + (high << 10) + low;
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
            i += 6;
        } else {
            result += out[i];
            ++i;
        }
    }
    return result;
}


void JniHelper::setJavaVM(JavaVM* vm)
{
    g_vm.store(vm);
    // Rearms the one-time message, so lookups made after the VM is forgotten again are reported
    // once more.
    g_reportedNoVm.store(false);
}

JavaVM* JniHelper::getJavaVM()
{
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv()
{
    JavaVM* vm = g_vm.load();
    if (!vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return env;
    }
    if (status != JNI_EDETACHED) {
        log("Failed to get the JNI environment 'version 1.6': error %d.", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("Failed to attach the thread 'JNI': AttachCurrentThread refused.");
        return nullptr;
    }
    // Records the VM for detaching at thread end. Later calls on this thread get JNI_OK from
    // GetEnv and return earlier.
    t_attachment.vm = vm;
    return env;
}

bool JniHelper::clearException(JNIEnv* env)
{
    if (env && env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature)
{
    // Cleared before any check, so a failed lookup never leaves handles from an earlier one in a
    // reused struct.
    info = JniMethodInfo{};
    if (!classPath || !methodName || !signature) {
        log("Failed to find static method '%s': missing class, name or signature.", methodName ? methodName : "");
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        // Without a VM (desktop runs) every call is skipped; say so once, not on every call.
        if (!g_reportedNoVm.exchange(true)) {
            log("Failed to find static method '%s.%s%s': no Java VM; host calls are skipped.", classPath,
                methodName, signature);
        }
        return false;
    }
    // FindClass wants the internal form; binary names with dots are accepted here too.
    std::string internalName(classPath);
    for (char& c : internalName) {
        if (c == '.') {
            c = '/';
        }
    }
    jclass cls = env->FindClass(internalName.c_str());
    if (!cls || clearException(env)) {
        // When the class is null the test above short-circuits, so the exception FindClass raised
        // is still pending and must be cleared before further JNI calls.
        clearException(env);
        log("Failed to find class '%s': not found.", classPath);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method || clearException(env)) {
        clearException(env);
        // On failure the caller receives no class reference, so it is dropped here; on success
        // ownership passes to the caller.
        env->DeleteLocalRef(cls);
        log("Failed to find static method '%s.%s%s': no such method.", classPath, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

std::string JniHelper::jstring2string(jstring text)
{
    if (!text) {
        return std::string();
    }
    return jstring2string(getEnv(), text);
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring text)
{
    if (!env || !text) {
        return std::string();
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    // The conversion makes its own copy, so the VM's buffer can be released right after it.
    std::string result = fromModifiedUtf8(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text)
{
    if (!env) {
        return nullptr;
    }
    jstring result = env->NewStringUTF(toModifiedUtf8(text).c_str());
    if (!result) {
        clearException(env);
    }
    return result;
}

} // namespace engine

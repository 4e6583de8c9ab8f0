#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Owns every loaded texture by key (the file name as asked, or the key given for bytes). Main thread only,
// except the decoding worker of addImageAsync, which touches no reference count and no GL.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads through FileUtils (search paths and resolution order); a second call returns the cached texture.
    // A picture decoded by addImageAsync whose upload is still spread over frames is finished now instead.
    // Null and a log line when the file is missing or does not decode.
    Texture2D* addImage(const std::string& file);
    // Decodes on a worker thread; upload and the callback happen on the main thread when the director drains
    // the main-thread queue. The target is retained until then. The callback receives null on failure.
    // Uploads are spread over frames, at most kUploadBytesPerFrame of pixels in one (a large sheet takes a
    // few frames; the callback comes with its last rows), so loading never stalls a frame.
    template <class T>
    void addImageAsync(const std::string& file, T* target, void (T::*fn)(Texture2D*))
    {
        addImageAsync(file, target, [target, fn](Texture2D* texture) { (target->*fn)(texture); });
    }
    void addImageAsync(const std::string& file, Ref* target, std::function<void(Texture2D*)> callback);
    // Picture bytes from outside (a download), decoded and checked on the worker like a file; on success the
    // texture is stored under key (replacing one there) and handed to the callback on the main thread, null
    // on failure (logged). The target is retained until then.
    // The bytes are shared, not copied: the caller may keep them (to write them out once they proved good).
    // Uploaded in bands like addImageAsync's pictures.
    void addImageDataAsync(const std::string& key, std::shared_ptr<const std::vector<unsigned char>> bytes,
                           Ref* target, std::function<void(Texture2D*)> callback);
    // Image bytes in memory, stored under key.
    Texture2D* addImageFromBytes(const std::string& key, const unsigned char* data, size_t size);
    // Stores an existing texture under key (render targets, generated bitmaps).
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    // Drops the cache's hold on every texture; textures still used by nodes live on until those let go.
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }
    // Async loads started but not yet delivered.
    size_t pendingAsyncLoads() const { return pendingAsync_; }
    // Blocks until the worker has decoded everything queued (tests; the callbacks still wait for the drain).
    void waitForAsyncDecodes();

    // Pixels sent to GL per frame at most (one row band at least), by bytes so every run spreads them alike.
    static constexpr size_t kUploadBytesPerFrame = 2u << 20;

private:
    TextureCache();
    ~TextureCache();
    std::string keyFor(const std::string& file) const;
    void workerLoop();

    struct Job {
        std::string key;
        std::string fullPath;
        int maxSide = 0;  // asked on the main thread: the worker cannot ask GL
        TextureCompression compression = TextureCompression::None;  // likewise
        std::shared_ptr<const std::vector<unsigned char>> bytes;  // decoded instead of reading fullPath
    };
    // A decoded picture on its way to GL, band by band, and everyone waiting for it.
    struct Upload {
        std::string key;
        std::string file;
        std::shared_ptr<Image> image;
        RefPtr<Texture2D> texture;
        int nextRow = 0;
        bool shared = true;  // false for a download, which never stands in for a file's picture
        std::shared_ptr<const std::vector<unsigned char>> bytes;  // a download's, its texture's source
        std::vector<std::function<void(Texture2D*)>> done;
    };
    void queueUpload(const std::string& key, const std::string& file, std::shared_ptr<Image> image,
                     std::function<void(Texture2D*)> done, bool shareByKey = true,
                     std::shared_ptr<const std::vector<unsigned char>> bytes = nullptr);
    static void keepSource(Texture2D& texture, const Upload& upload);
    void pumpUploads();
    Texture2D* finishUpload(const std::string& key);

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    size_t pendingAsync_ = 0;
    unsigned dataJobs_ = 0;
    std::deque<std::shared_ptr<Upload>> uploads_;  // main thread only
    bool pumpPosted_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::unordered_map<std::string, std::vector<std::function<void(std::shared_ptr<TextureSource>, std::string)>>> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace engine

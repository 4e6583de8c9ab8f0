#include "engine/render/TextureCache.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLContext.h"

#include <algorithm>
#include <memory>

namespace engine {

TextureCache* TextureCache::getInstance()
{
    static TextureCache* instance = new TextureCache();  // lives for the process; the worker never outlives it
    return instance;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::string TextureCache::keyFor(const std::string& file) const
{
    // The resolved path is the key, so a picture asked for by name and by path is loaded once.
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    return full.empty() ? file : full;
}

Texture2D* TextureCache::addImage(const std::string& file)
{
    if (file.empty()) {
        log("Failed to load texture '': empty file name.");
        return nullptr;
    }
    auto found = textures_.find(file);
    if (found != textures_.end()) return found->second.get();
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        log("Failed to load texture '%s': file not found.", file.c_str());
        return nullptr;
    }
    found = textures_.find(full);
    if (found != textures_.end()) return found->second.get();
    if (Texture2D* finished = finishUpload(full)) return finished;
    Texture2D* texture = Texture2D::createWithFile(full, file);
    if (!texture) return nullptr;
    textures_[full] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, Ref* target, std::function<void(Texture2D*)> callback)
{
    std::string key = keyFor(file);
    auto found = textures_.find(key);
    RefPtr<Ref> held(target);
    ++pendingAsync_;
    if (found != textures_.end()) {
        // Already loaded: still answer through the queue, so callers see one order whatever the cache holds.
        RefPtr<Texture2D> texture = found->second;
        MainThreadQueue::instance().post([this, held, texture, callback]() {
            --pendingAsync_;
            if (callback) callback(texture.get());
        });
        return;
    }
    if (key == file && !FileUtils::getInstance()->isFileExist(file)) {
        log("Failed to load texture '%s': file not found.", file.c_str());
        MainThreadQueue::instance().post([this, held, callback]() {
            --pendingAsync_;
            if (callback) callback(nullptr);
        });
        return;
    }

    // The decoded image travels back in a shared holder; the worker never touches Ref counts or GL.
    struct Pending {
        std::string file;
        std::string key;
        RefPtr<Ref> target;
        std::function<void(Texture2D*)> callback;
    };
    auto pending = std::make_shared<Pending>(Pending{file, key, held, std::move(callback)});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_[key].empty()) jobs_.push_back(Job{key, key, maxImageSide(), pickTextureCompression(), {}});
        if (!worker_.joinable()) worker_ = std::thread([this]() { workerLoop(); });
        // Remember the main-thread half under the job's key; several requests for one file share the decode.
        waiting_[key].push_back([this, pending](std::shared_ptr<TextureSource> source, std::string error) {
            auto deliver = [this, pending](Texture2D* texture) {
                --pendingAsync_;
                if (pending->callback) pending->callback(texture);
            };
            auto again = textures_.find(pending->key);
            if (again != textures_.end()) {
                deliver(again->second.get());
            } else if (source && source->compression != TextureCompression::None) {
                // Compressed blocks are a fraction of the pixels and need no reordering: sent whole, now.
                RefPtr<Texture2D> texture(new Texture2D());
                texture->release();
                texture->setSourceFile(pending->key);  // read again from its file in a new context
                if (texture->initWithSource(*source)) {
                    textures_[pending->key] = texture;
                    deliver(texture.get());
                } else {
                    log("Failed to load texture '%s': upload failed.", pending->file.c_str());
                    deliver(nullptr);
                }
            } else if (source) {
                queueUpload(pending->key, pending->file, std::shared_ptr<Image>(source, &source->image), deliver);
            } else {
                log("Failed to load texture '%s': %s.", pending->file.c_str(), error.c_str());
                deliver(nullptr);
            }
        });
    }
    wake_.notify_one();
}

// What a texture made from a decoded picture is read from again in a new context: its file, or a download's
// bytes.
void TextureCache::keepSource(Texture2D& texture, const Upload& upload)
{
    if (upload.bytes) {
        texture.setSourceBytes(upload.bytes);
    } else {
        texture.setSourceFile(upload.key);
    }
}

void TextureCache::queueUpload(const std::string& key, const std::string& file, std::shared_ptr<Image> image,
                               std::function<void(Texture2D*)> done, bool shareByKey,
                               std::shared_ptr<const std::vector<unsigned char>> bytes)
{
    for (const auto& upload : uploads_) {
        if (shareByKey && upload->shared && upload->key == key) {
            upload->done.push_back(std::move(done));
            return;
        }
    }
    auto upload = std::make_shared<Upload>();
    upload->key = key;
    upload->file = file;
    upload->image = std::move(image);
    upload->shared = shareByKey;
    upload->bytes = std::move(bytes);
    upload->done.push_back(std::move(done));
    uploads_.push_back(upload);
    if (uploads_.size() == 1) pumpUploads();
}

// A picture asked for now while its decoded rows still wait for their frames: the rest goes now, rather than
// a second decode and a second texture that the queue would then replace.
Texture2D* TextureCache::finishUpload(const std::string& key)
{
    auto it = std::find_if(uploads_.begin(), uploads_.end(),
                           [&](const std::shared_ptr<Upload>& upload) { return upload->shared && upload->key == key; });
    if (it == uploads_.end()) return nullptr;
    std::shared_ptr<Upload> upload = *it;
    uploads_.erase(it);
    Image& image = *upload->image;
    if (!upload->texture) {
        auto* created = new Texture2D();
        bool ok = GLContext::isCurrent() ? created->initEmpty(image.width, image.height)
                                         : created->initWithImage(image);
        keepSource(*created, *upload);
        if (ok) upload->texture = created;
        created->release();
    }
    if (upload->texture && GLContext::isCurrent() && upload->nextRow < image.height) {
        upload->texture->uploadRows(image.rgba.data(), upload->nextRow, image.height - upload->nextRow);
        upload->nextRow = image.height;
    }
    Texture2D* texture = upload->texture.get();
    if (texture) {
        textures_[key] = upload->texture;
    } else {
        log("Failed to load texture '%s': upload failed.", upload->file.c_str());
    }
    // The waiting callers still hear on the main-thread queue, as they would have.
    MainThreadQueue::instance().post([upload, texture]() {
        for (auto& done : upload->done) done(texture);
    });
    return texture;
}

// Sends at most kUploadBytesPerFrame of the waiting pictures' rows, then waits for the next frame's drain of the
// main-thread queue. A picture is stored and handed out once its last rows are sent.
void TextureCache::pumpUploads()
{
    pumpPosted_ = false;
    size_t budget = kUploadBytesPerFrame;
    while (!uploads_.empty() && budget > 0) {
        std::shared_ptr<Upload> upload = uploads_.front();
        Image& image = *upload->image;
        bool failed = false;
        // Making a texture's storage costs about as much as a band: a new one starts a frame of its own.
        if (!upload->texture && budget < kUploadBytesPerFrame && GLContext::isCurrent()) break;
        if (!upload->texture) {
            auto* created = new Texture2D();
            bool ok = GLContext::isCurrent() ? created->initEmpty(image.width, image.height)
                                             : created->initWithImage(image);  // size only, nothing to send
            keepSource(*created, *upload);
            if (ok) upload->texture = created;
            created->release();
            failed = !ok;
        }
        if (!failed && GLContext::isCurrent() && upload->nextRow < image.height) {
            const size_t rowBytes = size_t(image.width) * 4;
            int rows = int(std::max<size_t>(1, budget / rowBytes));
            rows = std::min(rows, image.height - upload->nextRow);
            upload->texture->uploadRows(image.rgba.data(), upload->nextRow, rows);
            upload->nextRow += rows;
            budget -= std::min(budget, size_t(rows) * rowBytes);
            if (upload->nextRow < image.height) break;  // the rest next frame
        }
        uploads_.pop_front();
        Texture2D* texture = failed ? nullptr : upload->texture.get();
        if (texture) {
            textures_[upload->key] = upload->texture;
        } else {
            log("Failed to load texture '%s': upload failed.", upload->file.c_str());
        }
        for (auto& done : upload->done) done(texture);
    }
    if (!uploads_.empty() && !pumpPosted_) {
        pumpPosted_ = true;
        MainThreadQueue::instance().post([this]() { pumpUploads(); });
    }
}

void TextureCache::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this]() { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        auto image = std::make_shared<TextureSource>();
        std::string error;
        bool ok = false;
        if (job.bytes) {
            const std::vector<unsigned char>& data = *job.bytes;
            ok = !data.empty() && decodeImage(data.data(), data.size(), job.maxSide, image->image, &error);
            if (ok) image->image.premultiply();
            if (data.empty()) error = "no image data";
        } else {
            ok = loadTextureSource(job.fullPath, job.compression, job.maxSide, *image, &error);
        }
        if (!ok) image.reset();
        {
            // The handlers hold their targets: they move to the main thread whole, so no reference count is
            // dropped on this thread.
            auto handlers = std::make_shared<std::vector<std::function<void(std::shared_ptr<TextureSource>, std::string)>>>();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = waiting_.find(job.key);
                if (it != waiting_.end()) {
                    handlers->swap(it->second);
                    waiting_.erase(it);
                }
            }
            if (!handlers->empty()) {
                MainThreadQueue::instance().post([handlers, image, error]() {
                    for (const auto& handler : *handlers) handler(image, error);
                    handlers->clear();
                });
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void TextureCache::waitForAsyncDecodes()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this]() { return jobs_.empty() && !busy_; });
}

void TextureCache::addImageDataAsync(const std::string& key, std::shared_ptr<const std::vector<unsigned char>> bytes,
                                     Ref* target, std::function<void(Texture2D*)> callback)
{
    RefPtr<Ref> held(target);
    ++pendingAsync_;
    // Each download is its own job, whatever else is queued under the same key.
    const std::string jobKey = "\x01bytes#" + std::to_string(++dataJobs_);
    if (!bytes) bytes = std::make_shared<const std::vector<unsigned char>>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{jobKey, key, maxImageSide(), TextureCompression::None, std::move(bytes)});
        if (!worker_.joinable()) worker_ = std::thread([this]() { workerLoop(); });
        waiting_[jobKey].push_back([this, key, held, callback, bytes = jobs_.back().bytes](
                                       std::shared_ptr<TextureSource> source, std::string error) {
            auto deliver = [this, held, callback](Texture2D* texture) {
                --pendingAsync_;
                if (callback) callback(texture);
            };
            if (source) {
                // Banded like a file's picture; its own upload, as it replaces whatever the key holds.
                queueUpload(key, key, std::shared_ptr<Image>(source, &source->image), deliver, false, bytes);
            } else {
                log("Failed to load texture '%s': %s.", key.c_str(), error.c_str());
                deliver(nullptr);
            }
        });
    }
    wake_.notify_one();
}

Texture2D* TextureCache::addImageFromBytes(const std::string& key, const unsigned char* data, size_t size)
{
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    Texture2D* texture = Texture2D::createWithData(data, size, key);
    if (!texture) return nullptr;
    textures_[key] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture)
{
    if (texture) textures_[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto found = textures_.find(key);
    if (found == textures_.end()) found = textures_.find(keyFor(key));
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    if (textures_.erase(key) == 0) textures_.erase(keyFor(key));
}

void TextureCache::removeAllTextures() { textures_.clear(); }

const ProcessState::Part kPictureDecodes("picture decodes", ProcessState::Workers, ProcessState::Process,
    [] { TextureCache::getInstance()->waitForAsyncDecodes(); });
const ProcessState::Part kTextures("textures", ProcessState::Caches, ProcessState::Process,
    [] { TextureCache::getInstance()->removeAllTextures(); });

}  // namespace engine

/*
 * Checks how pictures become textures and how the texture and program caches keep them.
 * Synchronous loads return a texture at once. Asynchronous ones decode on a worker, wait in the
 * main-thread queue and finish when a test drains it, so those tests go through the same steps:
 * request, wait for the decodes, drain, then look at the receiver and the cache. The caches and
 * the configuration are process-wide singletons, so tests undo what they change. Tests that read
 * real pixels or GL names ask for a context first, and the others run without one.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Configuration.h"
#include "engine/render/GLProgramCache.h"
#include "support/GLTestSupport.h"
#include "support/HostilePictures.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

#include <GLES2/gl2.h>

using namespace engine;

namespace {

// Runs the main-thread half of async loads the way the director's frame does.
void drainFrames(int frames = 1)
{
    // One drain stands for one frame, so work that spreads itself over frames needs as many rounds
    // here as it has parts.
    for (int i = 0; i < frames; ++i) MainThreadQueue::instance().drain();
}

// Gives each cache test its own resource folder and leaves the shared cache, queue and autorelease
// pool empty of its work afterwards.
class TextureCacheTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The order matters: the wait lets running decodes put their results in the queue, the
        // drain then delivers them, and after that the cache is emptied. Clearing first would let
        // a late delivery fill the cache again for the next test.
        TextureCache::getInstance()->waitForAsyncDecodes();
        drainFrames();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    // Files written here are found by their bare name, which is how "a.png" and
    // folder_.file("a.png") can lead to the same picture.
    zxtest::ResourceFolder folder_;
};

}  // namespace

TEST(Texture, SizeIsKnownWithoutGLAndBadBytesGiveNull)
{
    std::vector<unsigned char> png = zxtest::solidPNG(12, 7, Color4B(1, 2, 3, 255));
    // Content size is pixels divided by this factor: 12 / 0.5 = 24 and 7 / 0.5 = 14, while the
    // pixel counts stay 12 and 7.
    Texture2D::setContentScaleFactor(0.5f);
    Texture2D* texture = Texture2D::createWithData(png.data(), png.size());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 12);
    EXPECT_EQ(texture->getPixelsHigh(), 7);
    EXPECT_EQ(texture->getContentSize(), Size(24, 14));
    // Name 0 is GL's "no texture": with no context the object still knows its size but has nothing
    // uploaded.
    EXPECT_EQ(texture->getName(), 0u);
    // The factor is static and shared by all textures, so it goes back to 1 before other tests
    // measure content sizes.
    Texture2D::setContentScaleFactor(1.f);

    // Bytes that do not decode, a null buffer and a zero width each have to come back as null, not
    // as an empty texture.
    const unsigned char junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(Texture2D::createWithData(junk, sizeof(junk)), nullptr);
    EXPECT_EQ(Texture2D::createWithData(nullptr, 0), nullptr);
    EXPECT_EQ(Texture2D::createEmpty(0, 5), nullptr);
    AutoreleasePool::instance().drain();
}

TEST(Texture, UploadsWithGLAndPremultipliesAlpha)
{
    ZX_REQUIRE_GL(gl, 16, 16);
    Image image;
    std::vector<unsigned char> png = zxtest::solidPNG(4, 4, Color4B(200, 100, 50, 128));
    ASSERT_TRUE(Image::decode(png.data(), png.size(), image));
    image.premultiply();
    image.premultiply();  // only once
    // Premultiplying rounds to nearest: (200 * 128 + 127) / 255 = 25727 / 255 = 100. Had the
    // second call multiplied again, red would have dropped to (100 * 128 + 127) / 255 = 50.
    EXPECT_EQ(image.rgba[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(image.rgba[3], 128);

    Texture2D* texture = Texture2D::createWithData(png.data(), png.size());
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());

    // Larger than the device takes: refused with a log line rather than a broken texture.
    Configuration::getInstance()->setMaxTextureSizeOverride(0);
    // With the override at 0 the limit comes from the driver, which is why it can be compared with
    // what glGetIntegerv reports below.
    int max = Configuration::getInstance()->getMaxTextureSize();
    EXPECT_GE(max, 2048);
    GLint real = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &real);
    EXPECT_EQ(max, real);
    EXPECT_EQ(Configuration::getInstance()->getValue("gl.max_texture_size").asInt(), real);
    // Twice the limit in one direction is enough to be refused, even though the height of 4 is
    // tiny.
    EXPECT_EQ(Texture2D::createEmpty(real * 2, 4), nullptr);
    AutoreleasePool::instance().drain();
}

// The counterpart of the GL case above: no context is made here, so the limit has to be a fixed
// fallback, and an override has to show through the key lookup as well.
TEST(Configuration, FixedSaneValueWithoutGLAndNullForUnknownKeys)
{
    Configuration* config = Configuration::getInstance();
    EXPECT_EQ(config->getValue("gl.max_texture_size").asInt(), 4096);
    EXPECT_TRUE(config->getValue("gl.no_such_key").isNull());
    config->setMaxTextureSizeOverride(2048);
    EXPECT_EQ(config->getValue("gl.max_texture_size").asInt(), 2048);
    // Zero takes the override off again; the singleton would otherwise carry 2048 into later
    // tests.
    config->setMaxTextureSizeOverride(0);
}

TEST_F(TextureCacheTest, SyncLoadIsCachedByNameAndPathAndRemovable)
{
    zxtest::writeFile(folder_.file("a.png"), zxtest::solidPNG(5, 3, Color4B(9, 9, 9, 255)));
    zxtest::writeFile(folder_.file("junk.png"), std::string("not a picture"));
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 5);
    EXPECT_EQ(cache->addImage("a.png"), a);
    // The full path must resolve to the entry made by the bare name. A second entry would upload
    // the same picture twice and make the count below 2.
    EXPECT_EQ(cache->addImage(folder_.file("a.png")), a);
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);
    EXPECT_EQ(cache->textureCount(), 1u);
    // A missing file, a file that is no picture and an empty name all give null rather than a
    // placeholder.
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("junk.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);

    std::vector<unsigned char> png = zxtest::solidPNG(2, 2, Color4B(1, 1, 1, 255));
    // Here the caller picks the key and no file of that name exists, so a later lookup can be
    // answered from the cache alone.
    Texture2D* bytes = cache->addImageFromBytes("banner_1", png.data(), png.size());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(cache->getTextureForKey("banner_1"), bytes);

    // A texture a node still holds outlives removeAllTextures.
    RefPtr<Texture2D> held(a);
    // Emptying the cache drops its references, and draining the pool drops any still waiting
    // there. What remains is the one in held, hence the count of 1 below.
    cache->removeAllTextures();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(cache->textureCount(), 0u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 5);
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

namespace {
// Callback target that writes down what it was given and on which thread. It has to be constructed
// on the main thread, because that is when it stores the thread id it later compares with.
class Receiver : public Ref {
public:
    void loaded(Texture2D* texture)
    {
        ++calls;
        last = texture;
        onMainThread = std::this_thread::get_id() == mainThread;
        // A failed load passes null, which is recorded as having no GL name instead of being
        // dereferenced.
        hadGLName = texture && texture->getName() != 0;
    }
    int calls = 0;
    // A plain pointer that keeps nothing alive: it may be dereferenced only while the cache or
    // another owner still holds the texture.
    Texture2D* last = nullptr;
    bool onMainThread = false;
    bool hadGLName = false;
    std::thread::id mainThread = std::this_thread::get_id();
};
}  // namespace

TEST_F(TextureCacheTest, AsyncDecodesOnAWorkerAndCompletesOnlyWhenTheFrameDrains)
{
    // Real GL when there is one, so the upload is seen to happen on the main thread.
    auto gl = zxtest::makeGL(8, 8);
    zxtest::writeFile(folder_.file("big.png"), zxtest::solidPNG(64, 32, Color4B(9, 9, 9, 255)));
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Receiver> first(new Receiver());
    // A new object starts with one reference and the RefPtr adds its own, so this release leaves
    // the RefPtr as sole owner. The later check for a count of exactly 1 depends on it.
    first->release();
    RefPtr<Receiver> second(new Receiver());
    second->release();
    RefPtr<Receiver> missing(new Receiver());
    missing->release();
    cache->addImageAsync("big.png", first.get(), &Receiver::loaded);
    // The same file is asked for twice before either load is done: both requests count as pending
    // and both get a callback, but they must receive one shared texture.
    cache->addImageAsync("big.png", second.get(), &Receiver::loaded);
    // A file that does not exist is also pending, and its failure arrives through the queue like a
    // success would.
    cache->addImageAsync("nowhere.png", missing.get(), &Receiver::loaded);
    EXPECT_EQ(cache->pendingAsyncLoads(), 3u);
    // The target is held until its callback has run.
    EXPECT_GT(first->getReferenceCount(), 1u);

    cache->waitForAsyncDecodes();
    EXPECT_EQ(first->calls, 0);  // decoded, but nothing happens until the main thread drains
    EXPECT_EQ(cache->getTextureForKey("big.png"), nullptr);
    drainFrames();

    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    // Needed before the comparison below, since two null pointers would also be equal.
    ASSERT_NE(first->last, nullptr);
    EXPECT_EQ(first->last, second->last);
    EXPECT_EQ(first->last->getPixelsWide(), 64);
    EXPECT_TRUE(first->onMainThread);
    EXPECT_EQ(first->hadGLName, gl != nullptr);
    EXPECT_EQ(cache->getTextureForKey("big.png"), first->last);
    EXPECT_EQ(missing->calls, 1);
    EXPECT_EQ(missing->last, nullptr);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0u);
    // Back to the RefPtr's own reference: the cache let go of the target once the callback had
    // run.
    EXPECT_EQ(first->getReferenceCount(), 1u);

    // Already cached: still answered through the frame, never re-entrantly.
    cache->addImageAsync("big.png", first.get(), &Receiver::loaded);
    EXPECT_EQ(first->calls, 1);
    drainFrames();
    EXPECT_EQ(first->calls, 2);
    // The local gl ends with this body, and TearDown runs later, so the textures are dropped while
    // it still exists.
    cache->removeAllTextures();
}

// Wraps encoded bytes as a shared, read-only buffer, which can live on past the calling statement
// for as long as a holder keeps the pointer. The vector is moved in, not copied.
static std::shared_ptr<const std::vector<unsigned char>> bytes(std::vector<unsigned char> data)
{
    return std::make_shared<const std::vector<unsigned char>>(std::move(data));
}

// Downloaded bytes: checked on the worker, stored only when they are a picture, replacing what the key held.
TEST_F(TextureCacheTest, DownloadedBytesDecodeOnTheWorkerAndOnlyAPictureIsKept)
{
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be taken off before that vector goes out
    // of scope.
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    RefPtr<Receiver> good(new Receiver());
    good->release();
    RefPtr<Receiver> bad(new Receiver());
    bad->release();
    cache->addImageDataAsync("/w/event-a.png", bytes(zxtest::solidPNG(20, 10, Color4B(1, 2, 3, 255))), good.get(),
                             [&](Texture2D* t) { good->loaded(t); });
    cache->addImageDataAsync("/w/event-b.jpg", bytes(zxtest::truncatedHuffmanJPEG()), bad.get(),
                             [&](Texture2D* t) { bad->loaded(t); });
    // The target given next to the callback is retained while the load is pending, although the
    // lambda itself holds no reference.
    EXPECT_GT(good->getReferenceCount(), 1u);
    cache->waitForAsyncDecodes();
    EXPECT_EQ(good->calls, 0);
    drainFrames();
    // Taken off before the first ASSERT, because a failing ASSERT returns at once and would leave
    // the sink pointing at a dead vector.
    setLogSink(nullptr);
    ASSERT_EQ(good->calls, 1);
    ASSERT_NE(good->last, nullptr);
    EXPECT_EQ(good->last->getPixelsWide(), 20);
    EXPECT_EQ(cache->getTextureForKey("/w/event-a.png"), good->last);
    EXPECT_EQ(bad->calls, 1);
    EXPECT_EQ(bad->last, nullptr);
    EXPECT_EQ(cache->getTextureForKey("/w/event-b.jpg"), nullptr);
    // One line exactly: the damaged picture is reported once and the good one logs nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Failed to load texture '/w/event-b.jpg': damaged JPEG"), std::string::npos) << lines[0];
    EXPECT_EQ(cache->pendingAsyncLoads(), 0u);

    // A new download under the same key replaces the old picture.
    cache->addImageDataAsync("/w/event-a.png", bytes(zxtest::solidPNG(8, 8, Color4B(1, 2, 3, 255))), good.get(),
                             [&](Texture2D* t) { good->loaded(t); });
    cache->waitForAsyncDecodes();
    drainFrames();
    ASSERT_EQ(good->calls, 2);
    // Width 8 instead of 20 shows that the key now leads to the second download.
    EXPECT_EQ(cache->getTextureForKey("/w/event-a.png")->getPixelsWide(), 8);
    cache->removeAllTextures();
}

// A large picture reaches GL in row bands over several frames, so no frame carries its whole upload; it is
// handed out only when complete, with every band in its place.
TEST_F(TextureCacheTest, LargeAsyncUploadsAreSpreadOverFramesAndArriveWhole)
{
    ZX_REQUIRE_GL(gl, 8, 8);
    // Top half red, bottom half blue: 2.5 times the bytes one frame may send.
    const int w = 1024, h = int(TextureCache::kUploadBytesPerFrame / (w * 4)) * 5 / 2;
    zxtest::writeFile(folder_.file("tall.png"), zxtest::quadrantsPNG(w, h, Color4B(255, 0, 0, 255),
                                                                    Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255),
                                                                    Color4B(0, 0, 255, 255)));
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    cache->addImageAsync("tall.png", receiver.get(), &Receiver::loaded);
    cache->waitForAsyncDecodes();
    int frames = 0;
    // The cap of 10 ends the loop with a failed check, not a hang, if the callback never comes.
    while (receiver->calls == 0 && frames < 10) {
        drainFrames();
        ++frames;
    }
    EXPECT_EQ(frames, 3);  // ceil(2.5) frames of bands
    ASSERT_EQ(receiver->calls, 1);
    ASSERT_NE(receiver->last, nullptr);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0u);

    // Read the texture back through a framebuffer: the first and last rows are where they belong.
    GLuint fbo = 0;
    // The binding is saved and put back because the context may be drawing into a framebuffer
    // other than 0.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, receiver->last->getName(), 0);
    unsigned char first[4] = {0}, last[4] = {0};
    glReadPixels(5, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, first);
    // Row h - 1 belongs to the last, half-sized band, so a band that was skipped or put at the
    // wrong offset shows up here.
    glReadPixels(5, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, last);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(Color4B(first[0], first[1], first[2], first[3]), Color4B(255, 0, 0, 255));  // texture row 0: top
    EXPECT_EQ(Color4B(last[0], last[1], last[2], last[3]), Color4B(0, 0, 255, 255));
}

// A picture asked for synchronously while its async upload is part way: it is finished at once and is the very
// texture the async caller then gets, not a second copy.
TEST_F(TextureCacheTest, ASynchronousLoadFinishesAnUploadUnderWayInsteadOfLoadingAgain)
{
    ZX_REQUIRE_GL(gl, 8, 8);
    const int w = 1024, h = int(TextureCache::kUploadBytesPerFrame / (w * 4)) * 5 / 2;
    zxtest::writeFile(folder_.file("tall.png"), zxtest::solidPNG(w, h, Color4B(0, 255, 0, 255)));
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    cache->addImageAsync("tall.png", receiver.get(), &Receiver::loaded);
    cache->waitForAsyncDecodes();
    drainFrames();  // the decode's delivery and the first band
    // The picture needs three frames and has had one, so no callback yet means the upload really
    // is part way when addImage is called.
    ASSERT_EQ(receiver->calls, 0);
    Texture2D* now = cache->addImage("tall.png");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPixelsHigh(), h);
    EXPECT_EQ(receiver->calls, 0) << "the async caller still hears through the queue";
    drainFrames();
    ASSERT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->last, now);
    EXPECT_EQ(cache->getTextureForKey("tall.png"), now);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0u);
    // More frames than the two bands that were outstanding would have needed, so a leftover upload
    // step would have had its chance to run.
    drainFrames(3);
    EXPECT_EQ(cache->getTextureForKey("tall.png"), now) << "no later band replaces it";
    cache->removeAllTextures();
}

// A downloaded picture goes the same banded way, and replaces what its key held only once it is whole.
TEST_F(TextureCacheTest, LargeDownloadedPicturesAreUploadedInBandsToo)
{
    ZX_REQUIRE_GL(gl, 8, 8);
    const int w = 1024, h = int(TextureCache::kUploadBytesPerFrame / (w * 4)) * 5 / 2;
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    // A small picture takes the key first. It fits into one frame, so a single drain completes it.
    cache->addImageDataAsync("/w/event-big.png", bytes(zxtest::solidPNG(4, 4, Color4B(9, 9, 9, 255))),
                             receiver.get(), [&](Texture2D* t) { receiver->loaded(t); });
    cache->waitForAsyncDecodes();
    drainFrames();
    ASSERT_EQ(receiver->calls, 1);
    Texture2D* small = cache->getTextureForKey("/w/event-big.png");
    ASSERT_NE(small, nullptr);

    cache->addImageDataAsync("/w/event-big.png", bytes(zxtest::solidPNG(w, h, Color4B(0, 0, 255, 255))),
                             receiver.get(), [&](Texture2D* t) { receiver->loaded(t); });
    cache->waitForAsyncDecodes();
    int frames = 0;
    // The count starts at 1 from the small picture, so the loop runs until the second callback.
    while (receiver->calls == 1 && frames < 10) {
        drainFrames();
        ++frames;
        // Checked after frames 1 and 2, while bands are still outstanding: the key must go on
        // giving the old texture, not a half-filled one.
        if (receiver->calls == 1) {
            EXPECT_EQ(cache->getTextureForKey("/w/event-big.png"), small) << "frame " << frames;
        }
    }
    EXPECT_EQ(frames, 3);  // ceil(2.5) frames of bands
    ASSERT_EQ(receiver->calls, 2);
    ASSERT_NE(receiver->last, nullptr);
    EXPECT_EQ(receiver->last->getPixelsHigh(), h);
    EXPECT_EQ(cache->getTextureForKey("/w/event-big.png"), receiver->last);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0u);
    cache->removeAllTextures();
}

TEST(GLProgramCache, StoresByKeyAndRetains)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(),
                                                      GLProgram::positionTextureColorFragmentSource());
    ASSERT_NE(program, nullptr);
    cache->addProgram(program, "grey");
    // Draining drops the pool's reference to the new program, so the count of 1 checked below is
    // the cache's own.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(cache->getProgram("grey"), program);
    EXPECT_EQ(program->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getProgram("other"), nullptr);
    // That was the last reference, so the program pointer must not be dereferenced from here on.
    cache->removeProgram("grey");
    EXPECT_EQ(cache->getProgram("grey"), nullptr);
}

#pragma once

namespace engine {

// An engine object that owns GL objects and can make them again in a new context.
class GLRestorable {
public:
    // The order objects are made again in: programs and textures before what draws into textures.
    enum class Stage { Programs, Textures, RenderTargets };

    explicit GLRestorable(Stage stage);
    virtual ~GLRestorable();
    GLRestorable(const GLRestorable&) = delete;
    GLRestorable& operator=(const GLRestorable&) = delete;

    // With a context current: makes whatever GL objects the object lacks in it (those of a lost context, or
    // those that could not be made while GL was suspended). Does nothing for an object that has them.
    virtual void restoreGL() = 0;

    Stage stage() const { return stage_; }

private:
    Stage stage_;
};

// The GL objects the engine has made in the current context, counted by kind, and every object that can make
// its own again. After a context is lost and a new one is current, restoreAll makes them in the new one:
// programs from their kept sources, textures from their files or kept bytes, render textures from the pixels
// they kept; label pages and the renderer's buffers are made again as they are next drawn. Engine thread only
// (the thread that draws).
class GLObjects {
public:
    enum Kind { Texture, Buffer, Program, Shader, Framebuffer, Renderbuffer, kKinds };
    struct Counts {
        int of[kKinds] = {};
        int total() const;
        bool operator==(const Counts& other) const;
        bool operator!=(const Counts& other) const { return !(*this == other); }
    };

    // Called where the engine makes and deletes GL objects in the current context.
    static void made(Kind kind, int count = 1);
    static void deleted(Kind kind, int count = 1);
    // Lets go of an object made in the context of `generation`: deleted now when that context is current
    // here, deleted at the next chance (restoreAll, a frame's start) while GL is suspended, forgotten when
    // that context has gone.
    static void release(Kind kind, unsigned name, unsigned generation);
    // Deletes what release could not delete at once (with the context current).
    static void deletePending();
    // Live objects of the current context; every count starts at 0 in a new context.
    static Counts live();
    static const char* kindName(Kind kind);

    // With a context current: every registered object makes what it lacks, stage by stage.
    static void restoreAll();

    static void add(GLRestorable* object);
    static void remove(GLRestorable* object);
};

} // namespace engine

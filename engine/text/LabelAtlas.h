#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Shared pages that labels draw their pictures into, so neighbouring labels batch in one draw call. Slots are
// packed on shelves; a freed slot is reused by a later picture that fits it, once the frame that may still
// draw the old picture is over. A page with no slot left is let go. Needs a current GL context.
class LabelAtlas {
public:
    static constexpr int kPageSize = 1024;
    // One transparent texel around every picture, so filtering never reads a neighbour.
    static constexpr int kPadding = 1;

    struct Slot {
        Texture2D* page = nullptr;  // null: no slot
        int x = 0, y = 0;           // the picture's top left texel in the page
        int width = 0, height = 0;
        unsigned generation = 0;    // GL context generation the page belongs to
        int shelf = -1;
        int index = -1;             // the slot's place on its shelf
    };

    static LabelAtlas& instance();

    // Places straight-alpha RGBA pixels (top row first) and uploads them premultiplied. An empty slot when the
    // picture does not fit a page or there is no GL.
    Slot place(const unsigned char* rgba, int width, int height);
    void release(Slot& slot);
    // The slot still shows its picture: its page is alive in the current GL context.
    static bool valid(const Slot& slot);

    int pageCount() const { return int(pages_.size()); }

private:
    struct Entry {
        int x = 0, width = 0;
        bool used = false;
        unsigned freedAtFrame = 0;
    };
    struct Shelf {
        int y = 0, height = 0, cursor = 0;
        std::vector<Entry> entries;
    };
    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<Shelf> shelves;
        int bottom = 0;  // rows taken by shelves
        int used = 0;    // live slots
    };

    bool find(int w, int h, int& page, int& shelf, int& index);
    void dropPagesOfOtherContexts();

    std::vector<Page> pages_;
};

} // namespace engine

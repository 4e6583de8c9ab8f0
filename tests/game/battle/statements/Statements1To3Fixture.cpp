/*
 * Sets up the stage for these tests, with generated frames in place of picture files, and counts
 * the children of the drawing layers.
 */
#include "Statements1To3Fixture.h"

#include "battle/statements/DrawLayer.h"

#include <cstdio>

namespace zxtest {

void Statements1To3Fixture::SetUp()
{
    StatementStage::SetUp();
    addFrame("morvik.png", 300, 300);
    addFrame("colour_bezel.png", 580, 280);
    addFrame("colour_gloss.png", 500, 200);
    char name[32];
    for (int head = 1; head <= 9; ++head) {
        std::snprintf(name, sizeof name, "head_%02db.png", head);
        addFrame(name, 300, 300);
    }
}

std::vector<size_t> Statements1To3Fixture::childCounts() const
{
    std::vector<size_t> counts;
    for (int tag = StatementBase::kUpperTopTag; tag <= StatementBase::kLowerBottomTag; ++tag) {
        DrawLayer* drawLayer = layer(tag);
        // A layer that is not found counts as 0 instead of being skipped, so each position keeps
        // matching its tag.
        counts.push_back(drawLayer ? drawLayer->getChildrenCount() : 0);
    }
    return counts;
}

} // namespace zxtest

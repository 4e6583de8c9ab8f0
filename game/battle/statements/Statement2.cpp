#include "battle/statements/Statement2.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <cstdlib>
#include <utility>

using StatementHelpers::detach;
using StatementHelpers::setVisible;

const engine::Color4F Statement2::kColours[kColourCount] = {
    engine::Color4F(0.f, 0.6f, 1.f, 1.f),  // blue
    engine::Color4F(0.f, 1.f, 0.f, 1.f),   // green
    engine::Color4F(1.f, 0.f, 0.f, 1.f),   // red
    engine::Color4F(1.f, 1.f, 0.f, 1.f),   // yellow
    engine::Color4F(1.f, 0.5f, 0.f, 1.f),  // orange
};

const char* const Statement2::kColourNameKeys[kColourCount] = {
    "statement_2_2", "statement_2_5", "statement_2_3", "statement_2_4", "statement_2_6",
};

Statement2::Statement2() : StatementBase(2) {}

Statement2::~Statement2() = default;

const char* Statement2::cueFrame(int colour)
{
    static const char* const kFrames[kColourCount] = {"colour_cue_0.png", "colour_cue_1.png", "colour_cue_2.png",
                                                      "colour_cue_3.png", "colour_cue_4.png"};
    return colour >= 0 && colour < kColourCount ? kFrames[colour] : "";
}

void Statement2::prepare()
{
    StatementBase::prepare();
    colourCues = engine::UserDefaults::getInstance()->getBoolForKey(Keys::kColourCues, Keys::kColourCuesDefault);
    if (colourCues) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("extras.plist");
    }
    newQuestionPending = true;
    missCount = 0;
    shownColour = 0;
    askedColour = 0;

    if (lowerTop) {
        const engine::Size visible = Common::getVisibleSize();
        const engine::Vec2 centre(visible.width / 2, visible.height / 2);
        // Each question's canvas goes between them, at z 0.
        bezel = engine::Sprite::createWithSpriteFrameName("colour_bezel.png");
        gloss = engine::Sprite::createWithSpriteFrameName("colour_gloss.png");
        for (const auto& piece : {std::make_pair(bezel.get(), -1), std::make_pair(gloss.get(), 1)}) {
            if (piece.first) {
                piece.first->setPosition(centre);
                piece.first->setVisible(false);
                lowerTop->addChild(piece.first, piece.second);
            }
        }
    }
}

void Statement2::enterPlay()
{
    StatementBase::enterPlay();
    newQuestionPending = true;
    setVisible(bezel.get(), true);
    setVisible(gloss.get(), true);
}

void Statement2::goNextQuestion()
{
    StatementBase::goNextQuestion();
    removePicture();

    if (newQuestionPending) {
        newQuestionPending = false;
        removeQuestionLabels();
        const int r = static_cast<int>(lrand48() % kColourCount);
        // A newly named colour always differs from the one before.
        askedColour = r == askedColour ? (r + 1) % kColourCount : r;
        StaticData* texts = StaticData::sharedStaticData();
        const std::string text =
            fillFormat(texts->stringFromKey("statement_2_1"), {texts->stringFromKey(kColourNameKeys[askedColour])});
        addQuestionLabels(text, true);
        addNameCue(questionTop.get());
        addNameCue(questionBottom.get());
    }

    // The draw is made even when the colour is forced, so the sequence of draws does not depend on it.
    const long r = lrand48();
    // r % 4 never steps back by one, so the box cannot simply cycle backwards.
    const int shown = missCount > 2 ? askedColour : (shownColour + static_cast<int>(r % 4)) % kColourCount;
    holds = shown == askedColour;
    missCount = holds ? 0 : missCount + 1;
    shownColour = shown;

    if (!lowerTop) {
        return;
    }
    engine::RenderTexture* canvas = engine::RenderTexture::create(kCanvasWidth, kCanvasHeight);
    engine::DrawNode* shapes = engine::DrawNode::create();
    if (!canvas || !shapes) {
        return;
    }
    const engine::Size visible = Common::getVisibleSize();
    canvas->setPosition(visible.width / 2, visible.height / 2);
    lowerTop->addChild(canvas, 0);
    picture = canvas;

    // A thin frame in the named colour, a black band, and the box in the shown colour.
    shapes->drawSolidRect(engine::Vec2(0, 0), engine::Vec2(500, 200), kColours[askedColour]);
    shapes->drawSolidRect(engine::Vec2(5, 5), engine::Vec2(495, 195), engine::Color4F(0, 0, 0, 1));
    shapes->drawSolidRect(engine::Vec2(20, 20), engine::Vec2(480, 180), kColours[shown]);
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visitNode(shapes);
    canvas->end();

    if (colourCues) {
        // Over the box, so it is seen by both players like the box itself; the shapes read the same
        // either way up.
        if (engine::Sprite* cue = engine::Sprite::createWithSpriteFrameName(cueFrame(shown))) {
            cue->setPosition(visible.width / 2, visible.height / 2);
            lowerTop->addChild(cue, 1);
            boxCue = cue;
        }
    }
}

void Statement2::addNameCue(engine::Label* label) const
{
    if (!colourCues || !label) {
        return;
    }
    if (engine::Sprite* cue = engine::Sprite::createWithSpriteFrameName(cueFrame(askedColour))) {
        // Just past the end of the question's box, level with its middle.
        const engine::Size box = label->getContentSize();
        cue->setScale(0.8f);
        cue->setPosition(box.width + 50.f, box.height / 2);
        label->addChild(cue);
    }
}

int Statement2::getAiAction()
{
    return tapWhileHolding(0.6f, 1000, 799);
}

void Statement2::leavePlay()
{
    StatementBase::leavePlay();
    removePicture();
    removeQuestionLabels();
    setVisible(bezel.get(), false);
    setVisible(gloss.get(), false);
}

void Statement2::removePicture()
{
    detach(picture);
    detach(boxCue);
}

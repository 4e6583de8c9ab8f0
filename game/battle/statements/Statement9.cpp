#include "battle/statements/Statement9.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/text/Label.h"

#include <cctype>
#include <cstdlib>
#include <utility>

using StatementHelpers::setVisible;

namespace {

const char* const kAlphabet = "abcdefghijklmnopqrstuvwxyz";
const engine::Color3B kLetterColor(255, 114, 0);
// Clear of the time bar at the left edge.
constexpr float kRowMargin = 50.f;

// Returns null when the label or the layer is missing, so the stored row is null and later code
// skips it.
engine::Label* addHidden(engine::Node* layer, engine::Label* label)
{
    if (!label || !layer) {
        return nullptr;
    }
    label->setVisible(false);
    layer->addChild(label);
    return label;
}

// Compares each lowered letter with the one its index calls for: in "aBdc" index 2 holds d where c
// is due, so the result is false. The cast matters because tolower is undefined for negative char
// values.
bool inOrder(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != 'a' + static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

Statement9::Statement9() : StatementBase(9) {}

void Statement9::prepare()
{
    StatementBase::prepare();
    loadCharacterSheets(false);
    const engine::Size visible = Common::getVisibleSize();
    const engine::Vec2 rowPos(visible.width / 2, visible.height / 2 - 150);

    engine::Label* row = Common::createLabel(kAlphabet, 95);
    if (row) {
        row->setPosition(rowPos);
        row->setColor(kLetterColor);
    }
    lettersTop = addHidden(lowerTop, row);

    row = Common::createLabel(kAlphabet, 95);
    if (row) {
        row->setPosition(rowPos);
        row->setColor(kLetterColor);
        row->setTextColor(engine::Color4B(kLetterColor.r, kLetterColor.g, kLetterColor.b, 255));
        row->enableOutline(engine::Color4B(255, 255, 255, 255), 3);
    }
    lettersBottom = addHidden(lowerBottom, row);

    const std::string text = StaticData::sharedStaticData()->stringFromKey("statement_9_1");
    addQuestionLabels(text, false);

    missCount = 0;
    reset();
}

void Statement9::enterPlay()
{
    StatementBase::enterPlay();
    reset();
    showQuestionLabels(true);
}

void Statement9::goNextQuestion()
{
    StatementBase::goNextQuestion();
    holds = false;

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    // At most four questions in a row are out of order.
    if (missCount < 4 && lrand48() % 5 != 0) {
        ++missCount;
    } else {
        holds = true;
        missCount = 0;
    }

    letters.assign(kAlphabet);
    for (char& letter : letters) {
        if (lrand48() % 2 == 0) {
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        }
    }

    if (!holds) {
        for (int k = 0; k < 3; ++k) {
            const long i = lrand48() % 26;
            const long j = lrand48() % 26;
            if (i != j) {
                std::swap(letters[i], letters[j]);
            }
        }
        // Swaps can undo each other; a row that reads in order must count as in order.
        if (inOrder(letters)) {
            holds = true;
            missCount = 0;
        }
    }

    const engine::Size visible = Common::getVisibleSize();
    const engine::Vec2 rowPos(visible.width / 2, visible.height / 2 - 150);
    for (const auto* row : {&lettersTop, &lettersBottom}) {
        if (*row) {
            (*row)->setPosition(rowPos);
            (*row)->setVisible(true);
            (*row)->setString(letters);
            // Every letter must be read, so a row wider than the screen, or than the room between a wide
            // screen's side frames, is drawn smaller.
            Common::fitWidth(row->get(), StatementHelpers::playWidth(visible.width) - 2 * kRowMargin);
        }
    }
}

int Statement9::getAiAction()
{
    return tapWhileHolding(0.f, 10000, 9989);
}

void Statement9::leavePlay()
{
    StatementBase::leavePlay();
    showQuestionLabels(false);
    setVisible(lettersTop.get(), false);
    setVisible(lettersBottom.get(), false);
}

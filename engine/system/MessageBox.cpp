/*
 * Offers each message to a replaceable presenter, logs it when there is none or the presenter
 * returns false, and records it either way with the outcome. All functions work on one shared
 * State, created on first use.
 */
#include "engine/system/MessageBox.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

struct State {
    MessageBox::Presenter presenter;
    std::vector<MessageBox::Record> shown;
};

State& state()
{
    // Never deleted, so it stays usable while other static objects are being destroyed at exit.
    static State* instance = new State();
    return *instance;
}

} // namespace

void MessageBox::show(const std::string& text, const std::string& title)
{
    State& s = state();
    Record record{text, title, false};
    if (s.presenter) {
        // Copied: the presenter may replace itself while its dialog is up.
        Presenter presenter = s.presenter;
        record.presented = presenter(text, title);
    }
    if (!record.presented) log("%s: %s", title.c_str(), text.c_str());
    // Recorded after the presenter returns, so a message shown from inside a presenter comes
    // earlier in the list.
    s.shown.push_back(std::move(record));
}

void MessageBox::setPresenter(Presenter presenter) { state().presenter = std::move(presenter); }

bool MessageBox::hasPresenter() { return static_cast<bool>(state().presenter); }

const std::vector<MessageBox::Record>& MessageBox::getShownMessages() { return state().shown; }

void MessageBox::clearShownMessages() { state().shown.clear(); }

void MessageBox::resetForTests()
{
    state().presenter = nullptr;
    state().shown.clear();
}

const ProcessState::Part kMessageBoxes("message boxes", ProcessState::Services, ProcessState::Process,
    [] { MessageBox::resetForTests(); });

} // namespace engine

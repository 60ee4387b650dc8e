#include "services/HouseAdverts.h"

#include <algorithm>
#include <limits>

#include "platform/Time.h"

class HouseAdverts::Slot : public InterstitialAd {
public:
    explicit Slot(HouseAdverts& owner) : owner_(&owner) { owner_->slots_.push_back(this); }
    ~Slot() override {
        if (owner_) owner_->slots_.erase(std::remove(owner_->slots_.begin(), owner_->slots_.end(), this), owner_->slots_.end());
    }

    enum class State { Empty, Loading, Loaded, Showing, Destroyed };

    void LoadAd(const AdRequest&) override {
        if (!owner_) return;
        state = State::Loading;
        // The delay is read at the request, so a later SetTiming does not move an advert already
        // loading.
        readyAt = Time::time + owner_->timing_.arrival;
    }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override {
        // A repeated Show stops here, so shown_ rises once per loaded advert.
        if (!owner_ || state != State::Loaded) return;
        state = State::Showing;
        ++owner_->shown_;
        float close = owner_->timing_.autoClose;
        // Infinity is never reached, which leaves closing to the player.
        closeAt = close > 0 ? Time::time + close : std::numeric_limits<double>::infinity();
        if (owner_->presenter_) owner_->presenter_->Present(game);
    }
    // The slot stays in slots_ until its destructor runs; meanwhile Tick, Show and Close ignore
    // it.
    void Destroy() override { state = State::Destroyed; }

    void Tick() {
        if (state == State::Loading && Time::Reached(readyAt)) {
            state = State::Loaded;
            if (!owner_->games_.empty()) {
                // The counter is shared by the slots, so games take turns: with 3 games, a count
                // of 4 picks index 1. With no games the advert still loads, keeping the game it
                // had.
                game = owner_->games_[owner_->nextGame_ % owner_->games_.size()];
                ++owner_->nextGame_;
            }
        } else if (state == State::Showing && Time::Reached(closeAt)) {
            Close();
        }
    }
    void Close() {
        if (state != State::Showing) return;
        // Leaves Showing before the callbacks, so a nested Close returns at once.
        state = State::Empty;
        if (owner_->presenter_) owner_->presenter_->Dismiss();
        // The handler destroys this advert and asks for a new one.
        if (OnAdClosed) OnAdClosed();
    }

    HouseAdverts* owner_;
    State state = State::Empty;
    double readyAt = 0, closeAt = 0;
    Game game;
};

HouseAdverts::~HouseAdverts() {
    // An advert slot may outlive its network (it is held class-wide by the game).
    for (Slot* s : slots_) s->owner_ = nullptr;
}

void HouseAdverts::Initialize(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

std::unique_ptr<InterstitialAd> HouseAdverts::CreateInterstitial(const std::string&) {
    return std::make_unique<Slot>(*this);
}

void HouseAdverts::Update() {
    // A tick may close an advert, and its handler makes the next one.
    ticking_.assign(slots_.begin(), slots_.end());
    // Walking slots_ itself would break when a handler adds a slot. One created during this pass
    // gets its first tick in the next Update.
    for (Slot* s : ticking_) s->Tick();
}

bool HouseAdverts::AnyLoaded() const {
    return std::any_of(slots_.begin(), slots_.end(), [](Slot* s) { return s->IsLoaded(); });
}

void HouseAdverts::CloseShown() {
    std::vector<Slot*> slots = slots_;
    for (Slot* s : slots)
        if (s->state == Slot::State::Showing) s->Close();
}

std::optional<float> HouseAdverts::SecondsLeft() const {
    for (const Slot* s : slots_)
        if (s->state == Slot::State::Showing && s->closeAt != std::numeric_limits<double>::infinity())
            return static_cast<float>(std::max(0.0, s->closeAt - Time::time));
    return std::nullopt;
}

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdvertSdk.h"

// Adverts for the maker's other games, shown by the game itself: the desktop
// and headless stand-in for an advertising network. An advert "arrives" a
// set time after it is requested; a shown one closes when the player closes
// it or, where set, by itself after a while.
class HouseAdverts : public AdvertSdk {
public:
    struct Game {
        std::string title;
        std::string storeUrl;
    };
    // What puts an advert on the screen and takes it off again.
    class Presenter {
    public:
        virtual ~Presenter() = default;
        virtual void Present(const Game& game) = 0;
        virtual void Dismiss() = 0;
    };
    struct Timing {
        float arrival = 1.0f;    // seconds from request to loaded
        float autoClose = 0.0f;  // seconds on screen before it closes itself; 0 = the player closes it
    };

    explicit HouseAdverts(Timing timing) : timing_(timing) {}
    ~HouseAdverts() override;

    void SetGames(std::vector<Game> games) { games_ = std::move(games); }
    void SetPresenter(Presenter* p) { presenter_ = p; }
    // The player closed the advert on screen.
    void CloseShown();
    // Seconds until the advert on screen closes itself; none when no advert
    // shows or the shown one waits for the player.
    std::optional<float> SecondsLeft() const;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    void Update() override;
    int ShownCount() const override { return shown_; }
    bool AnyLoaded() const override;

    Timing timing() const { return timing_; }
    void SetTiming(Timing t) { timing_ = t; }

private:
    class Slot;
    friend class Slot;
    Timing timing_;
    std::vector<Game> games_;
    std::size_t nextGame_ = 0;
    Presenter* presenter_ = nullptr;
    std::vector<Slot*> slots_;
    std::vector<Slot*> ticking_;  // Update's copy of slots_
    int shown_ = 0;
};

#pragma once
#include <functional>
#include <memory>
#include <string>

// A request with no targeting, keywords or extras.
struct AdRequest {};

// One full-screen advert slot.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    // Raised when the player (or the advert itself) closes a shown advert.
    std::function<void()> OnAdClosed;
};

// The advertising SDK as the game sees it.
class AdvertSdk {
public:
    virtual ~AdvertSdk() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    // Advances loading and showing; called once per frame.
    virtual void Update() {}
    virtual int ShownCount() const = 0;
    virtual bool AnyLoaded() const = 0;
};

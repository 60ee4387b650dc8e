#pragma once
#include <array>
#include <memory>

struct Texture;

// The pictures on the game's buttons, drawn in code. Every icon is white on
// a clear ground, so the picture that shows it tints it with its colour;
// the flame alone carries colours of its own. Each icon is made once and
// shared by every scene.
class Icons {
public:
    enum class Kind {
        Info,
        Help,
        Settings,
        Dragon,
        Trophy,
        Plus,
        SoundOn,
        SoundOff,
        Exit,
        Pause,
        Back,
        Flame,
        Play,
        Next,
        Previous,
        Web,
        Email,
        Star,
        Share,
        Edit,
        Check,
        Lock,
        Stick,
        Close,
    };
    static constexpr std::array<Kind, 24> kAll = {
        Kind::Info,  Kind::Help,     Kind::Settings, Kind::Dragon, Kind::Trophy, Kind::Plus,  Kind::SoundOn,
        Kind::SoundOff, Kind::Exit, Kind::Pause,    Kind::Back,   Kind::Flame,  Kind::Play,  Kind::Next,
        Kind::Previous, Kind::Web,  Kind::Email,    Kind::Star,   Kind::Share,  Kind::Edit,  Kind::Check,
        Kind::Lock,  Kind::Stick,    Kind::Close};
    static constexpr int kSize = 128;  // pixels a side

    static std::shared_ptr<Texture> Get(Kind kind);
    static const char* Name(Kind kind);

private:
    static std::shared_ptr<Texture> Draw(Kind kind);
};

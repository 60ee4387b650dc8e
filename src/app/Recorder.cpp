/*
 * Turns a game in progress into text, line by line. Header and action lines go through Line, which
 * feeds the stream and, separately, a copy in memory, so losing one does not stop the other. The
 * header is to be written first, then the inputs as they happen, then End, after which Write does
 * nothing. Times come from Time::time at the moment of the call, so an input must be recorded
 * within the step that plays it.
 */
#include "app/Recorder.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <variant>

#include "app/Json.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "services/Prefs.h"

#ifndef EMBERKEEP_VERSION
#define EMBERKEEP_VERSION "dev"
#endif

std::string Recorder::BuildName() {
    std::string b = std::string(kSimulation) + " ";
#if defined(__clang__)
    b += "clang " __clang_version__;
#elif defined(__GNUC__)
    b += "gcc " __VERSION__;
#else
    b += "unknown compiler";
#endif
#if defined(__OPTIMIZE__)
    b += " optimised";
#else
    b += " unoptimised";
#endif
#if defined(__x86_64__)
    b += " x86_64";
#elif defined(__aarch64__)
    b += " aarch64";
#elif defined(__wasm32__)
    b += " wasm32";
#endif
    return b;
}

void Recorder::Line(const std::string& text) {
    if (out_) {
        // Flushed line by line: a run that ends badly still leaves what it played.
        errno = 0;
        *out_ << text << '\n';
        out_->flush();
        if (!*out_) {
            // errno was cleared before the write, so zero here means the stream failed without a
            // system error to name.
            const int cause = errno;
            failure_ = cause ? std::strerror(cause) : "the file refused the write";
            // Only the pointer is let go; the stream stays the caller's. With it null, failure_
            // keeps the first cause.
            out_ = nullptr;
        }
    }
    if (!keep_) return;
    // The 1 is the newline. With a limit of 100 and 90 bytes held, a line of 9 just fits; one of
    // 10 drops the whole copy.
    if (text_.size() + text.size() + 1 > keepBytes_ || Time::time > keepSeconds_) {
        Drop();
        return;
    }
    text_ += text;
    text_ += '\n';
}

void Recorder::KeepText(std::size_t bytes, double seconds) {
    keep_ = true;
    keepBytes_ = bytes;
    keepSeconds_ = seconds;
}

void Recorder::Drop() {
    keep_ = false;
    // The swap frees the buffer, which clear() would normally keep.
    std::string().swap(text_);
}

std::string Recorder::TextEndingNow() const {
    if (!keep_ || ended_ || Time::time > keepSeconds_) return {};
    ScriptAction quit;
    quit.kind = ScriptAction::Kind::Quit;
    quit.time = Time::time;
    std::string line = Script::Format(quit);
    if (text_.size() + line.size() + 1 > keepBytes_) return {};
    return text_ + line + '\n';
}

void Recorder::WriteHeader(const Header& h, const KeyValueStore& settings) {
    Line("# emberkeep recorded game");
    Line(std::string("# version ") + EMBERKEEP_VERSION);
    Line("# build " + BuildName());
    Line("# seed " + std::to_string(h.seed));
    Line("# dt " + Script::Exact(h.dt));
    Line("# language " + std::to_string(h.language));
    Line("# size " + std::to_string(h.width) + "x" + std::to_string(h.height));
    Line(std::string("# adverts ") + (h.window ? "window" : "headless"));
    // A table that verifies refuses these: a verified score is to be a player's.
    if (h.autopilot) Line("# autopilot");
    for (const auto& [key, value] : settings.All()) {
        // The install's secret stays out of recordings, which are shared
        // (bug reports, --record files); the game adds it only as it sends
        // a recording to a table.
        if (key == Prefs::clave_records) continue;
        if (const int* i = std::get_if<int>(&value))
            Line("# setting " + key + " int " + std::to_string(*i));
        else if (const float* f = std::get_if<float>(&value))
            Line("# setting " + key + " float " + Script::Exact(*f));
        else
            Line("# setting " + key + " text " + Json::Quote(std::get<std::string>(value)));
    }
}

void Recorder::Write(ScriptAction a) {
    if (ended_) return;
    a.time = Time::time;
    line_.clear();
    Script::AppendFormat(a, line_);
    Line(line_);
}

void Recorder::End() {
    if (ended_) return;
    ScriptAction quit;
    quit.kind = ScriptAction::Kind::Quit;
    // This must come before ended_ is set, or Write would return without writing the quit.
    Write(quit);
    ended_ = true;
}

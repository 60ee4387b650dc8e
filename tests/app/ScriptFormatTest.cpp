// A recording writes actions as script lines; each must read back as the
// very action written, floats to the last bit, or a replay drifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"

namespace {
// Fills only what the case names; value slots not given keep the action's defaults. Callers pass
// at most four values, the number the test compares.
ScriptAction Make(ScriptAction::Kind kind, const char* name, std::vector<float> values = {}, bool on = false,
                  int pointer = 0, const char* text = "") {
    ScriptAction a;
    a.kind = kind;
    a.time = 12.345678;
    a.name = name;
    a.on = on;
    a.pointer = pointer;
    a.text = text;
    for (std::size_t i = 0; i < values.size(); ++i) a.values[i] = values[i];
    return a;
}
}  // namespace

// Each action makes a full round trip: Format writes it as a line, Parse reads that line, and the
// two actions are compared field by field.
TEST(ScriptFormat, EveryRecordedActionReadsBackAsWritten) {
    using K = ScriptAction::Kind;
    // The values are picked to be hard to print: 0.1f and 1.0f / 3 have no exact binary form, and
    // 3e-7f is tiny. The typed text has leading, trailing and doubled spaces and a # that must all
    // survive.
    const ScriptAction cases[] = {
        Make(K::Click, "Canvas_ComoJugar/BtBack"),
        Make(K::Down, "BtFuego"),
        Make(K::Axis, "Horizontal", {0.1f}),
        Make(K::Axis, "Vertical", {-0.00068499246f}),
        Make(K::Accel, "", {3e-7f, -9.999999f, 1.0f / 3}),
        Make(K::Slider, "SliderSpeed", {7}),
        Make(K::Toggle, "toogle_invertir", {}, true),
        Make(K::Type, "mainInputField", {}, false, 0, " two  spaces # kept "),
        Make(K::Key, "Escape", {}, true),
        Make(K::Key, "F11", {}, false),
        Make(K::Pointer, "move", {1214.5f, 0.0001f}, false, 9001),
        Make(K::Pad, "RB", {}, true),
        Make(K::Stick, "", {-1, 0.33333334f, 1, -0.2f}),
        Make(K::Wheel, "", {-1}),
        Make(K::Focus, "", {}, true),
        Make(K::Screen, "", {2560, 1440}),
        Make(K::Quit, ""),
    };
    for (const ScriptAction& a : cases) {
        std::string line = Script::Format(a);
        std::vector<ScriptAction> back;
        std::string error;
        ASSERT_TRUE(Script::Parse(line + "\n", back, error)) << line << ": " << error;
        // Stops here unless exactly one action came back, so back[0] below exists.
        ASSERT_EQ(back.size(), 1u) << line;
        const ScriptAction& b = back[0];
        // The time may differ by up to a millionth; the values below must match exactly.
        EXPECT_NEAR(b.time, a.time, 1e-6) << line;
        EXPECT_EQ(b.kind, a.kind) << line;
        EXPECT_EQ(b.name, a.name) << line;
        EXPECT_EQ(b.text, a.text) << line;
        EXPECT_EQ(b.on, a.on) << line;
        EXPECT_EQ(b.pointer, a.pointer) << line;
        // Compares all four slots even for actions that use fewer, so unused ones must come back
        // at their defaults too.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.values[i], a.values[i]) << line << ", value " << i;
    }
}

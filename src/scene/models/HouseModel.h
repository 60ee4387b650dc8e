#pragma once
#include <memory>
#include <string>

#include "platform/Math.h"

struct Mesh;

// A village house in low poly: stone footing, walls, a roof with eaves, a
// door facing +z (the village centre), lit windows, and by its style a
// chimney and timber framing. It stands on y = 0; its walls fill a square of
// `width` (or a ring of that width for round huts) up to `height`, and the
// roof rises `roofHeight` above them.
class HouseModel {
public:
    enum class Roof { Gable, Hip, Cone };
    struct Style {
        Color walls, roof, trim, door;
        int sides;  // 4: square cottages; more: round huts
        float width, height, roofHeight;
        Roof roofKind;
        bool chimney;
        bool timbered;  // dark beams on the corners and across the walls
    };

    static std::shared_ptr<Mesh> Build(const Style& style, const std::string& name);

    static constexpr Color kStone{0.52f, 0.50f, 0.47f};
    static constexpr Color kWindow{1.0f, 0.84f, 0.42f};  // lamplight: houses read from afar
};

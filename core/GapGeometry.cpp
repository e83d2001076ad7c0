#include "core/GapGeometry.h"

#include "core/base/DisplayNumbers.h"
#include "core/base/Precision.h"

#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

constexpr Ext kPi = std::numbers::pi_v<long double>;

std::size_t At(int j) {
    return static_cast<std::size_t>(j);
}

std::string Number(double value) {
    return SignificantText(value, 4);
}

} // namespace

GapGeometry SlitGeometry(double width, double opening, double length) {
    GapGeometry g;
    g.shape = GapShape::Slit;
    g.width = width;
    g.opening = opening;
    g.length = length;
    return g;
}

GapGeometry TaperedSlitGeometry(double width, double inletOpening, double outletOpening,
                                double length) {
    GapGeometry g;
    g.shape = GapShape::TaperedSlit;
    g.width = width;
    g.opening = inletOpening;
    g.outletOpening = outletOpening;
    g.length = length;
    return g;
}

GapGeometry TubeGeometry(double radius, double length) {
    GapGeometry g;
    g.shape = GapShape::Tube;
    g.radius = radius;
    g.length = length;
    return g;
}

GapGeometry AnnulusGeometry(double innerRadius, double outerRadius, double length) {
    GapGeometry g;
    g.shape = GapShape::Annulus;
    g.innerRadius = innerRadius;
    g.outerRadius = outerRadius;
    g.length = length;
    return g;
}

double TaperHalfAngleDegrees(const GapGeometry& g) {
    const Ext rise = std::fabs(Ext(g.outletOpening) - g.opening);
    return Store(std::atan(rise / (2.0L * g.length)) * 180.0L / kPi);
}

const char* GapShapeName(GapShape shape) {
    switch (shape) {
    case GapShape::Slit:
        return "slit";
    case GapShape::TaperedSlit:
        return "tapered slit";
    case GapShape::Tube:
        return "tube";
    case GapShape::Annulus:
        return "annulus";
    }
    return "gap";
}

const char* GapShapeOption(GapShape shape) {
    switch (shape) {
    case GapShape::Slit:
        return "slit";
    case GapShape::TaperedSlit:
        return "tapered-slit";
    case GapShape::Tube:
        return "tube";
    case GapShape::Annulus:
        return "annulus";
    }
    return "slit";
}

std::optional<GapShape> GapShapeFromOption(std::string_view option) {
    for (const GapShape shape :
         {GapShape::Slit, GapShape::TaperedSlit, GapShape::Tube, GapShape::Annulus})
        if (option == GapShapeOption(shape))
            return shape;
    return std::nullopt;
}

bool IsRound(GapShape shape) {
    return shape == GapShape::Tube || shape == GapShape::Annulus;
}

std::optional<std::string> CheckGapGeometry(const GapGeometry& g) {
    const std::string shape = GapShapeName(g.shape);
    auto positive = [&](double value, const char* what) -> std::optional<std::string> {
        if (!(value > 0) || !std::isfinite(value))
            return "the " + shape + "'s " + what + " must be above 0 cm, not " + Number(value);
        return std::nullopt;
    };
    if (auto e = positive(g.length, "length"))
        return e;
    switch (g.shape) {
    case GapShape::Slit:
        if (auto e = positive(g.width, "width"))
            return e;
        return positive(g.opening, "opening");
    case GapShape::TaperedSlit: {
        if (auto e = positive(g.width, "width"))
            return e;
        if (auto e = positive(g.opening, "inlet opening"))
            return e;
        if (auto e = positive(g.outletOpening, "outlet opening"))
            return e;
        const double angle = TaperHalfAngleDegrees(g);
        if (angle > kMaxTaperHalfAngleDegrees)
            return "the taper's half-angle atan(|H2 - H1| / (2 L)) is " + Number(angle) +
                   " degrees; the flow is taken as fully developed at each station, which holds "
                   "up to " +
                   Number(kMaxTaperHalfAngleDegrees) +
                   " degrees: lengthen the taper or bring the openings closer";
        return std::nullopt;
    }
    case GapShape::Tube:
        return positive(g.radius, "radius");
    case GapShape::Annulus:
        if (auto e = positive(g.innerRadius, "inner radius"))
            return e;
        if (auto e = positive(g.outerRadius, "outer radius"))
            return e;
        if (!(g.innerRadius < g.outerRadius))
            return "the annulus's inner radius (" + Number(g.innerRadius) +
                   " cm) must be below its outer radius (" + Number(g.outerRadius) + " cm)";
        return std::nullopt;
    }
    return "unknown shape";
}

double GapSize(const GapGeometry& g, double z) {
    switch (g.shape) {
    case GapShape::Slit:
        return g.opening;
    case GapShape::TaperedSlit:
        return Store(Ext(g.opening) + (Ext(g.outletOpening) - g.opening) * z / g.length);
    case GapShape::Tube:
        return g.radius;
    case GapShape::Annulus:
        return Store(Ext(g.outerRadius) - g.innerRadius);
    }
    return 0;
}

void FillCrossSection(const GapGeometry& g, int layers, double z, GapCrossSection& s) {
    const std::size_t nodes = At(layers) + 1;
    s.layers = layers;
    s.coordinate.resize(nodes);
    s.area.resize(nodes);
    s.faceConductance.resize(nodes);
    s.stressSlope.resize(nodes);
    s.stressOffset.resize(nodes);

    const bool round = IsRound(g.shape);
    const double first = g.shape == GapShape::Annulus ? g.innerRadius : 0.0;
    const double size = GapSize(g, z);
    for (int j = 0; j <= layers; ++j)
        s.coordinate[At(j)] =
            j == layers ? Store(Ext(first) + size) : Store(Ext(first) + Ext(size) * j / layers);

    // Cell faces at the midpoints; the wall nodes' cells end at their walls.
    auto face = [&](int j) -> Ext { // between node j and j + 1; j = -1 and `layers` are walls
        if (j < 0)
            return s.coordinate.front();
        if (j >= layers)
            return s.coordinate.back();
        return (Ext(s.coordinate[At(j)]) + s.coordinate[At(j) + 1]) / 2.0L;
    };
    Ext total = 0;
    for (int j = 0; j <= layers; ++j) {
        const Ext lo = face(j - 1);
        const Ext hi = face(j);
        const Ext area = round ? kPi * (hi * hi - lo * lo) : Ext(g.width) * (hi - lo);
        s.area[At(j)] = Store(area);
        total += area;
        if (j < layers) {
            const Ext spacing = Ext(s.coordinate[At(j) + 1]) - s.coordinate[At(j)];
            const Ext perimeter = round ? 2.0L * kPi * hi : Ext(g.width);
            s.faceConductance[At(j)] = Store(perimeter / spacing);
        } else {
            s.faceConductance[At(j)] = 0;
        }
        const Ext x = s.coordinate[At(j)];
        switch (g.shape) {
        case GapShape::Slit:
        case GapShape::TaperedSlit:
            s.stressSlope[At(j)] = Store(x);
            s.stressOffset[At(j)] = 1.0;
            break;
        case GapShape::Tube:
            s.stressSlope[At(j)] = Store(x / 2.0L);
            s.stressOffset[At(j)] = 0.0;
            break;
        case GapShape::Annulus:
            s.stressSlope[At(j)] = Store(x / 2.0L);
            s.stressOffset[At(j)] = Store(1.0L / (2.0L * x));
            break;
        }
    }
    s.flowArea = Store(total);

    switch (g.shape) {
    case GapShape::Slit:
    case GapShape::TaperedSlit:
        s.xiLow = 0;
        s.xiHigh = size;
        s.wallPerimeter = {g.width, g.width};
        break;
    case GapShape::Tube:
        s.xiLow = s.xiHigh = 0;
        s.wallPerimeter = {0.0, Store(2.0L * kPi * g.radius)};
        break;
    case GapShape::Annulus:
        s.xiLow = Store(Ext(g.innerRadius) * g.innerRadius);
        s.xiHigh = Store(Ext(g.outerRadius) * g.outerRadius);
        s.wallPerimeter = {Store(2.0L * kPi * g.innerRadius), Store(2.0L * kPi * g.outerRadius)};
        break;
    }
}

} // namespace quorvane

// LabelColors: the system's label list, the stand-in for the workspace's fileLabels and
// fileLabelColors: entry i is the Finder's label number i. Constant data; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <limits>

namespace quorvel {

/// A colour as red, green and blue components from 0 to 1. One with a component that is not a
/// number or lies outside 0..1 cannot be shown as RGB and counts as invalid.
struct RgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    static constexpr RgbColor invalid()
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan};
    }
    bool isValid() const;
};

class LabelColors {
public:
    static constexpr int count = 8;

    /// "None", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange".
    static const QStringList& fileLabels();
    /// One colour per label, index 0 (no label) white.
    static const QList<RgbColor>& fileLabelColors();

    /// "#RRGGBB" in upper case, each component times 255 rounded half away from zero; an invalid
    /// colour gives "#FFFFFF".
    static QString hexString(const RgbColor& color);
};

} // namespace quorvel

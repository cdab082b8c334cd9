/*
 * Supplies two parallel constant lists, label names and label colours, and turns a colour into
 * "#RRGGBB" text. Both lists are indexed by label number, so their entries must stay in the same
 * order. Validity is tested before a component is converted, since rounding a NaN to an integer
 * has no defined result.
 */
#include "platform/LabelColors.h"

#include <cmath>

namespace quorvel {

namespace {

constexpr RgbColor fromBytes(int red, int green, int blue)
{
    return {red / 255.0, green / 255.0, blue / 255.0};
}

bool isUnitComponent(double c)
{
    return std::isfinite(c) && c >= 0.0 && c <= 1.0;
}

QString hexByte(double component)
{
    // Padding keeps small values at two digits: 0.02 * 255 = 5.1 rounds to 5 and gives "05", not
    // "5".
    return QString::number(std::lround(component * 255.0), 16).rightJustified(2, u'0').toUpper();
}

} // namespace

bool RgbColor::isValid() const
{
    return isUnitComponent(red) && isUnitComponent(green) && isUnitComponent(blue);
}

const QStringList& LabelColors::fileLabels()
{
    static const QStringList labels{
        QStringLiteral("None"), QStringLiteral("Gray"), QStringLiteral("Green"), QStringLiteral("Purple"),
        QStringLiteral("Blue"), QStringLiteral("Yellow"), QStringLiteral("Red"), QStringLiteral("Orange"),
    };
    return labels;
}

const QList<RgbColor>& LabelColors::fileLabelColors()
{
    static const QList<RgbColor> colors{
        fromBytes(0xFF, 0xFF, 0xFF), // none
        fromBytes(0x8E, 0x8E, 0x93), // gray
        fromBytes(0x34, 0xC7, 0x59), // green
        fromBytes(0xAF, 0x52, 0xDE), // purple
        fromBytes(0x00, 0x7A, 0xFF), // blue
        fromBytes(0xFF, 0xCC, 0x00), // yellow
        fromBytes(0xFF, 0x3B, 0x30), // red
        fromBytes(0xFF, 0x95, 0x00), // orange
    };
    return colors;
}

QString LabelColors::hexString(const RgbColor& color)
{
    if (!color.isValid())
        return QStringLiteral("#FFFFFF");
    return u'#' + hexByte(color.red) + hexByte(color.green) + hexByte(color.blue);
}

} // namespace quorvel

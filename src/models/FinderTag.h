// FinderTag: a Finder tag, its name and the colour it carries (none for a tag without one). Value
// type; any thread. The attribute views hold a file's tags as a std::unordered_set<FinderTag>.
#pragma once

#include "models/Color.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

struct FinderTag {
    QString name;
    std::optional<Color> color;

    /// Names equal, and colours both none or both present and equal (by hex).
    friend bool operator==(const FinderTag&, const FinderTag&) = default;
};

/// Combines the name, a presence mark (1 with a colour, 0 without), then the colour's hex.
inline size_t qHash(const FinderTag& tag, size_t seed = 0) noexcept
{
    return tag.color ? qHashMulti(seed, tag.name, 1, tag.color->hex) : qHashMulti(seed, tag.name, 0);
}

} // namespace quorvel

template <>
struct std::hash<quorvel::FinderTag> {
    size_t operator()(const quorvel::FinderTag& tag) const noexcept { return quorvel::qHash(tag); }
};

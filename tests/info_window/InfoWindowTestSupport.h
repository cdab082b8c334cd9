// Helpers shared by the Info Window tests: boxed events for folding a reducer by hand, and the
// FinderInfo bytes a test writes onto a file. Test thread only.
#pragma once

#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel::test {

using Event = std::shared_ptr<const StoreEvent>;

/// A window event, boxed as the store boxes what it fires.
template <class E> Event own(E event)
{
    return std::make_shared<const BoxedEvent<InfoWindowEvent>>(InfoWindowEvent { std::move(event) });
}

/// Any other store event (the global ones), boxed.
template <class E> Event global(E event)
{
    return std::make_shared<const BoxedEvent<E>>(std::move(event));
}

/// The reducer as a fold: each event applied to the state the last one gave.
inline std::shared_ptr<const InfoWindowState> fold(
    std::shared_ptr<const InfoWindowState> start, const std::vector<Event>& events)
{
    std::shared_ptr<const StoreState> state = std::move(start);
    for (const auto& e : events)
        state = state->reduce(*e);
    return std::dynamic_pointer_cast<const InfoWindowState>(state);
}

/// Finder flags as the FinderInfo word at bytes 8-9 holds them.
enum FinderFlag : std::uint16_t {
    invisibleFlag = 0x4000,
    nameLockedFlag = 0x1000,
    stationeryFlag = 0x0800,
    extensionHiddenFlag = 0x0010,
};

/// 32 bytes: type and creator codes (8 bytes, or empty for none), then the flags word, big-endian.
inline QByteArray finderInfo(const QByteArray& typeCreator, std::uint16_t flags)
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, qMin<qsizetype>(typeCreator.size(), 8), typeCreator.left(8));
    bytes[8] = char(flags >> 8);
    bytes[9] = char(flags & 0xff);
    return bytes;
}

inline constexpr const char* finderInfoName = "user.com.apple.FinderInfo";

} // namespace quorvel::test

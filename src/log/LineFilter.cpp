/*
 * Turns each message into one bounded, readable line and holds back the flood from a call site
 * that logs too often. pass() looks up the burst for the line's site and level, and either counts
 * the line or escapes and forwards it; report() and the end of a quiet spell turn the counts into
 * summary lines. Nothing here locks, so the caller must let in one thread at a time.
 */
#include "log/LineFilter.h"

#include <spdlog/fmt/fmt.h>

namespace quorvel::AppLog {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when there is none.
std::size_t utf8Length(std::string_view text)
{
    // The text must not be empty, since the first byte is read without a test.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    // Bounds for the second byte alone; later bytes may be 80 to BF. After E0 or F0 the raised low
    // refuses overlong forms, and after F4 the lowered high refuses values above U+10FFFF. For ED
    // A0 80, high is 9F, so A0 fails and the result is 0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace

std::string escapedMessage(std::string_view text, std::size_t limit)
{
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        std::size_t taken = utf8Length(text.substr(at));
        char escape[8];
        std::string_view piece;
        if (taken == 1 && (c < 0x20 || c == 0x7F)) {
            if (c == '\n')
                piece = "\\n";
            else if (c == '\r')
                piece = "\\r";
            else if (c == '\t')
                piece = "\\t";
            else
                piece = std::string_view(escape, fmt::format_to_n(escape, sizeof escape, "\\x{:02X}", c).size);
        } else if (taken == 0) {
            // Takes one byte only, so reading resumes at the next: C3 followed by "A" gives \xC3
            // and then A.
            taken = 1;
            piece = std::string_view(escape, fmt::format_to_n(escape, sizeof escape, "\\x{:02X}", c).size);
        } else {
            piece = text.substr(at, taken);
        }
        // The limit counts escaped bytes, and a piece goes in whole or not at all, so no character
        // or escape is split. "abc" and a newline with a limit of 4 give "abc" and a note of 1
        // more byte; the note itself comes on top of the limit.
        if (out.size() + piece.size() > limit)
            return out + fmt::format("… ({} more bytes)", text.size() - at);
        out += piece;
        at += taken;
    }
    return out;
}

LineFilter::LineFilter(std::size_t shownPerBurst, std::chrono::milliseconds quiet)
    : m_shownPerBurst(shownPerBurst)
    , m_quiet(quiet)
{
}

void LineFilter::pass(const spdlog::details::log_msg& msg, const Forward& forward)
{
    if (m_loggerName.empty())
        m_loggerName.assign(msg.logger_name.data(), msg.logger_name.size());
    if (msg.source.filename) {
        // The text is not part of the key, so different messages from one site and level count as
        // repeats. Lines without a call site skip the counting.
        const Key key { { msg.source.filename, msg.source.line }, static_cast<int>(msg.level) };
        auto [found, made] = m_bursts.try_emplace(key, Burst { msg.source, msg.level, msg.time });
        Burst& burst = found->second;
        // Measured from the site's last line, shown or counted, so a steady stream does not start
        // a new burst. The old count goes out before the new line, which keeps the order.
        if (!made && msg.time - burst.last >= m_quiet) {
            reportOne(burst, m_loggerName, forward);
            burst.shown = burst.counted = 0;
        }
        burst.last = msg.time;
        // With 3 shown per burst, ten quick lines give three lines and a count of 7.
        if (burst.shown >= m_shownPerBurst) {
            ++burst.counted;
            return;
        }
        ++burst.shown;
        // Sites that have been quiet for long are forgotten, so the table stays small.
        if (made && m_bursts.size() > 512)
            std::erase_if(m_bursts, [&](const auto& entry) {
                // An entry with a count is kept, or its summary would be lost.
                return entry.second.counted == 0 && msg.time - entry.second.last >= m_quiet;
            });
    }
    // The payload set below only points into this string, which must live until forward returns.
    const std::string text = escapedMessage(std::string_view(msg.payload.data(), msg.payload.size()));
    spdlog::details::log_msg cleaned = msg;
    cleaned.payload = spdlog::string_view_t(text.data(), text.size());
    forward(cleaned);
}

void LineFilter::report(const Forward& forward, bool ended)
{
    for (auto& [key, burst] : m_bursts) {
        reportOne(burst, m_loggerName, forward);
        // Cleared so that the next report does not give the same lines again; `shown` stays, so
        // the site remains held back unless the table is cleared.
        burst.counted = 0;
    }
    if (ended)
        m_bursts.clear();
}

void LineFilter::reportOne(const Burst& burst, std::string_view loggerName, const Forward& forward) const
{
    if (burst.counted == 0)
        return;
    const std::string text
        = burst.counted == 1 ? std::string("… repeated once") : fmt::format("… repeated {} times", burst.counted);
    // Carries the site and level of the counted lines, so the sinks' levels treat it as they
    // treated those.
    spdlog::details::log_msg summary(burst.site, spdlog::string_view_t(loggerName.data(), loggerName.size()),
        burst.level, spdlog::string_view_t(text.data(), text.size()));
    forward(summary);
}

} // namespace quorvel::AppLog

#pragma once

#include "FilterReason.h"
#include "FilterVerdict.h"

#include "Models/JsonCoding.h"

#include <QList>

namespace zoradur {

// How the filter reached one verdict: every rule the decision met, in the order it met them,
// each with the verdict it stood for and why, and which of them decided. Travels as JSON in
// the flow's event to the app, which shows the deciding reason and the others.
struct DecisionTrace
{
    struct Match
    {
        FilterVerdict verdict = FilterVerdict::allow;
        FilterReason reason;

        bool operator==(const Match &) const = default;
    };

    // Collects the matches of one decision while it runs; used by one thread, then finished.
    class Builder
    {
    public:
        Builder() { m_matches.reserve(6); }

        // Appends a match; the first match passed here is the decision.
        void decide(FilterVerdict verdict, FilterReason reason);
        // Appends a match that does not decide.
        void consider(FilterVerdict verdict, FilterReason reason);

        // The trace of the matches, decided by the first match passed to decide(), else by
        // the first match. A builder without a match is a programming error.
        [[nodiscard]] DecisionTrace finish() const;

        const QList<Match> &matches() const { return m_matches; }
        std::optional<qsizetype> decided() const { return m_decided; }

    private:
        QList<Match> m_matches;
        std::optional<qsizetype> m_decided;
    };

    // Never empty.
    QList<Match> matches;
    // The index of the deciding match.
    qsizetype decided = 0;

    DecisionTrace() = default;
    // `decided` must be an index of `matches`.
    DecisionTrace(QList<Match> matches, qsizetype decided);
    // A trace of one deciding match.
    DecisionTrace(FilterVerdict verdict, FilterReason reason);

    const Match &decision() const { return matches.at(decided); }
    FilterVerdict verdict() const { return decision().verdict; }
    // Every match but the deciding one, in trace order.
    [[nodiscard]] QList<Match> others() const;

    bool operator==(const DecisionTrace &) const = default;
};

namespace json {

// {"rule": the reason's word, "verdict", and the payload's keys}. Dates take the form of the
// document around the match.
template<>
struct Codec<DecisionTrace::Match>
{
    static QJsonValue encode(Encoder &encoder, const DecisionTrace::Match &match);
    static bool decode(Decoder &decoder, const QJsonValue &value, DecisionTrace::Match &out);
};

// {"verdict", "decided", "matched"}. Decoding refuses a trace whose deciding index or verdict
// does not fit its matches, so a decoded trace always holds.
template<>
struct Codec<DecisionTrace>
{
    static QJsonValue encode(Encoder &encoder, const DecisionTrace &trace);
    static bool decode(Decoder &decoder, const QJsonValue &value, DecisionTrace &out);
};

} // namespace json

} // namespace zoradur

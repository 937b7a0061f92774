#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace zoradur {

// The failure side of a Result: a full sentence the user can read.
struct Error
{
    QString message;

    bool operator==(const Error &) const = default;
};

// An operation's outcome: its value, or the user-facing reason it failed.
template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Error error)
        : m_state(std::in_place_index<1>, std::move(error))
    {
    }

    static Result failure(QString message) { return Result(Error{std::move(message)}); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Error &error() const { return std::get<1>(m_state); }
    const QString &message() const { return error().message; }

    std::optional<T> toOptional() const &
    {
        return ok() ? std::optional<T>(value()) : std::nullopt;
    }

    bool operator==(const Result &) const = default;

private:
    std::variant<T, Error> m_state;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
    {
    }

    static Result success() { return {}; }
    static Result failure(QString message) { return Result(Error{std::move(message)}); }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }
    const QString &message() const { return m_error->message; }

    bool operator==(const Result &) const = default;

private:
    std::optional<Error> m_error;
};

} // namespace zoradur

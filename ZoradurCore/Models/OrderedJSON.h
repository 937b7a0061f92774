#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

// A JSON document that keeps what QJsonDocument throws away: the members of every object in
// the order they were written (repeated keys included) and every number as the text that was
// read. Use it to edit another program's configuration file so that everything left untouched
// comes back out as it went in; use QJsonDocument for our own files.
class OrderedJSON
{
public:
    struct Member;
    struct ParseError;
    class MemberSlot;

    using Array = QList<OrderedJSON>;
    using Object = QList<Member>;

    // `bool` cannot be an enumerator in C++, so that case is `boolean`.
    enum class Kind { boolean, number, string, array, object, null };

    // The null value.
    OrderedJSON() = default;

    static OrderedJSON boolean(bool value);
    // The text is kept as given and printed unchanged: "1.50" stays "1.50".
    static OrderedJSON number(QString text);
    static OrderedJSON string(QString text);
    static OrderedJSON array(Array elements);
    static OrderedJSON object(Object members);
    static OrderedJSON null() { return {}; }

    // Parses one value, optionally surrounded by space, tab, line feed or carriage return.
    // Failures carry the offset in the UTF-8 bytes at which the input went wrong.
    [[nodiscard]] static std::variant<OrderedJSON, ParseError> parse(QByteArrayView utf8);
    [[nodiscard]] static std::variant<OrderedJSON, ParseError> parse(QStringView text);

    // UTF-8, two-space indentation, one member or element per line, ending in a line feed.
    [[nodiscard]] QByteArray serialized() const;

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isObject() const { return kind() == Kind::object; }

    // The payload of the value's own kind; empty or null for any other kind.
    std::optional<bool> boolValue() const;
    const QString *numberText() const;
    const QString *stringValue() const { return std::get_if<QString>(&m_value); }
    const Array *elements() const { return std::get_if<Array>(&m_value); }
    Array *elements() { return std::get_if<Array>(&m_value); }
    const Object *members() const { return std::get_if<Object>(&m_value); }
    Object *members() { return std::get_if<Object>(&m_value); }

    // The value of the first member with the key; nothing when this is not an object or no
    // member has the key.
    std::optional<OrderedJSON> member(QStringView key) const;
    // Replaces the value of the first member with the key in place, appends a member when
    // there is none, or, given no value, removes that first member. Later members with the
    // same key are never touched. Does nothing when this is not an object.
    void setMember(QStringView key, std::optional<OrderedJSON> value);

    std::optional<OrderedJSON> operator[](QStringView key) const { return member(key); }
    MemberSlot operator[](QString key);

    // Same kind and equal payloads, members and elements in order; numbers compare by their
    // text (1.0 is not 1); texts compare under Unicode canonical equivalence.
    friend bool operator==(const OrderedJSON &a, const OrderedJSON &b);

private:
    struct Number
    {
        QString text;
    };
    struct Null
    { };

    // Alternatives in the order of Kind.
    std::variant<bool, Number, QString, Array, Object, Null> m_value = Null {};
};

struct OrderedJSON::Member
{
    QString key;
    OrderedJSON value;

    friend bool operator==(const Member &a, const Member &b);
};

struct OrderedJSON::ParseError
{
    // Byte offset in the UTF-8 input.
    qsizetype offset = 0;

    bool operator==(const ParseError &) const = default;
};

// What `document[key]` gives on a mutable document: reading it reads the member, assigning
// it goes through setMember (assigning std::nullopt removes the member).
class OrderedJSON::MemberSlot
{
public:
    MemberSlot(OrderedJSON &owner, QString key)
        : m_owner(owner)
        , m_key(std::move(key))
    { }

    std::optional<OrderedJSON> value() const { return m_owner.member(m_key); }
    operator std::optional<OrderedJSON>() const { return value(); }

    MemberSlot &operator=(std::optional<OrderedJSON> value)
    {
        m_owner.setMember(m_key, std::move(value));
        return *this;
    }
    MemberSlot &operator=(const MemberSlot &other) { return *this = other.value(); }

    // Edits the member in place: `edit` gets a copy of the member (or nothing) and whatever
    // it leaves there is written back, so clearing it removes the member.
    template<typename Edit>
    void modify(Edit &&edit)
    {
        std::optional<OrderedJSON> current = value();
        edit(current);
        m_owner.setMember(m_key, std::move(current));
    }

private:
    OrderedJSON &m_owner;
    QString m_key;
};

inline OrderedJSON::MemberSlot OrderedJSON::operator[](QString key)
{
    return MemberSlot(*this, std::move(key));
}

} // namespace zoradur

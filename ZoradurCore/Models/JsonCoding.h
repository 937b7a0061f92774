#pragma once

#include "Date.h"
#include "RawValue.h"
#include "Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

// JSON coding of value records. A record lists its fields once, in declaration order:
//
//   template<typename Self, typename Visit>
//   static void jsonFields(Self &self, Visit &visit)
//   {
//       visit(u"id", self.id);
//       visit(u"expires", self.expires);  // std::optional: written only when present
//   }
//
// From that list the coder derives encoding, decoding and the set of known keys. A field of
// type std::optional is left out when absent and reads a missing key or null as absent;
// any other field is always written and required. A record that codes differently
// specialises json::Codec instead.
namespace zoradur::json {

struct Context
{
    DateCoding dates = DateCoding::secondsSinceReference;
};

class Decoder;
class Encoder;

template<typename T, typename = void>
struct Codec;

template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

struct FieldProbe
{
    template<typename F>
    void operator()(QStringView, F &)
    {
    }
};

template<typename T>
concept Record = requires(T &record, FieldProbe &probe) { T::jsonFields(record, probe); };

// Reads JSON values into typed fields, remembering where the first failure happened.
class Decoder
{
public:
    explicit Decoder(Context context = {})
        : m_context(context)
    {
    }

    const Context &context() const { return m_context; }

    template<typename T>
    bool read(const QJsonValue &value, T &out)
    {
        return Codec<T>::decode(*this, value, out);
    }

    // Reads one member of an object into a field, honouring the optional/required rule.
    template<typename T>
    bool readMember(const QJsonObject &object, QStringView key, T &out)
    {
        const QJsonValue value = object.value(key);
        PathGuard guard(*this, key);
        if constexpr (IsOptional<T>::value) {
            if (value.isUndefined() || value.isNull()) {
                out.reset();
                return true;
            }
            typename T::value_type inner{};
            if (!read(value, inner))
                return false;
            out = std::move(inner);
            return true;
        } else {
            if (value.isUndefined() || value.isNull())
                return fail(QStringLiteral("is missing"));
            return read(value, out);
        }
    }

    // Records the failure at the current path; always returns false.
    bool fail(const QString &reason);
    bool failed() const { return m_failed; }
    // "The value at “rules.Work” is not a Boolean." or similar.
    QString errorText() const;

    // Components are kept as given and made text only when a failure names them: a key that
    // outlives the guard (a field's name) as a view, any other as a copy, an index as a number.
    void enter(QString component) { m_path.append(Component(std::move(component))); }
    void enter(QStringView component) { m_path.append(Component(component)); }
    void enter(qsizetype index) { m_path.append(Component(index)); }
    void leave() { m_path.removeLast(); }

    class PathGuard
    {
    public:
        PathGuard(Decoder &decoder, QStringView component)
            : m_decoder(decoder)
        {
            m_decoder.enter(component);
        }
        PathGuard(Decoder &decoder, QString component)
            : m_decoder(decoder)
        {
            m_decoder.enter(std::move(component));
        }
        PathGuard(Decoder &decoder, qsizetype index)
            : m_decoder(decoder)
        {
            m_decoder.enter(index);
        }
        ~PathGuard() { m_decoder.leave(); }
        PathGuard(const PathGuard &) = delete;
        PathGuard &operator=(const PathGuard &) = delete;

    private:
        Decoder &m_decoder;
    };

private:
    using Component = std::variant<QStringView, QString, qsizetype>;

    Context m_context;
    QList<Component> m_path;
    bool m_failed = false;
    QString m_error;
};

// Writes typed values as JSON; the only failure is a real that JSON cannot hold.
class Encoder
{
public:
    explicit Encoder(Context context = {})
        : m_context(context)
    {
    }

    const Context &context() const { return m_context; }

    template<typename T>
    QJsonValue write(const T &value)
    {
        return Codec<T>::encode(*this, value);
    }

    template<typename T>
    void writeMember(QJsonObject &object, QStringView key, const T &value)
    {
        if constexpr (IsOptional<T>::value) {
            if (value)
                object.insert(key, write(*value));
        } else {
            object.insert(key, write(value));
        }
    }

    void fail(const QString &reason)
    {
        if (!m_failed) {
            m_failed = true;
            m_error = reason;
        }
    }
    bool failed() const { return m_failed; }
    const QString &errorText() const { return m_error; }

private:
    Context m_context;
    bool m_failed = false;
    QString m_error;
};

// Primitive codecs.

template<>
struct Codec<bool>
{
    static QJsonValue encode(Encoder &, bool value) { return value; }
    static bool decode(Decoder &decoder, const QJsonValue &value, bool &out);
};

template<>
struct Codec<qint64>
{
    static QJsonValue encode(Encoder &, qint64 value) { return value; }
    static bool decode(Decoder &decoder, const QJsonValue &value, qint64 &out);
};

template<>
struct Codec<qint32>
{
    static QJsonValue encode(Encoder &, qint32 value) { return value; }
    static bool decode(Decoder &decoder, const QJsonValue &value, qint32 &out);
};

template<>
struct Codec<quint32>
{
    static QJsonValue encode(Encoder &, quint32 value) { return qint64(value); }
    static bool decode(Decoder &decoder, const QJsonValue &value, quint32 &out);
};

template<>
struct Codec<quint64>
{
    static QJsonValue encode(Encoder &encoder, quint64 value);
    static bool decode(Decoder &decoder, const QJsonValue &value, quint64 &out);
};

template<>
struct Codec<double>
{
    static QJsonValue encode(Encoder &encoder, double value);
    static bool decode(Decoder &decoder, const QJsonValue &value, double &out);
};

template<>
struct Codec<QString>
{
    static QJsonValue encode(Encoder &, const QString &value) { return value; }
    static bool decode(Decoder &decoder, const QJsonValue &value, QString &out);
};

// UUIDs are written as 36 upper-case characters and read in either case.
template<>
struct Codec<QUuid>
{
    static QJsonValue encode(Encoder &encoder, const QUuid &value);
    static bool decode(Decoder &decoder, const QJsonValue &value, QUuid &out);
};

template<>
struct Codec<Date>
{
    static QJsonValue encode(Encoder &encoder, Date value);
    static bool decode(Decoder &decoder, const QJsonValue &value, Date &out);
};

// Any JSON value, kept as it is.
template<>
struct Codec<QJsonValue>
{
    static QJsonValue encode(Encoder &, const QJsonValue &value) { return value; }
    static bool decode(Decoder &, const QJsonValue &value, QJsonValue &out)
    {
        out = value;
        return true;
    }
};

template<HasRawValues E>
struct Codec<E>
{
    // Tells the byte writer it may write the text itself.
    using RawValueCodec = void;

    static QJsonValue encode(Encoder &, E value) { return rawValue(value); }
    static bool decode(Decoder &decoder, const QJsonValue &value, E &out)
    {
        if (!value.isString())
            return decoder.fail(QStringLiteral("is not a text"));
        const auto parsed = fromRawValue<E>(value.toString());
        if (!parsed)
            return decoder.fail(QStringLiteral("is not one of the known values"));
        out = *parsed;
        return true;
    }
};

template<typename T>
struct Codec<QList<T>>
{
    static QJsonValue encode(Encoder &encoder, const QList<T> &list)
    {
        QJsonArray array;
        for (const T &element : list)
            array.append(encoder.write(element));
        return array;
    }
    static bool decode(Decoder &decoder, const QJsonValue &value, QList<T> &out)
    {
        if (!value.isArray())
            return decoder.fail(QStringLiteral("is not a list"));
        const QJsonArray array = value.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            Decoder::PathGuard guard(decoder, i);
            T element{};
            if (!decoder.read(array.at(i), element))
                return false;
            result.append(std::move(element));
        }
        out = std::move(result);
        return true;
    }
};

template<typename T>
struct Codec<QMap<QString, T>>
{
    static QJsonValue encode(Encoder &encoder, const QMap<QString, T> &map)
    {
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), encoder.write(it.value()));
        return object;
    }
    static bool decode(Decoder &decoder, const QJsonValue &value, QMap<QString, T> &out)
    {
        if (!value.isObject())
            return decoder.fail(QStringLiteral("is not an object"));
        const QJsonObject object = value.toObject();
        QMap<QString, T> result;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            Decoder::PathGuard guard(decoder, it.key());
            T element{};
            if (!decoder.read(it.value(), element))
                return false;
            result.insert(it.key(), std::move(element));
        }
        out = std::move(result);
        return true;
    }
};

template<Record T>
struct Codec<T>
{
    // Tells the byte writer it may write the fields itself.
    using FieldCodec = void;

    static QJsonValue encode(Encoder &encoder, const T &record)
    {
        QJsonObject object;
        auto visit = [&](QStringView key, const auto &field) {
            encoder.writeMember(object, key, field);
        };
        T::jsonFields(record, visit);
        return object;
    }
    static bool decode(Decoder &decoder, const QJsonValue &value, T &out)
    {
        if (!value.isObject())
            return decoder.fail(QStringLiteral("is not an object"));
        const QJsonObject object = value.toObject();
        T result{};
        bool ok = true;
        auto visit = [&](QStringView key, auto &field) {
            if (ok)
                ok = decoder.readMember(object, key, field);
        };
        T::jsonFields(result, visit);
        if (!ok)
            return false;
        out = std::move(result);
        return true;
    }
};

// The member names a record writes, in declaration order.
template<Record T>
QStringList fieldNames()
{
    QStringList names;
    T probe{};
    auto visit = [&](QStringView key, auto &) { names.append(key.toString()); };
    T::jsonFields(probe, visit);
    return names;
}

template<typename T>
Result<QJsonValue> encode(const T &value, Context context = {})
{
    Encoder encoder(context);
    QJsonValue json = encoder.write(value);
    if (encoder.failed())
        return Result<QJsonValue>::failure(encoder.errorText());
    return json;
}

template<typename T>
Result<T> decode(const QJsonValue &value, Context context = {})
{
    Decoder decoder(context);
    T result{};
    if (!decoder.read(value, result))
        return Result<T>::failure(decoder.errorText());
    return result;
}

// Parses a whole document; the failure text names the parser's complaint or the field.
QJsonValue parseDocument(const QByteArray &bytes, QString *error);

template<typename T>
Result<T> decodeBytes(const QByteArray &bytes, Context context = {})
{
    QString error;
    const QJsonValue value = parseDocument(bytes, &error);
    if (!error.isEmpty())
        return Result<T>::failure(error);
    return decode<T>(value, context);
}

// Compact bytes of an object or array (other values are wrapped by no JSON writer here).
QByteArray compactBytes(const QJsonValue &value);

// Writes the compact bytes Qt's writer would give for the same value, without building the
// value first: lists, maps and records are written as they are visited (a record's members
// in Qt's sorted key order); every other value goes through its codec and is written from
// the JSON value that gives. Large stored lists (the diagnostic samples) spend most of their
// coding time building and walking the intermediate value otherwise.
namespace bytes {

// A JSON value as Qt's compact writer writes it (object members sorted, undefined as null).
void append(QByteArray &out, const QJsonValue &value);
// A quoted, escaped text as Qt's writer escapes it.
void appendText(QByteArray &out, QStringView text);

template<typename T>
struct IsList : std::false_type
{
};
template<typename T>
struct IsList<QList<T>> : std::true_type
{
};
template<typename T>
struct IsTextMap : std::false_type
{
};
template<typename T>
struct IsTextMap<QMap<QString, T>> : std::true_type
{
};
template<typename T>
concept FieldRecord = Record<T> && requires { typename Codec<T>::FieldCodec; };
template<typename T>
concept Streamed = IsList<T>::value || IsTextMap<T>::value || FieldRecord<T>;
template<typename T>
concept RawValueText = HasRawValues<T> && requires { typename Codec<T>::RawValueCodec; };
// The values whose codecs above are simple enough to write directly.
template<typename T>
concept Direct = std::is_same_v<T, bool> || std::is_same_v<T, qint32>
    || std::is_same_v<T, qint64> || std::is_same_v<T, quint32> || std::is_same_v<T, quint64>
    || std::is_same_v<T, double> || std::is_same_v<T, QString> || RawValueText<T>;

void appendReal(Encoder &encoder, QByteArray &out, double value);
void appendWhole(QByteArray &out, qint64 value);

// The positions of a record's fields in the order Qt's objects keep their keys.
template<FieldRecord T>
const std::vector<int> &sortedFields()
{
    static const std::vector<int> order = [] {
        const QStringList names = fieldNames<T>();
        std::vector<int> positions(std::size_t(names.size()));
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] = int(i);
        std::stable_sort(positions.begin(), positions.end(),
                         [&names](int a, int b) { return names[a] < names[b]; });
        return positions;
    }();
    return order;
}

template<typename T>
void write(Encoder &encoder, QByteArray &out, const T &value);

// One member; false when nothing was written (an absent optional, an undefined value).
template<typename T>
bool writeMember(Encoder &encoder, QByteArray &out, QStringView key, const T &value, bool first)
{
    if constexpr (IsOptional<T>::value) {
        if (!value)
            return false;
        return writeMember(encoder, out, key, *value, first);
    } else if constexpr (Streamed<T> || Direct<T>) {
        if (!first)
            out += ',';
        appendText(out, key);
        out += ':';
        write(encoder, out, value);
        return true;
    } else {
        const QJsonValue json = encoder.write(value);
        // Qt's objects drop a member set to undefined.
        if (json.isUndefined())
            return false;
        if (!first)
            out += ',';
        appendText(out, key);
        out += ':';
        append(out, json);
        return true;
    }
}

template<typename T>
void write(Encoder &encoder, QByteArray &out, const T &value)
{
    if constexpr (IsList<T>::value) {
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first)
                out += ',';
            first = false;
            write(encoder, out, element);
        }
        out += ']';
    } else if constexpr (IsTextMap<T>::value) {
        // A map's keys are already in the order Qt keeps them.
        out += '{';
        bool first = true;
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            if (writeMember(encoder, out, it.key(), it.value(), first))
                first = false;
        }
        out += '}';
    } else if constexpr (FieldRecord<T>) {
        out += '{';
        bool first = true;
        // Visiting the fields once for each position keeps their types without erasing
        // them; records have a few dozen fields at most.
        for (const int wanted : sortedFields<T>()) {
            int position = 0;
            auto visit = [&](QStringView key, const auto &field) {
                if (position++ == wanted && writeMember(encoder, out, key, field, first))
                    first = false;
            };
            T::jsonFields(value, visit);
        }
        out += '}';
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, qint32> || std::is_same_v<T, qint64>
                         || std::is_same_v<T, quint32>) {
        appendWhole(out, qint64(value));
    } else if constexpr (std::is_same_v<T, quint64>) {
        // Counts past the largest integer are kept as reals, as their codec keeps them.
        if (value <= quint64(std::numeric_limits<qint64>::max()))
            appendWhole(out, qint64(value));
        else
            appendReal(encoder, out, double(value));
    } else if constexpr (std::is_same_v<T, double>) {
        appendReal(encoder, out, value);
    } else if constexpr (std::is_same_v<T, QString>) {
        appendText(out, value);
    } else if constexpr (RawValueText<T>) {
        for (const auto &[candidate, text] : RawValues<T>::table) {
            if (candidate == value) {
                appendText(out, QStringView(text));
                return;
            }
        }
        out += "\"\"";
    } else {
        append(out, encoder.write(value));
    }
}

} // namespace bytes

template<typename T>
Result<QByteArray> encodeBytes(const T &value, Context context = {})
{
    if constexpr (bytes::Streamed<T>) {
        Encoder encoder(context);
        QByteArray out;
        bytes::write(encoder, out, value);
        if (encoder.failed())
            return Result<QByteArray>::failure(encoder.errorText());
        return out;
    } else {
        const Result<QJsonValue> json = encode(value, context);
        if (!json)
            return Result<QByteArray>::failure(json.message());
        return compactBytes(*json);
    }
}

} // namespace zoradur::json

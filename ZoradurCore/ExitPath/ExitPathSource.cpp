#include "ExitPathSource.h"

#include "FilterModel/AddressRange.h"
#include "Models/QueuedResult.h"
#include "Platform/Clock.h"
#include "Platform/ExitPathReader.h"
#include "Platform/HttpFetch.h"

#include <QCoreApplication>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A trace answer is a few lines of key=value pairs.
constexpr qint64 answerLimit = 64 * 1024;
constexpr int stallMilliseconds = 5000;

QString noAddress()
{
    return QCoreApplication::translate("ExitPath",
                                       "Cloudflare didn't say which address it saw. Try again "
                                       "later.");
}

} // namespace

ExitPathSource::ExitPathSource(const ExitPathReader &reader, HttpFetch &fetch, const Clock &clock,
                               QObject *parent)
    : QObject(parent)
    , m_reader(reader)
    , m_fetch(fetch)
    , m_clock(clock)
{ }

ExitPathSource::~ExitPathSource()
{
    // The jobs post their answers here; none may outlive this object.
    m_readings.drain();
    m_lookups.drain();
}

void ExitPathSource::read(bool publicLookup, bool listPorts, QObject *context,
                          std::function<void(ExitPath)> done)
{
    runQueued(
        m_readings, this, context,
        [this, publicLookup, listPorts] {
            ExitPath exit = m_reader.read(listPorts);
            exit.date = m_clock.now();
            if (publicLookup && exit.interface)
                exit.publicAddress = lookUpPublicAddress(m_fetch, m_clock).toOptional();
            return exit;
        },
        std::move(done));
}

void ExitPathSource::fetchPublicAddress(QObject *context,
                                        std::function<void(Result<ExitPath::PublicAddress>)> done)
{
    runQueued(m_lookups, this, context, [this] { return lookUpPublicAddress(m_fetch, m_clock); },
              std::move(done));
}

QUrl ExitPathSource::traceURL()
{
    return QUrl(u"https://one.one.one.one/cdn-cgi/trace"_s);
}

std::optional<QString> ExitPathSource::parseTraceAddress(const QString &answer)
{
    for (const QString &line : answer.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u"ip="_s))
            continue;
        QStringView value = QStringView(line).sliced(3);
        while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
            value = value.sliced(1);
        while (!value.isEmpty() && (value.back() == u' ' || value.back() == u'\t'))
            value.chop(1);
        if (!AddressRange::addressBytes(value))
            return std::nullopt;
        return value.toString();
    }
    return std::nullopt;
}

Result<ExitPath::PublicAddress> ExitPathSource::lookUpPublicAddress(HttpFetch &fetch,
                                                                    const Clock &clock)
{
    HttpRequest request;
    request.url = traceURL();
    request.timeoutMilliseconds = stallMilliseconds;
    request.maximumBytes = answerLimit;
    const std::variant<HttpResponse, HttpFetchError> answer = fetch.get(request);
    if (const auto *failure = std::get_if<HttpFetchError>(&answer))
        return Result<ExitPath::PublicAddress>::failure(failure->message);
    const HttpResponse &response = std::get<HttpResponse>(answer);
    if (response.status != 200)
        return Result<ExitPath::PublicAddress>::failure(noAddress());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const std::optional<QString> address = parseTraceAddress(decoder.decode(response.body));
    if (!address)
        return Result<ExitPath::PublicAddress>::failure(noAddress());
    // The country comes from the address table that ships with the app, never from the
    // answer; until that table is there, no country is named.
    return ExitPath::PublicAddress{*address, std::nullopt, clock.now()};
}

} // namespace zoradur

#include "ProtectionUpdater.h"

#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Models/StoredJSON.h"
#include "Platform/HttpFetch.h"
#include "Protection/BlocklistSubscription.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr qint64 megabyte = 1'048'576;
constexpr qsizetype webPageProbeBytes = 2'048;
// Lists of this many entries or more may skip a tenth of their lines; smaller ones a fixed
// number, so that a short list with a long header is not refused.
constexpr qint64 skippedShareFrom = 10'000;
constexpr qint64 skippedAllowance = 1'000;
// Below this a subscription may shrink freely: a small personal list changes a lot.
constexpr qint64 subscriptionShrinkFloor = 100;

QString tooLargeText(qint64 cap)
{
    return u"larger than %1 MB"_s.arg(cap / megabyte);
}

qint64 capOf(const ProtectionList &list)
{
    return list.group == ProtectionList::Group::subscriptions ? BlocklistSubscription::maximumBytes
                                                              : ProtectionUpdater::maximumBytes;
}

QString shrankText(qint64 entries, qint64 previous)
{
    return u"%1 entries, down from %2"_s.arg(entries).arg(previous);
}

} // namespace

const QByteArray ProtectionUpdater::userAgent = "Zoradur (+https://zoradur.example)";

ProtectionUpdater::ProtectionUpdater(QString directory, std::shared_ptr<HttpFetch> fetch)
    : m_directory(std::move(directory))
    , m_fetch(std::move(fetch))
{ }

QString ProtectionUpdater::defaultDirectory(const Paths &paths)
{
    return paths.file(u"Protection");
}

QString ProtectionUpdater::stateFile() const
{
    return m_directory + u"/lists.json"_s;
}

QString ProtectionUpdater::indexFile() const
{
    return m_directory + u"/protection.index"_s;
}

QString ProtectionUpdater::listFile(const QString &listID) const
{
    return m_directory + u'/' + listID + u".txt"_s;
}

bool ProtectionUpdater::isSafeListID(QStringView listID)
{
    constexpr qsizetype longest = 64;
    return !listID.isEmpty() && listID.size() <= longest && listID.front() != u'-'
        && std::all_of(listID.begin(), listID.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
           });
}

ProtectionState ProtectionUpdater::loadState() const
{
    Loaded<ProtectionState> loaded =
        StoredJSON::load<ProtectionState>(stateFile(), true, ProtectionState::coding);
    return loaded.value.value_or(ProtectionState{});
}

void ProtectionUpdater::saveState(const ProtectionState &state) const
{
    // A state file that exists but cannot be read is kept until it can be.
    if (LocalFiles::read(stateFile()).status == FileRead::Status::failed)
        return;
    (void)Paths::ensureFolder(m_directory);
    const Result<QJsonValue> json = json::encode(state, ProtectionState::coding);
    if (!json)
        return;
    const QByteArray bytes = QJsonDocument(json->toObject()).toJson(QJsonDocument::Indented);
    (void)LocalFiles::writeAtomically(stateFile(), bytes);
}

ProtectionState ProtectionUpdater::update(const QList<ProtectionList> &lists, bool force,
                                          Date now) const
{
    ProtectionState state = loadState();
    for (const ProtectionList &list : lists) {
        if (!isSafeListID(list.id))
            continue;
        ProtectionListState listState = state.lists.value(list.id);
        attempt(list, listState, force, now);
        state.lists.insert(list.id, listState);
    }
    saveState(state);
    return state;
}

void ProtectionUpdater::attempt(const ProtectionList &list, ProtectionListState &state, bool force,
                                Date now) const
{
    const QString file = listFile(list.id);
    const bool hasFile = QFile::exists(file);
    const double wait = state.retrySoon == true ? retryDueAfter : dueAfter;
    const bool due =
        force || !hasFile || !state.checked || now.secondsSince(*state.checked) >= wait;
    if (!due)
        return;

    HttpRequest request{
        list.url, {{"User-Agent", userAgent}}, requestTimeoutMilliseconds, capOf(list)};
    // Without a copy on disk a not-modified answer would leave nothing to keep.
    if (hasFile) {
        if (state.etag && !state.etag->isEmpty())
            request.headers.append({"If-None-Match", state.etag->toLatin1()});
        if (state.lastModified)
            request.headers.append({"If-Modified-Since", state.lastModified->toLatin1()});
    }
    state.checked = now;

    const auto fail = [&](QString message, bool retrySoon) {
        state.error = std::move(message);
        state.retrySoon = retrySoon ? std::optional<bool>(true) : std::nullopt;
    };

    const std::variant<HttpResponse, HttpFetchError> answer = m_fetch->get(request);
    if (const auto *error = std::get_if<HttpFetchError>(&answer)) {
        if (error->kind == HttpFetchError::Kind::tooLarge)
            fail(tooLargeText(capOf(list)), false);
        else
            fail(error->message, true);
        return;
    }
    const HttpResponse &response = std::get<HttpResponse>(answer);
    if (response.status == 304 && hasFile) {
        state.error.reset();
        state.retrySoon.reset();
        state.verified = now;
        return;
    }
    if (response.status != 200) {
        fail(u"HTTP %1"_s.arg(response.status), true);
        return;
    }

    const Result<BlocklistParser::Counts> counts =
        validate(response.body, list, hasFile ? state.entries : 0);
    if (!counts) {
        fail(counts.message(), false);
        return;
    }
    if (const Result<void> folder = Paths::ensureFolder(m_directory); !folder) {
        fail(folder.message(), true);
        return;
    }
    if (const Result<void> written = LocalFiles::writeAtomically(file, response.body); !written) {
        fail(written.message(), true);
        return;
    }
    state.etag = response.header("ETag");
    state.lastModified = response.header("Last-Modified");
    state.verified = now;
    state.updated = now;
    state.entries = counts->entries;
    state.bytes = response.body.size();
    state.error.reset();
    state.skipped = list.group == ProtectionList::Group::subscriptions
        ? std::optional<qint64>(counts->skipped)
        : std::nullopt;
    state.retrySoon.reset();
}

Result<BlocklistParser::Counts>
ProtectionUpdater::validate(const QByteArray &bytes, const ProtectionList &list, qint64 previous)
{
    using Refusal = Result<BlocklistParser::Counts>;
    const qint64 cap = capOf(list);
    if (bytes.size() > cap)
        return Refusal::failure(tooLargeText(cap));
    if (bytes.isEmpty())
        return Refusal::failure(u"empty download"_s);

    if (list.group == ProtectionList::Group::subscriptions) {
        // A subscription has no minimum to fall back on, so a sign-in or error page served
        // with status 200 is caught by its look.
        const QString head = QString::fromUtf8(bytes.left(webPageProbeBytes)).toLower();
        if (head.contains(u"<html"_s) || head.contains(u"<!doctype"_s))
            return Refusal::failure(u"a web page, not a list"_s);
        const BlocklistParser::Counts counts = BlocklistParser::countUtf8(bytes);
        const qint64 entries = counts.entries;
        if (entries < 1)
            return Refusal::failure(u"no domains or addresses in it"_s);
        if (entries > BlocklistSubscription::maximumEntries)
            return Refusal::failure(u"%1 entries, more than %2"_s.arg(entries).arg(
                BlocklistSubscription::maximumEntries));
        if (previous >= subscriptionShrinkFloor && entries * 2 < previous)
            return Refusal::failure(shrankText(entries, previous));
        return counts;
    }

    const BlocklistParser::Counts counts = BlocklistParser::countUtf8(bytes);
    const qint64 entries = counts.entries;
    if (entries < list.minimum)
        return Refusal::failure(
            u"only %1 entries, expected at least %2"_s.arg(entries).arg(list.minimum));
    if (previous != 0 && entries * 2 < previous)
        return Refusal::failure(shrankText(entries, previous));
    const qint64 allowed = entries < skippedShareFrom ? skippedAllowance : entries / 10;
    if (counts.skipped > allowed)
        return Refusal::failure(u"%1 lines that aren't domains"_s.arg(counts.skipped));
    return counts;
}

void ProtectionUpdater::forget(const QString &listID) const
{
    if (!isSafeListID(listID))
        return;
    QFile::remove(listFile(listID));
    ProtectionState state = loadState();
    if (state.lists.remove(listID) > 0)
        saveState(state);
}

} // namespace zoradur

#include "PreferencesFile.h"

#include "Models/LocalFiles.h"
#include "Profiles/ProfileCatalog.h"
#include "TrafficStore.h"

#include <QCoreApplication>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::PreferencesFile {

namespace {

struct Loaded
{
    SavedPreferences preferences;
    QJsonObject foreign;
};

Result<Loaded> load(const QString &folder, LocalFiles *files)
{
    const FileRead bytes = LocalFiles::read(path(folder));
    Loaded loaded;
    switch (bytes.status) {
    case FileRead::Status::failed:
        return Result<Loaded>::failure(
            QCoreApplication::translate("TrafficStore", TrafficStore::preferencesReadFailedText)
                .arg(bytes.error));
    case FileRead::Status::missing:
        loaded.preferences.profile = NetworkProfile::unrestricted;
        break;
    case FileRead::Status::read: {
        const Result<SavedPreferences> decoded = SavedPreferences::fromFileData(bytes.bytes);
        // This copy does not own the file: what it cannot use, or what a newer version wrote,
        // it must not overwrite.
        if (!decoded || (files && decoded->isFromNewerVersion())) {
            if (files)
                files->noteRefusedSave();
            return Result<Loaded>::failure(
                QCoreApplication::translate("TrafficStore", TrafficStore::preferencesRefusedText));
        }
        loaded.preferences = *decoded;
        const QJsonDocument document = QJsonDocument::fromJson(bytes.bytes);
        loaded.foreign = SavedPreferences::foreignMembers(document.object());
        break;
    }
    }
    // Profile names resolve through the registry, so it follows the record read here.
    ProfileCatalog::registerDefinitions(loaded.preferences.profileDefinitions);
    loaded.preferences.repairProfileReferences();
    return loaded;
}

} // namespace

QString path(const QString &folder)
{
    return folder + u"/preferences.json"_s;
}

Result<SavedPreferences> read(const QString &folder)
{
    const Result<Loaded> loaded = load(folder, nullptr);
    if (!loaded)
        return loaded.error();
    return loaded->preferences;
}

Result<bool> change(const QString &folder, LocalFiles &files,
                    const std::function<bool(SavedPreferences &)> &edit)
{
    Result<Loaded> loaded = load(folder, &files);
    if (!loaded)
        return loaded.error();
    if (!edit(loaded->preferences))
        return false;
    const Result<QByteArray> bytes = loaded->preferences.fileData(loaded->foreign);
    if (!bytes)
        return bytes.error();
    if (const Result<void> written = LocalFiles::writeAtomically(path(folder), *bytes); !written)
        return written.error();
    return true;
}

} // namespace zoradur::PreferencesFile

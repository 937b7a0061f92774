#include "ProfileFilePreviewModel.h"

#include "ProfileEditorState.h"
#include "ProfileFileInbox.h"
#include "ProfileFileRule.h"
#include "ProfileRows.h"
#include "ProfileTexts.h"

#include "Platform/PlatformTraits.h"
#include "Profiles/ProfileEditing.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ProfileFilePreviewModel::ProfileFilePreviewModel(QObject *parent)
    : QObject(parent)
    , m_rules(new ProfileRows({"name", "detail", "glyphKind", "glyph", "allow", "last"}, this))
{ }

TrafficStore *ProfileFilePreviewModel::store() const
{
    return m_context ? &m_context->parts().store : nullptr;
}

void ProfileFilePreviewModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context)
        m_context->parts().store.disconnect(this);
    m_context = context;
    if (m_context)
        connect(&m_context->parts().store, &TrafficStore::preferencesChanged, this,
                &ProfileFilePreviewModel::changed);
    make();
}

void ProfileFilePreviewModel::setInbox(ProfileFileInbox *inbox)
{
    if (m_inbox == inbox)
        return;
    if (m_inbox)
        m_inbox->disconnect(this);
    m_inbox = inbox;
    // Each item that becomes the oldest gets a preview of its own.
    if (m_inbox) {
        connect(m_inbox, &ProfileFileInbox::queueChanged, this, [this] {
            if (m_inbox->firstID() != m_shownID)
                make();
        });
    }
    make();
}

// Made once per shown item: the suggested name, the rows and whether the file's own name is
// taken are fixed for the sheet's life.
void ProfileFilePreviewModel::make()
{
    m_file.reset();
    m_message.clear();
    m_failure.clear();
    m_renaming = false;
    m_nameBeforeRenaming.clear();
    m_fileNameTaken = false;
    QList<QVariantMap> rows;
    const TrafficStore *traffic = store();
    m_shownID = m_inbox ? m_inbox->firstID() : QString();
    if (traffic && m_inbox && !m_inbox->queue().isEmpty()) {
        const ProfileFileInbox::Item &item = m_inbox->queue().first();
        if (!item.result) {
            m_message = item.result.message();
        } else {
            m_file = *item.result;
            const SavedPreferences &preferences = traffic->preferences();
            m_name = m_file->availableName(preferences);
            const QList<ProfileFileRule> fileRules =
                ProfileFileRule::rows(*m_file, traffic->ruleCandidates());
            m_allowed = int(std::count_if(fileRules.cbegin(), fileRules.cend(),
                                          [](const ProfileFileRule &rule) { return rule.allow; }));
            for (const ProfileFileRule &rule : fileRules) {
                rows.append(
                    {{u"name"_s, rule.name},
                     {u"detail"_s, rule.detail.value_or(QString())},
                     {u"glyphKind"_s,
                      rule.glyph.kind == ProfileFileRule::Glyph::Kind::bundle ? u"bundle"_s
                                                                              : u"symbol"_s},
                     {u"glyph"_s, rule.glyph.value},
                     {u"allow"_s, rule.allow},
                     {u"last"_s, rule.id == fileRules.last().id}});
            }
            // The file's name already passed the file's checks, so a refused name is taken.
            m_fileNameTaken = ProfileEditorState::canAddProfile(preferences)
                && !ProfileEditing::validatedName(m_file->name, std::nullopt,
                                                  preferences.profileDefinitions.value_or(
                                                      QList<ProfileDefinition>()));
        }
    }
    m_rules->setRows(std::move(rows));
    Q_EMIT contextChanged();
    Q_EMIT changed();
}

void ProfileFilePreviewModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

QString ProfileFilePreviewModel::displayName() const
{
    const QString trimmed = m_name.trimmed();
    return trimmed.isEmpty() && m_file ? m_file->name : trimmed;
}

QString ProfileFilePreviewModel::summary() const
{
    return m_file ? ProfileTexts::summary(*m_file, PlatformTraits::hasAppleSoftware) : QString();
}

QString ProfileFilePreviewModel::symbol() const
{
    return m_file && m_file->symbol && ProfileSymbols::contains(*m_file->symbol) ? *m_file->symbol
                                                                                 : u"house"_s;
}

QString ProfileFilePreviewModel::counts() const
{
    if (m_rules->count() == 0)
        return tr("No rules");
    return tr("%1 allowed, %2 blocked").arg(m_allowed).arg(m_rules->count() - m_allowed);
}

std::optional<QString> ProfileFilePreviewModel::nameProblem() const
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return std::nullopt;
    SavedPreferences copy = traffic->preferences();
    const QString id = ProfileEditing::makeProfileID(copy);
    const Result<NetworkProfile> created =
        ProfileEditing::create(copy, m_name.trimmed(), std::nullopt, std::nullopt, id);
    return created ? std::nullopt : std::optional(created.message());
}

QString ProfileFilePreviewModel::nameNote() const
{
    if (!m_file)
        return {};
    if (const std::optional<QString> problem = nameProblem();
        problem && (!m_name.trimmed().isEmpty() || !m_renaming))
        return *problem;
    if (m_fileNameTaken && m_name.trimmed() != m_file->name)
        return ProfileEditError{ProfileEditError::Kind::nameTaken, m_file->name}.text();
    return {};
}

bool ProfileFilePreviewModel::nameNoteIsProblem() const
{
    return m_file && nameProblem() && (!m_name.trimmed().isEmpty() || !m_renaming);
}

void ProfileFilePreviewModel::beginRenaming()
{
    m_nameBeforeRenaming = m_name;
    m_renaming = true;
    Q_EMIT changed();
}

void ProfileFilePreviewModel::finishRenaming()
{
    if (!m_renaming)
        return;
    const QString trimmed = m_name.trimmed();
    m_name = trimmed.isEmpty() ? m_nameBeforeRenaming : trimmed;
    m_renaming = false;
    Q_EMIT changed();
}

void ProfileFilePreviewModel::cancelRenaming()
{
    m_name = m_nameBeforeRenaming;
    finishRenaming();
}

bool ProfileFilePreviewModel::add()
{
    TrafficStore *traffic = store();
    if (!traffic || !m_file)
        return false;
    finishRenaming();
    SavedPreferences copy = traffic->preferences();
    Result<void> outcome;
    if (const Result<QString> added = m_file->add(m_name.trimmed(), copy); !added)
        outcome = added.error();
    else
        outcome = traffic->reload(std::move(copy));
    if (!outcome) {
        m_failure = outcome.message();
        Q_EMIT changed();
        return false;
    }
    return true;
}

} // namespace zoradur

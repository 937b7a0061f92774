#include "SecretServiceKeychain.h"

#include <qt6keychain/keychain.h>

#include <QPointer>

namespace zoradur {

namespace {

// Runs the job and hands its outcome to `finished` while `context` lives; the job deletes
// itself.
template<typename JobType, typename Finished>
void run(JobType *job, const QString &account, QObject *context, Finished finished)
{
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [finished = std::move(finished)](QKeychain::Job *ended) {
                         finished(static_cast<JobType *>(ended));
                     });
    job->start();
}

Error failure(const QKeychain::Job *job)
{
    return Error{job->errorString()};
}

} // namespace

void SecretServiceKeychain::readPassword(const QString &service, const QString &account,
                                         QObject *context, PasswordDone done) const
{
    run(new QKeychain::ReadPasswordJob(service), account, context,
        [done = std::move(done)](QKeychain::ReadPasswordJob *job) {
            if (job->error() == QKeychain::EntryNotFound)
                return done(std::optional<QString>());
            if (job->error() != QKeychain::NoError)
                return done(failure(job));
            done(std::optional(job->textData()));
        });
}

void SecretServiceKeychain::writePassword(const QString &service, const QString &account,
                                          const QString &password, QObject *context, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setTextData(password);
    run(job, account, context, [done = std::move(done)](QKeychain::WritePasswordJob *ended) {
        if (ended->error() != QKeychain::NoError)
            return done(failure(ended));
        done({});
    });
}

void SecretServiceKeychain::deletePassword(const QString &service, const QString &account,
                                           QObject *context, Done done)
{
    run(new QKeychain::DeletePasswordJob(service), account, context,
        [done = std::move(done)](QKeychain::DeletePasswordJob *job) {
            if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
                return done(failure(job));
            done({});
        });
}

} // namespace zoradur

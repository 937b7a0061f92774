#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// A question the filter holds flows for until the person answers: who asks, where to, and
// for which site. The filter builds and merges it; the app shows it and answers it with an
// ApprovalAnswer.
struct PendingApproval
{
    struct Destination
    {
        std::optional<QString> host;
        std::optional<QString> address;
        std::optional<QString> port;

        // The host, else the address, else "Unknown", with ":" and the port when there is one.
        [[nodiscard]] QString label() const;

        bool operator==(const Destination &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"host", self.host);
            visit(u"address", self.address);
            visit(u"port", self.port);
        }
    };

    QString app;
    QString process;
    std::optional<QString> path;
    std::optional<QString> signer;
    bool signatureValid = false;
    qint32 pid = 0;
    quint32 uid = 0;
    qint64 requests = 0;
    qint64 waiting = 0;
    QList<Destination> destinations;
    Date first;
    Date last;
    std::optional<QString> team;
    std::optional<QString> site;
    // Names the current form of the question; an answer to an older form is refused.
    std::optional<QUuid> approvalID;

    // The app, or "app|site" for a question about a site.
    [[nodiscard]] QString id() const;

    // The site a question about the destination is filed under: the registrable part of its
    // host name (three labels under a short second-level label of a two-letter country
    // domain), else its address.
    [[nodiscard]] static QString siteFor(const Destination &destination);

    bool operator==(const PendingApproval &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"app", self.app);
        visit(u"process", self.process);
        visit(u"path", self.path);
        visit(u"signer", self.signer);
        visit(u"signatureValid", self.signatureValid);
        visit(u"pid", self.pid);
        visit(u"uid", self.uid);
        visit(u"requests", self.requests);
        visit(u"waiting", self.waiting);
        visit(u"destinations", self.destinations);
        visit(u"first", self.first);
        visit(u"last", self.last);
        visit(u"team", self.team);
        visit(u"site", self.site);
        visit(u"approvalID", self.approvalID);
    }
};

size_t qHash(const PendingApproval::Destination &destination, size_t seed = 0);

} // namespace zoradur

#include "Approvals/DecisionService.h"
#include "Approvals/ApprovalGroup.h"

#include "ApprovalFixtures.h"
#include "FakeKeychain.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The decision service on the loopback interface, with its own test certificate: records
// each request and answers with the scripted status and body.
class FakeDecisionServer
{
public:
    struct Request
    {
        QByteArray head;
        QByteArray body;
    };

    FakeDecisionServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate());
        tls.setPrivateKey(QSslKey(fixture(u"approvals/decision-service.key"_s), QSsl::Rsa));
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server,
                         [this] { accept(); });
        if (!m_server.listen(QHostAddress::LocalHost))
            ADD_FAILURE() << "the fake service cannot listen";
    }

    static QSslCertificate certificate()
    {
        return QSslCertificate(fixture(u"approvals/decision-service.crt"_s));
    }

    QUrl base() const
    {
        return QUrl(u"https://localhost:"_s + QString::number(m_server.serverPort()));
    }

    int status = 200;
    QByteArray answer;
    QList<Request> requests;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                for (const QByteArray &line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (buffer->size() < end + 4 + length)
                    return;
                requests.append({head, buffer->mid(end + 4, length)});
                socket->write("HTTP/1.1 " + QByteArray::number(status)
                              + " Status\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n"
                              + answer);
                socket->disconnectFromHost();
            });
        }
    }

    QSslServer m_server;
};

class DecisionServiceTest : public ::testing::Test
{
protected:
    DecisionServiceTest()
    {
        keychain.items.insert(u"co.orvel.zoradur.decider|openrouter"_s, u"secret-key"_s);
    }

    DecisionService service(const Keychain &chain, bool trusted = true)
    {
        DecisionService::Settings settings;
        settings.base = server.base();
        settings.referer = u"https://product.example"_s;
        if (trusted)
            settings.extraAuthorities = {FakeDecisionServer::certificate()};
        return DecisionService(network, chain, settings);
    }

    Result<DecisionService::Verdicts> decide(DecisionService &decider)
    {
        std::optional<Result<DecisionService::Verdicts>> outcome;
        decider.decide(groups, u"save data"_s, DeciderProvider::luna,
                       [&outcome](Result<DecisionService::Verdicts> r) { outcome = std::move(r); });
        spinUntil([&outcome] { return outcome.has_value(); }, 15s);
        return outcome.value_or(Result<DecisionService::Verdicts>(Error{u"never ended"_s}));
    }

    QList<ApprovalGroup> groups = [] {
        ApprovalGroup group;
        group.id = u"process:tool"_s;
        group.title = u"tool"_s;
        group.members = {approval(u"process:tool"_s, u"tool"_s)};
        return QList<ApprovalGroup>{group, group};
    }();
    FakeDecisionServer server;
    QNetworkAccessManager network;
    FakeKeychain keychain;
};

} // namespace

TEST_F(DecisionServiceTest, PostsTheGroupsWithTheKeyAndReadsTheVerdicts)
{
    server.answer = R"({"answers":{"q1":{"choice":"block","probabilities":{"block":0.9}}}})";
    DecisionService decider = service(keychain);
    const auto result = decide(decider);
    ASSERT_TRUE(result) << result.message().toStdString();
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->keys(), QList<int>{1});
    EXPECT_EQ((*result)->value(1).decision, DeciderVerdict::Decision::block);
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray head = server.requests.first().head;
    EXPECT_TRUE(head.startsWith("POST /api/alpha/decisions HTTP/1.1")) << head.toStdString();
    EXPECT_TRUE(head.contains("Authorization: Bearer secret-key"));
    EXPECT_TRUE(head.contains("X-Title: Zoradur"));
    EXPECT_TRUE(head.contains("HTTP-Referer: https://product.example"));
    const QJsonObject body = QJsonDocument::fromJson(server.requests.first().body).object();
    EXPECT_EQ(body[u"model"_s].toString(), u"openai/gpt-6-luna-decisions"_s);
    EXPECT_EQ(body[u"questions"_s].toObject().size(), 2);
    EXPECT_FALSE(decider.lastError().has_value());
}

TEST_F(DecisionServiceTest, AnErrorStatusShowsTheServicesMessageUntilASuccess)
{
    server.status = 402;
    server.answer = R"({"error":{"message":"Out of credits"}})";
    DecisionService decider = service(keychain);
    EXPECT_EQ(decide(decider).message(), u"Out of credits"_s);
    EXPECT_EQ(decider.lastError(), u"Out of credits"_s);
    server.answer = "not json";
    EXPECT_EQ(decide(decider).message(), u"The model didn’t answer."_s);
    server.status = 200;
    server.answer = "[]";
    const auto result = decide(decider);
    ASSERT_TRUE(result);
    EXPECT_TRUE((*result)->isEmpty());
    EXPECT_FALSE(decider.lastError().has_value());
}

TEST_F(DecisionServiceTest, MakesNoRequestWithoutAKey)
{
    keychain.items.clear();
    DecisionService decider = service(keychain);
    const auto result = decide(decider);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(DecisionServiceTest, WithoutAKeychainReportsItsReasonAndSendsNothing)
{
    keychain.failure = u"No secret store is running."_s;
    DecisionService decider = service(keychain);
    EXPECT_EQ(decide(decider).message(), u"No secret store is running."_s);
    EXPECT_EQ(decider.lastError(), u"No secret store is running."_s);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(DecisionServiceTest, RefusesAServiceItCannotVerifyAndPlainHttp)
{
    DecisionService untrusted = service(keychain, false);
    EXPECT_FALSE(decide(untrusted));
    EXPECT_TRUE(server.requests.isEmpty());

    DecisionService::Settings plain;
    plain.base = QUrl(u"http://localhost:"_s + QString::number(server.base().port()));
    DecisionService insecure(network, keychain, plain);
    EXPECT_FALSE(decide(insecure));
    EXPECT_TRUE(server.requests.isEmpty());
}

#pragma once

#include "Platform/HostLookup.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

namespace zoradur::test {

// Answers from tables, and only when the test says: each question waits in `pending` until
// `answerAll` (or `answer`) delivers it, so a test can change the world while lookups are in
// flight. Never reaches a name server.
class FakeHostLookup final : public HostLookup
{
public:
    struct Question
    {
        bool forward = true;
        QString text;
        QPointer<QObject> context;
        ForwardAnswer forwardAnswer;
        ReverseAnswer reverseAnswer;
    };

    void forward(const QString &host, QObject *context, ForwardAnswer answer) override
    {
        asked.append(host);
        pending.append({true, host, context, std::move(answer), {}});
    }
    void reverse(const QString &address, QObject *context, ReverseAnswer answer) override
    {
        asked.append(address);
        pending.append({false, address, context, {}, std::move(answer)});
    }

    // Delivers every waiting question, in the order asked, also those asked meanwhile.
    void answerAll()
    {
        while (!pending.isEmpty())
            answer(0);
    }
    void answer(qsizetype index)
    {
        const Question question = pending.takeAt(index);
        if (!question.context)
            return;
        if (question.forward)
            question.forwardAnswer(addresses.value(question.text));
        else
            question.reverseAnswer(names.contains(question.text)
                                       ? std::optional<QString>(names.value(question.text))
                                       : std::nullopt);
    }

    QHash<QString, QStringList> addresses;
    QHash<QString, QString> names;
    QList<Question> pending;
    QStringList asked;
};

} // namespace zoradur::test

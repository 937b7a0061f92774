#include "MCPTool.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QJsonObject textResult(const QString &text)
{
    return {{u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"text"_s}, {u"text"_s, text}}}}};
}

QJsonObject errorResult(const QString &text)
{
    QJsonObject result = textResult(text);
    result.insert(u"isError"_s, true);
    return result;
}

} // namespace

QJsonObject MCPTool::listing() const
{
    return {
        {u"name"_s, name},
        {u"title"_s, title},
        {u"description"_s, description},
        {u"inputSchema"_s, inputSchema},
        {u"annotations"_s,
         QJsonObject{
             {u"title"_s, title},
             {u"readOnlyHint"_s, annotations.readOnly},
             {u"destructiveHint"_s, annotations.destructive},
             {u"idempotentHint"_s, annotations.idempotent},
             {u"openWorldHint"_s, annotations.openWorld},
         }},
    };
}

QJsonObject MCPTool::result(const Result<MCPToolOutput> &output)
{
    if (!output)
        return errorResult(output.message());
    if (const auto *text = std::get_if<QString>(&output->value))
        return textResult(*text);
    const QByteArray &bytes = std::get<MCPToolOutput::Json>(output->value).bytes;
    const QString text = QString::fromUtf8(bytes);
    QJsonObject result = textResult(text);
    // Ill-formed UTF-8 is shown with replacement characters and never read as structure.
    if (text.toUtf8() != bytes)
        return result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Structured content is an object or nothing; bytes that do not parse still go as text.
    if (error.error == QJsonParseError::NoError && document.isObject())
        result.insert(u"structuredContent"_s, document.object());
    return result;
}

QJsonObject MCPTool::refusalResult()
{
    return errorResult(QCoreApplication::translate(
        "MCPTool", "Nothing was changed. preferences.json was saved by a newer Zoradur than this "
                   "one; update the command line."));
}

} // namespace zoradur

#include "ArrowText.h"

#include "Theme.h"

#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QList<ArrowRun> arrowRuns(const QString &text)
{
    QList<ArrowRun> runs;
    QString run;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QStringView character = QStringView(text).mid(start, end - start);
        if (character == u"↑" || character == u"↓") {
            runs.append({ArrowRun::Kind::text, run});
            runs.append({character == u"↑" ? ArrowRun::Kind::up : ArrowRun::Kind::down, {}});
            run.clear();
        } else {
            run += character;
        }
        start = end;
    }
    runs.append({ArrowRun::Kind::text, run});
    return runs;
}

QString arrowRichText(const QString &text, bool muted)
{
    const QString runStyle = muted
        ? u"white-space:pre-wrap;font-weight:400;color:%1"_s.arg(Theme::secondaryText().name())
        : u"white-space:pre-wrap"_s;
    QString html;
    for (const ArrowRun &run : arrowRuns(text)) {
        switch (run.kind) {
        case ArrowRun::Kind::text:
            if (!run.text.isEmpty())
                html += u"<span style=\"%1\">%2</span>"_s.arg(runStyle, run.text.toHtmlEscaped());
            break;
        case ArrowRun::Kind::up:
        case ArrowRun::Kind::down: {
            const bool up = run.kind == ArrowRun::Kind::up;
            html += u"<span style=\"font-size:9px;font-weight:600;color:%1\">%2</span>"_s.arg(
                (up ? Theme::accent() : Theme::blue()).name(), up ? u"↑"_s : u"↓"_s);
            break;
        }
        }
    }
    return html;
}

} // namespace zoradur

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace zoradur {

// The text of the first capture group of every match of `pattern` in `text`, in order; a
// match in which the group took no part adds nothing. An invalid pattern gives an empty list.
// Compiled patterns are kept for reuse (up to 512, then the cache starts over); safe from any
// thread. The common reader of tool output.
[[nodiscard]] QStringList regexCaptures(const QString &pattern, const QString &text);
// The same captures handed over one at a time as views into the text, for readers of long
// outputs that need no copies; `take` returns false to stop.
void forEachCapture(const QString &pattern, const QString &text,
                    const std::function<bool(QStringView)> &take);

} // namespace zoradur

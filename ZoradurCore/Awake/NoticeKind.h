#pragma once

#include <QString>

namespace zoradur {

struct WorkSession;

// What a notice about an agent run says happened, in the order of their stored numbers.
enum class NoticeKind { rateLimited, waiting, networkLost, quiet, finished, failed, stopped };

// "Claude in VS Code is waiting for you in zoradur": the run's name (with the app it runs in)
// and the phrase of the kind, with the project when the run has one.
[[nodiscard]] QString noticeTitle(const WorkSession &session, NoticeKind kind);
// "1 background task still running", "3 background tasks still running".
[[nodiscard]] QString backgroundTasksText(qint64 count);

} // namespace zoradur

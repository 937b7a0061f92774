// The agent network log's files can be cut short by a crash or edited by hand. Whatever they
// hold, reading must refuse or succeed without crashing; a log that reads must write and read
// back the same, and a change set that reads must apply to it.
#include "Agents/AgentLogFile.h"

#include <algorithm>
#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Result<AgentLogFile> log = json::decodeBytes<AgentLogFile>(bytes, AgentLogFile::coding);
    if (log) {
        const Result<QByteArray> written = log->encoded();
        if (!written)
            std::abort();
        const Result<AgentLogFile> reread =
            json::decodeBytes<AgentLogFile>(*written, AgentLogFile::coding);
        if (!reread || *reread != *log)
            std::abort();
    }
    const Result<AgentLogFile::Changes> changes =
        json::decodeBytes<AgentLogFile::Changes>(bytes, AgentLogFile::coding);
    if (changes) {
        const AgentLogFile applied = AgentLogFile::applying(log ? *log : AgentLogFile{}, *changes);
        if (!std::is_sorted(applied.pastHosts.cbegin(), applied.pastHosts.cend()))
            std::abort();
    }
    return 0;
}

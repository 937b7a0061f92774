// The kernel's socket tables are read as text: any bytes give rows or none, never a crash,
// and every row has a local side and an inode.
#include "Platform/Linux/LinuxSocketReader.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const bool tcp : {true, false}) {
        for (const LinuxSocketReader::Row &row : LinuxSocketReader::parseTable(text, tcp)) {
            if (row.local.isEmpty() || row.inode == 0 || (!tcp && !row.state.isEmpty()))
                std::abort();
        }
    }
    return 0;
}
